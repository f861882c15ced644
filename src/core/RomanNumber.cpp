/*
 * Converts numerals one decimal place at a time, with a table per place whose index is the digit.
 * Reading takes places off the end of the text, units first, while writing goes from thousands
 * down to units. Both directions share the tables, so a changed entry alters both.
 */
#include "core/RomanNumber.h"

#include <array>

namespace zr {

namespace {

// Index = digit value.
constexpr std::array<std::string_view, 10> kUnits = {"",  "I",  "II",  "III",  "IV",
                                                     "V", "VI", "VII", "VIII", "IX"};
constexpr std::array<std::string_view, 10> kTens = {"",  "X",  "XX",  "XXX",  "XL",
                                                    "L", "LX", "LXX", "LXXX", "XC"};
constexpr std::array<std::string_view, 10> kHundreds = {"",  "C",  "CC",  "CCC",  "CD",
                                                        "D", "DC", "DCC", "DCCC", "CM"};
constexpr std::array<std::string_view, 4> kThousands = {"", "M", "MM", "MMM"};

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& table, std::string_view s) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == s) return static_cast<int>(i);
    }
    return -1;
}

// One place read from the end of s: the digit, and what is left of s for the
// next place.
template <size_t N>
int ReadPlace(const std::array<std::string_view, N>& table, std::string_view s,
              std::string_view& remainder) {
    // The longest entry has four letters (VIII). Longer endings go first: XIV fails, then IV gives
    // 4 and leaves X, where starting from the short side would stop at V.
    std::string_view candidate = s.size() > 4 ? s.substr(s.size() - 4) : s;
    while (true) {
        const int digit = IndexOf(table, candidate);
        if (digit >= 0) {
            remainder = s.substr(0, s.size() - candidate.size());
            return digit;
        }
        if (candidate.size() <= 1) {
            // No ending fits, so the digit is 0 and the text stays whole for the next place, as
            // with XX in the units.
            remainder = s;
            return 0;
        }
        candidate.remove_prefix(1);
    }
}

}  // namespace

Result<int> RomanNumber::RomanNumberToInt(std::string_view source) {
    if (source.empty()) return Result<int>::Fail("source is missing");
    std::string_view rest = source;
    int sum = 0;
    int weight = 1;
    auto place = [&](const auto& table) {
        sum += weight * ReadPlace(table, rest, rest);
        weight *= 10;
        return rest.empty();
    };
    // Stops at the place that uses up the text. IIX gives 9 and leaves I, which no higher table
    // holds, so it fails.
    if (place(kUnits) || place(kTens) || place(kHundreds) || place(kThousands)) return sum;
    return Result<int>::Fail(std::string(rest) + " is not a valid roman number");
}

std::string RomanNumber::IntToRoman(int num) {
    if (num < 0 || num > 3999) return {};
    std::string out;
    out += kThousands[static_cast<size_t>(num / 1000)];
    out += kHundreds[static_cast<size_t>(num / 100 % 10)];
    out += kTens[static_cast<size_t>(num / 10 % 10)];
    out += kUnits[static_cast<size_t>(num % 10)];
    return out;
}

}  // namespace zr
