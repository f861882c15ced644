/*
 * Turns what a request carries into the forms the auth store looks up, and refuses requests that
 * do not match. AllowFor relies on TokenStudent, which hashes the header's token and asks the
 * store whose it is. NormalisedNumber builds the key that codes are counted under, and CodeHash
 * mixes that key into the code's hash.
 */
#include "Auth.h"

#include "Context.h"
#include "data/RequestSigning.h"

namespace zr::devserver {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsLoginCode(std::string_view identity) {
    if (identity.size() == 14) return true;
    for (const char c : identity) {
        if (!IsDigit(c)) return true;
    }
    return false;
}

std::string NormalisedNumber(std::string_view identity, std::string_view diallingCode) {
    std::string out;
    // The prefix keeps login codes apart from numbers, whose keys start with a digit or the space.
    if (IsLoginCode(identity)) {
        out = "code ";
        out += identity;
        return out;
    }
    std::string_view dialling = diallingCode;
    while (!dialling.empty() && !IsDigit(dialling.front())) dialling.remove_prefix(1);
    while (!dialling.empty() && dialling.front() == '0') dialling.remove_prefix(1);
    for (const char c : dialling) {
        if (IsDigit(c)) out.push_back(c);
    }
    // "+91" with "09876" gives "91 9876"; the space marks where the dialling code ends.
    out.push_back(' ');
    while (!identity.empty() && identity.front() == '0') identity.remove_prefix(1);
    out += identity;
    return out;
}

std::string CodeHash(std::string_view number, std::string_view code) {
    // The newline separates the parts: "1" with "23" and "12" with "3" hash differently.
    std::string text(number);
    text += '\n';
    text += code;
    return Sha256Hex(text);
}

std::optional<int64_t> TokenStudent(const Context& context, const Request& req) {
    const std::string token = req.get_header_value(kUserTokenHeader);
    if (token.empty() || token.size() > 128 || context.auth == nullptr) return std::nullopt;
    return context.auth->TokenUser(Sha256Hex(token));
}

bool AllowFor(const Context& context, const Request& req, Response& res, std::string_view userId) {
    if (context.compat) return true;
    const auto student = TokenStudent(context, req);
    if (!student) {
        SendError(res, 401, "this request needs the student's token (sign in again)");
        return false;
    }
    // Compared as decimal text, so "07" does not match student 7.
    if (!userId.empty() && userId != std::to_string(*student)) {
        SendError(res, 403, "the token is not this student's");
        return false;
    }
    return true;
}

}  // namespace zr::devserver
