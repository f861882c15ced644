#pragma once

// A frame-by-frame picture animation: every `timeTochange` seconds the next
// frame, round and round or once through.

#include <optional>

namespace zr {

class ImageLoaderPerFrame {
  public:
    int frameCount = 0;
    double timeTochange = 0.2;
    bool isLooping = true;
    bool canPlay = false;
    int CurrentFrame = 0;

    // One frame of the renderer; the frame to show now, if it changes.
    std::optional<int> Update(double deltaSeconds);

  private:
    double timer_ = 0;
};

}  // namespace zr
