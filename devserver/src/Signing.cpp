/*
 * Checks that a request was signed with the shared secret, either by a verify parameter at the end
 * of its target or by a header that also covers the method, a nonce and the body. Both checks
 * split the text, refuse malformed or stale input before computing an HMAC, and then compare. If
 * undoing the transport escaping changes the target, that form is tried as well and either may
 * match. No state is kept here, so noticing a repeated signature is up to the caller.
 */
#include "Signing.h"

#include <openssl/crypto.h>

#include <optional>

#include "data/RequestSigning.h"

namespace zr::devserver {

namespace {

constexpr size_t kMaxTimeDigits = 18;  // far beyond any real time, well inside int64

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Gives -1 for lower-case hex too, which is how UndoTransportEscaping leaves the application's own
// escapes alone.
int UpperHexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int AnyHexValue(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return UpperHexValue(c);
}

// Bytes that may not stand raw in a request target.
bool NeedsTransportEscaping(unsigned char c) {
    // The parameter is unsigned so that non-ASCII bytes compare as 0x80 and above, not as negative
    // numbers.
    if (c <= 0x20 || c >= 0x7f) return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
        case '#':
        case '[':
        case ']':
            return true;
        default:
            return false;
    }
}

// The escaped signature back to Base64: only letters, digits and the
// escapes of "+", "/" and "=" can appear in it.
std::optional<std::string> UnescapeSignature(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (IsAlnum(c)) {
            out.push_back(c);
            continue;
        }
        // Two characters must follow the "%": "%2" at the very end is refused. A raw "+", "/" or
        // "=" is refused here as well.
        if (c != '%' || i + 2 >= escaped.size()) return std::nullopt;
        const int hi = AnyHexValue(escaped[i + 1]);
        const int lo = AnyHexValue(escaped[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded != '+' && decoded != '/' && decoded != '=') return std::nullopt;
        out.push_back(decoded);
        i += 2;
    }
    return out;
}

// The lengths are compared first because CRYPTO_memcmp reads the same count from both sides; its
// time does not depend on where the bytes differ.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string SignatureOf(std::string_view key, std::string_view message) {
    return HmacSha256Base64(key, message);
}

std::string EscapeSignature(std::string_view text) {
    return EscapeURL(text);
}

// "/a%20b%5b%41" becomes "/a b%5b%41": the space could not stand raw, "%5b" is lower case, and
// "%41" is a letter that needs no escape.
std::string UndoTransportEscaping(std::string_view target) {
    std::string out;
    out.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            const int hi = UpperHexValue(target[i + 1]);
            const int lo = UpperHexValue(target[i + 2]);
            if (hi >= 0 && lo >= 0) {
                const auto byte = static_cast<unsigned char>(hi * 16 + lo);
                if (NeedsTransportEscaping(byte)) {
                    out.push_back(static_cast<char>(byte));
                    i += 2;
                    continue;
                }
            }
        }
        out.push_back(target[i]);
    }
    return out;
}

namespace {

constexpr std::string_view kVerifyName = "verify=";

}  // namespace

HeaderCheck VerifySignatureHeader(std::string_view method, std::string_view target,
                                  std::string_view body, std::string_view header,
                                  std::string_view secret, int64_t now, int64_t maxSkewSeconds) {
    if (header.empty()) return {false, "the request is not signed (no signature header)", {}, 0};
    const size_t dot1 = header.find('.');
    const size_t dot2 = dot1 == std::string_view::npos ? dot1 : header.find('.', dot1 + 1);
    // dot1 is also the length of the time, 1 to 18 digits, and the nonce has 16 to 64 characters.
    // The missing-dot test comes first so that the subtractions work on real positions.
    if (dot2 == std::string_view::npos || dot1 == 0 || dot1 > kMaxTimeDigits ||
        dot2 - dot1 - 1 < 16 || dot2 - dot1 - 1 > 64) {
        return {false, "the signature header is malformed", {}, 0};
    }
    const std::string_view t = header.substr(0, dot1);
    const std::string_view nonce = header.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string_view given = header.substr(dot2 + 1);
    int64_t seconds = 0;
    for (const char c : t) {
        if (!IsDigit(c)) return {false, "the signature header is malformed", {}, 0};
        // Cannot overflow, since the length was limited to kMaxTimeDigits above.
        seconds = seconds * 10 + (c - '0');
    }
    for (const char c : nonce) {
        if (!IsAlnum(c)) return {false, "the signature header is malformed", {}, 0};
    }
    if (given.empty() || given.size() > 64) {
        return {false, "the signature header is malformed", {}, 0};
    }
    // The distance counts in both directions: with a limit of 300 and now at 1000, times from 700
    // to 1300 pass.
    const int64_t skew = now > seconds ? now - seconds : seconds - now;
    if (skew > maxSkewSeconds) {
        return {false, "the signature is stale (its time is too far off)", {}, 0};
    }
    const size_t at = VerifyParameterAt(target);
    const std::string_view unsignedTarget =
        at == std::string_view::npos ? target : target.substr(0, at);
    bool ok = SameText(
        SignatureOf(secret, RequestSignatureMessage(method, unsignedTarget, t, nonce, body)),
        given);
    const std::string relaxed = UndoTransportEscaping(unsignedTarget);
    if (relaxed != unsignedTarget) {
        // The comparison stands left of "|| ok" so that it runs even when the first form has
        // matched.
        ok = SameText(SignatureOf(secret, RequestSignatureMessage(method, relaxed, t, nonce, body)),
                      given) ||
             ok;
    }
    if (!ok) return {false, "the signature header does not match the request", {}, 0};
    // The caller gets the signature and its time, enough to refuse a repeat until the time itself
    // is stale.
    return {true, {}, std::string(given), seconds};
}

SignatureCheck VerifySignedTarget(std::string_view target, std::string_view secret, int64_t now,
                                  int64_t maxSkewSeconds) {
    constexpr std::string_view kName = kVerifyName;
    const size_t at = VerifyParameterAt(target);
    if (at == std::string_view::npos)
        return {false, "the request is not signed (no verify parameter)"};

    const std::string_view message = target.substr(0, at);
    // In "/a?x=1&verify=100-abc" the separator is at 6, so the message is "/a?x=1" and the value
    // starts at 14: "100-abc".
    const std::string_view value = target.substr(at + 1 + kName.size());
    // The HMAC covers only what precedes the parameter, so anything after it would go unsigned.
    if (value.find('&') != std::string_view::npos) {
        return {false, "the verify parameter must be the last one"};
    }
    const size_t dash = value.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > kMaxTimeDigits) {
        return {false, "the verify parameter is malformed"};
    }
    const std::string_view t = value.substr(0, dash);
    int64_t seconds = 0;
    for (const char c : t) {
        if (!IsDigit(c)) return {false, "the verify parameter is malformed"};
        seconds = seconds * 10 + (c - '0');
    }
    const auto given = UnescapeSignature(value.substr(dash + 1));
    if (!given || given->empty()) return {false, "the verify parameter is malformed"};

    const int64_t skew = now > seconds ? now - seconds : seconds - now;
    if (skew > maxSkewSeconds) return {false, "the signature is stale (its time is too far off)"};

    // The time follows with no separator: the example above signs "/a?x=1100".
    std::string signedText(message);
    signedText += t;
    bool ok = SameText(SignatureOf(secret, signedText), *given);
    const std::string relaxed = UndoTransportEscaping(message);
    if (relaxed != message) {
        std::string relaxedText = relaxed;
        relaxedText += t;
        // Both are computed whatever the outcome, so timing tells nothing.
        ok = SameText(SignatureOf(secret, relaxedText), *given) || ok;
    }
    if (!ok) return {false, "the signature does not match the request"};
    return {true, {}};
}

}  // namespace zr::devserver
