#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zr {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    enum class Importance { Low, Default, High } importance = Importance::Default;
    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    int32_t id = 0;  // given by the service when scheduled
    std::string title;
    std::string body;
    std::string smallIcon;
    std::string largeIcon;
    bool bigTextStyle = false;
    int64_t fireAtUnixMillis = 0;
    std::string intentData;
    std::string channelId;
    bool operator==(const LocalNotification&) const = default;
};

class INotifications {
public:
    virtual ~INotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the id of the scheduled notification.
    virtual int32_t Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAllScheduled() = 0;
    // The notification whose tap opened the application, if any.
    virtual std::optional<LocalNotification> LaunchNotification() = 0;
    virtual void CancelDisplayed(int32_t id) = 0;
    virtual void OnReceived(std::function<void(const LocalNotification&)> handler) = 0;
};

}  // namespace zr
