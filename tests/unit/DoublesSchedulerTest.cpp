/*
 * Pins down the rules of the virtual scheduler: which tasks run, in what order and at what virtual
 * moment. Time moves only when a test calls Advance or RunUntilIdle, so the results do not depend
 * on the speed of the machine. Tasks run inside those calls and may themselves schedule or cancel
 * others. The last test covers the clock side, where wall time can be set apart from monotonic
 * time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualScheduler.h"

using namespace zr;
using zr::test::VirtualScheduler;

namespace {

TEST(VirtualScheduler, RunsDueTasksInTimeOrderEachAtItsOwnMoment) {
    VirtualScheduler s;
    const int64_t start = s.NowUnixMillis();
    std::vector<std::string> log;
    auto note = [&](const std::string& what) {
        log.push_back(what + "@" + std::to_string(s.NowUnixMillis() - start));
    };
    s.After(2.0, [&] { note("b"); });
    s.After(0.5, [&] {
        note("a");
        // Scheduled by a task: runs when due within the same Advance.
        s.After(1.0, [&] { note("a+1"); });
        s.After(0, [&] { note("a+0"); });
    });
    s.After(2.0, [&] { note("c"); });  // same moment as b: in scheduling order
    s.After(5.0, [&] { note("late"); });

    EXPECT_TRUE(log.empty()) << "nothing runs before time moves";
    // Task a runs at 500 ms and adds work for 500 and 1500 ms; both come before b and c at 2000,
    // though they were scheduled later.
    s.Advance(3.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a@500", "a+0@500", "a+1@1500", "b@2000", "c@2000"}));
    // The clock ends at the requested 3000 ms, not at the last task's 2000.
    EXPECT_EQ(s.NowUnixMillis() - start, 3000);
    EXPECT_EQ(s.Pending(), 1u);
    // Moves time on to the one task left, at 5 s.
    EXPECT_TRUE(s.RunUntilIdle());
    EXPECT_EQ(log.back(), "late@5000");
    EXPECT_DOUBLE_EQ(s.MonotonicSeconds(), 5.0);
}

TEST(VirtualScheduler, ASixtySecondCountdownTicksToZeroAndStops) {
    VirtualScheduler s;
    int remaining = 60;
    std::vector<int> shown;
    TaskId tick = kNoTask;
    // The task needs its own id to stop itself. Capturing tick by reference works because the
    // first run comes only once time moves, after Every has returned the id.
    tick = s.Every(1.0, [&] {
        shown.push_back(--remaining);
        if (remaining == 0) s.Cancel(tick);
    });
    // 59 full seconds have passed, so 60 - 59 = 1 remains.
    s.Advance(59.5);
    EXPECT_EQ(remaining, 1);
    // Time enough for ten more ticks, yet only one happens: it reaches zero and cancels the rest.
    s.Advance(10);
    EXPECT_EQ(remaining, 0);
    ASSERT_EQ(shown.size(), 60u);
    EXPECT_EQ(shown.front(), 59);
    EXPECT_EQ(s.Pending(), 0u);
}

TEST(VirtualScheduler, CancelledTasksNeverRun) {
    VirtualScheduler s;
    std::vector<std::string> log;
    const TaskId wait = s.After(1, [&] { log.push_back("wait"); });
    TaskId frame = kNoTask;
    TaskId second = kNoTask;
    // A task may cancel another that falls due at the same moment.
    s.After(2, [&] { s.Cancel(second); });
    // The cancelling task was scheduled first, so at 2 s it runs first and stops this one. It
    // reads the id by reference, which is why the id may be assigned after it.
    second = s.After(2, [&] { log.push_back("second"); });
    frame = s.EachFrame([&](double) {
        log.push_back("frame");
        // A frame task may cancel itself while running, so three seconds of time log a single
        // frame.
        s.Cancel(frame);
    });
    s.Cancel(wait);
    s.Cancel(wait);  // twice: nothing happens
    s.Cancel(9999);  // unknown: nothing happens
    s.Advance(3);
    EXPECT_EQ(log, std::vector<std::string>{"frame"});
    EXPECT_FALSE(s.IsPending(second));
    EXPECT_EQ(s.Pending(), 0u);
}

TEST(VirtualScheduler, FramesRunAtAFixedStepOnlyWhileThereAreFrameTasks) {
    VirtualScheduler s;
    double seen = 0;
    int frames = 0;
    bool tickBeforeSecondFrame = false;
    const TaskId frame = s.EachFrame([&](double delta) {
        seen += delta;
        ++frames;
    });
    // Due at the very moment of the first frame, this records whether the frame count was still 0.
    s.After(1.0 / 60.0, [&] { tickBeforeSecondFrame = frames == 0; });
    s.Advance(1.0);
    EXPECT_EQ(frames, 60);
    EXPECT_NEAR(seen, 1.0, 1e-6);
    EXPECT_TRUE(tickBeforeSecondFrame) << "at the same moment a timed task runs before the frame";
    s.Cancel(frame);
    // With no frame task left, time passes but the frame count stays at 60.
    s.Advance(1.0);
    EXPECT_EQ(s.FrameCount(), 60);
}

TEST(VirtualScheduler, ClockFollowsVirtualTimeAndCanBeSet) {
    // The second argument is the local offset in seconds: 01:05 UTC plus 5 h 30 min gives the
    // 06:35 checked below.
    VirtualScheduler s(IClock::FromCivil({2024, 3, 7, 1, 5, 0}), 19800);
    // The final 4 is the weekday, Thursday, counted from Sunday as 0.
    EXPECT_EQ(s.NowUtc(), (CivilTime{2024, 3, 7, 1, 5, 0, 0, 4}));
    EXPECT_EQ(s.NowLocal().hour, 6);
    EXPECT_EQ(s.NowLocal().minute, 35);
    s.Advance(0.25);
    EXPECT_EQ(s.NowUtc().millisecond, 250);
    s.SetUtc({2030, 1, 1});
    EXPECT_EQ(s.NowUnixMillis(), IClock::FromCivil({2030, 1, 1}));
    EXPECT_DOUBLE_EQ(s.MonotonicSeconds(), 0.25) << "setting the wall clock is not time passing";
}

}  // namespace
