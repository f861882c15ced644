/*
 * Scans a date pattern once from left to right, writing a padded field for each known token and
 * copying everything else; the millisecond overload converts to civil time and shares that scan.
 */
#include "core/Timestamp.h"

#include <cstdio>

namespace zr {

namespace {

// The width is a minimum: 7 at width 2 gives "07", while a longer value keeps all its digits.
void AppendPadded(std::string& out, int value, int width) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%0*d", width, value);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
}

}  // namespace

std::string FormatUtc(const CivilTime& utc, std::string_view pattern) {
    struct Token {
        std::string_view text;
        int CivilTime::*field;
        int width;
    };
    static constexpr Token kTokens[] = {
        {"yyyy", &CivilTime::year, 4}, {"MM", &CivilTime::month, 2},  {"dd", &CivilTime::day, 2},
        {"HH", &CivilTime::hour, 2},   {"mm", &CivilTime::minute, 2}, {"ss", &CivilTime::second, 2},
    };
    std::string out;
    out.reserve(pattern.size() + 4);
    size_t i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        for (const Token& token : kTokens) {
            // Matching is case-sensitive, which separates "MM" from "mm". A run is consumed token
            // by token, so "ddd" on day 5 gives "05d"; substr stops at the end of the pattern, so
            // a short tail is simply copied.
            if (pattern.substr(i, token.text.size()) == token.text) {
                AppendPadded(out, utc.*(token.field), token.width);
                i += token.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) out.push_back(pattern[i++]);
    }
    return out;
}

std::string FormatUtc(int64_t unixMillis, std::string_view pattern) {
    return FormatUtc(IClock::ToCivil(unixMillis), pattern);
}

}  // namespace zr
