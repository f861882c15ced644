/*
 * Keeps the grade dial's selection and tells the view how far to turn. The position is stored as
 * zero or a negative number, so grade 2 is -2, and SubmitGrade() gives the index back as its
 * absolute value. Swipes and SelectIndex() set the position and then turn the dial through
 * TurnTo(). Grades must be generated first, since limitForRotation bounds the moves.
 */
#include "signin/MagicCircle.h"

#include <algorithm>
#include <cstdlib>

namespace zr {

MagicCircle::MagicCircle(IAudio& audio, int32_t slots) : audio_(audio), slots_(slots) {
    swipe_.swipeMode = SwipeType::Circular;
    swipe_.CircularSwipeRight = [this] { CircularSwipeRight(); };
    swipe_.CircularSwipeLeft = [this] { CircularSwipeLeft(); };
}

void MagicCircle::GenerateGrade() {
    view_.items.clear();
    const int32_t step = SlotDegrees();
    for (size_t i = 0; i < GradeList.size(); ++i) {
        // The index is made signed before it is negated, as an unsigned one would wrap. With
        // 24-degree slots, item 2 sits at -48.
        view_.items.push_back({GradeList[i], static_cast<float>(-static_cast<int64_t>(i) * step)});
    }
    limitForRotation = static_cast<int32_t>(GradeList.size());
    view_.currentCircleSelected = 0;
    Changed();
}

void MagicCircle::GenerateGrade(std::vector<std::string> grades) {
    GradeList = std::move(grades);
    GenerateGrade();
}

void MagicCircle::ClearGrade() {
    view_.items.clear();
    limitForRotation = 0;
    view_.currentCircleSelected = 0;
    TurnTo(0, 0);
}

void MagicCircle::OnAppear() {
    if (canGenerateGrade) GenerateGrade();
}

void MagicCircle::CircularSwipeRight() {
    const int32_t position = view_.currentCircleSelected;
    // With 3 grades, position -2 gives 2 + 1 >= 3 and stops. A dial without grades stops here too.
    if (std::abs(position) + 1 >= limitForRotation) return;
    audio_.PlayEffect(kGradeSelectionSound);
    view_.currentCircleSelected = position - 1;
    // From the first grade the position becomes -1, and -24 * -1 turns the dial to 24 degrees,
    // which cancels item 1's -24.
    TurnTo(static_cast<float>(-SlotDegrees() * (position - 1)), kTurnSeconds);
}

void MagicCircle::CircularSwipeLeft() {
    const int32_t position = view_.currentCircleSelected;
    if (position == 0) return;
    audio_.PlayEffect(kGradeSelectionSound);
    view_.currentCircleSelected = position + 1;
    TurnTo(static_cast<float>(-SlotDegrees() * (position + 1)), kTurnSeconds);
}

void MagicCircle::SelectIndex(int32_t index, double seconds) {
    // The inner max keeps the upper bound at 0 for an empty dial; std::clamp is undefined when the
    // upper bound is below the lower.
    index = std::clamp(index, 0, std::max(limitForRotation - 1, 0));
    view_.currentCircleSelected = -index;
    TurnTo(static_cast<float>(SlotDegrees() * index), seconds);
}

int32_t MagicCircle::SubmitGrade() const {
    return std::abs(view_.currentCircleSelected);
}

std::string MagicCircle::SelectedGradeName() const {
    const auto index = static_cast<size_t>(SubmitGrade());
    // GradeList is public and can change after generation, so both its size and the generated
    // count are checked.
    if (index >= GradeList.size() || static_cast<int32_t>(index) >= limitForRotation) return "";
    return GradeList[index];
}

std::string MagicCircle::Grade() const {
    const std::string name = SelectedGradeName();
    // Two characters off the end, whole characters even outside ASCII.
    size_t end = name.size();
    // UTF-8 continuation bytes are stepped over together with their lead byte. "10th" becomes
    // "10".
    for (int dropped = 0; dropped < 2; ++dropped) {
        if (end == 0) return "";
        --end;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    }
    return name.substr(0, end);
}

void MagicCircle::TurnTo(float degrees, double seconds) {
    view_.dialRotation = degrees;
    view_.dialSeconds = static_cast<float>(seconds);
    // Counts up even when the angle is unchanged, so a repeated turn still alters the view.
    ++view_.turn;
    Changed();
}

void MagicCircle::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
