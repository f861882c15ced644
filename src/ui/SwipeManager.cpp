/*
 * Pairs a press with the next release and classifies the horizontal movement; circular mode calls
 * the dial's callbacks, linear mode only logs.
 */
#include "ui/SwipeManager.h"

#include <cmath>

#include "platform/Log.h"

namespace zr {

void SwipeManager::Press(float x, double seconds) {
    pressed_ = true;
    pressX_ = x;
    pressTime_ = seconds;
}

SwipeManager::Swipe SwipeManager::Release(float x, double seconds) {
    if (!pressed_) return Swipe::None;  // a release without its press
    // Cleared before the checks, so a rejected swipe also uses up its press.
    pressed_ = false;
    if (seconds - pressTime_ > timeThreshold) return Swipe::None;
    const float d = x - pressX_;
    // A movement of exactly the threshold does not count.
    if (!(std::fabs(d) > swipeThreshold)) return Swipe::None;
    // From 200 to 120, d is -80: a left swipe, turning the dial right.
    if (d < 0) {
        if (swipeMode == SwipeType::Circular) {
            if (CircularSwipeRight) CircularSwipeRight();
        } else {
            Log::Debug("Forward button click");
        }
        return Swipe::Left;
    }
    if (swipeMode == SwipeType::Circular) {
        if (CircularSwipeLeft) CircularSwipeLeft();
    } else {
        Log::Debug("Backward button click");
    }
    return Swipe::Right;
}

}  // namespace zr
