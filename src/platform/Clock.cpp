/*
 * Converts between Unix milliseconds and calendar fields by integer arithmetic alone, with no time
 * zone applied. Both directions count years from 1 March, so the leap day ends a year and one
 * formula gives the month starts.
 */
#include "platform/Scheduler.h"

namespace zr {

// Days from civil and back, for the proleptic Gregorian calendar.
CivilTime IClock::ToCivil(int64_t unixMillis) {
    // Floored, not truncated: -1 ms becomes second -1 with millisecond 999.
    const int64_t secs = FloorDiv(unixMillis, 1000);
    const int64_t days = FloorDiv(secs, 86400);
    int64_t rem = secs - days * 86400;
    CivilTime t;
    t.millisecond = static_cast<int>(unixMillis - secs * 1000);
    t.hour = static_cast<int>(rem / 3600);
    rem %= 3600;
    t.minute = static_cast<int>(rem / 60);
    t.second = static_cast<int>(rem % 60);
    // Day 0 was a Thursday, hence the 4; day -5 gives 7 - 5 + 4 = 6, a Saturday.
    t.weekday = static_cast<int>(FloorDiv(days + 4, 7) * -7 + days + 4);

    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

// The weekday is ignored, and a day past the month's end runs on: 32 January gives 1 February.
int64_t IClock::FromCivil(const CivilTime& t) {
    const int64_t y = t.year - (t.month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t m = t.month;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + t.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return ((days * 86400) + t.hour * 3600 + t.minute * 60 + t.second) * 1000 + t.millisecond;
}

}  // namespace zr
