/*
 * Each scheduled notification waits in a map, under its id, together with a single-shot timer of
 * its own. When the timer fires, Deliver takes the entry out, asks whether the application is
 * still in the background, and only then records it, shows it and tells the received handler. An
 * entry owns its timer, so clearing the map is all that cancelling takes.
 */
#include "platform/DesktopNotifications.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include <algorithm>
#include <chrono>

#include "bridge/RecordBridge.h"
#include "platform/Log.h"

namespace zr::qt {

DesktopNotifications::DesktopNotifications(IClock& clock, std::function<bool()> inBackground,
                                           QObject* parent)
    : QObject(parent), clock_(clock), inBackground_(std::move(inBackground)) {}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    channels_[channel.id] = channel;
}

int32_t DesktopNotifications::Schedule(const LocalNotification& notification) {
    const int32_t id = nextId_++;
    Pending pending{notification, std::make_unique<QTimer>()};
    pending.notification.id = id;
    // An unknown channel only earns a warning; the notification is scheduled all the same.
    if (!notification.channelId.empty() && !channels_.count(notification.channelId)) {
        Log::Warning("Notification on an unregistered channel " + notification.channelId);
    }
    // A time already past must not give a negative wait: due at 5000 with the clock at 8000 gives
    // 0 instead of -3000, and the timer fires as soon as the event loop runs.
    const int64_t wait =
        std::max<int64_t>(0, notification.fireAtUnixMillis - clock_.NowUnixMillis());
    pending.timer->setSingleShot(true);
    pending.timer->setTimerType(Qt::VeryCoarseTimer);
    connect(pending.timer.get(), &QTimer::timeout, this, [this, id] { Deliver(id); });
    pending.timer->start(std::chrono::milliseconds(wait));
    scheduled_.emplace(id, std::move(pending));
    return id;
}

void DesktopNotifications::CancelAllScheduled() {
    scheduled_.clear();
}

// Only the latest tray message is remembered, so the id of an older one leaves the icon as it is.
void DesktopNotifications::CancelDisplayed(int32_t id) {
    if (tray_ && id == shownId_) tray_->hide();
}

void DesktopNotifications::OnReceived(std::function<void(const LocalNotification&)> handler) {
    received_ = std::move(handler);
}

void DesktopNotifications::Deliver(int32_t id) {
    auto it = scheduled_.find(id);
    if (it == scheduled_.end()) return;
    // A copy, because erasing the entry destroys the stored notification.
    const LocalNotification n = it->second.notification;
    scheduled_.erase(it);
    if (inBackground_ && !inBackground_()) return;  // back in front: no longer wanted
    delivered_.push_back(n);
    // The tray icon is a widget class and needs a QApplication; under a plainer application object
    // the reminder goes to the log.
    const bool tray = useTray_ && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                      QSystemTrayIcon::isSystemTrayAvailable() &&
                      QSystemTrayIcon::supportsMessages();
    if (tray) {
        if (!tray_) {
            tray_ =
                new QSystemTrayIcon(QIcon(QStringLiteral(":/assets/images/logo-mark.svg")), this);
            tray_->setToolTip(QStringLiteral("ZOZUrud"));
        }
        tray_->show();
        tray_->showMessage(ToQString(n.title), ToQString(n.body), QSystemTrayIcon::Information,
                           15000);
        shownId_ = n.id;
    } else {
        Log::Info("Reminder: " + n.title + " - " + n.body);
    }
    // Runs after the tray and the log alike, but not for a reminder dropped above.
    if (received_) received_(n);
}

}  // namespace zr::qt
