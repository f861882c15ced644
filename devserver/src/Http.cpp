/*
 * Decodes request targets, chooses the handler for a request and gives every error the same JSON
 * form. Dispatch wraps Route, which walks the routes in the order they were added; a handler's
 * exception becomes a 500 there. Deferred routes have no plain handler and are answered through
 * StartDeferred, which has to be tried before Dispatch. The route list is read without a lock, so
 * routes must be added before requests are served.
 */
#include "Http.h"

#include <exception>
#include <strings.h>

#include "Json.h"

namespace zr::devserver {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The default case covers the remaining codes by their range, so each error status gets some text.
const char* ReasonFor(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 401:
            return "not authorised";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 408:
            return "request timed out";
        case 413:
            return "the body is larger than this server accepts";
        case 414:
            return "the request target is too long";
        case 416:
            return "the requested range is not satisfiable";
        case 429:
            return "too many requests";
        case 500:
            return "internal error";
        default:
            return status >= 500 ? "server error" : "request refused";
    }
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two characters must follow the percent sign: "%4" is malformed, while "%41" gives 4
            // * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Skips the digits so that decoded text is not decoded again: "%2541" gives "%41".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Splits before decoding, so an encoded "&" or "=" stays part of its key or value. A target
// without "?" gives an empty query, not an absent one. In "?a=1&&b&c=x=y" the empty item is
// dropped, b has an empty value and c is "x=y". Repeated keys are kept in order.
std::optional<Query> Query::FromTarget(std::string_view target) {
    Query q;
    const size_t mark = target.find('?');
    if (mark == std::string_view::npos) return q;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        auto key = PercentDecode(item.substr(0, eq), true);
        auto value = PercentDecode(
            eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1), true);
        if (!key || !value) return std::nullopt;
        q.items_.emplace_back(std::move(*key), std::move(*value));
    }
    return q;
}

// An empty value is returned as present, so callers that need text must check for it themselves.
std::optional<std::string> Query::Get(std::string_view key) const {
    for (const auto& [k, v] : items_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

void SendJson(Response& res, int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "application/json; charset=utf-8");
}

void SendError(Response& res, int status, std::string_view message) {
    // Quote supplies the quotation marks and escaping, so a message may hold text from the
    // request.
    SendJson(res, status, "{\"error\":" + Quote(message) + "}");
}

void Router::Add(std::string method, std::string path, Handler handler) {
    // Entry is filled by position: method, path, prefix, handler, quick, deferred. A new field has
    // to be matched in all four Add methods.
    routes_.push_back({std::move(method), std::move(path), false, std::move(handler), false, {}});
}

void Router::AddQuick(std::string method, std::string path, Handler handler) {
    routes_.push_back({std::move(method), std::move(path), false, std::move(handler), true, {}});
}

void Router::AddDeferred(std::string method, std::string path, DeferredHandler handler) {
    routes_.push_back({std::move(method), std::move(path), false, nullptr, false, std::move(handler)});
}

// Compares path and method exactly; unlike Route, it does not treat HEAD as GET. The handler gets
// its own copy of `reply` and may keep it after this call returns. It must not throw once it has
// replied, since the catch would then reply a second time.
bool Router::StartDeferred(const Request& req, const Reply& reply) const {
    for (const Entry& r : routes_) {
        if (r.prefix || req.path != r.path || r.method != req.method || !r.deferred) continue;
        try {
            r.deferred(req, reply);
        } catch (const std::exception& e) {
            Response res;
            SendError(res, 500, std::string("internal error: ") + e.what());
            reply(std::move(res));
        }
        return true;
    }
    return false;
}

// Must choose the same entry as Route does, so both take the first match and treat HEAD as GET.
// Deferred and ordinary routes give false.
bool Router::IsQuick(const Request& req) const {
    const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : req.method;
    for (const Entry& r : routes_) {
        const bool matches = r.prefix ? req.path.starts_with(r.path) : req.path == r.path;
        if (matches && r.method == method) return r.quick;
    }
    return true;
}

void Router::AddPrefix(std::string method, std::string prefix, Handler handler) {
    routes_.push_back({std::move(method), std::move(prefix), true, std::move(handler), false, {}});
}

std::string Request::get_header_value(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        // strncasecmp looks only at the given number of characters, so without the length check a
        // header name would also match a longer name that begins with it.
        if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
    }
    return {};
}

// Tells a missing header from one with an empty value, which get_header_value returns alike.
bool Request::has_header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) {
            return true;
        }
    }
    return false;
}

// Appends without replacing, so setting a name twice leaves two headers.
void Response::set_header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
}

void Response::set_content(std::string content, std::string type) {
    body = std::move(content);
    content_type = std::move(type);
}

void SendStatusError(Response& res, int status) {
    SendError(res, status, ReasonFor(status));
}

// The answer is reset before an error is written, so headers or content set by a handler that then
// threw are not sent with the 500.
void Router::Dispatch(const Request& req, Response& res) const {
    try {
        Route(req, res);
    } catch (const std::exception& e) {
        res = Response{};
        SendError(res, 500, std::string("internal error: ") + e.what());
    } catch (...) {
        res = Response{};
        SendError(res, 500, "internal error: unknown failure");
    }
    if (res.status >= 400 && res.body.empty()) SendStatusError(res, res.status);
}

void Router::Route(const Request& req, Response& res) const {
    // HEAD uses the GET routes and runs the full handler. The conditional yields a temporary
    // string, which the const reference keeps alive to the end of the function.
    const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
    bool pathKnown = false;
    for (const Entry& r : routes_) {
        const bool matches = r.prefix ? req.path.starts_with(r.path) : req.path == r.path;
        if (!matches) continue;
        // Remembered while the search goes on, because a later entry may serve the same path with
        // the right method; only after the whole list is it a 405.
        pathKnown = true;
        if (r.method == method && r.handler) {
            r.handler(req, res);
            return;
        }
    }
    if (pathKnown) {
        // For an unknown path the check runs only if one is set and the target contains "verify=".
        // When it returns false it has already written the refusal, which must not be overwritten
        // by the 404.
        SendError(res, 405, "method " + req.method + " is not allowed on " + req.path);
    } else if (signatureCheck_ && req.target.find("verify=") != std::string::npos &&
               !signatureCheck_(req, res)) {
        return;
    } else {
        SendError(res, 404, "no such path: " + req.path);
    }
}

bool IsLoopback(const Request& req) {
    return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" ||
           req.remote_addr.starts_with("127.") || req.remote_addr == "::ffff:127.0.0.1";
}

// The ranges are spelled out, so the result does not depend on the locale, and bytes of non-ASCII
// characters are refused.
bool ValidIdentity(std::string_view s) {
    if (s.empty() || s.size() > 32) return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

}  // namespace zr::devserver
