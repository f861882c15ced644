/*
 * Checks how a JSON text of dialling codes becomes a list of country records and how that list is
 * searched. CountryCodeListFrom gives a result that is tested for success before its list is used,
 * and the two finders work on that list. The digits text of an entry decides its length limits,
 * and unusable digits bring in a fallback range instead of failing the read. Only a text that is
 * not complete JSON counts as an error.
 */
#include <gtest/gtest.h>

#include "data/records/CountryCode.h"

using namespace zr;

TEST(RecordsCountryCode, BuildsListInOrderAndFindsFirstMatch) {
    auto list = CountryCodeListFrom(
        R"({"countryCodes":[)"
        R"({"country_code":"IN","country_name":"India","dialling_code":"+91","digits":"10-10"},)"
        R"({"country_code":"US","country_name":"United States","dialling_code":"+1","digits":"7-10"},)"
        R"({"country_code":"CA","country_name":"Canada","dialling_code":"+1","digits":"8-9"}]})");
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 3u);
    // The limits are kept as text, lower end first, so "7-10" is stored as "7" and "10"; MinLength
    // and MaxLength turn them into numbers.
    EXPECT_EQ((*list)[1], (CountryCodeListClass{"United States", "US", "+1", {"7", "10"}}));

    const auto* us = FindCountryByName(*list, "United States");
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(us->MaxLength(), 10);
    EXPECT_EQ(us->MinLength(), 7);
    const auto* plusOne = FindCountryByDialCode(*list, "+1");  // shared by two countries
    ASSERT_NE(plusOne, nullptr);
    EXPECT_EQ(plusOne->name, "United States");
    EXPECT_EQ(plusOne->MinLength(), 7);
    EXPECT_EQ(FindCountryByDialCode(*list, "+44"), nullptr);
    // Names match by exact case, so "india" does not find "India".
    EXPECT_EQ(FindCountryByName(*list, "india"), nullptr);
}

TEST(RecordsCountryCode, UnusableDigitsGetTheFallbackRange) {
    // Spaces and leading zeros are dropped, and a single number serves as both ends. Reversed,
    // open, signed, three-part or zero ranges, and the four-digit "1234-5", all give 1 to 15.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"7-10", {"7", "10"}},    {" 7 - 10 ", {"7", "10"}}, {"10", {"10", "10"}},
        {"07-010", {"7", "10"}},  {"", {"1", "15"}},         {"abc", {"1", "15"}},
        {"10-7", {"1", "15"}},    {"7-", {"1", "15"}},       {"-7", {"1", "15"}},
        {"7-10-12", {"1", "15"}}, {"1234-5", {"1", "15"}},   {"0-0", {"1", "15"}},
        {"+7-10", {"1", "15"}},
    };
    for (const auto& [digits, limit] : cases) {
        auto list = CountryCodeListFrom(
            std::string(R"({"countryCodes":[{"country_name":"X","digits":")") + digits + R"("}]})");
        ASSERT_TRUE(list.ok()) << digits;
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->at(0).characterLimit, limit) << digits;
    }
    // A number in place of the text is a wrong type: the entry stays, with the fallback.
    auto typed = CountryCodeListFrom(R"({"countryCodes":[{"country_name":"X","digits":10}]})");
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed->at(0).MaxLength(), kFallbackMaxLength);
    // A record built elsewhere with a short limit still answers.
    EXPECT_EQ(CountryCodeListClass{}.MinLength(), kFallbackMinLength);
}

TEST(RecordsCountryCode, DocumentErrors) {
    EXPECT_FALSE(CountryCodeListFrom("").ok());
    EXPECT_FALSE(CountryCodeListFrom(R"({"countryCodes":[)").ok());
    // A complete object without the countryCodes key is a success with an empty list, not an
    // error.
    auto empty = CountryCodeListFrom(R"({"other":1})");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}
