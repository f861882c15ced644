/*
 * Adds up frame times and hands out a picture index once the interval has been exceeded.
 */
#include "ui/ImageLoaderPerFrame.h"

namespace zr {

std::optional<int> ImageLoaderPerFrame::Update(double deltaSeconds) {
    if (!canPlay || frameCount <= 0) return std::nullopt;
    timer_ += deltaSeconds;
    if (!(timer_ > timeTochange)) return std::nullopt;
    std::optional<int> shown;
    // With 4 frames, counter 5 shows frame 1 when looping and nothing when played once.
    if (isLooping) {
        shown = CurrentFrame % frameCount;
    } else if (CurrentFrame < frameCount) {
        shown = CurrentFrame;
    }
    // Time beyond the interval is dropped, so one long frame advances a single picture.
    timer_ = 0;
    ++CurrentFrame;
    return shown;
}

}  // namespace zr
