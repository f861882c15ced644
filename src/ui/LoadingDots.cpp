/*
 * Computes staggered dot bounces and replays them by raising a cycle counter from a repeating
 * task, telling the listener at each change.
 */
#include "ui/LoadingDots.h"

#include <algorithm>

namespace zr {

double LoadingDots::EffectiveRepeatTime() const {
    // Three dots of 0.25 s need 0.75 s, so a repeat time of 0.5 is raised to 0.75.
    return std::max(repeatTime, bounceTime * std::max(dots, 0));
}

std::vector<DotBounce> LoadingDots::Bounces() const {
    std::vector<DotBounce> out;
    for (int i = 0; i < dots; ++i) {
        // Each dot starts half a bounce after the previous one: delays 0, 0.125 and 0.25 for 0.25
        // s.
        out.push_back({bounceTime * i * 0.5, bounceTime / 2, bounceTime / 2, bounceHeight});
    }
    return out;
}

void LoadingDots::Start() {
    Stop();
    view_.running = true;
    view_.bounces = Bounces();
    Bounce();
    const double every = EffectiveRepeatTime();
    // A zero period would spin; such dots bounce once.
    if (every > 0) repeat_ = scheduler_.Every(every, [this] { Bounce(); });
}

void LoadingDots::Stop() {
    scheduler_.Cancel(repeat_);
    repeat_ = kNoTask;
    if (!view_.running) return;
    view_.running = false;
    if (listener_) listener_();
}

void LoadingDots::Bounce() {
    ++view_.cycle;
    if (listener_) listener_();
}

}  // namespace zr
