#pragma once

// The analytics ingestion service: identify, track, screen and batch calls in
// the common JSON form, authenticated by HTTP Basic auth with the write key as
// user name and an empty password, stored once per messageId.

#include <optional>
#include <string>
#include <vector>

#include "Context.h"
#include "Json.h"

namespace zr::devserver {

// One call that passed the checks, ready to store.
struct AnalyticsCall {
    std::string type, userId, anonymousId, event, name;
    std::string messageId;  // the sender's, or one made here when it sent none
    std::string body;       // minified JSON as received
};

struct CheckedCalls {
    std::vector<AnalyticsCall> calls;
    std::vector<std::string> leftOut;  // why each malformed call of a batch is left out
};

// Checks the body of a call of `type` ("batch" for a batch, whose malformed
// calls are left out); absent with `error` set when it is refused whole.
std::optional<CheckedCalls> CheckAnalyticsCalls(dom::element root, const std::string& type,
                                                std::string& error);

class Analytics {
  public:
    // `base`: the path under which the calls hang, e.g. "/analytics/v1".
    Analytics(const Context& context, std::string base)
        : context_(context), base_(std::move(base)) {}
    void Register(Router& router);

  private:
    void Call(const std::string& type, const Request& req, Response& res);
    void Received(const Request& req, Response& res);
    bool Authorised(const Request& req) const;

    const Context& context_;
    std::string base_;
};

}  // namespace zr::devserver
