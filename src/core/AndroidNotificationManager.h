#pragma once

#include <string>
#include <vector>

#include "core/SingleInstance.h"
#include "platform/Notifications.h"
#include "platform/Scheduler.h"

namespace zr {

class GameManagerForGame;

// Practice reminders: scheduled 1, 3 and 7 days ahead whenever the student
// leaves the application, removed whenever the application comes back.
class AndroidNotificationManager : public SingleInstance<AndroidNotificationManager> {
  public:
    static constexpr const char* kChannelId = "Quorbell";
    static constexpr const char* kTitle = "ZOZUrud - Gamified Learning";
    static constexpr const char* kIntentData = R"({"title": "Notification 1", "data": "200"})";

    // Registers the channel, removes the notification that opened the
    // application from the tray and starts logging notifications that arrive.
    AndroidNotificationManager(INotifications& notifications, IClock& clock,
                               GameManagerForGame& session);

    // The application went to the background (`pauseStatus` true) or came back.
    void OnApplicationPause(bool pauseStatus);

    static NotificationChannel Channel();
    // The three reminders for `username`, in the order they are scheduled,
    // with their delays in days.
    struct Reminder {
        int days;
        std::string body;
    };
    static std::vector<Reminder> Reminders(const std::string& username);

  private:
    int64_t LocalTimePlusDays(int days);

    INotifications& notifications_;
    IClock& clock_;
    GameManagerForGame& session_;
};

}  // namespace zr
