#pragma once

// AnimationManager: the answer animation of a question round. The pressed
// answer control shakes, a rain (right) or thunder (wrong) sound plays, the
// control blinks its right or wrong picture, the plant grows a stage or falls
// back to the seed, and on a right answer the score badges fly up. The whole
// animation lasts 3.6 seconds; the round waits for it before it shows the
// result. Every movement is described in the view (target and duration) and
// its continuation scheduled here, so the view only draws.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json/Record.h"
#include "platform/Audio.h"
#include "platform/Scheduler.h"

namespace zr {

class GameManagerForGame;

// One answer control: a slide control holding a right picture, a wrong
// picture and an inner button with its label.
struct AnswerControlView {
    bool interactable = true;  // the slide control and its inner button together
    bool slidable = true;
    int32_t picture = 0;  // the inner button's picture: 0 normal, 1 right, 2 wrong
    bool labelVisible = true;
    // A shake (50 right, 50 left of the start, back; 0.2 s each) starts
    // whenever this changes.
    int32_t shakeSerial = 0;
    bool rightPictureVisible = false;
    bool wrongPictureVisible = false;
    // While blinking: false shows the picture's own image, true its child's.
    bool blinkChildPhase = false;
    bool operator==(const AnswerControlView&) const = default;
    ZR_FIELDS(AnswerControlView, ZR_F(interactable), ZR_F(slidable), ZR_F(picture),
              ZR_F(labelVisible), ZR_F(shakeSerial), ZR_F(rightPictureVisible),
              ZR_F(wrongPictureVisible), ZR_F(blinkChildPhase))
};

// A score badge: its scale and its place, each reached over its seconds
// (0: at once).
struct BadgeView {
    float scale = 0;
    double scaleSeconds = 0;
    bool bounce = false;  // out-bounce easing of the scale
    int32_t place = 0;    // 0 its anchored origin, 1 the first waypoint, 2 the second
    double moveSeconds = 0;
    bool operator==(const BadgeView&) const = default;
    ZR_FIELDS(BadgeView, ZR_F(scale), ZR_F(scaleSeconds), ZR_F(bounce), ZR_F(place),
              ZR_F(moveSeconds))
};

struct AnimationManagerView {
    AnswerControlView trueButton;
    AnswerControlView falseButton;
    int32_t plantStage = 0;   // 0 the seed, one more per right answer
    bool plantDimmed = false;  // half red, green and blue while a wrong answer shows
    BadgeView scoreBadge;
    BadgeView timeBadge;
    bool playing = false;
    bool operator==(const AnimationManagerView&) const = default;
    ZR_FIELDS(AnimationManagerView, ZR_F(trueButton), ZR_F(falseButton), ZR_F(plantStage),
              ZR_F(plantDimmed), ZR_F(scoreBadge), ZR_F(timeBadge), ZR_F(playing))
};

class AnimationManager {
  public:
    static constexpr const char* kRainSound = "AudioClips/Android/CorrectAnswer";
    static constexpr const char* kThunderSound = "AudioClips/Android/WrongAnswer";
    static constexpr double kShakeSeconds = 0.6;
    static constexpr double kBlinkPhaseSeconds = 0.15;
    static constexpr float kBlinkTime = 1.0f;
    static constexpr double kTotalSeconds = 3.6;

    AnimationManager(IScheduler& scheduler, IAudio& audio, const GameManagerForGame& session);
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // Input of both answer controls and their inner buttons, together.
    void EnabaleDisableButtons(bool enableDisable);

    // The animation of one answer; `done` runs when it has ended (3.6 s).
    // conceptNumber: the concept just asked (island) or the right answers
    // minus one (treasure).
    void PlayerAnswer(const std::string& playerAnswer, bool correctAnswer, int conceptNumber,
                      bool isTreasure, std::function<void()> done);
    void PlayScoreAnim();
    // Blinks the right (`rightPicture`) or wrong picture of a control for
    // ten pairs of phases per 1.0 of totalTime; `done` runs when it is hidden.
    void PlayAnim(bool trueControl, bool rightPicture, float totalTime,
                  std::function<void()> done);
    // Stops the sound, gives both inner buttons the normal picture and their labels.
    void Reset();

    // The stage shown when a round opens (0 for an island).
    void SetPlantStage(int stage);
    // Cancels whatever is still running (the screen goes).
    void Stop();

    const AnimationManagerView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    AnswerControlView& Control(bool trueControl) {
        return trueControl ? view_.trueButton : view_.falseButton;
    }
    void BlinkPhase(bool trueControl, bool rightPicture, float remaining, bool childPhase,
                    std::function<void()> done);
    TaskId Later(double seconds, std::function<void()> task);
    void Changed();

    IScheduler& scheduler_;
    IAudio& audio_;
    const GameManagerForGame& session_;
    AnimationManagerView view_;
    std::string sound_;  // the sound of the answer playing
    std::vector<TaskId> tasks_;
    std::function<void()> listener_;
};

}  // namespace zr
