/*
 * Checks the conversion between Roman numerals and integers in both directions. Reading gives a
 * result holding either a value or an error text, so ok() is asserted before either is used.
 * Writing gives a plain string, empty where no numeral exists. The last test feeds each written
 * numeral from 1 to 3999 back to the reader.
 */
#include <gtest/gtest.h>

#include "core/RomanNumber.h"

using namespace zr;

TEST(RomanNumber, ReadsNumeralsPlaceByPlaceFromTheEnd) {
    const std::pair<const char*, int> cases[] = {
        {"XII", 12},       {"XL", 40},
        {"VI", 6},         {"I", 1},
        {"IX", 9},         {"VIII", 8},
        {"XC", 90},        {"CD", 400},
        {"MCMXCIX", 1999}, {"MMMCMXCIX", 3999},
        {"MMXXIV", 2024},  {"MMMDCCCLXXXVIII", 3888},  // longer than 4 characters per place
    };
    for (const auto& [text, value] : cases) {
        auto r = RomanNumber::RomanNumberToInt(text);
        ASSERT_TRUE(r.ok()) << text << ": " << r.error();
        EXPECT_EQ(*r, value) << text;
    }
}

// The reader takes places off the end and reports what is left: "IIII" gives up III as the units
// and leaves "I".
TEST(RomanNumber, ErrorsNameTheRemainder) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC", "AB is not a valid roman number"},  // C is read as the hundreds
        {"IIII", "I is not a valid roman number"},
        {"MMMM", "M is not a valid roman number"},
        {"Doctor", "Doctor is not a valid roman number"},
    };
    for (const auto& [text, message] : cases) {
        auto r = RomanNumber::RomanNumberToInt(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_EQ(r.error(), message) << text;
    }
    auto empty = RomanNumber::RomanNumberToInt("");
    ASSERT_FALSE(empty.ok());
    EXPECT_FALSE(empty.error().empty());
}

TEST(RomanNumber, WritesNumeralsAndRoundTrips) {
    EXPECT_EQ(RomanNumber::IntToRoman(6), "VI");
    EXPECT_EQ(RomanNumber::IntToRoman(12), "XII");
    EXPECT_EQ(RomanNumber::IntToRoman(0), "");
    EXPECT_EQ(RomanNumber::IntToRoman(3999), "MMMCMXCIX");
    // Outside the tables there is no numeral (and no read past their end).
    EXPECT_EQ(RomanNumber::IntToRoman(4000), "");
    EXPECT_EQ(RomanNumber::IntToRoman(-1), "");
    // Starts at 1 because 0 is written as an empty string, which the reader refuses.
    for (int n = 1; n <= 3999; ++n) {
        auto back = RomanNumber::RomanNumberToInt(RomanNumber::IntToRoman(n));
        ASSERT_TRUE(back.ok()) << n;
        ASSERT_EQ(*back, n);
    }
}
