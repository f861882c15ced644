/*
 * Plays the feedback for one answer as a chain of delayed tasks that change a view struct and then
 * tell the listener. PlayerAnswer starts the shake; the task after it sets the sound, the picture
 * and, on a right answer, the badges, and PlayAnim then blinks the picture through BlinkPhase
 * until the closing step resets the controls and calls back. Each task is queued through Later, so
 * Stop and the destructor can cancel it. All steps share the view and the current sound, so one
 * answer plays at a time.
 */
#include "play/AnimationManager.h"

#include "core/GameManagerForGame.h"

namespace zr {

AnimationManager::AnimationManager(IScheduler& scheduler, IAudio& audio,
                                   const GameManagerForGame& session)
    : scheduler_(scheduler), audio_(audio), session_(session) {}

AnimationManager::~AnimationManager() {
    // The tasks capture this, so none may fire once the object is gone.
    for (TaskId id : tasks_) scheduler_.Cancel(id);
}

void AnimationManager::Stop() {
    // Ids of tasks that have already run are still listed, so Cancel receives those too. A
    // cancelled chain does not call its done, and view_ keeps the state it had.
    for (TaskId id : tasks_) scheduler_.Cancel(id);
    tasks_.clear();
    if (!sound_.empty() && audio_.IsPlaying(sound_)) audio_.Stop(sound_);
    sound_.clear();
}

TaskId AnimationManager::Later(double seconds, std::function<void()> task) {
    const TaskId id = scheduler_.After(seconds, std::move(task));
    tasks_.push_back(id);
    return id;
}

void AnimationManager::Changed() {
    if (listener_) listener_();
}

void AnimationManager::EnabaleDisableButtons(bool enableDisable) {
    view_.trueButton.interactable = enableDisable;
    view_.falseButton.interactable = enableDisable;
    // Enabling also lifts the slide lock that PlayerAnswer puts on the pressed control; disabling
    // leaves slidable as it is.
    if (enableDisable) {
        view_.trueButton.slidable = view_.falseButton.slidable = true;
    }
    Changed();
}

void AnimationManager::SetPlantStage(int stage) {
    view_.plantStage = stage < 0 ? 0 : stage;
    view_.plantDimmed = false;
    Changed();
}

void AnimationManager::PlayerAnswer(const std::string& playerAnswer, bool correctAnswer,
                                    int conceptNumber, bool isTreasure,
                                    std::function<void()> done) {
    Stop();
    // Any answer other than "T" selects the false control.
    const bool trueControl = playerAnswer == "T";
    view_.playing = true;
    view_.trueButton.interactable = view_.falseButton.interactable = false;
    AnswerControlView& control = Control(trueControl);
    control.slidable = false;
    control.labelVisible = false;
    // A counter, not a flag, so that the same control can shake again for the next answer.
    ++control.shakeSerial;
    Changed();

    auto finish = [this, correctAnswer, conceptNumber, isTreasure, done = std::move(done)] {
        // A right answer to concept 2 gives stage 3. In a treasure a wrong answer also takes
        // conceptNumber + 1, so the plant does not fall back to 0.
        if (correctAnswer || isTreasure) {
            view_.plantStage = conceptNumber + 1;
        } else {
            view_.plantStage = 0;  // the island's plant withers back to the seed
        }
        view_.plantDimmed = false;
        Reset();
        view_.playing = false;
        Changed();
        // Runs last, with the view already at rest, so done can start the next answer.
        if (done) done();
    };

    Later(kShakeSeconds, [this, trueControl, correctAnswer, finish = std::move(finish)]() mutable {
        if (correctAnswer) {
            PlayScoreAnim();
            sound_ = kRainSound;
        } else {
            sound_ = kThunderSound;
            view_.plantDimmed = true;
        }
        // sound_ is set even with effects closed; Stop and Reset ask IsPlaying before they stop
        // it.
        if (!session_.isSFXClosed) audio_.PlayEffect(sound_, 1.0f);
        Control(trueControl).picture = correctAnswer ? 1 : 2;
        Changed();
        PlayAnim(trueControl, correctAnswer, kBlinkTime, std::move(finish));
    });
}

void AnimationManager::PlayAnim(bool trueControl, bool rightPicture, float totalTime,
                                std::function<void()> done) {
    AnswerControlView& control = Control(trueControl);
    (rightPicture ? control.rightPictureVisible : control.wrongPictureVisible) = true;
    control.blinkChildPhase = false;
    Changed();
    BlinkPhase(trueControl, rightPicture, totalTime, false, std::move(done));
}

void AnimationManager::BlinkPhase(bool trueControl, bool rightPicture, float remaining,
                                  bool childPhase, std::function<void()> done) {
    Later(kBlinkPhaseSeconds, [this, trueControl, rightPicture, remaining, childPhase,
                               done = std::move(done)]() mutable {
        AnswerControlView& control = Control(trueControl);
        if (!childPhase) {
            control.blinkChildPhase = true;
            Changed();
            BlinkPhase(trueControl, rightPicture, remaining, true, std::move(done));
            return;
        }
        // A pair of phases has passed.
        remaining -= 0.1f;
        control.blinkChildPhase = false;
        // From 1.0 the tenth subtraction lands just below zero in float arithmetic, so the blink
        // ends after ten pairs: 10 * 2 * 0.15 = 3.0 s, which with the 0.6 s shake makes 3.6 s.
        if (remaining > 0) {
            Changed();
            BlinkPhase(trueControl, rightPicture, remaining, false, std::move(done));
            return;
        }
        (rightPicture ? control.rightPictureVisible : control.wrongPictureVisible) = false;
        Changed();
        if (done) done();
    });
}

void AnimationManager::PlayScoreAnim() {
    auto& score = view_.scoreBadge;
    auto& time = view_.timeBadge;
    score = {1, 0.3, true, 0, 0};
    time = {};
    Changed();
    // The delays all count from this call, not from one another. Started after the shake, the last
    // one (2.5 s) falls at 3.1 s, before the blink ends.
    Later(0.4, [this] {
        view_.timeBadge = {1, 0.3, true, 0, 0};
        Changed();
    });
    Later(0.9, [this] {
        view_.scoreBadge.place = view_.timeBadge.place = 1;
        // The move lasts from 0.9 to 1.7 s, when the next step hides the time badge.
        view_.scoreBadge.moveSeconds = view_.timeBadge.moveSeconds = 0.8;
        Changed();
    });
    Later(1.7, [this] {
        // The time badge vanishes on arriving at the first waypoint.
        view_.timeBadge.scale = 0;
        view_.timeBadge.scaleSeconds = 0;
        Changed();
    });
    Later(1.9, [this] {
        auto& s = view_.scoreBadge;
        s.place = 2;
        s.moveSeconds = 0.6;
        s.scale = 0;
        s.scaleSeconds = 0.6;
        s.bounce = false;
        Changed();
    });
    Later(2.5, [this] {
        view_.scoreBadge = {};
        view_.timeBadge = {};
        Changed();
    });
}

void AnimationManager::Reset() {
    if (!sound_.empty() && audio_.IsPlaying(sound_)) audio_.Stop(sound_);
    sound_.clear();
    // interactable, slidable and shakeSerial are not touched, so the controls stay locked until
    // EnabaleDisableButtons(true).
    for (AnswerControlView* c : {&view_.trueButton, &view_.falseButton}) {
        c->picture = 0;
        c->labelVisible = true;
        c->rightPictureVisible = c->wrongPictureVisible = false;
        c->blinkChildPhase = false;
    }
    Changed();
}

}  // namespace zr
