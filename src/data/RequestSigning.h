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

}  // namespace zr
