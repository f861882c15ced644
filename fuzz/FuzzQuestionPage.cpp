// The question and solution pages parse the record they are sent as JSON:
// whatever a stored question holds, the decoded record stays valid JSON.

#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/HelperScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static simdjson::dom::parser parser;
    if (parser.parse(text).error() != simdjson::SUCCESS) return 0;
    const std::string page = zr::HelperScript::DecodeQuestionForPage(text);
    if (const auto error = parser.parse(page).error(); error != simdjson::SUCCESS) {
        std::fprintf(stderr, "not JSON (%s): %s\n", simdjson::error_message(error), page.c_str());
        std::abort();
    }
    return 0;
}
