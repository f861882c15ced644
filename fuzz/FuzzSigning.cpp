// The request signature as the application makes it and the reference
// backend checks it: a signed address always verifies, and an address changed
// anywhere before its signature never does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Signing.h"
#include "data/RequestSigning.h"

namespace {

std::vector<std::string_view> Split(std::string_view input) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    for (;;) {
        const size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto parts = Split(input);
    // A path segment and query values, escaped as the API client escapes them.
    std::string target = "/" + zr::EscapeURL(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        target += (i == 1 ? "?" : "&");
        target += "k" + std::to_string(i) + "=" + zr::EscapeURL(parts[i]);
    }
    const std::string secret = "fuzz-secret";
    const int64_t now = 1700000000 + data[0];
    const std::string signedTarget = target + zr::getVerifyParam(target, secret, now);
    const auto check = zr::devserver::VerifySignedTarget(signedTarget, secret, now);
    if (!check.ok) {
        std::fprintf(stderr, "refused (%s): %s\n", check.error.c_str(), signedTarget.c_str());
        std::abort();
    }
    // One byte changed before the signature parameter.
    std::string altered = signedTarget;
    const size_t at = data[1] % target.size();
    altered[at] = static_cast<char>(altered[at] ^ (1 + data[0] % 127));
    if (zr::devserver::VerifySignedTarget(altered, secret, now).ok) {
        std::fprintf(stderr, "an altered address verified: %s\n", altered.c_str());
        std::abort();
    }
    return 0;
}
