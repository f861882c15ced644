#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/Scheduler.h"

namespace zr::test {

// Scheduler and clock on virtual time. Nothing runs until the test moves time
// on with Advance or RunUntilIdle; then timed waits, repeating ticks and
// per-frame updates run in time order, each seeing the clock at its own
// moment. Frames come at a fixed step while any frame task exists. Tasks
// scheduled by tasks run when they fall due within the same call. At equal
// moments timed tasks run before the frame, each kind in scheduling order.
class VirtualScheduler : public IScheduler, public IClock {
  public:
    static constexpr int64_t kDefaultStartUtcMillis = 1704067200000;  // 2024-01-01 00:00:00 UTC
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit VirtualScheduler(int64_t startUtcMillis = kDefaultStartUtcMillis,
                              int32_t localOffsetSeconds = 0);

    // The clock's UTC reading from now on (a jump: nothing is run, the
    // monotonic clock is unaffected).
    void SetUtc(int64_t unixMillis);
    void SetUtc(const CivilTime& utc) { SetUtc(FromCivil(utc)); }
    void SetLocalOffset(int32_t seconds) { localOffsetSeconds_ = seconds; }

    // Moves time on by `seconds`, running everything that falls due.
    void Advance(double seconds);
    // Moves time on until no timed wait (After) is left; ticks and frames
    // falling due meanwhile run too. Returns false, and fails the test, when
    // the waits keep scheduling new ones without end.
    bool RunUntilIdle();

    // Live tasks of every kind, and by kind.
    size_t Pending() const { return timed_.size() + frames_.size(); }
    size_t PendingWaits() const;
    size_t PendingTicks() const;
    size_t PendingFrames() const { return frames_.size(); }
    bool IsPending(TaskId id) const { return timed_.count(id) || frames_.count(id); }
    // Virtual seconds since the scheduler was made.
    double ElapsedSeconds() const { return static_cast<double>(nowNanos_) / 1e9; }
    // Frames run so far.
    int64_t FrameCount() const { return frameCount_; }

    TaskId After(double seconds, std::function<void()> task) override;
    TaskId Every(double seconds, std::function<void()> task) override;
    TaskId EachFrame(std::function<void(double deltaSeconds)> task) override;
    void Cancel(TaskId id) override;

    int64_t NowUnixMillis() override;
    int32_t LocalOffsetSeconds(int64_t) override { return localOffsetSeconds_; }
    double MonotonicSeconds() override { return ElapsedSeconds(); }

  private:
    struct Timed {
        int64_t dueNanos = 0;
        int64_t intervalNanos = 0;  // 0 for a one-shot wait
        uint64_t order = 0;         // scheduling order among equal moments
        std::function<void()> task;
    };
    static int64_t ToNanos(double seconds);
    // Runs the earliest event due at or before `limit`; false when none is.
    bool RunNext(int64_t limit);
    void RunFrame();

    int64_t nowNanos_ = 0;
    int64_t utcAtZeroMillis_ = 0;
    int32_t localOffsetSeconds_ = 0;
    TaskId nextId_ = 1;
    uint64_t nextOrder_ = 0;
    std::map<TaskId, Timed> timed_;
    std::map<TaskId, std::function<void(double)>> frames_;
    int64_t frameOriginNanos_ = 0;  // when the current run of frames began
    int64_t frameIndex_ = 0;        // of the next frame in that run
    int64_t nextFrameNanos_ = 0;
    int64_t frameCount_ = 0;
};

}  // namespace zr::test
