#pragma once

// The grade dial: the grades sit around a circle, one slot apart, and a
// horizontal swipe turns the dial by one slot. Shared by the sign-in screen
// and the profile's grade change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json/Record.h"
#include "platform/Audio.h"
#include "ui/SwipeManager.h"

namespace zr {

struct GradeItemView {
    std::string name;    // label and element name
    float rotation = 0;  // degrees
    bool operator==(const GradeItemView&) const = default;
    ZR_FIELDS(GradeItemView, ZR_F(name), ZR_F(rotation))
};

// The dial turns to `dialRotation` over `dialSeconds` (0: at once); `turn`
// changes with every turn asked for, so the view can restart its tween.
struct MagicCircleView {
    std::vector<GradeItemView> items;
    float dialRotation = 0;
    float dialSeconds = 0;
    int32_t turn = 0;
    int32_t currentCircleSelected = 0;
    bool operator==(const MagicCircleView&) const = default;
    ZR_FIELDS(MagicCircleView, ZR_F(items), ZR_F(dialRotation), ZR_F(dialSeconds), ZR_F(turn),
              ZR_F(currentCircleSelected))
};

class MagicCircle {
  public:
    static constexpr const char* kGradeSelectionSound = "AudioClips/Android/GradeSelection";
    static constexpr double kTurnSeconds = 0.5;
    // 15 slots: 24 degrees from one grade to the next.
    static constexpr int32_t kDefaultSlots = 15;

    explicit MagicCircle(IAudio& audio, int32_t slots = kDefaultSlots);
    MagicCircle(const MagicCircle&) = delete;
    MagicCircle& operator=(const MagicCircle&) = delete;

    // The grades shown, in order, and their count once generated.
    std::vector<std::string> GradeList;
    int32_t limitForRotation = 0;
    // Generate from GradeList when the dial appears.
    bool canGenerateGrade = false;

    // One item per grade, item i turned by -i slots; the dial back at the
    // first grade.
    void GenerateGrade();
    void GenerateGrade(std::vector<std::string> grades);
    // No items, no count, the dial back to 0 at once.
    void ClearGrade();
    void OnAppear();

    // A leftward swipe: on to the next grade, unless at the last.
    void CircularSwipeRight();
    // A rightward swipe: back to the previous grade, unless at the first.
    void CircularSwipeLeft();
    // Puts the dial on grade `index` (clamped to the list), turning over
    // `seconds`, without a sound: the profile opens on the student's grade.
    void SelectIndex(int32_t index, double seconds);

    // The chosen grade's index, from 0.
    int32_t SubmitGrade() const;
    // The chosen grade's name; empty when there is none.
    std::string SelectedGradeName() const;
    // The chosen grade's name without its last two characters (empty when it
    // is shorter).
    std::string Grade() const;

    // Degrees from one slot to the next (whole-number division; 0 without slots).
    int32_t SlotDegrees() const { return slots_ > 0 ? 360 / slots_ : 0; }

    // The swipe detection on the dial's element, wired to the two turns.
    SwipeManager& swipe() { return swipe_; }

    const MagicCircleView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void TurnTo(float degrees, double seconds);
    void Changed();

    IAudio& audio_;
    int32_t slots_;
    SwipeManager swipe_;
    MagicCircleView view_;
    std::function<void()> listener_;
};

}  // namespace zr
