/*
 * Cleans text in two independent ways: one replaces fixed markers in display text, the other walks
 * through JSON and turns bare nulls into empty strings without parsing or validating it.
 */
#include "data/TextCleanup.h"

namespace zr {

namespace {

// Every non-overlapping occurrence of from, left to right, becomes to.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        // An empty from would match at pos forever, so callers must pass at least one character.
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos);
    return out;
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string CreateGenericText(std::string_view mainString) {
    // The literal stands for two backslashes and an n; a real line feed or a single backslash with
    // n is left alone.
    std::string s = ReplaceAll(mainString, "\\\\n", " ");
    s = ReplaceAll(s, "\\\\r", " ");
    s = ReplaceAll(s, "\\\\t", " ");
    return ReplaceAll(s, "&colon", ":");
}

std::string ReplaceNullWithEmptyQuotes(std::string_view json) {
    std::string out;
    out.reserve(json.size() + 16);
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out.push_back(c);
            if (c == '\\' && i + 1 < json.size()) {
                out.push_back(json[++i]);  // an escaped character never ends the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            // Both neighbours are checked, so "nullable" stays. {"a":null,"b":"null"} becomes
            // {"a":"","b":"null"}, since quoted text never reaches this test.
            inString = true;
        } else if (json.substr(i, 4) == "null" && (i == 0 || !IsWordChar(json[i - 1])) &&
                   (i + 4 >= json.size() || !IsWordChar(json[i + 4]))) {
            out += "\"\"";
            // Three here and one from the loop skip the four letters.
            i += 3;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace zr
