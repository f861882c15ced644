/*
 * Runs the Qt scheduler against the real clock. The task tests queue callbacks that write to
 * locals by reference, then wait in RunUntil for an expected count. Where a task cancels itself, a
 * second wait gives stray callbacks time to show up.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <string>
#include <vector>

#include "LocalServer.h"
#include "platform/qt/QtScheduler.h"

namespace zr {
namespace {

using test::RunUntil;

TEST(QtSchedulerTest, TimedWaitsRunInTimeOrderAndNeverInsideTheCall) {
    QtScheduler s;
    std::vector<std::string> order;
    s.After(0.06, [&] { order.push_back("late"); });
    s.After(0.0, [&] { order.push_back("now"); });
    const TaskId cancelled = s.After(0.03, [&] { order.push_back("cancelled"); });
    s.Cancel(cancelled);
    // Even the 0-second wait must not have run yet.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    // Queued as 0.06, 0 and 0.03 s. A failed cancel would leave "cancelled" as the second entry.
    EXPECT_EQ(order, (std::vector<std::string>{"now", "late"}));
}

TEST(QtSchedulerTest, RepeatingTickStopsWhenItCancelsItself) {
    QtScheduler s;
    int ticks = 0;
    TaskId id = kNoTask;
    // Captured by reference, since the id is assigned only once Every returns.
    id = s.Every(0.01, [&] {
        if (++ticks == 3) s.Cancel(id);
    });
    ASSERT_TRUE(RunUntil([&] { return ticks == 3; }));
    // The condition never holds, so this just lets time pass, enough for several more 0.01 s
    // ticks.
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(ticks, 3);
}

TEST(QtSchedulerTest, FramesReportElapsedTimeUntilCancelled) {
    QtScheduler s;
    std::vector<double> deltas;
    TaskId id = kNoTask;
    id = s.EachFrame([&](double dt) {
        deltas.push_back(dt);
        if (deltas.size() == 5) s.Cancel(id);
    });
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 5; }));
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(deltas.size(), 5u);
    for (double dt : deltas) {
        EXPECT_GT(dt, 0.0);
        EXPECT_LT(dt, 1.0);
    }
}

TEST(QtSchedulerTest, ClockFollowsTheSystemClock) {
    QtScheduler s;
    const int64_t before = QDateTime::currentMSecsSinceEpoch();
    const int64_t now = s.NowUnixMillis();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1000);
    EXPECT_EQ(s.LocalOffsetSeconds(now), QDateTime::currentDateTime().offsetFromUtc());
    const double m1 = s.MonotonicSeconds();
    RunUntil([] { return false; }, 0.02);
    EXPECT_GT(s.MonotonicSeconds(), m1);
}

}  // namespace
}  // namespace zr
