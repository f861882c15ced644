#include "Otp.h"

#include "Json.h"
#include "Keys.h"
#include "signin/OtpHash.h"

namespace zr::devserver {

namespace {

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

void OtpService::Forget(int64_t now) {
    if (now - lastSweep_ < 60) return;
    lastSweep_ = now;
    for (auto it = numbers_.begin(); it != numbers_.end();) {
        auto& n = it->second;
        while (!n.requests.empty() && now - n.requests.front() >= kWindowSeconds) {
            n.requests.pop_front();
        }
        if (n.requests.empty() && now - n.issuedAt >= kCodeLifetimeSeconds) {
            it = numbers_.erase(it);
        } else {
            ++it;
        }
    }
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

    const int64_t now = context_.now();
    std::string code;
    {
        std::lock_guard lock(mutex_);
        Forget(now);
        Number& n = numbers_[*mobile];
        while (!n.requests.empty() && now - n.requests.front() >= kWindowSeconds) {
            n.requests.pop_front();
        }
        if (static_cast<int>(n.requests.size()) >= kMaxRequests) {
            return SendError(res, 429, "too many codes asked for this number; wait and try again");
        }
        n.requests.push_back(now);
        n.code = RandomDigits(4);
        n.issuedAt = now;
        code = n.code;
    }
    context_.output->Line("otp " + *mobile + " " + code);
    SendJson(res, 200,
             "{\"statusCode\":200,\"message\":\"OTP sent\",\"body\":" +
                 Quote(HashOf(context_.secrets.otp_hash_key, code)) + "}");
}

}  // namespace zr::devserver
