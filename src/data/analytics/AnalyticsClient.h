#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/analytics/AnalyticsStore.h"
#include "data/json/JsonObject.h"
#include "platform/Analytics.h"
#include "platform/Http.h"
#include "platform/Scheduler.h"

namespace zr {

struct AnalyticsClientSettings {
    std::string url;           // the service's base address, without a trailing slash
    std::string writeKey;      // sent as the Basic-auth user name, never logged
    std::string databasePath;  // the client's own SQLite file; empty keeps messages in memory
    int64_t flushAt = 1;       // deliver as soon as this many messages wait
    double flushIntervalSeconds = 10;
    int64_t maxQueued = 1000;  // beyond this the oldest messages are dropped
    double firstRetrySeconds = 2;
    double maxRetrySeconds = 300;
};

// The analytics client: every identify, event and screen view is stored before
// delivery, then posted one message per request, oldest first. A failed
// delivery keeps the message and retries with a doubling wait; a message the
// service rejects as malformed (4xx other than 401, 403, 408, 429) is dropped
// and logged, so one bad message cannot block the queue.
class AnalyticsClient : public IAnalyticsClient {
  public:
    AnalyticsClient(AnalyticsClientSettings settings, IHttpClient& http, IScheduler& scheduler,
                    IClock& clock);
    ~AnalyticsClient() override;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    void Identify(const std::string& userId, const std::string& traitsJson) override;
    void Track(const std::string& event, const std::string& propertiesJson) override;
    void Screen(const std::string& name, const std::string& category,
                const std::string& propertiesJson) override;
    // Delivers now, cutting short a retry wait.
    void Flush() override;

    int64_t Queued() { return store_.Count(); }
    bool Persistent() const { return store_.persistent(); }

    static std::string NewMessageId();
    static std::string IsoTimestamp(int64_t unixMillis);

  private:
    void Record(const std::string& kind, const JsonObject& fields);
    void TrySend();
    void OnDelivered(int64_t seq, const std::string& kind, const HttpResponse& response);
    void ScheduleRetry();

    AnalyticsClientSettings settings_;
    IHttpClient& http_;
    IScheduler& scheduler_;
    IClock& clock_;
    AnalyticsStore store_;
    std::string authorization_;
    std::string anonymousId_;
    std::string userId_;
    bool inFlight_ = false;
    TaskId retryTask_ = kNoTask;
    TaskId flushTask_ = kNoTask;
    double retryWait_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
