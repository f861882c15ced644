#pragma once

// The analytics ingestion service: identify, track, screen and batch calls in
// the common JSON form, authenticated by HTTP Basic auth with the write key as
// user name and an empty password, stored once per messageId.

#include <string>

#include "Context.h"

namespace zr::devserver {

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
