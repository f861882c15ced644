#pragma once

// The one-time code check. The OTP service answers a code request with a
// keyed hash of the code it sent; the typed code is accepted when its own
// hash under the provisioned key is the same.

#include <string>
#include <string_view>

namespace zr {

// HMAC-MD5 under `key` of the code wrapped in single quotes ('1234'), as 32
// lower-case hexadecimal digits. The service hashes the same quoted text.
std::string OtpHashOf(std::string_view key, std::string_view code);

// True exactly when the typed code's hash equals `receivedHash`, read without
// regard to case. An empty received hash never matches. The comparison takes
// the same time wherever the hashes differ.
bool OtpHashMatches(std::string_view key, std::string_view code, std::string_view receivedHash);

}  // namespace zr
