#pragma once

// TreasureCompletionUI: the treasure report (scene TreasureCompletionScreen):
// the treasure's score board from the stored statement, with the formula
// pop-up of its information buttons, and the review of its ten questions,
// each with its solution, the student's answer and whether it was right.
// Both ways back lead to the island map.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "data/records/MainSavedData.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "reports/FormulaPopup.h"
#include "reports/PerformanceScores.h"

namespace zr {

class GameManagerForGame;
class QuestionPages;
class SegmentAnalytics;

struct TreasureReportServices {
    GameManagerForGame& session;
    IPreferences& prefs;
    IAudio& audio;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    QuestionPages& pages;
    IScheduler& scheduler;
};

struct TreasureReviewView {
    bool prevTreasureReview = false;
    bool nextTreasureReview = false;
    std::string questionId;
    std::string yourAnswerText;     // "True" or "False"
    std::string correctAnswerText;  // "Your Answer was Correct!" or "…Incorrect!"
    std::string correctAnswerColor;  // "#89C5A1" (correct) or "#D84A41"
    int32_t currentTreasureReviewCounter = 0;
    int32_t dots = 10;
    bool operator==(const TreasureReviewView&) const = default;
    ZR_FIELDS(TreasureReviewView, ZR_F(prevTreasureReview), ZR_F(nextTreasureReview),
              ZR_F(questionId), ZR_F(yourAnswerText), ZR_F(correctAnswerText),
              ZR_F(correctAnswerColor), ZR_F(currentTreasureReviewCounter), ZR_F(dots))
};

struct TreasureCompletionView {
    bool shown = false;  // the statement was read
    TreasureScore lastTreasureScreen;
    bool treasureReviewButton = false;  // interactable
    bool treasureReviewScreen = false;
    TreasureReviewView review;
    FormulaPopupView formula;
    // Instead of the figures, when the statement cannot be read.
    std::string notice;
    bool operator==(const TreasureCompletionView&) const = default;
    ZR_FIELDS(TreasureCompletionView, ZR_F(shown), ZR_F(lastTreasureScreen),
              ZR_F(treasureReviewButton), ZR_F(treasureReviewScreen), ZR_F(review), ZR_F(formula),
              ZR_F(notice))
};

class TreasureCompletionUI {
  public:
    static constexpr const char* kCompletionSound = "AudioClips/Android/LevelCompletion";
    static constexpr const char* kUnreadableNotice =
        "The treasure's result cannot be shown on this device. Go back to the island map and "
        "play the treasure again.";

    explicit TreasureCompletionUI(TreasureReportServices services);
    TreasureCompletionUI(const TreasureCompletionUI&) = delete;
    TreasureCompletionUI& operator=(const TreasureCompletionUI&) = delete;

    // The screen opens: the statement is read and the score board shown.
    void Open();
    void OpenTreasureReview();
    // The report's back button (false) or the review's (true).
    void BackToIslandScreen(bool isItFromReview);
    void PrevOrNextTreasureReview(bool isPrev);
    // The information buttons of the score board (FormulaPopUpHandler).
    void OpenFormulaPopUp(int formulaDecider);
    void PressFormulaDone();
    // The device back key: the formula pop-up's done while it is up;
    // otherwise both back buttons lead to the map, so the key does as the
    // one on show.
    void DeviceBack();

    std::string GetQuestionID() const;

    const TreasureCompletionView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void DisplayTreasureReview();
    std::string Key() const;
    void Changed();

    TreasureReportServices s_;
    TreasureCompletionView view_;
    std::optional<MainSavedData::Root> treasureData_;
    FormulaPopUpHandler formula_;
    std::function<void()> listener_;
};

}  // namespace zr
