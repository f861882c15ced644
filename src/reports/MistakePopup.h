#pragma once

// MistakePopUpHandler: one mistake of the island report or the Revise
// island: the question and its solution on their pages, the question's
// answer, and the two ways on, relearn and retest, which open the question
// screen in their mode with the topic and concept handed over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

class GameManagerForGame;
class QuestionPages;
class SegmentAnalytics;

struct MistakePopupServices {
    GameManagerForGame& session;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    IScheduler& scheduler;
    QuestionPages& pages;
    std::vector<std::string>& storeValue;  // handed to the next screen
};

struct MistakePopupView {
    bool visible = false;
    bool panelShown = false;  // slid in
    double slideSeconds = 0;
    std::string userAnswerForMistakePopup;  // "True" or "False"
    bool operator==(const MistakePopupView&) const = default;
    ZR_FIELDS(MistakePopupView, ZR_F(visible), ZR_F(panelShown), ZR_F(slideSeconds),
              ZR_F(userAnswerForMistakePopup))
};

class MistakePopUpHandler {
  public:
    static constexpr double kSlideSeconds = 0.3;

    explicit MistakePopUpHandler(MistakePopupServices services);
    ~MistakePopUpHandler();
    MistakePopUpHandler(const MistakePopUpHandler&) = delete;
    MistakePopUpHandler& operator=(const MistakePopUpHandler&) = delete;

    void LoadDataForMistakePopUp(const std::string& questionID, const std::string& conceptId,
                                 const std::string& topicId, const std::string& userAnswer,
                                 bool isItFromRevise);
    void RelearnConcept();
    void RetestConcept();
    // The close button (and the device back key while the pop-up is open).
    void CloseMistakePopup();

    const MistakePopupView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void OpenMistakePopup(const std::string& questionID, const std::string& conceptId,
                          const std::string& topicId, const std::string& userAnswer);
    void Leave(bool relearn);
    void SlideOut();
    void Track(const std::string& name);
    void Changed();

    MistakePopupServices s_;
    MistakePopupView view_;
    std::string dup_question_id, dup_concept_id, dup_topic_id;
    bool _isItFromRevise = false;
    bool canChangeScene = false;
    bool closing_ = false;
    TaskId slide_ = kNoTask;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> listener_;
};

}  // namespace zr
