/*
 * Checks how the test doubles for HTTP, preferences, analytics, web view and random numbers
 * behave, together with the platform's random source and clock. Each test builds its own objects,
 * so no double carries state from one test into the next. HTTP answers arrive through callbacks:
 * with a delivery delay the virtual scheduler must be advanced before a callback runs, and with
 * holding on the test releases the answers itself. The clock test changes the process-wide time
 * zone, and a scope guard puts the old one back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/StdRandom.h"
#include "platform/SystemClock.h"
#include "support/FakeConnectivityProbe.h"
#include "support/FakeImageLoader.h"
#include "support/FakeWebView.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLinkOpener.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingNotifications.h"
#include "support/ScriptedHttpClient.h"
#include "support/SeededRandom.h"
#include "support/VirtualScheduler.h"

using namespace zr;
using namespace zr::test;

namespace {

// Only the method and the URL carry data; the other fields stay empty, so the rules under test
// have just the URL to match on.
HttpRequest Get(std::string url) {
    return {"GET", std::move(url), {}, ""};
}

TEST(ScriptedHttpClient, AnswersByRuleThenQueueAndHoldsTheRestUntilAnswered) {
    VirtualScheduler s;
    ScriptedHttpClient http(&s);
    // The half second splits the checks below: after 0.4 s nothing has arrived, and after a
    // further 0.1 s every answer that was ready has.
    http.SetDeliveryDelay(0.5);
    http.OnPrefix("https://api/feed", ScriptedHttpClient::Ok("feed"))
        .OnPrefix("https://api/user", ScriptedHttpClient::Status(404, "nope"), 1)
        .Enqueue(ScriptedHttpClient::Failure("Cannot resolve destination host"));
    std::vector<std::string> got;
    // Joins error and body with a bar, so one string tells an HTTP error that has a body from a
    // failed connection that has none.
    auto keep = [&](HttpResponse r) { got.push_back(r.ok ? r.body : r.error + "|" + r.body); };
    for (const char* url :
         {"https://api/feed?a=1", "https://api/user", "https://api/user", "https://other"}) {
        http.Send(Get(url), keep);
    }
    EXPECT_TRUE(got.empty()) << "never answered from inside Send";
    // Three of the four requests already have an answer here. They still count as outstanding
    // because their callbacks have not run.
    EXPECT_EQ(http.Outstanding(), 4u);
    s.Advance(0.4);
    EXPECT_TRUE(got.empty());
    s.Advance(0.1);
    // The one-time 404 rule is spent, so the second user request takes the
    // queued failure and the last request, with nothing left, waits.
    EXPECT_EQ(got, (std::vector<std::string>{"feed", "HTTP/1.1 404 Not Found|nope",
                                             "Cannot resolve destination host|"}));
    EXPECT_EQ(http.Outstanding(), 1u);
    // This gives the last waiting request its answer, so the next call finds nobody to answer and
    // returns false, although "late" itself is still on its way.
    EXPECT_TRUE(http.AnswerUrl("https://other", ScriptedHttpClient::Ok("late")));
    EXPECT_FALSE(http.Answer(ScriptedHttpClient::Ok("nobody waits")));
    // An answer given by hand goes through the same delay as one from a rule.
    s.Advance(0.5);
    EXPECT_EQ(got.back(), "late");
    // The request log is a history: answering and delivering take nothing out of it.
    EXPECT_EQ(http.Requests().size(), 4u);
    EXPECT_EQ(http.CountTo("https://api/user"), 2u);
    EXPECT_EQ(http.Last().url, "https://other");
}

TEST(ScriptedHttpClient, HeldAnswersWaitForDeliveryInOrder) {
    VirtualScheduler s;
    ScriptedHttpClient http(&s);
    // While holding, even ten seconds of virtual time release nothing; only the Deliver calls do.
    http.Hold(true);
    http.OnPrefix("https://a", ScriptedHttpClient::Ok("A"));
    std::vector<std::string> got;
    http.Send(Get("https://a/1"), [&](HttpResponse r) { got.push_back(r.body); });
    http.Send(Get("https://b/1"), [&](HttpResponse r) { got.push_back(r.body); });
    http.Send(Get("https://a/2"), [&](HttpResponse r) { got.push_back(r.body); });
    s.Advance(10);
    EXPECT_TRUE(got.empty());
    // Releases the oldest request only. That leaves b/1 still without an answer and a/2 answered
    // but held.
    EXPECT_TRUE(http.DeliverNext());
    EXPECT_EQ(got, std::vector<std::string>{"A"});
    EXPECT_TRUE(http.Answer(ScriptedHttpClient::Ok("B")));  // held too, keeps its place
    // Delivery follows the order of sending, not of answering: B was answered after a/2 but was
    // sent before it, so it comes out first.
    EXPECT_EQ(http.DeliverAll(), 2u);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(http.Outstanding(), 0u);
}

TEST(InMemoryPreferences, KeepsTypesApartAndFailedWritesKeepTheOldValue) {
    InMemoryPreferences p;
    EXPECT_TRUE(p.SetInt("APP_VERSION", 4));
    EXPECT_EQ(p.GetInt("APP_VERSION"), 4);
    EXPECT_EQ(p.GetFloat("APP_VERSION"), std::nullopt);
    EXPECT_EQ(p.GetString("APP_VERSION"), std::nullopt);
    EXPECT_TRUE(p.SetFloat("APP_VERSION", 4.2f));  // another type replaces
    EXPECT_EQ(p.GetInt("APP_VERSION"), std::nullopt);
    EXPECT_EQ(p.GetFloat("APP_VERSION", 0), 4.2f);

    p.FailWrites(true);
    EXPECT_FALSE(p.SetFloat("APP_VERSION", 9));
    // Deleting counts as a write too, so it fails and the 4.2 must still be there afterwards.
    EXPECT_FALSE(p.DeleteAll());
    EXPECT_EQ(p.GetFloat("APP_VERSION", 0), 4.2f);
    p.FailWrites(false);
    EXPECT_TRUE(p.DeleteKey("APP_VERSION"));
    // Deleting an absent key succeeds, so the result does not tell whether the key existed.
    EXPECT_TRUE(p.DeleteKey("absent"));
    EXPECT_FALSE(p.HasKey("APP_VERSION"));
    EXPECT_EQ(p.GetString("absent", "fallback"), "fallback");
}

TEST(RecordingAnalytics, SplitsPropertiesInTheOrderTheyWereWritten) {
    RecordingAnalytics a;
    // The nested object holds commas and keys of its own, and the timestamp holds colons.
    // Splitting at every comma or colon would cut these values apart and list "a" and "b" as
    // top-level keys.
    a.Track("kriv_x", R"({"platform":"Android","n":3,"timestamp":"07-03-2024 01:05:00",)"
                      R"("o":{"b":1, "a":[1, 2]},"user_id":"u1"})");
    const auto& call = a.Last("kriv_x");
    EXPECT_EQ(RecordingAnalytics::Keys(call.properties),
              (std::vector<std::string>{"platform", "n", "timestamp", "o", "user_id"}));
    EXPECT_EQ(RecordingAnalytics::Value(call.properties, "timestamp"), "07-03-2024 01:05:00");
    EXPECT_EQ(RecordingAnalytics::Value(call.properties, "n"), "3");
    // Nested values come back without spaces, but their keys keep the written order: "b" stays
    // before "a".
    EXPECT_EQ(RecordingAnalytics::Value(call.properties, "o"), R"({"b":1,"a":[1,2]})");
    EXPECT_EQ(RecordingAnalytics::Value(call.properties, "absent"), "");
}

TEST(FakeWebView, ReadyHandlersRunOnceAndMessagesReachTheHandler) {
    FakeWebView view;
    int ready = 0;
    view.OnReady([&] { ++ready; });
    view.LoadUrl("streaming-assets://Concept/index.html");
    EXPECT_EQ(ready, 0);
    view.BecomeReady();
    // A second signal must not run the handlers again, hence the count of 1 below.
    view.BecomeReady();
    EXPECT_EQ(ready, 1);
    view.OnReady([&] { ++ready; });  // already ready: at once
    EXPECT_EQ(ready, 2);

    std::vector<std::string> got;
    // Without a handler the message is dropped, not queued: "lost" does not turn up once a handler
    // is set.
    EXPECT_FALSE(view.EmitMessage("lost"));
    view.OnMessage([&](const std::string& m) { got.push_back(m); });
    EXPECT_TRUE(view.EmitMessage("next"));
    // This goes the other way, to the page, so it shows in Posted and not in the handler's list.
    view.PostMessage("{\"slide\":1}");
    EXPECT_EQ(got, std::vector<std::string>{"next"});
    EXPECT_EQ(view.Loads(),
              (std::vector<FakeWebView::Load>{{true, "streaming-assets://Concept/index.html"}}));
    EXPECT_EQ(view.Posted(), std::vector<std::string>{"{\"slide\":1}"});
}

TEST(RandomSources, SameSeedSameSequenceAndRangesHold) {
    StdRandom a(42), b(7);
    // Reseeding before the first draw must wipe out the effect of the 7, so that b follows a from
    // the start.
    b.Seed(42);
    SeededRandom c(42), d(42);
    for (int i = 0; i < 200; ++i) {
        // Both sources get the same calls in the same order, which keeps their sequences
        // comparable. The upper bound is excluded, so x runs from -3 to 3.
        const int32_t x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        const float v = a.Value();
        EXPECT_EQ(v, b.Value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // The widest range: its span of 4294967295 does not fit in an int32_t, so the width must
        // be computed in a larger or unsigned type.
        const int32_t y = c.Range(INT32_MIN, INT32_MAX);
        EXPECT_EQ(y, d.Range(INT32_MIN, INT32_MAX));
        EXPECT_LT(y, INT32_MAX);
    }
    for (IRandom* r : std::vector<IRandom*>{&a, &c}) {
        EXPECT_EQ(r->Range(5, 5), 5) << "an empty range gives its start";
        EXPECT_EQ(r->Range(5, 2), 5);
    }
    SeededRandom scripted;
    // Scripted results come back in the order given, which lets a test fix each draw.
    scripted.ScriptRanges({2, 0});
    scripted.ScriptValues({0.75f});
    EXPECT_EQ(scripted.Range(0, 4), 2);
    EXPECT_EQ(scripted.Range(0, 4), 0);
    EXPECT_EQ(scripted.Value(), 0.75f);
}

// Sets the process time zone for one scope and restores it on the way out, even when the scope is
// left early. The variable belongs to the whole process, so no other thread should read or change
// it meanwhile.
class TimeZoneGuard {
  public:
    explicit TimeZoneGuard(const char* tz) {
        // Copies the text before setenv runs, since that call may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZoneGuard() {
        // An unset TZ is removed again instead of being set to an empty text, because the C
        // library may treat the two differently.
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(SystemClock, LocalOffsetComesFromTheTimeZoneWithSummerTime) {
    SystemClock clock;
    const int64_t winter = IClock::FromCivil({2024, 1, 15, 12});
    const int64_t summer = IClock::FromCivil({2024, 7, 15, 12});
    {
        // POSIX zone strings count westward, so the minus sign means east of Greenwich: 5.5 * 3600
        // = 19800.
        TimeZoneGuard tz("IST-5:30");
        EXPECT_EQ(clock.LocalOffsetSeconds(winter), 19800);
    }
    {
        // Summer time runs from the last Sunday in March to the last Sunday in October, so January
        // gets one hour and July two.
        TimeZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(clock.LocalOffsetSeconds(winter), 3600);
        EXPECT_EQ(clock.LocalOffsetSeconds(summer), 7200);
    }
    {
        TimeZoneGuard tz("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(clock.LocalOffsetSeconds(winter), -18000);
    }
    const int64_t before = std::time(nullptr);
    const int64_t now = clock.NowUnixSeconds();
    // The two clocks are read one after the other, so a second may turn in between.
    EXPECT_LE(std::abs(now - before), 1);
    const double t0 = clock.MonotonicSeconds();
    // Equal readings are allowed, since two quick reads can fall within one clock step.
    EXPECT_GE(clock.MonotonicSeconds(), t0);
}

}  // namespace
