/*
 * Queues analytics messages in the store and posts them over HTTP one at a time. Identify, Track
 * and Screen build their own members and pass them to Record, which adds the common ones, appends
 * the finished JSON to store_ and calls TrySend once enough messages wait. TrySend posts the
 * oldest message, and OnDelivered either removes it and sends the next, or keeps it and arms a
 * retry. While inFlight_ or retryTask_ is set TrySend does nothing, so OnDelivered, the retry task
 * and Flush clear their flag before calling it.
 */
#include "data/analytics/AnalyticsClient.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "data/json/JsonObject.h"
#include "platform/Log.h"

namespace zr {

namespace {

constexpr const char* kLibraryName = "zozurud-analytics";
constexpr const char* kLibraryVersion = "1.0.0";

// The buffer holds four characters per started group of three bytes, plus the NUL that
// EVP_EncodeBlock writes but does not count in its result. Five bytes give 4 * 2 + 1 = 9, and the
// resize trims that to 8.
std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The caller's properties or traits as a JSON object; anything else is
// replaced by an empty object so the message stays deliverable.
std::string ObjectOrEmpty(const std::string& json, const char* what) {
    if (json.empty()) return "{}";
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(simdjson::padded_string(json)).get(object) != simdjson::SUCCESS) {
        Log::Warning(std::string("Analytics: ") + what + " are not a JSON object; sent as {}");
        return "{}";
    }
    return json;
}

// Timeouts, rate limits and server errors can pass with time, and 401 and 403 are retried too, so
// a refused key does not empty the queue. A 400 or 404 returns false and OnDelivered drops the
// message.
bool Retryable(int status) {
    return status == 0 || status == 401 || status == 403 || status == 408 || status == 429 ||
           status >= 500;
}

}  // namespace

// store_ reads the path from the member settings_, which the class declares first, because the
// parameter has already been moved from.
AnalyticsClient::AnalyticsClient(AnalyticsClientSettings settings, IHttpClient& http,
                                 IScheduler& scheduler, IClock& clock)
    : settings_(std::move(settings)),
      http_(http),
      scheduler_(scheduler),
      clock_(clock),
      store_(settings_.databasePath) {
    Log::AddSecret(settings_.writeKey);
    while (!settings_.url.empty() && settings_.url.back() == '/') settings_.url.pop_back();
    // Basic authentication encodes user:password; the key is the user name and the password stays
    // empty, hence the bare colon.
    const std::string credentials = Base64(settings_.writeKey + ":");
    Log::AddSecret(credentials);
    authorization_ = "Basic " + credentials;
    settings_.flushAt = std::max<int64_t>(settings_.flushAt, 1);
    // With a limit of 0 Record would trim the message it had just appended.
    settings_.maxQueued = std::max<int64_t>(settings_.maxQueued, 1);

    anonymousId_ = store_.GetSetting("anonymousId").value_or("");
    if (anonymousId_.empty()) {
        anonymousId_ = NewMessageId();
        store_.SetSetting("anonymousId", anonymousId_);
    }
    userId_ = store_.GetSetting("userId").value_or("");

    if (settings_.flushIntervalSeconds > 0) {
        flushTask_ = scheduler_.Every(settings_.flushIntervalSeconds, [this] { TrySend(); });
    }
    // Messages left from an earlier run go out at the first tick or event.
}

// The flag stops callbacks of requests still under way, which hold a weak pointer to it; the
// periodic task captures a bare this, so it has to be cancelled.
AnalyticsClient::~AnalyticsClient() {
    *alive_ = false;
    scheduler_.Cancel(flushTask_);
    scheduler_.Cancel(retryTask_);
}

std::string AnalyticsClient::NewMessageId() {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) {
        // The OS generator failed: still unique enough for de-duplication.
        static std::mt19937_64 fallback{std::random_device{}()};
        for (auto& byte : b) byte = static_cast<unsigned char>(fallback());
    }
    // Keeps the low bits and forces the high ones: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
    // becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

std::string AnalyticsClient::IsoTimestamp(int64_t unixMillis) {
    const CivilTime t = IClock::ToCivil(unixMillis);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return out;
}

// The id is set before Record runs, so the identify message already carries it. An unchanged id
// skips the write to the settings but still records a message, and an empty id makes Record leave
// userId out.
void AnalyticsClient::Identify(const std::string& userId, const std::string& traitsJson) {
    if (userId != userId_) {
        userId_ = userId;
        store_.SetSetting("userId", userId_);
    }
    JsonObject fields;
    fields.AddRaw("traits", ObjectOrEmpty(traitsJson, "traits"));
    Record("identify", fields);
}

void AnalyticsClient::Track(const std::string& event, const std::string& propertiesJson) {
    JsonObject fields;
    fields.Add("event", event).AddRaw("properties", ObjectOrEmpty(propertiesJson, "properties"));
    Record("track", fields);
}

void AnalyticsClient::Screen(const std::string& name, const std::string& category,
                             const std::string& propertiesJson) {
    JsonObject fields;
    fields.Add("name", name);
    if (!category.empty()) fields.Add("category", category);
    fields.AddRaw("properties", ObjectOrEmpty(propertiesJson, "properties"));
    Record("screen", fields);
}

// `fields` holds the kind's own members; the common ones go around them.
void AnalyticsClient::Record(const std::string& kind, const JsonObject& fields) {
    JsonObject library;
    library.Add("name", kLibraryName).Add("version", kLibraryVersion);
    JsonObject context;
    context.AddRaw("library", library.ToJson());

    JsonObject body;
    body.Add("type", kind);
    if (!userId_.empty()) body.Add("userId", userId_);
    body.Add("anonymousId", anonymousId_)
        .Append(fields)
        .Add("timestamp", IsoTimestamp(clock_.NowUnixMillis()))
        .Add("messageId", NewMessageId())
        .AddRaw("context", context.ToJson());
    // The text is fixed here, so a retry sends the same messageId and timestamp as the first
    // attempt.
    const std::string text = body.ToJson();

    if (!store_.Append(kind, text)) return;
    if (const int64_t dropped = store_.TrimTo(settings_.maxQueued); dropped > 0) {
        Log::Warning("Analytics queue full: dropped " + std::to_string(dropped) +
                     " oldest message(s)");
    }
    if (store_.Count() >= settings_.flushAt) TrySend();
}

void AnalyticsClient::Flush() {
    // TrySend refuses to run while retryTask_ is set, so cancelling alone would not be enough.
    // retryWait_ is kept, so another failure goes on doubling from it.
    if (retryTask_ != kNoTask) {
        scheduler_.Cancel(retryTask_);
        retryTask_ = kNoTask;
    }
    TrySend();
}

void AnalyticsClient::TrySend() {
    if (inFlight_ || retryTask_ != kNoTask) return;
    auto message = store_.Oldest();
    if (!message) return;
    // Set before Send, so that a callback run inside the call can clear it without being
    // overwritten.
    inFlight_ = true;

    HttpRequest request;
    request.method = "POST";
    request.url = settings_.url + "/" + message->kind;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", authorization_}};
    request.body = std::move(message->body);
    std::weak_ptr<bool> alive = alive_;
    http_.Send(std::move(request),
               [this, alive, seq = message->seq, kind = message->kind](HttpResponse response) {
                   if (auto a = alive.lock(); a && *a) OnDelivered(seq, kind, response);
               });
}

void AnalyticsClient::OnDelivered(int64_t seq, const std::string& kind,
                                  const HttpResponse& response) {
    inFlight_ = false;
    if (response.ok) {
        store_.Remove(seq);
        retryWait_ = 0;
        TrySend();
        return;
    }
    if (!Retryable(response.status)) {
        Log::Error("Analytics " + kind + " rejected (" + response.error + "); message dropped");
        store_.Remove(seq);
        TrySend();
        return;
    }
    Log::Warning("Analytics delivery failed (" + response.error + "); will retry");
    ScheduleRetry();
}

void AnalyticsClient::ScheduleRetry() {
    // With the default settings the waits run 2, 4, 8 and so on to 256 seconds, then 512 is capped
    // at 300. OnDelivered sets the wait back to 0 after a success.
    retryWait_ = retryWait_ <= 0 ? settings_.firstRetrySeconds
                                 : std::min(retryWait_ * 2, settings_.maxRetrySeconds);
    std::weak_ptr<bool> alive = alive_;
    retryTask_ = scheduler_.After(retryWait_, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        retryTask_ = kNoTask;
        TrySend();
    });
}

}  // namespace zr
