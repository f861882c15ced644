/*
 * Reads wall time and elapsed time from two separate clocks, so a change of the system time does
 * not disturb measured durations.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace zr {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

int64_t SystemClock::NowUnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::LocalOffsetSeconds(int64_t unixMillis) {
    const std::time_t secs = static_cast<std::time_t>(FloorDiv(unixMillis, 1000));
    std::tm local{};
#if defined(_WIN32)
    // Either branch answers 0 when the conversion fails, so local time then reads as UTC.
    if (localtime_s(&local, &secs) != 0) return 0;
#else
    if (!localtime_r(&secs, &local)) return 0;
#endif
    // The local wall time read as if it were UTC, minus the moment itself.
    CivilTime wall;
    wall.year = local.tm_year + 1900;
    wall.month = local.tm_mon + 1;
    wall.day = local.tm_mday;
    wall.hour = local.tm_hour;
    wall.minute = local.tm_min;
    wall.second = local.tm_sec;
    // At moment 0 in a zone one hour ahead, the wall shows 01:00, which gives 3600 - 0 = 3600.
    return static_cast<int32_t>(FromCivil(wall) / 1000 - static_cast<int64_t>(secs));
}

double SystemClock::MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now() - start_).count();
}

}  // namespace zr
