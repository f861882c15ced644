/*
 * Builds the two signatures of a request, both HMAC-SHA256 in Base64: a parameter appended to the
 * address, and a header value that also covers method, body and nonce. Values must be escaped
 * before signing, because the signed text is taken byte for byte and the checking side has to
 * rebuild the same bytes. Both signatures share one HMAC routine, which tries a context kept per
 * thread and falls back to the one-shot call.
 */
#include "data/RequestSigning.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>

namespace zr {

namespace {

// Explicit ranges keep the result independent of the locale. Bytes from 0x80 up fail every test,
// so UTF-8 text is escaped byte by byte.
bool KeptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' ||
           c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

// With a plus for spaces and lower-case digits, "a b/" becomes "a+b%2f"; in the path form it
// becomes "a%20b%2F". A plus sign in the input is itself escaped, so it cannot be confused with a
// space.
std::string Escape(std::string_view text, bool spaceAsPlus, bool upperHex) {
    const char* kHex = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The shift and the table index need an unsigned value: where char is signed, a byte such
        // as 0xC3 would give a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out.push_back(ch);
        } else if (c == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
    return Escape(text, true, false);
}

std::string EscapeQueryValue(std::string_view text) {
    return Escape(text, true, true);
}

std::string EscapePathSegment(std::string_view text) {
    return Escape(text, false, true);
}

namespace {

std::string Base64(const unsigned char* bytes, size_t length) {
    // Four characters for each started group of three bytes: a 32-byte digest takes 4 * 11 = 44.
    // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
    std::string encoded(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes,
                                        static_cast<int>(length));
    encoded.resize(static_cast<size_t>(written));
    return encoded;
}

// An HMAC context per thread that keeps its key set up: OpenSSL 3's one-shot
// call looks the algorithm up again on every call, under a lock shared by all
// threads (the reference backend checks a signature on every request).
// False when OpenSSL cannot give one; the caller then uses the one-shot call.
bool KeptContextHmac(std::string_view key, std::string_view message, unsigned char* out,
                     size_t& length) {
    struct Mac {
        std::string key;
        EVP_MAC_CTX* ctx = nullptr;
        ~Mac() { EVP_MAC_CTX_free(ctx); }
    };
    static EVP_MAC* const hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    thread_local Mac mac;
    if (hmac == nullptr) return false;
    // The stored key tells whether the context can be reused. A failure clears it, so the next
    // call with a non-empty key builds a new context instead of continuing a broken one.
    if (mac.ctx != nullptr && mac.key == key) {
        // A null key restarts the context under the key it already holds; this is needed before
        // each message, since the previous one was finalised.
        if (EVP_MAC_init(mac.ctx, nullptr, 0, nullptr) != 1) {  // the same key again
            mac.key.clear();
            return false;
        }
    } else {
        // A different key replaces the context, so a thread that alternates between two keys sets
        // it up on every call. Freeing null on the first call does nothing.
        EVP_MAC_CTX_free(mac.ctx);
        mac.ctx = EVP_MAC_CTX_new(hmac);
        char digest[] = "SHA256";
        // The function takes a writable char pointer, hence the local array; a size of 0 makes it
        // measure the string itself.
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                     OSSL_PARAM_construct_end()};
        const bool ready = mac.ctx != nullptr &&
                           EVP_MAC_init(mac.ctx, reinterpret_cast<const unsigned char*>(key.data()),
                                        key.size(), params) == 1;
        mac.key = ready ? std::string(key) : std::string();
        if (!ready) return false;
    }
    if (EVP_MAC_update(mac.ctx, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        EVP_MAC_final(mac.ctx, out, &length, EVP_MAX_MD_SIZE) != 1) {
        mac.key.clear();
        return false;
    }
    return true;
}

}  // namespace

std::string HmacSha256Base64(std::string_view key, std::string_view message) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    size_t length = 0;
    if (KeptContextHmac(key, message, mac.data(), length)) return Base64(mac.data(), length);
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
         &macLength);
    return Base64(mac.data(), macLength);
}

std::string getVerifyParam(std::string_view queryString, std::string_view secret,
                           int64_t unixSeconds) {
    // The seconds follow the query string with no separator: "/a?b=1" at 100 signs "/a?b=1100" and
    // yields "&verify=100-" plus the signature. The same text t must go into both places, or the
    // signature could not be checked.
    const std::string t = std::to_string(unixSeconds);
    std::string message(queryString);
    message += t;
    // Escaping turns the +, / and = of Base64 into percent escapes, so the signature stays intact
    // inside a query.
    const std::string signature = EscapeURL(HmacSha256Base64(secret, message));
    std::string param = queryString.find('?') != std::string_view::npos ? "&verify=" : "?verify=";
    param += t;
    param += '-';
    param += signature;
    return param;
}

std::string getVerifyParam(std::string_view queryString, std::string_view secret, IClock& clock) {
    return getVerifyParam(queryString, secret, clock.NowUnixSeconds());
}

std::string getUrlWithToken(std::string_view url, std::string_view apiBaseUrl,
                            std::string_view secret, IClock& clock) {
    std::string_view queryString = url;
    // An address that does not begin with the base is signed whole.
    if (!apiBaseUrl.empty() && queryString.starts_with(apiBaseUrl)) {
        queryString.remove_prefix(apiBaseUrl.size());
    }
    std::string signedUrl(url);
    signedUrl += getVerifyParam(queryString, secret, clock);
    return signedUrl;
}

size_t VerifyParameterAt(std::string_view pathAndQuery) {
    constexpr std::string_view kName = "verify=";
    size_t at = std::string_view::npos;
    // A hit counts only right after "?" or "&", so "/a?xverify=1" gives npos. Later hits overwrite
    // earlier ones: "/a?verify=1&verify=2" gives 11, the position of the "&".
    for (size_t pos = pathAndQuery.find(kName); pos != std::string_view::npos;
         pos = pathAndQuery.find(kName, pos + 1)) {
        if (pos > 0 && (pathAndQuery[pos - 1] == '?' || pathAndQuery[pos - 1] == '&')) {
            at = pos - 1;
        }
    }
    return at;
}

std::string Sha256Hex(std::string_view bytes) {
    // Fetched once: EVP_sha256() is looked up again on every use (OpenSSL 3).
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, fetched ? fetched : EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * n);
    for (unsigned int i = 0; i < n; ++i) {
        hex.push_back(kHex[out[i] >> 4]);
        hex.push_back(kHex[out[i] & 0x0f]);
    }
    return hex;
}

std::string RequestSignatureMessage(std::string_view method, std::string_view pathAndQuery,
                                    std::string_view t, std::string_view nonce,
                                    std::string_view body) {
    std::string message;
    // The 68 covers four line feeds and the 64 digits of the body hash.
    message.reserve(method.size() + pathAndQuery.size() + t.size() + nonce.size() + 68);
    message += method;
    // The line feeds keep neighbouring fields apart: without them, t "12" with nonce "3" would
    // sign the same text as "1" with "23".
    message += '\n';
    message += pathAndQuery;
    message += '\n';
    message += t;
    message += '\n';
    message += nonce;
    message += '\n';
    message += Sha256Hex(body);
    return message;
}

std::string RequestSignatureHeader(std::string_view method, std::string_view pathAndQuery,
                                   std::string_view body, std::string_view secret,
                                   int64_t unixSeconds, std::string_view nonce) {
    // One conversion serves both the header and the signed message, so the two times agree.
    // Neither the digits nor Base64 contain a dot, so a nonce without dots lets the value be split
    // at its two dots.
    const std::string t = std::to_string(unixSeconds);
    std::string value = t;
    value += '.';
    value += nonce;
    value += '.';
    value += HmacSha256Base64(secret, RequestSignatureMessage(method, pathAndQuery, t, nonce, body));
    return value;
}

std::string NewRequestNonce() {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 24> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Never expected; a repeated nonce is refused by the server, never accepted twice.
        bytes.fill(0);
    }
    std::string nonce;
    nonce.reserve(bytes.size());
    // The remainder keeps the index inside the 62 characters: byte 200 gives 14, the letter "O".
    for (const unsigned char b : bytes) nonce.push_back(kAlphabet[b % 62]);
    return nonce;
}

}  // namespace zr
