#pragma once

// Requests to the API service carry a time-stamped HMAC parameter:
// "verify=<t>-<escaped Base64 of HMAC-SHA256(path and query + t)>".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Scheduler.h"

namespace zr {

// URL escaping of a query value or signature: ASCII letters, digits and
// ( ) * - . _ ~ stay, a space becomes "+", every other byte is "%" and two
// lower-case hexadecimal digits.
std::string EscapeURL(std::string_view text);
// A value put into a request's address: the same characters kept and a
// space as "+", but escapes in upper-case hexadecimal. That is the form the
// network layer sends (it rewrites lower-case escapes to upper case, as URL
// normalisation does), so the signature covers exactly the text sent.
std::string EscapeQueryValue(std::string_view text);
// The same for a path segment, where a plus sign stands for itself: a space
// is "%20".
std::string EscapePathSegment(std::string_view text);

// Standard Base64 (with + and /, padded with =) of the HMAC-SHA256 of
// `message` under `key`.
std::string HmacSha256Base64(std::string_view key, std::string_view message);

// The parameter for `queryString` (the path and query, beginning with "/")
// signed at `unixSeconds`: "&verify=..." when the query string already holds a
// "?", otherwise "?verify=...".
std::string getVerifyParam(std::string_view queryString, std::string_view secret,
                           int64_t unixSeconds);
std::string getVerifyParam(std::string_view queryString, std::string_view secret, IClock& clock);

// `url` followed by its parameter; the signature covers `url` without the API
// base URL, so the same request signed at the same second gives the same
// parameter on every device.
std::string getUrlWithToken(std::string_view url, std::string_view apiBaseUrl,
                            std::string_view secret, IClock& clock);

// Where the last verify parameter of a path and query begins (its "?" or
// "&"), or npos.
size_t VerifyParameterAt(std::string_view pathAndQuery);

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The extension's signature, beside the verify parameter, in a header that a
// server of the original protocol ignores. It also covers the method and the
// body, and carries a fresh nonce so that a server can accept each one once:
// "<t>.<nonce>.<Base64 HMAC-SHA256 of RequestSignatureMessage>".
inline constexpr const char* kRequestSignatureHeader = "X-ZR-Signature";
// The student's own token (`user_token` of the sign-in answer).
inline constexpr const char* kUserTokenHeader = "X-ZR-User-Token";

// METHOD "\n" path and query (without the verify parameter) "\n" t "\n"
// nonce "\n" SHA-256 of the body in hex.
std::string RequestSignatureMessage(std::string_view method, std::string_view pathAndQuery,
                                    std::string_view t, std::string_view nonce,
                                    std::string_view body);
std::string RequestSignatureHeader(std::string_view method, std::string_view pathAndQuery,
                                   std::string_view body, std::string_view secret,
                                   int64_t unixSeconds, std::string_view nonce);
// 24 random letters and digits from the system's secure source.
std::string NewRequestNonce();

}  // namespace zr
