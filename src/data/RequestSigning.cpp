#include "data/RequestSigning.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

namespace zr {

namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' ||
           c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

std::string HmacSha256Base64(std::string_view key, std::string_view message) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
         &macLength);
    std::string encoded(4 * ((macLength + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                        mac.data(), static_cast<int>(macLength));
    encoded.resize(static_cast<size_t>(written));
    return encoded;
}

std::string getVerifyParam(std::string_view queryString, std::string_view secret,
                           int64_t unixSeconds) {
    const std::string t = std::to_string(unixSeconds);
    std::string message(queryString);
    message += t;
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
    if (!apiBaseUrl.empty() && queryString.starts_with(apiBaseUrl)) {
        queryString.remove_prefix(apiBaseUrl.size());
    }
    std::string signedUrl(url);
    signedUrl += getVerifyParam(queryString, secret, clock);
    return signedUrl;
}

}  // namespace zr
