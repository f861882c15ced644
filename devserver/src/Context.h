#pragma once

// What every service of the server shares: its secrets and addresses, the
// clock, the output stream and the stores.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "AuthStore.h"
#include "Http.h"
#include "Keys.h"

namespace zr::devserver {

class Store;
class Syllabus;

// Lines on standard output, one whole line at a time (the ready line and the
// one-time codes are read by programs).
class Output {
  public:
    void Line(std::string_view text);

  private:
    std::mutex mutex_;
};

// One line on standard error ("warning: " and the text), written whole.
void LogWarning(std::string_view text);

struct Context {
    Secrets secrets;
    std::string apiBase;           // https://host:port, no trailing slash
    std::string assetsBase;        // apiBase + "/assets/"
    std::function<int64_t()> now;  // Unix seconds
    Output* output = nullptr;
    Store* store = nullptr;
    const Syllabus* syllabus = nullptr;
    // The original protocol only: no token, the code checked on the device,
    // the signature of the verify parameter alone.
    bool compat = false;
    AuthStore* auth = nullptr;
    CodeRules codeRules;
    // The clock of the code rules (expiry, locks, limits); tests move it on.
    std::function<int64_t()> rulesNow;
};

// The handler behind a check of the request signature: 401 with a JSON
// error when the verify parameter is missing, malformed, wrong or stale, and
// (but in compat mode) when the signature header is missing, does not cover
// this method, target and body, or was accepted before.
Handler Signed(const Context& context, Handler handler);
DeferredHandler Signed(const Context& context, DeferredHandler handler);

// The same check alone: false after answering 401.
bool CheckSignature(const Context& context, const Request& req, Response& res);

}  // namespace zr::devserver
