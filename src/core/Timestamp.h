#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Scheduler.h"

namespace zr {

// Formats a UTC moment with a date pattern: "dd" day, "MM" month, "yyyy" year,
// "HH" hour (24-hour clock), "mm" minute, "ss" second, each zero-padded; any
// other character is copied as it stands ("yyyy-MM-ddTHH:mm:ss" keeps the T).
std::string FormatUtc(const CivilTime& utc, std::string_view pattern);
std::string FormatUtc(int64_t unixMillis, std::string_view pattern);

}  // namespace zr
