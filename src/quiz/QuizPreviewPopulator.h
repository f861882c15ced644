#pragma once

// The quiz list on the home screen: one tab per subject of the quiz list,
// exactly one of them on, and under it one card per quiz of that subject with
// the student's first recorded accuracy. Tapping a card fetches the quiz; the
// home screen then opens the quiz scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "quiz/QuizServices.h"

namespace zr {

// One subject tab (QuizSubjectSetter).
struct QuizSubjectTabView {
    std::string subjectTitle;
    bool isOn = false;
    std::string textColor;     // textActiveColor or textInactiveColor
    std::string imageColor;    // the subject's colour when on, imageInactiveColor otherwise
    bool interactable = true;  // an active tab cannot be switched off by tapping it
    bool operator==(const QuizSubjectTabView&) const = default;
    ZR_FIELDS(QuizSubjectTabView, ZR_F(subjectTitle), ZR_F(isOn), ZR_F(textColor), ZR_F(imageColor),
              ZR_F(interactable))
};

// One quiz card (QuizButtonSetter).
struct QuizCardView {
    std::string subjectTitle;  // the quiz name
    std::string questionNumber;
    std::string durationField;
    std::string accuracyField;
    float progressBar = 0;
    bool accuracyHolder = false;
    bool attemptNowImage = true;
    std::string quizId;
    std::string subject;
    bool operator==(const QuizCardView&) const = default;
    ZR_FIELDS(QuizCardView, ZR_F(subjectTitle), ZR_F(questionNumber), ZR_F(durationField),
              ZR_F(accuracyField), ZR_F(progressBar), ZR_F(accuracyHolder), ZR_F(attemptNowImage),
              ZR_F(quizId), ZR_F(subject))
};

struct QuizPreviewView {
    std::vector<QuizSubjectTabView> tabs;
    std::vector<QuizCardView> cards;
    bool rendered = false;  // a list has arrived
    bool quizEmpty = true;
    bool operator==(const QuizPreviewView&) const = default;
    ZR_FIELDS(QuizPreviewView, ZR_F(tabs), ZR_F(cards), ZR_F(rendered), ZR_F(quizEmpty))
};

class QuizPreviewPopulator {
  public:
    static constexpr const char* kTextActiveColor = "#1E2A44";
    static constexpr const char* kTextInactiveColor = "#56637F";
    static constexpr const char* kImageInactiveColor = "#FFFFFF";

    // What the home screen does for the list; unset: nothing.
    struct HomeLinks {
        std::function<void()> SwitchToQuizScene;
        std::function<void()> ShowSubjectPanel;
    };

    explicit QuizPreviewPopulator(QuizServices services);
    ~QuizPreviewPopulator();
    QuizPreviewPopulator(const QuizPreviewPopulator&) = delete;
    QuizPreviewPopulator& operator=(const QuizPreviewPopulator&) = delete;

    // Renders the session's quiz list: the tabs, the first one on.
    void OnQuizPreviewGet();
    void SpawnQuizButtons(const std::string& railName);
    void CleanQuizButtons();
    // A tab's toggle changed (by position); switching one on switches the others off.
    void OnValueChange(int tab, bool isOn);
    // A card was tapped (by position among the cards shown).
    void OpenQuiz(int card);
    void OpenQuiz(const std::string& assessmentID, const std::string& subjectName);
    void BackToSubjectScreen();

    HomeLinks home;

    const QuizPreviewView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void SetState(QuizSubjectTabView& tab, bool isActive) const;
    void Track(const std::string& name, const JsonObject& extra);
    void Changed();

    QuizServices s_;
    QuizPreviewView view_;
    std::function<void()> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
