/*
 * Takes the place of the system's notification service. The code under test registers, schedules
 * and cancels, and the lists show the result. In the other direction the test sets a launch
 * notification or calls Receive, which passes one to the stored handler.
 */
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Notifications.h"

namespace zr::test {

// Local notifications kept in lists. Scheduled ones get ids 1, 2, 3, ...
class RecordingNotifications : public INotifications {
  public:
    void RegisterChannel(const NotificationChannel& channel) override {
        channels_.push_back(channel);
    }
    int32_t Schedule(const LocalNotification& notification) override {
        // Works on a copy because the id is overwritten, whatever the caller put there.
        LocalNotification n = notification;
        n.id = nextId_++;
        scheduled_.push_back(n);
        return n.id;
    }
    void CancelAllScheduled() override {
        ++cancelAllCount_;
        // The id counter is not reset: after ids 1 and 2 are cancelled, the next one is 3.
        scheduled_.clear();
    }
    // Leaves the value in place, so asking again gives the same answer.
    std::optional<LocalNotification> LaunchNotification() override { return launch_; }
    // Only notes the id; the scheduled list is not touched.
    void CancelDisplayed(int32_t id) override { cancelledDisplayed_.push_back(id); }
    void OnReceived(std::function<void(const LocalNotification&)> handler) override {
        // One handler at a time: a new one replaces the last.
        received_ = std::move(handler);
    }

    // The notification whose tap opened the application.
    void SetLaunchNotification(std::optional<LocalNotification> n) { launch_ = std::move(n); }
    // A notification arrives while the application runs; false when nobody listens.
    bool Receive(const LocalNotification& n) {
        // Calling an empty std::function would throw.
        if (!received_) return false;
        received_(n);
        return true;
    }

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    // Still scheduled (cancel-all empties it).
    const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
    int CancelAllCount() const { return cancelAllCount_; }
    const std::vector<int32_t>& CancelledDisplayed() const { return cancelledDisplayed_; }

  private:
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
    std::vector<int32_t> cancelledDisplayed_;
    std::optional<LocalNotification> launch_;
    std::function<void(const LocalNotification&)> received_;
    int32_t nextId_ = 1;
    int cancelAllCount_ = 0;
};

}  // namespace zr::test
