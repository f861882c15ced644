/*
 * Runs the clock of a question and records how the question ended. StartTick drives OnUpdate once
 * a second; when time runs out, CallbackForTimeResetter stops the tick, records a wrong answer and
 * opens the solution. ResetTimerIntractableTrueFalseAndGameScreenColor must come before StartTick,
 * because ticks are ignored while canTimerStart is false. Changes collect in view_ and reach the
 * screen through Changed.
 */
#include <cmath>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "play/QuestionHandler.h"

namespace zr {

QuestionHandler::QuestionHandler(const RoundServices& services)
    : session_(services.session),
      preferences_(services.preferences),
      clock_(services.clock),
      upload_(services.upload),
      round_(services),
      animation_(std::make_unique<AnimationManager>(services.scheduler, services.audio,
                                                    services.session)) {}

// The scheduled callbacks capture this, so they must be cancelled before the object goes.
QuestionHandler::~QuestionHandler() {
    if (round_) {
        round_->scheduler.Cancel(tick_);
        for (TaskId id : flicker_) round_->scheduler.Cancel(id);
    }
}

void QuestionHandler::Changed() {
    if (listener_) listener_();
}

// Properties are appended in a fixed order: chapter, island where IslandEvents allows it, the
// caller's extra ones, then the user.
void QuestionHandler::Track(const std::string& eventName, const JsonObject& extra) {
    SegmentAnalytics& analytics = round_->analytics;
    JsonObject p = analytics.ChapterProperties();
    if (IslandEvents()) p.Append(analytics.IslandProperties());
    p.Append(extra).Append(analytics.User());
    analytics.TrackEvent(eventName, p);
}

// The first update runs at once, not after a second: a question reset to 30 seconds shows 29 as
// soon as the tick starts. Stopping first keeps two ticks from running side by side.
void QuestionHandler::StartTick(bool arePlayingTreasure) {
    StopTick();
    // Kept so that OnApplicationPause can build the same callback again on resume.
    tickTreasure_ = arePlayingTreasure;
    OnUpdate(arePlayingTreasure);
    tick_ = round_->scheduler.Every(1.0, [this, arePlayingTreasure] { OnUpdate(arePlayingTreasure); });
}

void QuestionHandler::StopTick() {
    round_->scheduler.Cancel(tick_);
    tick_ = kNoTask;
    // Clears the pause mark too, or a later resume would restart a tick that was ended on purpose.
    pausedTick_ = false;
}

// Pausing twice is harmless, since the second call finds no tick and leaves the mark set. Resuming
// schedules the tick without an immediate update, so the pause itself costs the player no second.
void QuestionHandler::OnApplicationPause(bool paused) {
    if (!round_) return;
    if (paused) {
        if (tick_ == kNoTask) return;
        round_->scheduler.Cancel(tick_);
        tick_ = kNoTask;
        pausedTick_ = true;
    } else if (pausedTick_) {
        pausedTick_ = false;
        const bool treasure = tickTreasure_;
        tick_ = round_->scheduler.Every(1.0, [this, treasure] { OnUpdate(treasure); });
    }
}

// Stops timers, warning sound and animation, but leaves the answers and counters as they are.
void QuestionHandler::Leave() {
    if (!round_) return;
    StopTick();
    for (TaskId id : flicker_) round_->scheduler.Cancel(id);
    flicker_.clear();
    if (round_->audio.IsPlaying(kFiveSecondSound)) round_->audio.Stop(kFiveSecondSound);
    animation_->Stop();
}

void QuestionHandler::OnUpdate(bool arePlayingTreasure) {
    if (!canTimerStart) return;
    timeTakenToPlay += 1;
    currentTime += 1;
    timeRemainingToQuestion -= 1;
    const float allowed = session_.timePerQuestion;
    // Share of the time used: 5 ticks of an allowed 20 give 0.25. An allowance of zero shows a
    // full ring instead of dividing by zero.
    view_.timerFillAmount = allowed > 0 ? currentTime / allowed : 1.0f;
    view_.timerText = std::to_string(HelperScript::RoundToEven(timeRemainingToQuestion));
    // With whole seconds the warning starts at 5. The sound is started again only if it has
    // stopped, so the ticks don't stack copies of it.
    if (timeRemainingToQuestion < 6) {
        view_.timerWarning = true;
        if (!round_->audio.IsPlaying(kFiveSecondSound))
            round_->audio.PlayEffect(kFiveSecondSound, 1.0f);
        FlickerTimer();
    }
    Changed();
    if (timeRemainingToQuestion <= 0) CallbackForTimeResetter(arePlayingTreasure, true);
}

// Called on each warning tick, so it drops the flips left from the previous second before
// scheduling new ones. The text is hidden now, then odd phases show it and even ones hide it;
// phase 7 is the last and leaves it shown.
void QuestionHandler::FlickerTimer() {
    for (TaskId id : flicker_) round_->scheduler.Cancel(id);
    flicker_.clear();
    // Four cycles of hidden then shown, ending shown.
    view_.timerTextShown = false;
    for (int phase = 1; phase < 8; ++phase) {
        const bool shown = phase % 2 == 1;
        flicker_.push_back(round_->scheduler.After(kFlickerWait * phase, [this, shown] {
            view_.timerTextShown = shown;
            Changed();
        }));
    }
}

// The tick stops before anything is recorded, so the same question can't time out again from it.
// On a time over the remaining time is set to 0 first, which makes SecondsTaken report the full
// allowance.
void QuestionHandler::CallbackForTimeResetter(bool arePlayingTreasure, bool isTimeOver) {
    StopTick();
    if (isTimeOver) {
        timeRemainingToQuestion = 0;
        view_.timerFillAmount = 1;
        view_.timerText = "0";
        if (arePlayingTreasure) {
            Track("kriv_treasure_island_question_timeout",
                  JsonObject().Add("question_id", questionID));
        } else {
            Track("kriv_concept_question_question_timeout",
                  JsonObject().Add("slide_id", SlideId()).Add("question_id", questionID));
        }
    }
    WrongAnswerOrTimeOver(arePlayingTreasure);
    ShowSolutionForGameScreenAndTreasureScreen(arePlayingTreasure, isTimeOver);
}

void QuestionHandler::WrongAnswerOrTimeOver(bool arePlayingTreasure) {
    canTimerStart = false;
    wrongAttemptedQuestion += 1;
    totalIncorrect += 1;
    QuestionData q;
    q.questionId = questionID;
    // Stores the opposite of the right answer, so a time over counts as a wrong answer and not as
    // a blank: for a result of "T" it records "F".
    q.playerAnswer = questionResult == "T" ? "F" : "T";
    q.timeTakenPerQuestion = SecondsTaken();
    q.correctAnswer = questionResult;
    questionData.push_back(q);
    // A treasure is resumable after every answer, a time over included.
    if (arePlayingTreasure) SavingTreasureDataAfterPlayedTreasure();
}

// Rounds to hundredths of a second: 30 allowed with 18 left gives 1200 / 100 = 12.
float QuestionHandler::SecondsTaken() const {
    const float used = session_.timePerQuestion - timeRemainingToQuestion;
    return static_cast<float>(HelperScript::RoundToEven(100.0f * used)) / 100.0f;
}

void QuestionHandler::ShowSolutionForGameScreenAndTreasureScreen(bool arePlayingTreasure,
                                                                 bool isTimeOver) {
    view_.trueButtonInteractable = view_.falseButtonInteractable = false;
    animation_->EnabaleDisableButtons(false);
    // A pending flip could hide the time behind the solution, so the flicker is cancelled and the
    // text forced visible.
    for (TaskId id : flicker_) round_->scheduler.Cancel(id);
    flicker_.clear();
    view_.timerTextShown = true;
    view_.solutionPanelVisible = true;
    view_.solutionViewVisible = true;
    view_.solutionSlidIn = true;
    view_.solutionSlideSeconds = kSolutionSlideSeconds;
    if (!arePlayingTreasure) OfferChoices(isTimeOver);
    Changed();
}

void QuestionHandler::ButtonIntractability(const std::string& userAnswer, bool isRightAttempted) {
    std::string& colour = userAnswer == "T" ? view_.trueButtonColor : view_.falseButtonColor;
    colour = isRightAttempted ? "right" : "wrong";
    view_.rightWrongTextVisible = true;
    view_.rightWrongText = isRightAttempted ? "That's Correct!" : "Wrong Answer!";
    view_.timerObjectVisible = false;
    Changed();
}

// The counterpart of WrongAnswerOrTimeOver for a right answer: given and correct answer are the
// same. It neither saves a treasure nor touches the counters.
void QuestionHandler::SaveQuestionData() {
    QuestionData q;
    q.questionId = questionID;
    q.playerAnswer = questionResult;
    q.timeTakenPerQuestion = SecondsTaken();
    q.correctAnswer = questionResult;
    questionData.push_back(q);
}

// Prepares the next question but doesn't start the tick. The timer text keeps its old value until
// the first OnUpdate, and timeTakenToPlay runs on because it covers the whole round.
void QuestionHandler::ResetTimerIntractableTrueFalseAndGameScreenColor() {
    canTimerStart = true;
    view_.timerFillAmount = 0;
    currentTime = 0;
    timeRemainingToQuestion = session_.timePerQuestion;
    view_.trueButtonInteractable = view_.falseButtonInteractable = true;
    view_.trueButtonColor = view_.falseButtonColor = "normal";
    view_.rightWrongTextVisible = false;
    view_.timerWarning = false;
    view_.timerTextShown = true;
    view_.timerObjectVisible = true;
    view_.solutionPanelVisible = false;
    view_.solutionViewVisible = false;
    // Out of sight below, at once.
    view_.solutionSlidIn = false;
    view_.solutionSlideSeconds = 0;
    for (TaskId id : flicker_) round_->scheduler.Cancel(id);
    flicker_.clear();
    Changed();
}

}  // namespace zr
