#pragma once

#include <cstdint>
#include <functional>

namespace zr {

using TaskId = uint64_t;
inline constexpr TaskId kNoTask = 0;

// Timers on the UI thread: timed waits, a repeating tick and per-frame
// updates. Callbacks never run from inside the call that schedules them.
// Cancelling an unknown or finished task does nothing.
class IScheduler {
public:
    virtual ~IScheduler() = default;
    virtual TaskId After(double seconds, std::function<void()> task) = 0;
    // First call `seconds` from now, then every `seconds` until cancelled.
    virtual TaskId Every(double seconds, std::function<void()> task) = 0;
    // Called once per frame with the seconds since the previous frame.
    virtual TaskId EachFrame(std::function<void(double deltaSeconds)> task) = 0;
    virtual void Cancel(TaskId id) = 0;
};

// A moment of local or UTC civil time.
struct CivilTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;  // 0 = Sunday
    bool operator==(const CivilTime&) const = default;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since 1 January 1970 UTC.
    virtual int64_t NowUnixMillis() = 0;
    // Offset of the device's local time from UTC at the given moment.
    virtual int32_t LocalOffsetSeconds(int64_t unixMillis) = 0;
    // Seconds on a clock that never jumps, for measuring durations.
    virtual double MonotonicSeconds() = 0;

    int64_t NowUnixSeconds() { return FloorDiv(NowUnixMillis(), 1000); }
    CivilTime NowUtc() { return ToCivil(NowUnixMillis()); }
    CivilTime NowLocal() {
        const int64_t ms = NowUnixMillis();
        return ToCivil(ms + int64_t{LocalOffsetSeconds(ms)} * 1000);
    }

    static CivilTime ToCivil(int64_t unixMillis);
    static int64_t FromCivil(const CivilTime& t);  // as UTC, milliseconds
    static int64_t FloorDiv(int64_t a, int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    }
};

}  // namespace zr
