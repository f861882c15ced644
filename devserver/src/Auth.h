#pragma once

// The accounts extension: who a request speaks for. The original protocol
// tells the server nothing about that (one signing secret in every
// application, "Authorization: 1", the code checked on the device), so by
// default the server checks the one-time code itself, issues each student a
// token at sign-in and asks for it, with a signature over the method and the
// body that is accepted once. `--compat` turns all of it off.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AuthStore.h"
#include "Http.h"

namespace zr::devserver {

struct Context;

// A mobile number or login code as the code rules count it: a login code as
// it is; a number by its digits, without leading zeros, after the
// dialling code's digits ("+91" and "0091" with "09…" and "9…" are one number).
std::string NormalisedNumber(std::string_view identity, std::string_view diallingCode);

// A login code rather than a mobile number: it holds a letter, or it has the
// fourteen characters of a login code.
bool IsLoginCode(std::string_view identity);

// How a one-time code is kept: never in clear.
std::string CodeHash(std::string_view number, std::string_view code);

// The student whose valid token the request carries.
std::optional<int64_t> TokenStudent(const Context& context, const Request& req);

// For a request about the data of student `userId` (empty: the request names
// nobody, and only a valid token is needed). True when it may go on;
// otherwise it has answered 401 (no valid token) or 403 (another student's
// token). Always true in compat mode.
bool AllowFor(const Context& context, const Request& req, Response& res, std::string_view userId);

}  // namespace zr::devserver
