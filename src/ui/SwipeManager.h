#pragma once

// Horizontal swipes: a press and a release close enough in time and far
// enough apart. Vertical movement is ignored; only the first finger counts.

#include <functional>

namespace zr {

enum class SwipeType { Linear = 0, Circular = 1 };

class SwipeManager {
  public:
    enum class Swipe { None, Left, Right };  // the way the finger moved

    SwipeType swipeMode = SwipeType::Linear;
    float swipeThreshold = 50;   // pixels
    float timeThreshold = 0.3f;  // seconds

    // The dial on the same element, in Circular mode: a swipe to the left
    // turns it right, a swipe to the right turns it left.
    std::function<void()> CircularSwipeRight;
    std::function<void()> CircularSwipeLeft;

    // Positions in pixels, times in seconds on any steady clock.
    void Press(float x, double seconds);
    Swipe Release(float x, double seconds);

  private:
    bool pressed_ = false;
    float pressX_ = 0;
    double pressTime_ = 0;
};

}  // namespace zr
