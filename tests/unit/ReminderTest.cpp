/*
 * Checks how reminders are scheduled when the player leaves the app, using a recording
 * notification service and a clock that moves when told to. The fixture fixes the time and the
 * signed-in user, and each test builds its own AndroidNotificationManager from those objects.
 * Pausing with true cancels what was scheduled and sets three new reminders, while pausing with
 * false just cancels. The expected fire times are therefore counted from the last departure.
 */
#include <gtest/gtest.h>

#include "core/AndroidNotificationManager.h"
#include "core/GameManagerForGame.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingNotifications.h"
#include "support/VirtualScheduler.h"

namespace zr {
namespace {

// One day in milliseconds, the unit of fireAtUnixMillis, so the seventh-day reminder lies
// 604,800,000 after the departure.
constexpr int64_t kDay = 86'400'000;

class ReminderTest : public ::testing::Test {
  protected:
    ReminderTest() {
        clock.SetUtc(CivilTime{2024, 3, 7, 18, 30, 0});
        session.currentUserData.id = "u-7";
        session.currentUserData.username = "Asha";
    }
    // The manager is a local of each test and is built from these three objects, so it is
    // destroyed before they are.
    test::VirtualScheduler clock;
    test::RecordingNotifications notifications;
    GameManagerForGame session;
};

TEST_F(ReminderTest, StartRegistersTheChannelClearsTheLaunchNotificationAndLogsArrivals) {
    LocalNotification launch;
    launch.id = 12;
    notifications.SetLaunchNotification(launch);
    test::ScopedLogCapture log;
    // Both the launch notification and the log capture must be in place by now, because the checks
    // that follow call nothing else on the manager: the constructor does the work.
    AndroidNotificationManager manager(notifications, clock, session);

    ASSERT_EQ(notifications.Channels().size(), 1u);
    EXPECT_EQ(notifications.Channels()[0],
              (NotificationChannel{"Quorbell", "ZOZUrud", "Absence Notification",
                                   NotificationChannel::Importance::High}));
    EXPECT_EQ(notifications.CancelledDisplayed(), (std::vector<int32_t>{12}));

    LocalNotification arrived;
    arrived.id = 3;
    arrived.title = "T";
    arrived.body = "B";
    arrived.channelId = "Quorbell";
    // Delivering a notification reaches the manager through what its constructor set up; its one
    // visible effect here is the log entry, and nothing gets scheduled.
    ASSERT_TRUE(notifications.Receive(arrived));
    EXPECT_TRUE(log->Contains("id 3, title T, body B, channel Quorbell")) << log->Text();
    EXPECT_TRUE(notifications.Scheduled().empty());
}

TEST_F(ReminderTest, LeavingSchedulesThreeRemindersComingBackCancelsThem) {
    AndroidNotificationManager manager(notifications, clock, session);
    manager.OnApplicationPause(true);
    clock.Advance(3600);
    manager.OnApplicationPause(false);
    EXPECT_TRUE(notifications.Scheduled().empty());
    clock.Advance(3600);
    manager.OnApplicationPause(true);  // a second departure the same day

    // The virtual clock stands still between calls, so this is exactly the moment of the second
    // departure.
    const int64_t now = clock.NowUnixMillis();
    const auto& s = notifications.Scheduled();
    ASSERT_EQ(s.size(), 3u);
    // The bytes E2 80 99 are the UTF-8 form of a curly apostrophe. The hex escape ends at the t
    // because t is not a hex digit; a letter from a to f there would be read into the escape.
    const std::string bodies[] = {
        "Hey Asha, we missed you yesterday.Play with us!",
        "Practice brings perfection! Play daily to step up your score.",
        "Hey Asha, you haven\xE2\x80\x99t played since last 7 days! Practice is an important part "
        "of learning. We encourage you to Play now.",
    };
    const int64_t days[] = {1, 3, 7};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].body, bodies[i]);
        EXPECT_EQ(s[i].fireAtUnixMillis, now + days[i] * kDay) << "timed from the last departure";
        EXPECT_EQ(s[i].title, "ZOZUrud - Gamified Learning");
        EXPECT_EQ(s[i].smallIcon, "smallicon");
        EXPECT_EQ(s[i].largeIcon, "largeicon");
        EXPECT_TRUE(s[i].bigTextStyle);
        EXPECT_EQ(s[i].intentData, R"({"title": "Notification 1", "data": "200"})");
        EXPECT_EQ(s[i].channelId, "Quorbell");
    }
    // One cancel for each of the three pause calls; building the manager adds none.
    EXPECT_EQ(notifications.CancelAllCount(), 3);
}

TEST_F(ReminderTest, NobodySignedInOrNoName) {
    AndroidNotificationManager manager(notifications, clock, session);
    // The name is cleared after the manager was built and still changes the text, so the message
    // is put together from the session at pause time.
    session.currentUserData.username.clear();
    manager.OnApplicationPause(true);
    ASSERT_EQ(notifications.Scheduled().size(), 3u);
    EXPECT_EQ(notifications.Scheduled()[0].body, "Hey , we missed you yesterday.Play with us!");

    // This empties the ID as well as the name. With no user, the second pause cancels the three
    // reminders and adds none.
    session.currentUserData = {};
    manager.OnApplicationPause(true);
    EXPECT_TRUE(notifications.Scheduled().empty()) << "the earlier ones are still cancelled";
}

// A clock whose local offset drops by an hour (the end of summer time) a
// day from now.
struct ShiftingClock : IClock {
    int64_t now = 0;
    // From this UTC moment on the offset is one hour instead of two.
    int64_t shiftAt = 0;
    int64_t NowUnixMillis() override { return now; }
    int32_t LocalOffsetSeconds(int64_t ms) override { return ms < shiftAt ? 7200 : 3600; }
    double MonotonicSeconds() override { return 0; }
};

TEST_F(ReminderTest, RemindersKeepTheLocalClockTimeAcrossASummerTimeChange) {
    ShiftingClock shifting;
    // FromCivil reads its fields as UTC, so 17:00 plus the two-hour offset gives the local time
    // noted here. The reminder is then due 25 hours later, not 24, since the shift falls in
    // between.
    shifting.now = IClock::FromCivil({2024, 10, 26, 17, 0, 0});  // 19:00 local
    shifting.shiftAt = IClock::FromCivil({2024, 10, 27, 1, 0, 0});
    AndroidNotificationManager manager(notifications, shifting, session);
    manager.OnApplicationPause(true);
    ASSERT_EQ(notifications.Scheduled().size(), 3u);
    // 19:00 local on the 27th is 18:00 UTC now that the offset is one hour.
    EXPECT_EQ(notifications.Scheduled()[0].fireAtUnixMillis,
              IClock::FromCivil({2024, 10, 27, 18, 0, 0}));
}

}  // namespace
}  // namespace zr
