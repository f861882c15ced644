/*
 * Runs scheduled callbacks on a clock that the caller moves by hand, counted in whole nanoseconds
 * from zero. After and Every put entries in timed_, EachFrame puts them in frames_, and Advance
 * and RunUntilIdle call RunNext repeatedly. RunNext picks the earliest event, moves the clock to
 * it and runs it, so a callback reads its own moment as the current time. UTC is derived by adding
 * the elapsed milliseconds to a base that SetUtc shifts.
 */
#include "support/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zr::test {

namespace {

// Frame k of a run is due at origin + k/60 s, rounded to the nanosecond, so
// that 60 frames make exactly one second.
int64_t FrameOffsetNanos(int64_t k) {
    // Adding 30, half the divisor, rounds to nearest: k = 1 gives 16666667, k = 2 gives 33333333
    // and k = 60 gives exactly 1000000000.
    return (k * 1'000'000'000 + 30) / 60;
}
// Generous for any real test, small enough to stop a runaway loop quickly.
constexpr int64_t kMaxEventsPerCall = 50'000'000;

}  // namespace

VirtualScheduler::VirtualScheduler(int64_t startUtcMillis, int32_t localOffsetSeconds)
    : utcAtZeroMillis_(startUtcMillis), localOffsetSeconds_(localOffsetSeconds) {}

int64_t VirtualScheduler::ToNanos(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    const double ns = std::round(seconds * 1e9);
    constexpr double kMax = 4.0e18;  // about 126 years: far beyond any test
    // The cap comes before the cast, because converting a double beyond the int64_t range is
    // undefined.
    return ns >= kMax ? static_cast<int64_t>(kMax) : static_cast<int64_t>(ns);
}

void VirtualScheduler::SetUtc(int64_t unixMillis) {
    utcAtZeroMillis_ = unixMillis - FloorDiv(nowNanos_, 1'000'000);
}

int64_t VirtualScheduler::NowUnixMillis() {
    return utcAtZeroMillis_ + FloorDiv(nowNanos_, 1'000'000);
}

size_t VirtualScheduler::PendingWaits() const {
    size_t n = 0;
    for (const auto& [id, t] : timed_) n += t.intervalNanos == 0;
    return n;
}

size_t VirtualScheduler::PendingTicks() const {
    return timed_.size() - PendingWaits();
}

TaskId VirtualScheduler::After(double seconds, std::function<void()> task) {
    const TaskId id = nextId_++;
    timed_.emplace(id, Timed{nowNanos_ + ToNanos(seconds), 0, nextOrder_++, std::move(task)});
    return id;
}

TaskId VirtualScheduler::Every(double seconds, std::function<void()> task) {
    const TaskId id = nextId_++;
    // As on the device, a repeat shorter than a millisecond would spin.
    const int64_t interval = std::max<int64_t>(ToNanos(seconds), 1'000'000);
    timed_.emplace(id, Timed{nowNanos_ + interval, interval, nextOrder_++, std::move(task)});
    return id;
}

TaskId VirtualScheduler::EachFrame(std::function<void(double)> task) {
    const TaskId id = nextId_++;
    // The first frame task starts a new run with its first frame 1/60 s from now; later ones join
    // the rhythm already going.
    if (frames_.empty()) {
        frameOriginNanos_ = nowNanos_;
        frameIndex_ = 1;
        nextFrameNanos_ = frameOriginNanos_ + FrameOffsetNanos(frameIndex_);
    }
    frames_.emplace(id, std::move(task));
    return id;
}

void VirtualScheduler::Cancel(TaskId id) {
    timed_.erase(id);
    frames_.erase(id);
}

bool VirtualScheduler::RunNext(int64_t limit) {
    auto best = timed_.end();
    for (auto it = timed_.begin(); it != timed_.end(); ++it) {
        if (best == timed_.end() || it->second.dueNanos < best->second.dueNanos ||
            (it->second.dueNanos == best->second.dueNanos &&
             it->second.order < best->second.order)) {
            best = it;
        }
    }
    const bool timedDue = best != timed_.end() && best->second.dueNanos <= limit;
    const bool frameDue = !frames_.empty() && nextFrameNanos_ <= limit;
    if (!timedDue && !frameDue) return false;
    if (frameDue && (!timedDue || nextFrameNanos_ < best->second.dueNanos)) {
        nowNanos_ = std::max(nowNanos_, nextFrameNanos_);
        RunFrame();
        return true;
    }
    nowNanos_ = std::max(nowNanos_, best->second.dueNanos);
    if (best->second.intervalNanos == 0) {
        // Leave the table first: the task may schedule or cancel others.
        std::function<void()> task = std::move(best->second.task);
        timed_.erase(best);
        task();
    } else {
        // Counting from the previous due time keeps ticks on a fixed grid. The fresh order number
        // puts the tick behind waits already set for that moment: with Every(1) and then After(2),
        // the wait runs before the second tick.
        best->second.dueNanos += best->second.intervalNanos;
        best->second.order = nextOrder_++;
        std::function<void()> task = best->second.task;  // it may cancel itself
        task();
    }
    return true;
}

void VirtualScheduler::RunFrame() {
    const int64_t previous = frameOriginNanos_ + FrameOffsetNanos(frameIndex_ - 1);
    const double delta = static_cast<double>(nowNanos_ - previous) / 1e9;
    // The next frame is fixed before the tasks run, so a task that cancels the last frame task and
    // starts a new run does not have its new origin and index overwritten.
    ++frameIndex_;
    nextFrameNanos_ = frameOriginNanos_ + FrameOffsetNanos(frameIndex_);
    ++frameCount_;
    // Working from a list of ids lets tasks add or cancel others; one added now first runs in the
    // next frame.
    std::vector<TaskId> ids;
    ids.reserve(frames_.size());
    for (const auto& [id, task] : frames_) ids.push_back(id);
    for (TaskId id : ids) {
        auto it = frames_.find(id);
        if (it == frames_.end()) continue;  // cancelled by an earlier one this frame
        auto task = it->second;
        task(delta);
    }
}

void VirtualScheduler::Advance(double seconds) {
    const int64_t target = nowNanos_ + ToNanos(seconds);
    int64_t events = 0;
    while (RunNext(target)) {
        if (++events > kMaxEventsPerCall) {
            ADD_FAILURE() << "VirtualScheduler::Advance: tasks keep falling due without end";
            return;
        }
    }
    nowNanos_ = target;
}

bool VirtualScheduler::RunUntilIdle() {
    int64_t events = 0;
    // Waits alone keep the loop going, since ticks and frames would renew themselves without end.
    // The clock stops at the moment of the last wait.
    while (PendingWaits() > 0) {
        if (!RunNext(std::numeric_limits<int64_t>::max()) || ++events > kMaxEventsPerCall) {
            ADD_FAILURE() << "VirtualScheduler::RunUntilIdle: timed waits keep coming";
            return false;
        }
    }
    return true;
}

}  // namespace zr::test
