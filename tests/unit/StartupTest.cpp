/*
 * Drives the start-up screen on a virtual clock and checks where the student lands, what stays in
 * the preferences and which events are sent. Most tests fill the preferences first, then start the
 * screen, let its wait pass and run the pending requests, because routing follows from what is
 * stored at that time. No readable user record, or an older or absent version, leads to sign-in; a
 * kept record leads to home once a feed is read from the cache or downloaded. The tests for an
 * unreadable feed and for sign-out call the API directly instead of going through the screen.
 */
#include <gtest/gtest.h>

#include "ApiTestHarness.h"
#include "signin/SplashScreen.h"
#include "support/RecordingAudio.h"

using namespace zr;
using namespace zr::test;

namespace {

constexpr float kVersion = 4.2f;  // version text "1.4.2"
// The key joins the sample user's grade, language and board: "VI B", "en" and "CBSE". If the
// sample user changes, this must change with it, or the cached feed is not found and the tests
// that expect no request fail.
constexpr const char* kFeedKey = "VI B_en_CBSE";
constexpr const char* kFeedJson =
    R"({"title":"Feed","content":{"subjects":[{"subject_id":"s1"}]}})";

// The harness base is built first and the fields follow in the order written, so audio has to
// stand above splash, which receives it. Each test or loop round makes its own instance and so
// begins with empty preferences and empty recordings.
struct Startup : ApiHarness {
    RecordingAudio audio;
    SplashScreen splash{session, prefs, clock, audio, ui, analytics, api().silentlyLogin(),
                        kVersion};

    // The session is cleared after splash has been built, so a user can get into it only through
    // the stored record or by direct assignment in a test.
    Startup() { session.currentUserData = {}; }  // nothing is known before the start
    void StoreUser() { prefs.SetString("CurrentUserData", ToJson(SampleUser())); }
    // Start only begins the wait. Advancing by kWaitSeconds triggers the routing, and Run then
    // works through the requests that the routing may have made; without it a download would be
    // asked for but not answered.
    void Open() {
        splash.Start();
        clock.Advance(SplashScreen::kWaitSeconds);
        Run();
    }
};

}  // namespace

TEST(Startup, WaitsTwoSecondsThenReportsTheScreenAndRoutes) {
    Startup s;
    s.splash.Start();
    EXPECT_EQ(s.splash.view(), (SplashScreenView{"#FFFFFFFF", 1.5f, 0.6f, 1.0f}));
    ASSERT_EQ(s.audio.Calls().size(), 1u);
    EXPECT_EQ(s.audio.Calls()[0],
              (RecordingAudio::Call{"effect", "AudioClips/Common/SplashScreen", 0.6f}));
    // At 1.99 seconds neither the event nor the scene may have come. The next 0.01 reaches 2.00
    // and brings both from the clock alone: with no user there is no request to wait for, so Run
    // is not needed.
    s.clock.Advance(1.99);
    EXPECT_TRUE(s.analyticsClient.Calls().empty());
    EXPECT_TRUE(s.ui.scenes.empty());

    s.clock.Advance(0.01);
    ASSERT_EQ(s.analyticsClient.Calls().size(), 1u);
    const auto& view = s.analyticsClient.Calls()[0];
    EXPECT_EQ(view.kind, "screen");
    EXPECT_EQ(view.name, "kriv_Splash_screen_load");
    EXPECT_EQ(RecordingAnalytics::Keys(view.properties),
              (std::vector<std::string>{"platform", "timestamp"}));
    EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});
}

TEST(Startup, FirstStartStoresTheVersionAndOpensSignIn) {
    Startup s;
    s.Open();
    EXPECT_EQ(s.prefs.GetFloat("APP_VERSION"), kVersion);
    // A single key shows that a first start writes the version and no empty user record.
    EXPECT_EQ(s.prefs.Size(), 1u);
    EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});
    EXPECT_FALSE(s.session.HasUser());
}

TEST(Startup, NewerVersionWipesEverythingAndOpensSignIn) {
    // An absent version counts as older, just as 4.1 does against 4.2. The stored user is what
    // makes this a wipe and not a first start.
    for (const std::optional<float> stored : {std::optional<float>(4.1f), std::optional<float>()}) {
        Startup s;
        s.StoreUser();
        s.prefs.SetString(kFeedKey, kFeedJson);
        // A progress statement and an integer setting join the feed and the user record, to show
        // that the wipe does not choose by key. APP_VERSION has to be written after the wipe, or
        // it would be lost too.
        s.prefs.SetString(std::string(kMobile) + "fractions Chapterhalves Topic", "{}");
        s.prefs.SetInt("GameMusic", 1);
        if (stored) s.prefs.SetFloat("APP_VERSION", *stored);
        s.Open();
        EXPECT_EQ(s.prefs.Keys(), std::vector<std::string>{"APP_VERSION"});
        EXPECT_EQ(s.prefs.GetFloat("APP_VERSION"), kVersion);
        EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});
        EXPECT_TRUE(s.http.Requests().empty());
        // The screen event stands alone: a user whose record was wiped is not identified.
        EXPECT_EQ(s.analyticsClient.Names(), std::vector<std::string>{"kriv_Splash_screen_load"});
    }
}

TEST(Startup, SameOrLowerVersionKeepsDataIdentifiesAndOpensHomeFromCache) {
    // 4.2 equals the running version and 9.0 lies above it, so neither causes a wipe. The 9.0 also
    // stays as it is and is not lowered to 4.2.
    for (const float stored : {4.2f, 9.0f}) {
        Startup s;
        s.StoreUser();
        s.prefs.SetString(kFeedKey, kFeedJson);
        s.prefs.SetFloat("APP_VERSION", stored);
        const size_t keys = s.prefs.Size();
        s.Open();
        EXPECT_EQ(s.prefs.Size(), keys);
        EXPECT_EQ(s.prefs.GetFloat("APP_VERSION"), stored);
        EXPECT_EQ(s.session.currentUserData, SampleUser());
        EXPECT_EQ(s.session.currentContentData.content.subjects.at(0).subject_id, "s1");
        EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});
        EXPECT_TRUE(s.http.Requests().empty());  // no network needed

        // Index 0 holds the screen event, so identify has to be the second call.
        const auto& identify = s.analyticsClient.Calls().at(1);
        EXPECT_EQ(identify.kind, "identify");
        EXPECT_EQ(identify.name, "u-42");
        EXPECT_EQ(
            RecordingAnalytics::Members(identify.properties),
            (std::vector<std::pair<std::string, std::string>>{{"langPref", "\"en\""},
                                                              {"board", "\"CBSE\""},
                                                              {"grade", "\"VI B\""},
                                                              {"email", "\"asha@example.org\""},
                                                              {"login_code", "\"9876543210\""},
                                                              {"user_id", "\"u-42\""}}));
    }
}

TEST(Startup, WithoutCachedFeedTheDownloadRunsFirst) {
    Startup s;
    s.StoreUser();
    s.prefs.SetFloat("APP_VERSION", kVersion);
    s.http.OnPrefix("https://api.test/feed/learning", ScriptedHttpClient::Ok(kFeedJson));
    // This history answer has no message and no body, so nothing is filed, yet home still opens.
    // The two requests counted below are the feed and then the history.
    s.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(R"({"statusCode":200})"));
    s.Open();
    EXPECT_EQ(s.http.Requests().size(), 2u);
    EXPECT_EQ(s.Stored(kFeedKey), kFeedJson);
    EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});

    // A failed download leaves the student on the start-up screen with the message.
    Startup offline;
    offline.StoreUser();
    offline.prefs.SetFloat("APP_VERSION", kVersion);
    offline.http.Enqueue(ScriptedHttpClient::Failure("Cannot resolve destination host"));
    offline.Open();
    EXPECT_TRUE(offline.ui.scenes.empty());
    EXPECT_EQ(offline.ui.events.back(), "error Cannot resolve destination host");
}

TEST(Startup, UnreadableCachedFeedIsDownloadedAgain) {
    Startup s;
    // The feed key is built from the user, and the fixture has cleared the session, so the user
    // must be put back before the check.
    s.session.currentUserData = SampleUser();
    s.prefs.SetString(kFeedKey, "{\"content\":");
    s.api().CheckContentExistance();
    // Run is not called, so the request is recorded but not yet answered, and no scene can have
    // opened.
    ASSERT_EQ(s.http.Requests().size(), 1u);
    EXPECT_TRUE(s.http.Requests()[0].url.starts_with("https://api.test/feed/learning?"));
    EXPECT_TRUE(s.ui.scenes.empty());
}

TEST(Startup, UnreadableStoredRecordIsKeptAsideAndSignInOpens) {
    Startup s;
    s.prefs.SetString("CurrentUserData", "{\"id\":\"u-42\",\"first_na");
    // 4.1 is below 4.2 and would wipe the data of a readable user. Here the broken text moves to a
    // second key and the start goes on as one without a user: the feed stays and the version still
    // rises to 4.2.
    s.prefs.SetFloat("APP_VERSION", 4.1f);
    s.prefs.SetString(kFeedKey, kFeedJson);
    s.Open();
    EXPECT_EQ(s.Stored("CurrentUserData Unreadable"), "{\"id\":\"u-42\",\"first_na");
    EXPECT_FALSE(s.prefs.HasKey("CurrentUserData"));
    EXPECT_TRUE(s.prefs.HasKey(kFeedKey));  // no wipe: nobody was signed in
    EXPECT_EQ(s.prefs.GetFloat("APP_VERSION"), kVersion);
    EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});
    EXPECT_FALSE(s.session.HasUser());
    EXPECT_TRUE(s.log->Contains("The stored user record cannot be read"));
}

TEST(Startup, SignOutRemovesOnlyTheRecordSoProgressReturnsAtTheNextSignIn) {
    Startup s;
    s.StoreUser();
    const std::string island = std::string(kMobile) + "fractions Chapterhalves Topic";
    s.prefs.SetString(island, "{\"learn_object_id\":\"t1\"}");
    s.prefs.SetString(std::string(kMobile) + "fractions Revise", "Revised");
    s.prefs.SetString(kFeedKey, kFeedJson);
    s.prefs.SetFloat("APP_VERSION", kVersion);
    s.prefs.SetInt("GameSFX", 1);

    s.api().silentlyLogin().SignOut();
    EXPECT_FALSE(s.prefs.HasKey("CurrentUserData"));
    // Six keys went in: the record, two progress entries, the feed, the version and GameSFX.
    // Losing just the record leaves 5.
    EXPECT_EQ(s.prefs.Size(), 5u);
    EXPECT_EQ(s.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});

    // The same student signs in again: the statement under the mobile number is there.
    s.session.currentUserData = SampleUser();
    // The arriving statement has no learn_object_id, so if it replaced the stored one, "t1" would
    // be gone and the comparison below would fail.
    s.api().SaveLRSContentDataOnLocal(
        {FromJson<MainSavedData::Root>(
             R"({"learn_object_type":"Quiz","learn_object":{"chapterSlug":"fractions","slug":"halves"}})")
             .value()});
    EXPECT_EQ(s.Stored(island), "{\"learn_object_id\":\"t1\"}");
}
