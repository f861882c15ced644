#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/SingleInstance.h"
#include "data/json/JsonObject.h"
#include "platform/Analytics.h"
#include "platform/Scheduler.h"

namespace zr {

class GameManagerForGame;

// One name of the event catalogue; screen views are marked.
struct AnalyticsEventName {
    std::string_view name;
    bool isScreenView = false;
};

// The application's thin wrapper around the analytics client. Properties are
// ordered JSON objects; the builders below give the shared groups in their
// fixed orders, so a typical event is
//   TrackEvent(name, analytics.Common().Append(extra).Append(analytics.User()))
// Only catalogued names are sent: any other is refused and logged as an error.
class SegmentAnalytics : public SingleInstance<SegmentAnalytics> {
  public:
    SegmentAnalytics(IAnalyticsClient& client, GameManagerForGame& session, IClock& clock);

    void IdentifyUser(const std::string& userId, const JsonObject& traits);
    // Logs "came here".
    void TrackEvent(const std::string& eventName, const JsonObject& properties);
    // A screen view with that name and an empty category.
    void TrackScreen(const std::string& eventName, const JsonObject& properties);

    // "Android", "IOS", or "Desktop" on every other platform.
    static std::string getMobileDeviceType();

    // `platform`, `timestamp` (current UTC time in the session's format).
    JsonObject Common() const;
    // `platform`, `timestamp`, `subject_id`, `subject_name`, `chapter_name`,
    // `chapter_id`, `chapter_slug`, `subject_slug`.
    JsonObject ChapterProperties() const;
    // `island_name`, `island_slug`, `island_id`.
    JsonObject IslandProperties() const;
    // `login_code`, `user_id` of the signed-in user record.
    JsonObject User() const;
    // `platform`, `timestamp`, `login_code`, `user_id`: the most common set.
    JsonObject CommonWithUser() const { return Common().Append(User()); }

    // The 130 names, in catalogue order.
    static const std::vector<AnalyticsEventName>& Catalogue();
    static bool IsCatalogued(std::string_view name);

  private:
    bool Allowed(const std::string& name) const;

    IAnalyticsClient& client_;
    GameManagerForGame& session_;
    IClock& clock_;
};

}  // namespace zr
