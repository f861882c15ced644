#pragma once

// PerformanceController: the island report (PerformanceScreen). It opens in
// just-played mode after a round ("Win") or already-played mode from the map
// ("Performance"), recomputes everything from the stored island statement,
// lists the concepts with mistakes, and hosts the formula pop-up
// (FormulaPopUpHandler) of the information buttons.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "reports/FormulaPopup.h"
#include "reports/PerformanceScores.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;

struct PerformanceServices {
    GameManagerForGame& session;
    IPreferences& preferences;
    IAudio& audio;
    IScheduler& scheduler;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    IOverlays& overlays;
    IMessages& messages;
    // The island's learning currency held in the user record (the currency
    // lookup with type "topic"): subject id, chapter id, topic id.
    std::function<int(const std::string&, const std::string&, const std::string&)> TopicCurrency;
};

struct MistakeButtonView {
    std::string conceptId;
    std::string conceptName;
    std::string questionId;
    std::string answer;
    bool corrected = false;  // green with a tick; otherwise yellow with a chevron
    bool operator==(const MistakeButtonView&) const = default;
    ZR_FIELDS(MistakeButtonView, ZR_F(conceptId), ZR_F(conceptName), ZR_F(questionId),
              ZR_F(answer), ZR_F(corrected))
};

struct PerformanceView {
    // -1 not opened (or an unknown mode), 0 already played, 1 just played.
    int32_t mode = -1;
    std::string islandName;
    TreasureScore performanceScore;
    std::string conceptClarity;
    std::string numOfMistakes;
    bool numOfMistakesWarning = false;
    bool mistakesListed = false;  // the mistakes panel was filled
    std::vector<MistakeButtonView> mistakeButtons;
    std::string bottomButton1Label;
    std::string bottomButton2Label;
    bool bottomButtonsVisible = false;
    bool closeButtonVisible = false;
    FormulaPopupView formula;
    bool operator==(const PerformanceView&) const = default;
    ZR_FIELDS(PerformanceView, ZR_F(mode), ZR_F(islandName), ZR_F(performanceScore),
              ZR_F(conceptClarity), ZR_F(numOfMistakes), ZR_F(numOfMistakesWarning),
              ZR_F(mistakesListed), ZR_F(mistakeButtons), ZR_F(bottomButton1Label),
              ZR_F(bottomButton2Label), ZR_F(bottomButtonsVisible), ZR_F(closeButtonVisible),
              ZR_F(formula))
};

class PerformanceController {
  public:
    static constexpr const char* kPerformanceOrWinKey = "PerformanceOrWin";
    static constexpr const char* kWinSound = "AudioClips/Common/WinScreen";
    static constexpr float kWinSoundVolume = 0.3f;
    static constexpr const char* kMistakeReviewSoon =
        "Reviewing a mistake opens here in a coming update.";

    explicit PerformanceController(PerformanceServices services);
    ~PerformanceController();
    PerformanceController(const PerformanceController&) = delete;
    PerformanceController& operator=(const PerformanceController&) = delete;

    // The screen opens: sound, mode, figures, the screen view.
    void Open();
    // 1 just played, 0 already played.
    void CalculateAndAssignScores(int caseDecider);

    void PressBottomButton1();
    void PressBottomButton2();
    void ClosePerformanaceScreen();
    void PressMistake(int index);

    // The formula pop-up (FormulaPopUpHandler).
    void OpenFormulaPopUp(int formulaDecider);
    void PressFormulaDone();

    // The screen goes: the win sound stops.
    void Leave();

    const PerformanceView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }
    // Opens the mistake pop-up for a mistake button; without it a banner says
    // the review is not available.
    void OnOpenMistake(std::function<void(const MistakeButtonView&)> open) {
        openMistake_ = std::move(open);
    }

  private:
    std::function<void(const MistakeButtonView&)> openMistake_;
    bool JustPlayed() const { return view_.mode == 1; }
    // Chapter and island properties, `extra`, then the user's.
    JsonObject Properties(const JsonObject& extra = {}) const;
    void Track(const std::string& name, const JsonObject& extra = {});
    void Changed();

    PerformanceServices s_;
    PerformanceView view_;
    PerformanceButtons buttons_;
    FormulaPopUpHandler formula_;
    bool playingWinSound_ = false;
    std::function<void()> listener_;
};

}  // namespace zr
