#pragma once

// The one-time-code service. There is no SMS: each code is printed on the
// server's output as "otp <mobile> <code>". By default the server checks the
// code itself at sign-in (/user) and its answer carries no hash; in compat
// mode the answer is the keyed hash the application checks (HMAC-MD5 of the
// code in single quotes, lower-case hex), as in the original protocol.

#include <cstdint>
#include <string>
#include <string_view>

#include "Context.h"
#include "Http.h"

namespace zr::devserver {

class OtpService {
  public:
    explicit OtpService(const Context& context) : context_(context) {}
    void Register(Router& router);

    static std::string HashOf(std::string_view key, std::string_view code);

  private:
    void Send(const Request& req, Response& res);

    const Context& context_;
};

}  // namespace zr::devserver
