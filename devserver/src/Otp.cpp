/*
 * Answers a request for a one-time code. The body is checked, the number is brought to one form, a
 * code is drawn, and the auth store is asked to take its hash under the limits. Only when the
 * store has taken it is the code put on the output and the answer sent, so a refused request shows
 * no code.
 */
#include "Otp.h"

#include "Auth.h"
#include "Json.h"
#include "Keys.h"
#include "Store.h"
#include "signin/OtpHash.h"

namespace zr::devserver {

namespace {

// One to eight characters out of digits, plus and minus, in any order: +91, 91 and 1-684 pass.
bool ValidDiallingCode(const std::string& s) {
    if (s.empty() || s.size() > 8) return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) return false;
    }
    return true;
}

}  // namespace

std::string OtpService::HashOf(std::string_view key, std::string_view code) {
    return OtpHashOf(key, code);
}

void OtpService::Register(Router& router) {
    router.Add("POST", "/send/otp-to-verify-mobile",
               [this](const Request& req, Response& res) { Send(req, res); });
}

void OtpService::Send(const Request& req, Response& res) {
    JsonDocument doc;
    std::string error;
    dom::object body;
    if (!doc.ParseObject(req.body, body, error)) return SendError(res, 400, error);
    Members m(body, "body");
    const auto mobile = m.String("user_mobile", true);
    const auto dialling = m.String("country_code", true);
    m.String("native_app_call");
    if (!m.ok()) return SendError(res, 400, m.error());
    if (!ValidIdentity(*mobile)) {
        return SendError(res, 400, "user_mobile must be 1 to 32 letters or digits");
    }
    if (!ValidDiallingCode(*dialling)) {
        return SendError(res, 400, "country_code must be a dialling code such as +91");
    }

    const int64_t now = context_.rulesNow();
    const std::string number = NormalisedNumber(*mobile, *dialling);
    // Anything that is not a login code goes on; a login code must have been issued, except in
    // compat mode.
    const bool school =
        !IsLoginCode(*mobile) || context_.compat || context_.auth->LoginCodeIssued(*mobile);
    // A code the school never issued gets the usual answer, so that the
    // answers tell nobody which codes exist, but no code is made for it.
    if (!school) {
        // Keep this text equal to the last answer of this method outside compat mode, or the two
        // cases could be told apart.
        return SendJson(res, 200, "{\"statusCode\":200,\"message\":\"OTP sent\",\"body\":\"\"}");
    }
    const std::string code = RandomDigits(4);
    // The store is given the hash, not the code, so the code cannot be read back later and has to
    // be put out below.
    switch (context_.auth->TakeCodeRequest(number, CodeHash(number, code), now,
                                           context_.codeRules)) {
        case CodeRequest::Taken:
            break;
        case CodeRequest::NumberLimit:
            return SendError(res, 429, "too many codes asked for this number; wait and try again");
        case CodeRequest::OverallLimit:
            return SendError(res, 429, "too many codes asked just now; wait and try again");
        case CodeRequest::Locked:
            return SendError(res, 429,
                             "too many wrong codes for this number; wait and try again");
    }
    context_.output->Line("otp " + *mobile + " " + code);
    const std::string hash =
        context_.compat ? HashOf(context_.secrets.otp_hash_key, code) : std::string();
    SendJson(res, 200,
             "{\"statusCode\":200,\"message\":\"OTP sent\",\"body\":" + Quote(hash) + "}");
}

}  // namespace zr::devserver
