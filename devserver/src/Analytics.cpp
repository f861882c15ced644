/*
 * Takes in analytics calls over HTTP and hands the accepted ones to the store. A POST passes
 * through Call, which settles the write key first, then has CheckAnalyticsCalls turn the JSON into
 * AnalyticsCall records, stamps them with the time of arrival and stores them in one go. A batch
 * and a single call share the same check, CheckCall, and differ in what a failure does: it drops
 * one item of a batch but refuses a single call. Received reads the stored messages back as JSON
 * for callers on the same machine. The handlers capture this, so the Analytics object and its
 * Context must outlive the router.
 */
#include "Analytics.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <iterator>
#include <vector>

#include "Context.h"
#include "Store.h"
#include "Json.h"
#include "Keys.h"

namespace zr::devserver {

namespace {

// Absent for text that is empty, longer than 1024 characters or not in whole groups of four, and
// for text that EVP_DecodeBlock rejects. Each group of four characters gives three bytes, so the
// buffer is sized before decoding: "YTo=" gets 3 bytes, and dropping one for the padding leaves
// the two bytes "a:".
std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > 1024) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t length = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.ends_with("==")) {
        length -= 2;
    } else if (text.ends_with("=")) {
        length -= 1;
    }
    // Without this cut the padding's zero bytes would stay at the end, and Authorised, which wants
    // the colon to be the last byte, would refuse a good header.
    out.resize(length);
    return out;
}

// The call types of the batch API.
constexpr const char* kCallTypes[] = {"identify", "track", "page", "screen", "group", "alias"};

// Exact and case-sensitive. "batch" is not in the list, so an item inside a batch cannot itself be
// a batch.
bool IsCallType(std::string_view type) {
    for (const char* t : kCallTypes) {
        if (type == t) return true;
    }
    return false;
}

// Checks one call of `type` (the batch item's own type when `type` is empty).
std::optional<AnalyticsCall> CheckCall(dom::element e, std::string type, std::string& error) {
    dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS) {
        error = "a call must be a JSON object";
        return std::nullopt;
    }
    Members m(object, "call");
    AnalyticsCall msg;
    // For a single call the type comes from the path and the body's own "type" is not consulted;
    // for a batch item it must be in the item.
    if (type.empty()) type = m.String("type", true).value_or("");
    msg.type = type;
    msg.userId = m.String("userId").value_or("");
    msg.anonymousId = m.String("anonymousId").value_or("");
    msg.event = m.String("event", type == "track").value_or("");
    msg.name = m.String("name").value_or("");
    msg.messageId = m.String("messageId").value_or("");
    // These two may be strings or integers and have no field of their own in AnalyticsCall. They
    // are read for the group and alias checks below and reach the store as part of the body.
    const auto groupId = m.StringOrInteger("groupId");
    const auto previousId = m.StringOrInteger("previousId");
    // The results of these four reads are dropped; the calls matter for what m reports through
    // ok() and error() just below.
    m.String("timestamp");
    m.Object("properties");
    m.Object("traits");
    m.Object("context");
    // Asked once after all the reads and before the rules on content, so those rules work on
    // members already read without complaint.
    if (!m.ok()) {
        error = m.error();
        return std::nullopt;
    }
    if (!IsCallType(type)) {
        error =
            "call type \"" + type + "\" is not one of identify, track, page, screen, group, alias";
        return std::nullopt;
    }
    if (msg.userId.empty() && msg.anonymousId.empty()) {
        error = "a call needs a userId or an anonymousId";
        return std::nullopt;
    }
    if (type == "track" && msg.event.empty()) {
        error = "a track call needs an event name";
        return std::nullopt;
    }
    if (type == "group" && groupId.value_or("").empty()) {
        error = "a group call needs a groupId";
        return std::nullopt;
    }
    if (type == "alias" && (previousId.value_or("").empty() || msg.userId.empty())) {
        error = "an alias call needs a userId and a previousId";
        return std::nullopt;
    }
    // The made-up id goes into the record and not into the body, which stays as the sender wrote
    // it. A call sent twice without an id gets a different one each time, so the two do not count
    // as the same message.
    if (msg.messageId.empty()) msg.messageId = "server-" + RandomText(24);
    msg.body = ToText(e);
    return msg;
}

}  // namespace

std::optional<CheckedCalls> CheckAnalyticsCalls(dom::element root, const std::string& type,
                                                std::string& error) {
    // An empty batch, or one whose items are all malformed, still gives a result, with no calls in
    // it; a batch is refused whole when its "batch" member is absent or not an array.
    CheckedCalls checked;
    if (type == "batch") {
        dom::array list;
        if (root["batch"].get_array().get(list) != simdjson::SUCCESS) {
            error = "a batch call needs a batch array";
            return std::nullopt;
        }
        // As the batch API does: a malformed call is left out, the others are kept.
        size_t i = 0;
        for (dom::element e : list) {
            if (auto call = CheckCall(e, "", error)) {
                checked.calls.push_back(std::move(*call));
            } else {
                checked.leftOut.push_back("batch[" + std::to_string(i) + "] is left out: " + error);
            }
            // Counts left-out items too, so the number in a message is the position in the
            // sender's array: if the second of three items is bad, the text says batch[1].
            ++i;
        }
        // CheckCall leaves the reason of the last bad item here. It is already in leftOut, and an
        // error must not accompany a result.
        error.clear();
    } else {
        auto call = CheckCall(root, type, error);
        if (!call) return std::nullopt;
        checked.calls.push_back(std::move(*call));
    }
    return checked;
}

// Accepts the header when it decodes to the write key followed by a single colon and nothing more.
// The first colon has to be the last byte: for the key "abc" that is "abc:", where colon is 3 and
// the size is 4.
bool Analytics::Authorised(const Request& req) const {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Basic ";
    if (!header.starts_with(kScheme)) return false;
    const auto decoded = DecodeBase64(std::string_view(header).substr(kScheme.size()));
    if (!decoded) return false;
    const size_t colon = decoded->find(':');
    if (colon == std::string::npos || colon + 1 != decoded->size()) return false;  // empty password
    const std::string& key = context_.secrets.analytics_write_key;
    // The lengths are compared first because CRYPTO_memcmp reads key.size() bytes from both sides.
    // It takes the same time wherever the bytes differ, so the timing does not tell how much of a
    // guess was right.
    return colon == key.size() && CRYPTO_memcmp(decoded->data(), key.data(), key.size()) == 0;
}

void Analytics::Register(Router& router) {
    std::vector<std::string> paths(std::begin(kCallTypes), std::end(kCallTypes));
    paths.push_back("batch");
    for (const std::string& type : paths) {
        // type is captured by value, since the handler runs long after the loop variable is gone.
        // With the base "/analytics/v1" the paths run from "/analytics/v1/identify" to
        // "/analytics/v1/batch".
        router.Add("POST", base_ + "/" + type,
                   [this, type](const auto& req, auto& res) { Call(type, req, res); });
    }
    router.Add("GET", base_ + "/_received",
               [this](const auto& req, auto& res) { Received(req, res); });
}

void Analytics::Call(const std::string& type, const Request& req, Response& res) {
    // The key comes as HTTP Basic or, as the batch API also takes it, as the
    // body's "writeKey" (what some versions of the libraries send).
    const bool byHeader = Authorised(req);
    // A plain text search, so a request with no key in either place is turned away without parsing
    // its body. A hit proves nothing yet; the real comparison follows once the body is parsed.
    if (!byHeader && req.body.find("\"writeKey\"") == std::string::npos) {
        return SendError(res, 401, "the write key is missing or wrong");
    }
    JsonDocument doc;
    std::string error;
    if (!doc.Parse(req.body, error)) {
        // Details of a parse error go to senders who have already shown the key; others get the
        // same 401 as for a wrong key.
        return byHeader ? SendError(res, 400, error)
                        : SendError(res, 401, "the write key is missing or wrong");
    }
    if (!byHeader) {
        std::string_view given;
        const std::string& key = context_.secrets.analytics_write_key;
        if (doc.Root()["writeKey"].get(given) != simdjson::SUCCESS || given.size() != key.size() ||
            CRYPTO_memcmp(given.data(), key.data(), key.size()) != 0) {
            return SendError(res, 401, "the write key is missing or wrong");
        }
    }
    const auto checked = CheckAnalyticsCalls(doc.Root(), type, error);
    if (!checked) return SendError(res, 400, error);
    for (const auto& leftOut : checked->leftOut) {
        LogWarning("analytics " + leftOut);
    }
    // Read once, so all calls of a batch carry the same receivedAt.
    const int64_t now = context_.now();
    std::vector<AnalyticsMessage> messages;
    for (const auto& c : checked->calls) {
        messages.push_back({c.type, c.userId, c.anonymousId, c.event, c.name, c.messageId, c.body, now});
    }
    context_.store->AddMessages(messages);
    SendJson(res, 200, "{\"success\":true}");
}

// Callers from elsewhere get a 404, as for a path that does not exist. The key must come in the
// header here; a "writeKey" in the body is not looked at.
void Analytics::Received(const Request& req, Response& res) {
    if (!IsLoopback(req)) return SendError(res, 404, "no such path: " + req.path);
    if (!Authorised(req)) return SendError(res, 401, "the write key is missing or wrong");
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto userId = query->Get("userId");
    const auto type = query->Get("type");
    const auto event = query->Get("event");
    std::string body = "{\"received\":[";
    bool first = true;
    context_.store->ForEachMessage(userId, type, event, [&](const AnalyticsMessage& m) {
        if (!first) body += ',';
        first = false;
        // The text members are quoted, while m.body goes in as it is: it is already JSON, and
        // quoting it would turn the object into a string.
        body += "{\"type\":" + Quote(m.type) + ",\"userId\":" + Quote(m.userId) +
                ",\"anonymousId\":" + Quote(m.anonymousId) + ",\"event\":" + Quote(m.event) +
                ",\"name\":" + Quote(m.name) + ",\"messageId\":" + Quote(m.messageId) +
                ",\"receivedAt\":" + std::to_string(m.receivedAt) + ",\"message\":" + m.body +
                "}";
    });
    body += "]}";
    SendJson(res, 200, std::move(body));
}

}  // namespace zr::devserver
