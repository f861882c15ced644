#pragma once

// The quote of the day shown on the home screen.

#include <array>
#include <string_view>

namespace zr {

struct Quote {
    std::string_view description;
    std::string_view author;
};

inline constexpr size_t kQuoteCount = 38;

// The quotes in their fixed order; entry day - 1 is the quote of that day.
const std::array<Quote, kQuoteCount>& QuoteTable();

// Shown for a day the table has no entry for.
const Quote& FallbackQuote();

}  // namespace zr
