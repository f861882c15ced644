// The reference backend's check of an incoming statement: any text gets a
// verdict without a crash, and an accepted statement is stored as text that
// is accepted again as the same statement (its identity does not drift).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Json.h"
#include "Lrs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zr::devserver::JsonDocument doc;
    std::string error;
    if (!doc.Parse(text, error)) return 0;
    const auto first = zr::devserver::CheckStatement(doc.Root(), error);
    if (!first) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    zr::devserver::JsonDocument again;
    if (!again.Parse(first->body, error)) {
        std::fprintf(stderr, "stored text is not JSON: %s\n", first->body.c_str());
        std::abort();
    }
    const auto second = zr::devserver::CheckStatement(again.Root(), error);
    if (!second || second->digest != first->digest || second->body != first->body) {
        std::fprintf(stderr, "the stored statement is not the same statement: %s\n",
                     first->body.c_str());
        std::abort();
    }
    return 0;
}
