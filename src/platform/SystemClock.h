#pragma once

#include <chrono>
#include <cstdint>

#include "platform/Scheduler.h"

namespace zr {

// The production clock: the system's UTC time, the local offset from the
// operating system's time zone (summer time included) and a monotonic clock
// that starts at zero when the object is made.
class SystemClock : public IClock {
  public:
    SystemClock();

    int64_t NowUnixMillis() override;
    int32_t LocalOffsetSeconds(int64_t unixMillis) override;
    double MonotonicSeconds() override;

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace zr
