#include <gtest/gtest.h>

#include "data/TextCleanup.h"

using namespace zr;

TEST(RecordsTextCleanup, CreateGenericText) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(a\\nb)", "a b"},
        {R"(a\nb)", R"(a\nb)"},  // a single backslash is left alone
        {R"(x\\ry\\tz)", "x y z"},
        {R"(\\n\\n)", "  "},
        {R"(\\\n)", R"(\ )"},  // left to right, as found
        {"Ratio&colon 1&colon2", "Ratio: 1:2"},
        {"\\\\\n", "\\\\\n"},  // a real line break is not the escaped one
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CreateGenericText(in), out) << in;
}

TEST(RecordsTextCleanup, ReplaceNullWithEmptyQuotesTouchesOnlyNullValues) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a":null,"b":[null, null]})", R"({"a":"","b":["", ""]})"},
        {"null", R"("")"},
        {R"({"name":"Annulla","s":"null"})", R"({"name":"Annulla","s":"null"})"},
        {R"({"s":"say \"null\"","t":null})", R"({"s":"say \"null\"","t":""})"},
        {R"({"s":"\\","t":null})", R"({"s":"\\","t":""})"},  // the escaped backslash ends there
        {R"({"nullable":true})", R"({"nullable":true})"},
        {R"({"a":"unterminated null)", R"({"a":"unterminated null)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ReplaceNullWithEmptyQuotes(in), out) << in;
}
