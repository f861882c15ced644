#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order set
    // UTF-8 bytes, POST only. Every body this system sends is JSON: one
    // without a Content-Type header is sent as application/json.
    std::string body;
    // The largest answer body taken; a larger one fails the request with
    // kAnswerTooLarge. 0 for the client's own limit.
    size_t maxResponseBytes = 0;
    bool operator==(const HttpRequest&) const = default;
};

// How a request ended. `ok` is true for a 2xx answer. Otherwise `error` is the
// client's description of the failure: a network failure ("Cannot resolve
// destination host", "Request timeout", ...) or "HTTP/1.1 <status> <reason>"
// for an error status, whose body is still given.
struct HttpResponse {
    bool ok = false;
    int status = 0;  // 0 when no answer came back
    std::string body;
    std::string error;
};

// The start of the error text of an answer over its size limit.
inline constexpr std::string_view kAnswerTooLarge = "Answer too large";

// The standard reason phrase of an HTTP status ("Not Found"), or empty text.
std::string_view HttpReasonPhrase(int status);

// Asynchronous HTTPS client. The callback runs later on the UI thread, exactly
// once, never from inside Send.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

}  // namespace zr
