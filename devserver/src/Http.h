#pragma once

// Routing and answers shared by every service. The router is ours rather
// than the library's so that a known path asked with the wrong method gets
// 405, and every error, the library's own included, is a JSON object.

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr::devserver {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// The query of a request target, split and decoded ("+" is a space, %XX a
// byte). Decoding is done here, from the target as sent, so that the
// signature check and the handlers read the same text.
class Query {
  public:
    // Absent when the query holds a malformed %-sequence.
    static std::optional<Query> FromTarget(std::string_view target);

    // The first value of `key`, if present.
    std::optional<std::string> Get(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

  private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// "%XX" decoding; "+" becomes a space when `plusIsSpace`. Absent when malformed.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

void SendJson(httplib::Response& res, int status, std::string body);
// {"error": message}
void SendError(httplib::Response& res, int status, std::string_view message);

class Router {
  public:
    void Add(std::string method, std::string path, Handler handler);
    // Every path that starts with `prefix`.
    void AddPrefix(std::string method, std::string prefix, Handler handler);
    // Answers the request: the handler, or 404 / 405 as JSON.
    void Dispatch(const httplib::Request& req, httplib::Response& res) const;
    // Run for a signed request to a path no route knows, so that a request
    // whose path was changed is refused for its signature before anything
    // else; false when it has answered (refused).
    void SetSignatureCheck(std::function<bool(const httplib::Request&, httplib::Response&)> check) {
        signatureCheck_ = std::move(check);
    }

  private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix = false;
        Handler handler;
    };
    std::vector<Route> routes_;
    std::function<bool(const httplib::Request&, httplib::Response&)> signatureCheck_;
};

// Installs the router and the JSON error answers on a server.
void Mount(httplib::Server& server, const Router& router);

bool IsLoopback(const httplib::Request& req);

// A mobile number or login code as the services take it: 1 to 32 ASCII
// letters and digits, so it can name a student in a log line or a query.
bool ValidIdentity(std::string_view s);

}  // namespace zr::devserver
