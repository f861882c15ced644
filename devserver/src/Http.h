#pragma once

// Requests, answers and routing shared by every service. A known path asked
// with the wrong method gets 405, and every error, those of the HTTP layer
// included, is a JSON object.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr::devserver {

// One request as read by the HTTP layer (HttpServer.h), whole.
struct Request {
    std::string method;
    std::string target;  // as sent: the signature is checked over it
    std::string path;    // the target's path, %-decoded
    std::string body;
    std::string remote_addr;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first value of the header `name` (any case), or empty text.
    std::string get_header_value(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string body;
    std::string content_type;  // every answer carries one
    std::vector<std::pair<std::string, std::string>> headers;

    void set_header(std::string name, std::string value);
    void set_content(std::string content, std::string type);
};

using Handler = std::function<void(const Request&, Response&)>;
// An answer given later, from any thread (an insert, once it is committed).
using Reply = std::function<void(Response)>;
using DeferredHandler = std::function<void(const Request&, Reply)>;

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

void SendJson(Response& res, int status, std::string body);
// {"error": message}
void SendError(Response& res, int status, std::string_view message);

class Router {
  public:
    void Add(std::string method, std::string path, Handler handler);
    // A route whose handler neither waits nor takes a lock (a static answer):
    // answered on the I/O thread, where the others go to the request threads.
    void AddQuick(std::string method, std::string path, Handler handler);
    // A route answered through `Reply`, so that no thread waits for it.
    void AddDeferred(std::string method, std::string path, DeferredHandler handler);
    // Starts the request's deferred handler and returns true, when its route
    // has one; it answers through `reply` (a failure as 500).
    bool StartDeferred(const Request& req, const Reply& reply) const;
    // Every path that starts with `prefix`.
    void AddPrefix(std::string method, std::string prefix, Handler handler);
    // Whether the request is answered without waiting (see AddQuick); the
    // answers of unknown paths and methods are.
    bool IsQuick(const Request& req) const;
    // Answers the request: the handler, or 404 / 405 as JSON; an error
    // without a body gets one, and a failing handler gives 500.
    void Dispatch(const Request& req, Response& res) const;
    // Run for a signed request to a path no route knows, so that a request
    // whose path was changed is refused for its signature before anything
    // else; false when it has answered (refused).
    void SetSignatureCheck(std::function<bool(const Request&, Response&)> check) {
        signatureCheck_ = std::move(check);
    }

  private:
    void Route(const Request& req, Response& res) const;

    struct Entry {
        std::string method;
        std::string path;
        bool prefix = false;
        Handler handler;
        bool quick = false;
        DeferredHandler deferred;
    };
    std::vector<Entry> routes_;
    std::function<bool(const Request&, Response&)> signatureCheck_;
};

// The JSON error answer for a status, with the status's usual wording.
void SendStatusError(Response& res, int status);

bool IsLoopback(const Request& req);

// A mobile number or login code as the services take it: 1 to 32 ASCII
// letters and digits, so it can name a student in a log line or a query.
bool ValidIdentity(std::string_view s);

}  // namespace zr::devserver
