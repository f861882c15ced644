#pragma once

// Local notifications on a desktop, which has no scheduling service: while
// the application runs in the background its reminders wait on timers and,
// if it is still in the background when one falls due, it is shown as a tray
// message (or written to the log where there is no tray). The application's
// return cancels them. A desktop application is never opened by tapping a
// notification, so there is no launch notification.

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Notifications.h"
#include "platform/Scheduler.h"

class QSystemTrayIcon;

namespace zr::qt {

class DesktopNotifications : public QObject, public INotifications {
    Q_OBJECT
  public:
    // `inBackground` tells whether the application is in the background now.
    DesktopNotifications(IClock& clock, std::function<bool()> inBackground,
                         QObject* parent = nullptr);
    ~DesktopNotifications() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    int32_t Schedule(const LocalNotification& notification) override;
    void CancelAllScheduled() override;
    std::optional<LocalNotification> LaunchNotification() override { return std::nullopt; }
    void CancelDisplayed(int32_t id) override;
    void OnReceived(std::function<void(const LocalNotification&)> handler) override;

    size_t ScheduledCount() const { return scheduled_.size(); }
    // Shown so far, oldest first (the in-application log of deliveries).
    const std::vector<LocalNotification>& Delivered() const { return delivered_; }
    // False to keep deliveries off the tray (tests).
    void SetUseTray(bool use) { useTray_ = use; }

  private:
    void Deliver(int32_t id);

    IClock& clock_;
    std::function<bool()> inBackground_;
    std::map<std::string, NotificationChannel> channels_;
    struct Pending {
        LocalNotification notification;
        std::unique_ptr<QTimer> timer;
    };
    std::map<int32_t, Pending> scheduled_;
    std::vector<LocalNotification> delivered_;
    std::function<void(const LocalNotification&)> received_;
    QSystemTrayIcon* tray_ = nullptr;
    int32_t shownId_ = 0;
    int32_t nextId_ = 1;
    bool useTray_ = true;
};

}  // namespace zr::qt
