// A large feed or chapter is parsed in parts on several threads. Whatever its
// elements hold, the result (or the error) must be that of reading it whole.
// The input is cut into elements that are repeated until the document is
// large enough to be read in parts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/json/Record.h"
#include "data/json/RecordRead.h"
#include "data/records/ContentHandler.h"

namespace {

template <class T>
void Compare(const std::string& json) {
    // Beyond the head a list may start in, the same text is read whole.
    const auto whole = zr::FromJson<T>(std::string(zr::detail::kSplitHeadBytes, ' ') + json);
    const auto got = zr::FromJson<T>(json);
    if (got.ok() != whole.ok()) {
        std::fprintf(stderr, "parts %s, whole %s\n", got.ok() ? "read" : got.error().c_str(),
                     whole.ok() ? "read" : whole.error().c_str());
        std::abort();
    }
    if (got.ok() ? !(*got == *whole) : got.error() != whole.error()) {
        std::fprintf(stderr, "parts and whole differ\n");
        std::abort();
    }
}

// Elements separated by a 0 byte in the input, repeated in turn.
std::string Document(std::string_view head, std::string_view tail, std::string_view input) {
    std::string json(head);
    size_t at = 0;
    bool first = true;
    while (json.size() < zr::detail::kSplitReadBytes + zr::detail::kSplitRegionBytes) {
        size_t end = input.find('\0', at);
        if (end == std::string_view::npos) end = input.size();
        if (!first) json += ',';
        json.append(input.substr(at, end - at));
        first = false;
        at = end + 1;
        if (at > input.size()) at = 0;
    }
    return json.append(tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        Compare<zr::ContentHandler::Root>(
            Document(R"({"status":"success","content":{"subjects":[)", "]}}", input));
    } else {
        Compare<zr::ContentHandler::Chapter>(
            Document(R"({"chapter_slug":"c","topic":[)", "]}", input));
    }
    return 0;
}
