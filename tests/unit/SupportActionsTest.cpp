/*
 * Checks the contact and rating actions of the profile page and two ways of asking whether the
 * network can be reached, with recording fakes in place of the device. A contact action sends its
 * event and blocks input at once, then lifts the block and opens its link after a short delay;
 * rating opens the store page within the call. Both network checks answer later through a
 * callback, and once per call. Time moves only when a test advances the virtual clock, which lets
 * each delay be tested from both sides.
 */
#include <gtest/gtest.h>

#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "core/SupportActions.h"
#include "support/FakeConnectivityProbe.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingLinkOpener.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedHttpClient.h"
#include "support/VirtualScheduler.h"

namespace zr {
namespace {

using test::RecordingAnalytics;
using test::ScriptedHttpClient;

// The blocker is a flag and not a count, so one hide undoes any number of shows. The download
// overlay methods are empty because no test here looks at them.
struct FakeOverlays : IOverlays {
    bool blocker = false;
    void ShowDownloadingScreen() override {}
    void HideDownloadingScreen() override {}
    void ShowRaycastBlocker() override { blocker = true; }
    void HideRaycastBlocker() override { blocker = false; }
};

// The order of the fields matters: analytics is built from client, session and clock, and support
// from analytics, overlays, clock and links, so each has to stand below what it takes.
class SupportActionsTest : public ::testing::Test {
  protected:
    SupportActionsTest() {
        // The user is set after analytics has been built, so the login_code and user_id expected
        // on each contact event must be read from the session when the event is sent.
        session.currentUserData.id = "u-7";
        session.currentUserData.user_mobile = "9876543210";
    }
    test::VirtualScheduler clock;
    GameManagerForGame session;
    RecordingAnalytics client;
    SegmentAnalytics analytics{client, session, clock};
    FakeOverlays overlays;
    test::RecordingLinkOpener links;
    SupportActions support{{"+911234567890", "help@zozurud.example",
                            "https://store.example/details?id=", "app.zozurud"},
                           analytics,
                           overlays,
                           clock,
                           links};
};

TEST_F(SupportActionsTest, CallAndEmailBlockInputThenOpenTheirLink) {
    struct Case {
        void (SupportActions::*action)();
        const char* event;
        const char* link;
    };
    const Case cases[] = {
        {&SupportActions::ConnectToCustomerCareWithNumber, "kriv_profile_page_call_us_cta",
         "tel:+911234567890"},
        {&SupportActions::ConnectToCustomerCareWithEmail, "kriv_profile_page_email_cta",
         "mailto:help@zozurud.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        client.Clear();
        // The analytics client is cleared in each round but the link recorder is not, so the count
        // before the action is the baseline: 0 in the first round and 1 in the second.
        const size_t opened = links.Opened().size();
        (support.*c.action)();
        EXPECT_EQ(client.Names(), (std::vector<std::string>{c.event}));
        EXPECT_EQ(RecordingAnalytics::Keys(client.Calls()[0].properties),
                  (std::vector<std::string>{"platform", "timestamp", "login_code", "user_id"}));
        EXPECT_TRUE(overlays.blocker);
        // 0.24 seconds is just short of the delay and 0.24 + 0.02 = 0.26 just past it. Input stays
        // blocked until the link opens and must be free afterwards, or the page would not react
        // when the user comes back.
        clock.Advance(0.24);
        EXPECT_EQ(links.Opened().size(), opened);
        clock.Advance(0.02);
        EXPECT_FALSE(overlays.blocker);
        ASSERT_EQ(links.Opened().size(), opened + 1);
        EXPECT_EQ(links.Opened().back(), c.link);
    }
}

TEST_F(SupportActionsTest, RateUsOpensTheStorePageAtOnce) {
    // The clock is not advanced, so the link has to open inside the call. It is the store address
    // with the app id joined to its end.
    support.RateButton();
    EXPECT_EQ(client.Names(), (std::vector<std::string>{"kriv_profile_page_rate_us_cta"}));
    EXPECT_EQ(links.Opened(),
              (std::vector<std::string>{"https://store.example/details?id=app.zozurud"}));
}

class InternetCheckTest : public ::testing::Test {
  protected:
    test::ScopedLogCapture log;
    test::VirtualScheduler clock;
    // Both fakes run on the test's clock, so an answer arrives only when the test advances it.
    ScriptedHttpClient http{&clock};
    test::FakeConnectivityProbe probe{&clock};
    InternetCheck check{http, probe, clock, "http://reach.example/"};
};

TEST_F(InternetCheckTest, ReachabilityPageAnswersTrueOnlyWithoutError) {
    struct Case {
        HttpResponse answer;
        bool online;
        const char* logged;
    };
    // A 500 comes from a server that was reached, yet it counts as offline just like a failed
    // connection. For a good answer the page text does not matter: "<html>" is enough.
    const Case cases[] = {
        {ScriptedHttpClient::Ok("<html>"), true, "Success"},
        {ScriptedHttpClient::Status(500), false, "Error"},
        {ScriptedHttpClient::Failure("Cannot resolve destination host"), false, "Error"},
    };
    for (const auto& c : cases) {
        log->Clear();
        http.Enqueue(c.answer);
        std::vector<bool> answers;
        check.CheckInternetConnection([&](bool ok) { answers.push_back(ok); });
        EXPECT_TRUE(answers.empty()) << "never answers from inside the call";
        clock.Advance(1);
        EXPECT_EQ(answers, std::vector<bool>{c.online});
        EXPECT_TRUE(log->Contains(c.logged)) << log->Text();
        EXPECT_EQ(http.Last().method, "GET");
        EXPECT_EQ(http.Last().url, "http://reach.example/");
    }
}

TEST_F(InternetCheckTest, ProbeCheckIsAsynchronousAndTimeLimited) {
    for (bool reachable : {true, false}) {
        probe.SetReachable(reachable);
        // The 0.2 second delay lies within the limit, so after 0.3 seconds both true and false
        // come from the probe itself and not from the time limit.
        probe.SetDelay(0.2);
        std::vector<bool> answers;
        check.CheckForInternetConnection([&](bool ok) { answers.push_back(ok); });
        EXPECT_TRUE(answers.empty());
        clock.Advance(0.3);
        EXPECT_EQ(answers, std::vector<bool>{reachable});
        // The limit is run out while answers is still in scope. This shows that it adds no second
        // answer, and no timer is left to call into the vector after the round has ended.
        clock.Advance(InternetCheck::kProbeLimitSeconds);
        EXPECT_EQ(answers.size(), 1u) << "the limit must not answer a second time";
    }

    probe.Hold(true);  // a probe that never comes back
    std::vector<bool> answers;
    check.CheckForInternetConnection([&](bool ok) { answers.push_back(ok); });
    // At 0.01 before the limit there is no answer yet; the next 0.02 ends 0.01 past it and gives
    // false, so a silent probe counts as offline. A late true must not turn the list into false,
    // true.
    clock.Advance(InternetCheck::kProbeLimitSeconds - 0.01);
    EXPECT_TRUE(answers.empty());
    clock.Advance(0.02);
    EXPECT_EQ(answers, std::vector<bool>{false});
    probe.Complete(true);  // late: ignored
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace zr
