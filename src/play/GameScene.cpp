/*
 * Chooses the panel for the session's mode and hands control to the matching round controller.
 * Open does this in a scheduled task; when a round ends, the controller calls back and the screen
 * leaves the round before it changes scene. The close button only opens a confirmation, with
 * details of the question when an island round is showing.
 */
#include "play/GameScene.h"

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/json/JsonObject.h"

namespace zr {

GameUI::GameUI(const RoundServices& services, INavigator& navigator, IConfirmationDialog& dialog)
    : services_(services),
      navigator_(navigator),
      dialog_(dialog),
      questionController_(services, *this),
      treasureController_(services),
      retestController_(services, navigator) {
    treasureController_.OnFinished([this] {
        // Leave comes first, so the round has been told to stop before the scene changes.
        Leave();
        navigator_.ChangeScene(SceneName::TreasureCompletionScreen, false);
    });
}

GameUI::~GameUI() {
    // The pending task captures this and must not run after destruction.
    services_.scheduler.Cancel(opening_);
}

void GameUI::Changed() {
    if (listener_) listener_();
}

void GameUI::Open() {
    // Drops a task still waiting from an earlier Open, so the panel is opened once.
    services_.scheduler.Cancel(opening_);
    opening_ = services_.scheduler.After(0, [this] {
        // The task has fired, so its id is forgotten before a controller runs and possibly calls
        // Leave.
        opening_ = kNoTask;
        view_ = GameUIView();
        switch (services_.session.screenNameForGameScreen) {
            case Screens::GameScreen:
                GameScreenActivate();
                return;
            case Screens::TreasureScreen:
                treasureMode_ = true;
                view_.treasureScreen = true;
                Changed();
                treasureController_.ResetTreasureQuestionController();
                return;
            case Screens::RetestScreen:
                view_.retestScreen = true;
                Changed();
                retestController_.OpenRetestScreen(handed_);
                return;
            case Screens::RelearnScreen:
                view_.relearnScreen = true;
                if (relearn_) {
                    Changed();
                    // When the slide is done, the same handed values open the retest of that
                    // concept.
                    relearn_->LearnConceptButtonClicked(handed_, [this] {
                        view_.relearnScreen = false;
                        view_.retestScreen = true;
                        Changed();
                        retestController_.OpenRetestScreen(handed_);
                    });
                    return;
                }
                break;
        }
        // Reached in relearn mode when no relearn screen was set, or by a mode without a case
        // above.
        view_.unavailableText = kUnavailableText;
        Changed();
    });
}

void GameUI::RelearnButtonClick() {
    if (!relearn_) return;
    // gameScreen stays true beneath, so clearing this flag in the callback brings the round back
    // as it was.
    view_.relearnScreen = true;
    Changed();
    relearn_->InRound(questionController_.conceptNumber, [this] {
        services_.audio.ResumeAllMusic();
        view_.relearnScreen = false;
        Changed();
    });
}

void GameUI::GameScreenActivate() {
    view_.gameScreen = true;
    Changed();
    questionController_.ResetQuestionController();
}

void GameUI::AfterGamePlayed() {
    // Stored before the scene changes. The result is not checked, so a failed write does not keep
    // the player here.
    services_.preferences.SetString(kPerformanceOrWinKey, "Win");
    Leave();
    navigator_.ChangeScene(SceneName::PerformanceScreen, false);
}

void GameUI::BackButtonForGameScreen() {
    // gameScreen is still false between Open and its task; a press in that gap gets the plain
    // dialog below.
    if (services_.session.screenNameForGameScreen == Screens::GameScreen && view_.gameScreen) {
        QuestionController& q = questionController_;
        // CurrentSlideId is asked only once a question is on view; until then the slide id is sent
        // empty.
        const std::string slide = q.view().questionID.empty() ? std::string() : q.CurrentSlideId();
        JsonObject extra;
        extra.Add("slide_id", slide).Add("question_id", q.questionID);
        JsonObject p = services_.analytics.ChapterProperties();
        p.Append(services_.analytics.IslandProperties()).Append(extra).Append(
            services_.analytics.User());
        // Records the press itself, before the player has confirmed or declined.
        services_.analytics.TrackEvent("kriv_concept_question_close_button_cta", p);
        dialog_.OpenSurityPopup(0, JsonObject()
                                       .Add("whatIsPlaying", true)
                                       .Add("question_id", q.questionID)
                                       .Add("slide_id", slide)
                                       .ToJson());
        return;
    }
    dialog_.OpenSurityPopup(0, "");
}

void GameUI::Leave() {
    // Without this, a panel still waiting to open would start its round after the screen was left.
    services_.scheduler.Cancel(opening_);
    opening_ = kNoTask;
    questionController_.Leave();
    treasureController_.Leave();
}

}  // namespace zr
