/*
 * Reads golden JSON files and strips their layout so that engine output can be compared as plain
 * text.
 */
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zr::test {

std::string Minified(const std::string& json) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            // Copies the escaped character together with its backslash, so the quote in "a\" b"
            // does not end the string and the space after it survives.
            if (c == '\\' && i + 1 < json.size()) {
                out += json[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(ZR_TEST_DATA_DIR) + "/engine/" + name);
    // ADD_FAILURE does not return, so the caller still gets an empty text.
    if (!in) ADD_FAILURE() << "missing golden file " << name;
    std::stringstream text;
    text << in.rdbuf();
    return Minified(text.str());
}

}  // namespace zr::test
