/*
 * Checks how the client fetches, changes and registers the user's record, and what a failure
 * leaves behind. The tests follow one path: script an answer, call the client, run the virtual
 * clock, then compare the record in the session with the JSON text under "CurrentUserData".
 * Listeners write down what the session holds at the moment they run, which pins the order of
 * update and notification. The recorded UI events show what the user would have seen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ApiTestHarness.h"

using namespace zr;
using namespace zr::test;

namespace {

// Grade, language and board of the sample user joined by underscores: "VI B", "en" and "CBSE". It
// has to follow SampleUser, or the cached feed seeded below would not be found.
constexpr const char* kFeedKey = "VI B_en_CBSE";

// An empty board also clears language and grade, which gives a user who has chosen nothing. The
// e-mail is set independently, so a record can have a board and still lack an address.
std::string RecordJson(const std::string& board, const std::string& email) {
    MainUserData::Root u = SampleUser();
    u.board_name = board;
    u.user_email = email;
    if (board.empty()) {
        u.lang_pref.clear();
        u.grade_name.clear();
    }
    return ToJson(u);
}

}  // namespace

// The second case shows that a missing e-mail alone does not stop the client from going on.
// Storing the record and running the listener happen in all three cases; the identify call, the
// scene change and the feed belong to the last two.
TEST(ApiUser, RefreshStoresTheRecordRunsTheListenerAndGoesOnOnlyWhenRegistered) {
    struct Case {
        const char* name;
        std::string answer;
        bool goesOn;
    };
    const Case cases[] = {
        {"nothing chosen yet", RecordJson("", ""), false},
        {"a board but no e-mail", RecordJson("CBSE", ""), true},
        {"complete", RecordJson("CBSE", "asha@example.org"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApiHarness h;
        // With the session emptied first, the id "u-42" noted by the listener can only come from
        // the answer, so the session must be filled before the listener runs.
        h.session.currentUserData = {};
        h.prefs.SetString(kFeedKey, R"({"title":"cached"})");
        std::vector<std::string> order;
        h.api().OnDataGetEvent = [&] {
            order.push_back("listener sees " + h.session.currentUserData.id);
        };
        h.http.Enqueue(ScriptedHttpClient::Ok(c.answer));
        h.api().GetAndUpdateUserData(kMobile, "+91");
        h.Run();

        EXPECT_EQ(h.Stored("CurrentUserData"), c.answer);  // exactly as received
        EXPECT_EQ(order, std::vector<std::string>{"listener sees u-42"});
        EXPECT_TRUE(h.log->Contains("Not null, running"));
        if (!c.goesOn) {
            EXPECT_TRUE(h.analyticsClient.Calls().empty());
            EXPECT_TRUE(h.ui.scenes.empty());
            continue;
        }
        ASSERT_EQ(h.analyticsClient.Calls().size(), 1u);
        EXPECT_EQ(h.analyticsClient.Calls()[0].name, "u-42");
        // The vectors are compared element by element, so the order of the properties is checked
        // as well as their names.
        EXPECT_EQ(RecordingAnalytics::Keys(h.analyticsClient.Calls()[0].properties),
                  (std::vector<std::string>{"langPref", "board", "grade", "email", "login_code"}));
        EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});
        // One HTTP answer was queued, for the user record; this title matches the entry seeded in
        // the preferences under kFeedKey.
        EXPECT_EQ(h.session.currentContentData.title, "cached");
    }
}

TEST(ApiUser, FailedOrUnreadableRefreshKeepsTheRecords) {
    // The first answer fails in transport and its own text is shown. The second arrives well, but
    // is a JSON array where a record is expected, so the user gets the general message.
    const std::pair<HttpResponse, const char*> cases[] = {
        {ScriptedHttpClient::Failure("Cannot resolve destination host"),
         "error Cannot resolve destination host"},
        {ScriptedHttpClient::Ok("[1,2]"), "error Something went wrong, please try again"},
    };
    for (const auto& [answer, shown] : cases) {
        SCOPED_TRACE(shown);
        ApiHarness h;
        h.prefs.SetString("CurrentUserData", ToJson(SampleUser()));
        int ran = 0;
        h.api().OnDataGetEvent = [&] { ++ran; };
        h.http.Enqueue(answer);
        h.api().GetAndUpdateUserData(kMobile, "+91");
        h.Run();
        EXPECT_EQ(h.session.currentUserData, SampleUser());
        EXPECT_EQ(h.Stored("CurrentUserData"), ToJson(SampleUser()));
        EXPECT_EQ(ran, 0);
        // Comparing the whole list also proves that no scene change, overlay or banner came with
        // the error.
        EXPECT_EQ(h.ui.events, std::vector<std::string>{shown});
        EXPECT_TRUE(h.log->Contains("error "));
    }
}

TEST(ApiUser, ProfileUpdateReplacesTheRecordAndConfirms) {
    struct Case {
        const char* message;
        bool progressSync;
    };
    // Avatar and Name lead to one request to the lrs address, Grade and Language to none. The
    // message text is what differs between the cases; the changed field is the avatar in all four.
    for (const auto& c : {Case{"Avatar", true}, Case{"Name", true}, Case{"Grade", false},
                          Case{"Language", false}}) {
        SCOPED_TRACE(c.message);
        ApiHarness h;
        MainUserData::Root updated = SampleUser();
        updated.avatar = "V";
        const std::string answer = ToJson(updated);
        h.http.OnPrefix("https://api.test/user", ScriptedHttpClient::Ok(answer));
        std::vector<std::string> homeSaw;
        h.api().OnProfileUpdated = [&](const std::string& message) {
            homeSaw.push_back(message + " " + h.session.currentUserData.avatar);
        };
        ProfileChange change;
        change.avatar = "V";
        change.message = c.message;
        h.api().UpdateUserProfile(change);
        h.Run();

        EXPECT_EQ(h.session.currentUserData, updated);
        EXPECT_EQ(h.Stored("CurrentUserData"), answer);
        // The new avatar "V" in this string shows that the session already held the updated record
        // when the callback ran; the old one was "III".
        EXPECT_EQ(homeSaw, std::vector<std::string>{std::string(c.message) + " V"});
        EXPECT_EQ(h.http.CountTo("https://api.test/lrs"), c.progressSync ? 1u : 0u);
        const std::vector<std::string> start{"overlay on", "overlay off"};
        // The overlay must open and close before anything else is reported. The banner is searched
        // for in the whole list, so its place among later events is left open.
        EXPECT_EQ(std::vector<std::string>(h.ui.events.begin(), h.ui.events.begin() + 2), start);
        EXPECT_NE(
            std::find(h.ui.events.begin(), h.ui.events.end(),
                      "banner " + std::string(c.message) + " updated successfully | 2s light"),
            h.ui.events.end());
    }
}

TEST(ApiUser, ProfileUpdateOfflineSendsNothingAndFailureShowsNothing) {
    ApiHarness h;
    ProfileChange change;
    change.first_name = "Asha M";
    change.message = "Name";
    // Set before the call, because the double copies the flag when the check is asked for.
    h.ui.connected = false;
    h.api().UpdateUserProfile(change);
    h.Run();
    EXPECT_TRUE(h.http.Requests().empty());
    EXPECT_EQ(h.ui.events,
              std::vector<std::string>{"banner Please check your internet connection | 3s dark"});

    h.ui.connected = true;
    h.ui.events.clear();
    h.http.Enqueue(ScriptedHttpClient::Status(500));
    h.api().UpdateUserProfile(change);
    h.Run();
    EXPECT_EQ(h.ui.events, (std::vector<std::string>{"overlay on", "overlay off"}));
    EXPECT_EQ(h.session.currentUserData, SampleUser());
    // Nothing was seeded under this key, so its absence proves that neither attempt wrote a
    // record.
    EXPECT_FALSE(h.prefs.HasKey("CurrentUserData"));
    EXPECT_TRUE(h.log->Contains("Exception: HTTP/1.1 500"));
}

TEST(ApiUser, RegistrationStoresTheAnsweredRecord) {
    ApiHarness h;
    std::vector<std::string> results;
    // Shared by both attempts, so the list also shows that the callback ran once for each and in
    // which order.
    auto done = [&](bool ok, const std::string& error) {
        results.push_back(ok ? "ok" : "failed " + error);
    };
    h.http.Enqueue(ScriptedHttpClient::Failure("Unknown Error"));
    h.api().RegisterUser({"CBSE", "en", "VI B", "Asha", "Rao", "a@example.org"}, done);
    h.Run();
    EXPECT_FALSE(h.prefs.HasKey("CurrentUserData"));

    MainUserData::Root registered = SampleUser();
    // An id other than the session's "u-42", so that finding "u-43" afterwards proves the record
    // was taken from the answer.
    registered.id = "u-43";
    h.http.Enqueue(ScriptedHttpClient::Ok(ToJson(registered)));
    h.api().RegisterUser({"CBSE", "en", "VI B", "Asha", "Rao", "a@example.org"}, done);
    h.Run();
    EXPECT_EQ(results, (std::vector<std::string>{"failed Unknown Error", "ok"}));
    EXPECT_EQ(h.session.currentUserData.id, "u-43");
    EXPECT_EQ(h.Stored("CurrentUserData"), ToJson(registered));
}
