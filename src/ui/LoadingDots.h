#pragma once

// The bouncing loading indicator: the dots grow and shrink one after another,
// the whole bounce repeating every `repeatTime` seconds.

#include <cstdint>
#include <functional>
#include <vector>

#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

// One dot's bounce: after `delay` it grows by `grow` in each dimension over
// `growSeconds` (easing out), then shrinks back over `shrinkSeconds` (easing in).
struct DotBounce {
    double delay = 0;
    double growSeconds = 0;
    double shrinkSeconds = 0;
    float grow = 0;
    bool operator==(const DotBounce&) const = default;
    ZR_FIELDS(DotBounce, ZR_F(delay), ZR_F(growSeconds), ZR_F(shrinkSeconds), ZR_F(grow))
};

// What the view plays: every time `cycle` changes, the bounces start again.
struct LoadingDotsView {
    int32_t cycle = 0;
    bool running = false;
    std::vector<DotBounce> bounces;
    bool operator==(const LoadingDotsView&) const = default;
    ZR_FIELDS(LoadingDotsView, ZR_F(cycle), ZR_F(running), ZR_F(bounces))
};

class LoadingDots {
  public:
    int dots = 3;
    double repeatTime = 1;
    double bounceTime = 0.25;
    float bounceHeight = 10;

    explicit LoadingDots(IScheduler& scheduler) : scheduler_(scheduler) {}
    ~LoadingDots() { Stop(); }
    LoadingDots(const LoadingDots&) = delete;
    LoadingDots& operator=(const LoadingDots&) = delete;

    // The repeat time in force: never shorter than one bounce of every dot.
    double EffectiveRepeatTime() const;
    std::vector<DotBounce> Bounces() const;

    // The first bounce at once, then one every repeat time.
    void Start();
    void Stop();

    const LoadingDotsView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Bounce();

    IScheduler& scheduler_;
    LoadingDotsView view_;
    TaskId repeat_ = kNoTask;
    std::function<void()> listener_;
};

}  // namespace zr
