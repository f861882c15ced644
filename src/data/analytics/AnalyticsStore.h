#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace zr {

// One stored message awaiting delivery: its kind ("identify", "track",
// "screen") and its complete JSON body.
struct StoredAnalyticsMessage {
    int64_t seq = 0;
    std::string kind;
    std::string body;
};

// The analytics client's own SQLite database: the messages in the order they
// were recorded, and a few settings (the anonymous id, the last user id).
// A file that cannot be opened is left untouched and an in-memory database
// takes its place for this run, so analytics never stop the application.
class AnalyticsStore {
  public:
    explicit AnalyticsStore(const std::string& path);
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    bool persistent() const { return persistent_; }

    bool Append(const std::string& kind, const std::string& body);
    std::optional<StoredAnalyticsMessage> Oldest();
    void Remove(int64_t seq);
    // Removes the oldest messages beyond `limit`; returns how many went.
    int64_t TrimTo(int64_t limit);
    int64_t Count();

    std::optional<std::string> GetSetting(const std::string& key);
    void SetSetting(const std::string& key, const std::string& value);

  private:
    bool Open(const std::string& path);
    bool Exec(const char* sql);
    void LogFailure(const char* what);

    sqlite3* db_ = nullptr;
    bool persistent_ = false;
};

}  // namespace zr
