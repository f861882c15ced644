/*
 * Runs the island report screen: it starts the win sound, picks the mode from a stored preference,
 * turns the stored statement into view fields and routes the buttons. Presses work from the state
 * that Open, through CalculateAndAssignScores, leaves in view_ and buttons_. View changes are
 * announced to the listener through Changed. The buttons that leave the screen stop the sound and
 * drop a pending formula task before they change the scene.
 */
#include "reports/PerformanceController.h"

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

// formula_ keeps a reference into view_ and callbacks that capture this, so view_ is declared
// before it and the controller cannot be copied.
PerformanceController::PerformanceController(PerformanceServices services)
    : s_(std::move(services)),
      formula_(view_.formula, s_.scheduler, true,
               [this](const std::string& event, const std::string& infoOf) {
                   Track(event, JsonObject().Add("info_of", infoOf));
               },
               [this] { Changed(); }) {}

// Covers a controller destroyed without Leave; the flag keeps the loop from being stopped twice.
PerformanceController::~PerformanceController() {
    if (playingWinSound_) s_.audio.StopLoop(kWinSound);
}

void PerformanceController::Changed() {
    if (listener_) listener_();
}

JsonObject PerformanceController::Properties(const JsonObject& extra) const {
    JsonObject p = s_.analytics.ChapterProperties();
    p.Append(s_.analytics.IslandProperties()).Append(extra).Append(s_.analytics.User());
    return p;
}

void PerformanceController::Track(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackEvent(name, Properties(extra));
}

void PerformanceController::Open() {
    s_.overlays.HideRaycastBlocker();
    s_.audio.PauseAllMusic();
    s_.audio.PlayLoop(kWinSound, kWinSoundVolume);
    playingWinSound_ = true;

    const std::string mode = s_.preferences.GetString(kPerformanceOrWinKey, "");
    // On an unknown mode view_.mode and the bottom buttons stay as they were, and no screen event
    // is sent.
    if (mode != "Win" && mode != "Performance") {
        Log::Error("Exception in perfromance unknown report mode \"" + mode + "\"");
        // Nothing to show, but the student must still be able to leave.
        view_.closeButtonVisible = true;
        Changed();
        return;
    }
    const bool justPlayed = mode == "Win";
    CalculateAndAssignScores(justPlayed ? 1 : 0);
    s_.analytics.TrackScreen(justPlayed ? "kriv_island_progress_report_load"
                                        : "already_played_kriv_island_progress_report_load",
                             Properties());
}

// The figures come from the stored statement, the buttons from the mode alone, so a missing or
// unreadable statement leaves the earlier figures in place and still gives working buttons.
void PerformanceController::CalculateAndAssignScores(int caseDecider) {
    const GameManagerForGame& session = s_.session;
    view_.mode = caseDecider == 1 ? 1 : 0;

    const std::string key = APIHandler::IslandStatementKey(
        session.currentUserData.user_mobile, session.currentChapterSlug, session.currentTopicSlug);
    const std::string statement = s_.preferences.GetString(key, "");
    // Without a lookup the recorded currency is 0, and a negative result is passed on as 0 below,
    // so the all-time best reads at least "0%".
    const int recorded = s_.TopicCurrency ? s_.TopicCurrency(session.subjectID,
                                                             session.currentChapterID,
                                                             session.currentTopicID)
                                          : 0;
    if (statement.empty()) {
        Log::Error("Exception in perfromance no island statement is stored under " + key);
    } else if (auto scores = PerformanceScores::Calculate(statement, session.currentTopicData,
                                                          session.currentTopicName,
                                                          recorded < 0 ? 0 : recorded)) {
        view_.islandName = scores->islandName;
        view_.performanceScore = scores->performanceScore;
        view_.conceptClarity = scores->conceptClarity;
        view_.numOfMistakes = scores->numOfMistakes;
        view_.numOfMistakesWarning = scores->numOfMistakesWarning;
        // Cleared first, as a repeated call would otherwise list the same concepts twice.
        view_.mistakeButtons.clear();
        for (const auto& b : scores->mistakeButtons) {
            MistakeButtonView m{b.conceptId, "", b.questionId, b.answer, b.corrected};
            for (const auto& c : session.currentTopicData.concept_) {
                if (c.concept_id == b.conceptId) {
                    m.conceptName = c.name;
                    break;
                }
            }
            // A concept missing from the topic, or one without a name, shows its id instead.
            if (m.conceptName.empty()) m.conceptName = b.conceptId;
            view_.mistakeButtons.push_back(std::move(m));
        }
        view_.mistakesListed = true;
    }
    // The figures may be missing; the way out never is.
    buttons_ = PerformanceScores::ButtonsFor(JustPlayed() ? PerformanceScores::Mode::JustPlayed
                                                          : PerformanceScores::Mode::AlreadyPlayed);
    view_.bottomButton1Label = buttons_.bottomButton1Label;
    view_.bottomButton2Label = buttons_.bottomButton2Label;
    view_.bottomButtonsVisible = true;
    view_.closeButtonVisible = buttons_.closeButtonVisible;
    Changed();
}

void PerformanceController::PressBottomButton1() {
    // Labels and events are empty until the buttons are visible, so a press before that is
    // ignored.
    if (!view_.bottomButtonsVisible) return;
    Track(buttons_.bottomButton1Event);
    Leave();
    s_.navigator.ChangeScene(SceneName::LearnScene, false);
}

void PerformanceController::PressBottomButton2() {
    if (!view_.bottomButtonsVisible) return;
    Track(buttons_.bottomButton2Event);
    Leave();
    // After a just-played round this goes on to the map; an already-played island starts again,
    // with the screen name set before the scene changes.
    if (buttons_.replays) {
        s_.session.screenNameForGameScreen = Screens::GameScreen;
        s_.navigator.ChangeScene(SceneName::GameScene, false);
    } else {
        s_.navigator.ChangeScene(SceneName::IslandScreen, false);
    }
}

void PerformanceController::ClosePerformanaceScreen() {
    if (!view_.closeButtonVisible) return;
    Leave();
    s_.navigator.ChangeScene(SceneName::IslandScreen, false);
}

void PerformanceController::PressMistake(int index) {
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= view_.mistakeButtons.size()) return;
    const MistakeButtonView& m = view_.mistakeButtons[static_cast<size_t>(index)];
    Track(JustPlayed() ? "kriv_island_progress_report_mistake_cta"
                       : "already_played_kriv_island_progress_report_mistake_cta",
          JsonObject().Add("slide_id", m.conceptId).Add("question_id", m.questionId));
    // The handler receives a reference into view_.mistakeButtons, valid only until the list is
    // rebuilt.
    if (openMistake_) {
        openMistake_(m);
        return;
    }
    s_.messages.ShowErrorPopup(kMistakeReviewSoon, true, 2, false);
}

void PerformanceController::OpenFormulaPopUp(int formulaDecider) {
    formula_.OpenFormulaPopUp(formulaDecider);
}

void PerformanceController::PressFormulaDone() {
    formula_.PressFormulaDone();
}

// Can be called repeatedly: the flag drops after the first call, so the destructor does not stop
// the loop again.
void PerformanceController::Leave() {
    formula_.Leave();
    if (playingWinSound_) s_.audio.StopLoop(kWinSound);
    playingWinSound_ = false;
}

}  // namespace zr
