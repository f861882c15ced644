/*
 * Replaces the whole set of scheduled notifications each time the application pauses or resumes,
 * rather than tracking single ones. The constructor registers the channel that the later
 * notifications name. On a pause, the texts and delays come from Reminders and the firing times
 * from the clock's local offset. The notifications, clock and session are held by reference and
 * must outlive this object.
 */
#include "core/AndroidNotificationManager.h"

#include "core/GameManagerForGame.h"
#include "platform/Log.h"

namespace zr {

AndroidNotificationManager::AndroidNotificationManager(INotifications& notifications, IClock& clock,
                                                       GameManagerForGame& session)
    : notifications_(notifications), clock_(clock), session_(session) {
    notifications_.RegisterChannel(Channel());
    if (auto launch = notifications_.LaunchNotification()) {
        notifications_.CancelDisplayed(launch->id);
    }
    // The handler captures nothing, so it does not depend on this object's lifetime.
    notifications_.OnReceived([](const LocalNotification& n) {
        Log::Info("Notification received: id " + std::to_string(n.id) + ", title " + n.title +
                  ", body " + n.body + ", channel " + n.channelId);
    });
}

NotificationChannel AndroidNotificationManager::Channel() {
    return {kChannelId, "ZOZUrud", "Absence Notification", NotificationChannel::Importance::High};
}

std::vector<AndroidNotificationManager::Reminder> AndroidNotificationManager::Reminders(
    const std::string& username) {
    return {
        {1, "Hey " + username + ", we missed you yesterday.Play with us!"},
        {3, "Practice brings perfection! Play daily to step up your score."},
        {7, "Hey " + username +
                ", you haven\u2019t played since last 7 days! Practice is an important part of "
                "learning. We encourage you to Play now."},
    };
}

// The same local clock time `days` later, so that a change to or from summer
// time in between does not move the reminder by an hour.
int64_t AndroidNotificationManager::LocalTimePlusDays(int days) {
    const int64_t now = clock_.NowUnixMillis();
    // A local clock reading written as milliseconds, not a real instant yet. With 10:00 at UTC+1
    // and a change to UTC+2 in between, this is 10:00 on the target day, the guess is 09:00 UTC,
    // the offset there is two hours, and the result is 08:00 UTC, again 10:00 local.
    const int64_t localTarget =
        now + int64_t{clock_.LocalOffsetSeconds(now)} * 1000 + int64_t{days} * 86'400'000;
    const int64_t guess = localTarget - int64_t{clock_.LocalOffsetSeconds(now)} * 1000;
    return localTarget - int64_t{clock_.LocalOffsetSeconds(guess)} * 1000;
}

void AndroidNotificationManager::OnApplicationPause(bool pauseStatus) {
    // Comes before the early return, so that coming back also clears the reminders and a repeated
    // pause does not add a second set.
    notifications_.CancelAllScheduled();
    if (!pauseStatus || !session_.HasUser()) return;
    for (const auto& reminder : Reminders(session_.currentUserData.username)) {
        LocalNotification n;
        n.title = kTitle;
        n.body = reminder.body;
        n.smallIcon = "smallicon";
        n.largeIcon = "largeicon";
        n.bigTextStyle = true;
        n.fireAtUnixMillis = LocalTimePlusDays(reminder.days);
        n.intentData = kIntentData;
        n.channelId = kChannelId;
        notifications_.Schedule(n);
    }
}

}  // namespace zr
