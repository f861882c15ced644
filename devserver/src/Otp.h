#pragma once

// The one-time-code service. There is no SMS: each code is printed on the
// server's output as "otp <mobile> <code>" and answered as the keyed hash the
// application checks (HMAC-MD5 of the code in single quotes, lower-case hex).

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Context.h"
#include "Http.h"

namespace zr::devserver {

class OtpService {
  public:
    static constexpr int kMaxRequests = 5;
    static constexpr int64_t kWindowSeconds = 600;
    static constexpr int64_t kCodeLifetimeSeconds = 300;

    explicit OtpService(const Context& context) : context_(context) {}
    void Register(Router& router);

    static std::string HashOf(std::string_view key, std::string_view code);

  private:
    void Send(const Request& req, Response& res);
    void Forget(int64_t now);  // drops what no rule needs any more

    struct Number {
        std::deque<int64_t> requests;  // accepted requests inside the window
        std::string code;
        int64_t issuedAt = 0;
    };

    const Context& context_;
    std::mutex mutex_;
    std::unordered_map<std::string, Number> numbers_;
    int64_t lastSweep_ = 0;
};

}  // namespace zr::devserver
