// The reference backend's check of an analytics call or batch: any text gets
// a verdict without a crash; every call kept has what storing it needs, its
// stored text reads back as the same call, and a batch keeps or leaves out
// each of its calls.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Analytics.h"
#include "Json.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

constexpr const char* kTypes[] = {"batch",  "identify", "track", "page",
                                  "screen", "group",    "alias", "unknown"};

}  // namespace

// The first byte picks the call, the rest is its body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string type = kTypes[data[0] % std::size(kTypes)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    zr::devserver::JsonDocument doc;
    std::string error;
    if (!doc.Parse(text, error)) return 0;
    const auto checked = zr::devserver::CheckAnalyticsCalls(doc.Root(), type, error);
    if (!checked) {
        if (error.empty()) Fail("a refusal without a reason", std::string(text));
        return 0;
    }
    if (type == "batch") {
        const size_t items = doc.Root()["batch"].get_array().value_unsafe().size();
        if (checked->calls.size() + checked->leftOut.size() != items) {
            Fail("a batch lost calls", std::string(text));
        }
    } else if (checked->calls.size() != 1 || !checked->leftOut.empty()) {
        Fail("a single call was not kept once", std::string(text));
    }
    for (const auto& call : checked->calls) {
        if (call.messageId.empty() || (call.userId.empty() && call.anonymousId.empty()) ||
            (call.type == "track" && call.event.empty()) ||
            (type != "batch" && call.type != type)) {
            Fail("a call kept without what storing it needs", call.body);
        }
        zr::devserver::JsonDocument stored;
        if (!stored.Parse(call.body, error)) Fail("stored text is not JSON", call.body);
        if (zr::devserver::ToText(stored.Root()) != call.body) {
            Fail("stored text changes when read back", call.body);
        }
        const auto again = zr::devserver::CheckAnalyticsCalls(stored.Root(), call.type, error);
        if (!again || again->calls.size() != 1) Fail("a stored call is refused", call.body);
        const auto& a = again->calls.front();
        const bool sameId =
            a.messageId == call.messageId ||
            (a.messageId.starts_with("server-") && call.messageId.starts_with("server-"));
        if (a.type != call.type || a.userId != call.userId || a.anonymousId != call.anonymousId ||
            a.event != call.event || a.name != call.name || !sameId) {
            Fail("a stored call reads back as another call", call.body);
        }
    }
    return 0;
}
