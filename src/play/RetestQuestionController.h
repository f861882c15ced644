#pragma once

// RetestQuestionController: the retest of one concept with a mistake,
// opened from a list of mistakes (the question screen in RetestScreen mode,
// the topic and concept handed over). A right answer marks the concept
// corrected in the island statement and leaves; a wrong one unmarks it,
// shows the solution, and "try again" asks the concept's next question.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/json/Record.h"
#include "play/QuestionHandler.h"

namespace zr {

class INavigator;

struct RetestView {
    bool retestScreen = false;
    std::string questionId;
    bool trueButtonInteractable = false;
    bool falseButtonInteractable = false;
    std::string trueButtonColor = "normal";  // "normal", "right", "wrong"
    std::string falseButtonColor = "normal";
    bool rightWrongTextVisible = false;
    std::string rightWrongText;
    bool solutionPanelVisible = false;
    bool solutionSlidIn = false;
    double slideSeconds = 0;
    // Instead of the question, when the concept cannot be retested.
    std::string notice;
    bool operator==(const RetestView&) const = default;
    ZR_FIELDS(RetestView, ZR_F(retestScreen), ZR_F(questionId), ZR_F(trueButtonInteractable),
              ZR_F(falseButtonInteractable), ZR_F(trueButtonColor), ZR_F(falseButtonColor),
              ZR_F(rightWrongTextVisible), ZR_F(rightWrongText), ZR_F(solutionPanelVisible),
              ZR_F(solutionSlidIn), ZR_F(slideSeconds), ZR_F(notice))
};

class RetestQuestionController {
  public:
    static constexpr double kSlideSeconds = 0.3;
    static constexpr const char* kRightSound = "AudioClips/Android/CorrectAnswer";
    static constexpr const char* kWrongSound = "AudioClips/Android/WrongAnswer";
    static constexpr const char* kNotFoundNotice =
        "This concept cannot be retested: it is not in the island's content. Go back and "
        "choose another mistake.";

    RetestQuestionController(const RoundServices& services, INavigator& navigator);
    ~RetestQuestionController();
    RetestQuestionController(const RetestQuestionController&) = delete;
    RetestQuestionController& operator=(const RetestQuestionController&) = delete;

    // The screen opened in RetestScreen mode with storeValue = {topic id, concept id}.
    void OpenRetestScreen(const std::vector<std::string>& storeValue);
    void RetestButtonClickForRetestScreen();
    void ShowQuestionOnRetestScreen(int randomNumberDifferentFromInitial);
    void TrueFalseButtonClickForRetestScreen(const std::string& userResponse);
    void RefreshButtonClickOnRetestScreen();
    void BackButtonForRetestScreen();
    void EnableDisableRetestScreen(bool caseDecider);

    int conceptNumber = 0;
    int randomNumberDifferentFromInitial = 0;
    std::string correctAnswerForRetestScreen;

    const RetestView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    // Adds (true) or removes the concept in the stored statement's corrected list.
    void MarkCorrected(bool corrected);
    void Changed();

    RoundServices s_;
    INavigator& navigator_;
    RetestView view_;
    bool left_ = false;
    TaskId slide_ = kNoTask;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> listener_;
};

}  // namespace zr
