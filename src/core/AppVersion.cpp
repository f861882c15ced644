/*
 * Supplies the version text fixed at compile time and reads a number from such a text by dropping
 * its first two characters, whatever they are.
 */
#include "core/AppVersion.h"

#include <cctype>
#include <charconv>

#ifndef ZR_APP_VERSION
#error "ZR_APP_VERSION (the project's version text) is set by the build"
#endif

namespace zr {

std::string_view BuildVersionText() {
    return ZR_APP_VERSION;
}

float BuildVersionNumber() {
    return VersionNumberOf(BuildVersionText()).value_or(0.0f);
}

std::optional<float> VersionNumberOf(std::string_view versionText) {
    if (versionText.size() < 3) return std::nullopt;
    const std::string_view number = versionText.substr(2);
    // Digits with at most one decimal point; no sign, exponent or spaces.
    size_t digits = 0, points = 0;
    for (char c : number) {
        if (c == '.') {
            ++points;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    float value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace zr
