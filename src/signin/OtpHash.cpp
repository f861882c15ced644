/*
 * Computes the keyed hash of a one-time code as hexadecimal text and compares it with a received
 * one. The check recomputes the hash from the typed code, so both sides rest on the same quoted
 * form.
 */
#include "signin/OtpHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

namespace zr {

std::string OtpHashOf(std::string_view key, std::string_view code) {
    std::string message;
    message.reserve(code.size() + 2);
    message += '\'';
    message += code;
    message += '\'';
    // Sized for the largest digest OpenSSL can write; MD5 fills 16 bytes, which gives 32 digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
         &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first: 0x3f becomes "3f".
        hex.push_back(kHex[mac[i] >> 4]);
        hex.push_back(kHex[mac[i] & 0x0f]);
    }
    return hex;
}

bool OtpHashMatches(std::string_view key, std::string_view code, std::string_view receivedHash) {
    const std::string expected = OtpHashOf(key, code);
    // The length of a hash is no secret; its digits are.
    if (receivedHash.size() != expected.size()) return false;
    std::string lower(receivedHash);
    // Touches A to Z alone, independent of locale.
    for (char& c : lower) {
        const bool upper = c >= 'A' && c <= 'Z';
        c = static_cast<char>(c + (upper ? 'a' - 'A' : 0));
    }
    // Reads expected.size() bytes from both strings, so the length test above must come first.
    return CRYPTO_memcmp(lower.data(), expected.data(), expected.size()) == 0;
}

}  // namespace zr
