/*
 * Tests two layers of analytics delivery. The client tests let an AnalyticsClient queue messages,
 * post them through a scripted HTTP client and keep or drop them according to the answer; the
 * wrapper tests put SegmentAnalytics on top of a recording client and look at the names and
 * properties it hands down. Time is virtual, so a test makes its calls, advances the clock and
 * only then reads the recorded requests. The objects under test share the fixture's clock and
 * network by reference, and one flag that the tests flip decides whether the fixture's network
 * answers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/analytics/AnalyticsClient.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedHttpClient.h"
#include "support/VirtualScheduler.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::RecordingAnalytics;
using test::ScriptedHttpClient;

constexpr const char* kWriteKey = "wk_0123456789abcdef0123456789abcd";  // 32 characters
// The client appends /identify, /track or /screen to this base, so it must not end in a slash.
constexpr const char* kUrl = "https://analytics.test/v1";
// Base64 of kWriteKey + ":", as HTTP Basic auth sends it.
constexpr const char* kBasic = "Basic d2tfMDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkOg==";

// Reads one top-level member of a request body. Text comes back without its quotes, objects come
// back as their raw JSON, and a member that is absent reads as an empty string, which the test of
// the empty category relies on.
std::string Field(const std::string& json, const char* key) {
    return RecordingAnalytics::Value(json, key);
}

// A folder of its own for each test, removed afterwards.
class TempDir {
  public:
    // The seed, a counter shared by the process and the object's address together form the name,
    // so folders of tests in one run, or in runs side by side, are unlikely to meet.
    TempDir() {
        static std::atomic<int> n{0};
        path_ =
            fs::temp_directory_path() /
            ("zr-analytics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(n++) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal there instead of throwing
        // filesystem_error; an exception leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

class AnalyticsClientTest : public ::testing::Test {
  protected:
    // Sets a fixed UTC time with 250 milliseconds, so that the fraction shows in timestamps, and
    // two network rules. The offline rule has to come first: the second one matches any request
    // and would otherwise hide it. The offline rule reads the flag through this, so flipping it
    // later in a test takes effect without new rules.
    AnalyticsClientTest() {
        clock.SetUtc(CivilTime{2024, 3, 7, 1, 5, 0, 250});
        // The network is down until a test brings it up.
        http.When([this](const HttpRequest&) { return !online; },
                  ScriptedHttpClient::Failure("Cannot resolve destination host"));
        http.When([](const HttpRequest&) { return true; }, ScriptedHttpClient::Ok("{}"));
        // Each answer takes 0.05 virtual seconds. Three messages sent one after the other need
        // about 0.15 seconds, well within the one second that the tests usually advance.
        http.SetDeliveryDelay(0.05);
    }
    // The secrets known to the log are static state, so they are cleared here to keep one test's
    // key from carrying over into the next. The body runs before the members are destroyed, while
    // the log capture still exists.
    ~AnalyticsClientTest() override { Log::ClearSecrets(); }

    // With an empty path the client works without a file; the restart and unreadable-store tests
    // pass a real one. Tests that need other limits change the returned copy before they build the
    // client.
    AnalyticsClientSettings Settings(std::string db = "") {
        AnalyticsClientSettings s;
        s.url = kUrl;
        s.writeKey = kWriteKey;
        s.databasePath = std::move(db);
        return s;
    }
    test::ScopedLogCapture log;
    // Declared before http, which takes its address: members are built in the order of declaration
    // and destroyed in reverse, so the clock outlives the HTTP client.
    test::VirtualScheduler clock;
    ScriptedHttpClient http{&clock};
    bool online = true;
};

// Makes one call of each kind and compares the three posts field by field. The order of the
// requests is part of the check, since identify has to come first for the later messages to carry
// its user.
TEST_F(AnalyticsClientTest, EachCallIsOnePostInTheServicesJsonForm) {
    AnalyticsClient client(Settings(), http, clock, clock);
    client.Identify("u-42", R"({"board":"CBSE","grade":"VI"})");
    client.Track("kriv_home_page_load", R"({"platform":"Desktop"})");
    client.Screen("kriv_home_page_load", "", R"({"platform":"Desktop"})");
    clock.Advance(1);

    ASSERT_EQ(http.Requests().size(), 3u);
    const auto& identify = http.Requests()[0];
    const auto& track = http.Requests()[1];
    const auto& screen = http.Requests()[2];
    EXPECT_EQ(identify.url, std::string(kUrl) + "/identify");
    EXPECT_EQ(track.url, std::string(kUrl) + "/track");
    EXPECT_EQ(screen.url, std::string(kUrl) + "/screen");
    for (const auto& r : http.Requests()) {
        EXPECT_EQ(r.method, "POST");
        // Compares the whole header list, so an added, missing or reordered header fails. The
        // double parentheses keep the commas of the braces from splitting the macro's arguments.
        EXPECT_EQ(r.headers, (decltype(r.headers){{"Content-Type", "application/json"},
                                                  {"Authorization", kBasic}}));
    }

    // Keys are compared as a sequence, so the order of the members in the body counts as well as
    // their presence.
    EXPECT_EQ(RecordingAnalytics::Keys(track.body),
              (std::vector<std::string>{"type", "userId", "anonymousId", "event", "properties",
                                        "timestamp", "messageId", "context"}));
    EXPECT_EQ(Field(identify.body, "userId"), "u-42");
    EXPECT_EQ(Field(identify.body, "traits"), R"({"board":"CBSE","grade":"VI"})");
    EXPECT_EQ(Field(track.body, "userId"), "u-42");  // the identified user from then on
    EXPECT_EQ(Field(track.body, "event"), "kriv_home_page_load");
    EXPECT_EQ(Field(track.body, "properties"), R"({"platform":"Desktop"})");
    EXPECT_EQ(Field(track.body, "timestamp"), "2024-03-07T01:05:00.250Z");
    EXPECT_EQ(Field(track.body, "context"),
              R"({"library":{"name":"zozurud-analytics","version":"1.0.0"}})");
    EXPECT_EQ(Field(screen.body, "name"), "kriv_home_page_load");
    EXPECT_EQ(Field(screen.body, "category"), "") << "an empty category is left out";

    // The pattern of a random UUID in lower case: the third group starts with 4 and the fourth
    // with 8, 9, a or b. The set below then shows that the three ids differ.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (const auto& r : http.Requests()) {
        const std::string id = Field(r.body, "messageId");
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u);
    // The anonymous id belongs to the client and stays the same from message to message, unlike
    // messageId.
    EXPECT_EQ(Field(track.body, "anonymousId"), Field(screen.body, "anonymousId"));
    EXPECT_EQ(client.Queued(), 0);
}

// Follows the head of the queue through an outage. While offline only the oldest message is
// attempted, with growing waits, and the others stay behind it; once the network is back, the
// three go out in the order they were tracked.
TEST_F(AnalyticsClientTest, RecordedOfflineDeliveredLaterInOrderOncePerMessage) {
    online = false;
    AnalyticsClient client(Settings(), http, clock, clock);
    for (const char* e : {"kriv_a", "kriv_b", "kriv_c"}) client.Track(e, "{}");
    clock.Advance(60);  // retries back off while offline
    EXPECT_EQ(client.Queued(), 3);
    // Marks where the requests of the outage end. Everything recorded from this index on was sent
    // after the network returned, which is how the deliveries are told apart from the failed
    // attempts.
    const size_t offlineAttempts = http.Requests().size();
    EXPECT_GE(offlineAttempts, 3u);
    EXPECT_LE(offlineAttempts, 8u) << "retries must back off, not hammer the network";
    for (const auto& r : http.Requests()) {
        EXPECT_EQ(Field(r.body, "event"), "kriv_a") << "nothing overtakes the oldest message";
    }
    const std::string firstId = Field(http.Requests()[0].body, "messageId");

    online = true;
    clock.Advance(300);  // the next retry, whatever the wait has grown to
    ASSERT_EQ(client.Queued(), 0);
    std::vector<std::string> delivered;
    for (size_t i = offlineAttempts; i < http.Requests().size(); ++i) {
        delivered.push_back(Field(http.Requests()[i].body, "event"));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"kriv_a", "kriv_b", "kriv_c"}));
    EXPECT_EQ(Field(http.Requests()[offlineAttempts].body, "messageId"), firstId)
        << "a retried message keeps its id, so the service can drop duplicates";
}

TEST_F(AnalyticsClientTest, StoredMessagesSurviveARestart) {
    TempDir dir;
    online = false;
    {
        // The inner scope destroys this client, and with it its hold on the file, before the
        // second one opens the same path. That is the restart.
        AnalyticsClient client(Settings(dir.File("analytics.db")), http, clock, clock);
        EXPECT_TRUE(client.Persistent());
        client.Identify("u-1", "{}");
        client.Track("kriv_a", R"({"n":1})");
        clock.Advance(1);
    }
    online = true;
    // Drops the failed attempts of the first client, so that index 0 is the first request of the
    // second one.
    http.ClearRequests();
    AnalyticsClient again(Settings(dir.File("analytics.db")), http, clock, clock);
    // Both the identify and the track are counted before any time passes, so they were read from
    // the file and not sent again by a caller.
    EXPECT_EQ(again.Queued(), 2);
    clock.Advance(10.5);  // the periodic delivery picks them up
    ASSERT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(http.Requests()[0].url, std::string(kUrl) + "/identify");
    EXPECT_EQ(Field(http.Requests()[1].body, "properties"), R"({"n":1})");
    // The user stays identified across the restart.
    again.Track("kriv_b", "{}");
    clock.Advance(1);
    // No Identify was called on this second client, so the user id can only have come from the
    // store.
    EXPECT_EQ(Field(http.Last().body, "userId"), "u-1");
}

// Five messages meet a limit of three. The fourth pushes out kriv_1 and the fifth pushes out
// kriv_2, one at a time, which is why the log speaks of 1 dropped and the last three remain.
TEST_F(AnalyticsClientTest, QueueKeepsTheNewestBeyondItsLimit) {
    online = false;
    auto settings = Settings();
    settings.maxQueued = 3;
    AnalyticsClient client(settings, http, clock, clock);
    for (const char* e : {"kriv_1", "kriv_2", "kriv_3", "kriv_4", "kriv_5"}) client.Track(e, "{}");
    EXPECT_EQ(client.Queued(), 3);
    EXPECT_TRUE(log->Contains("dropped 1 oldest")) << log->Text();

    online = true;
    // Leaves out the attempt already recorded while offline, which carried a message that has
    // since been dropped.
    const size_t before = http.Requests().size();
    client.Flush();
    clock.Advance(5);  // the attempt under way when the network came back ends first
    std::vector<std::string> delivered;
    for (size_t i = before; i < http.Requests().size(); ++i) {
        delivered.push_back(Field(http.Requests()[i].body, "event"));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"kriv_3", "kriv_4", "kriv_5"}));
}

// Uses a scripted server of its own, so the fixture's rules do not answer. The 400 removes
// kriv_bad for good, the 503 leaves kriv_good at the head of the queue, and the next answer
// accepts it: three requests, with kriv_good sent twice.
TEST_F(AnalyticsClientTest, RejectedMessageIsDroppedButServerTroubleIsRetried) {
    ScriptedHttpClient server(&clock);
    server.Enqueue(ScriptedHttpClient::Status(400, "bad"));
    server.Enqueue(ScriptedHttpClient::Status(503));
    server.Enqueue(ScriptedHttpClient::Ok("{}"));
    server.Enqueue(ScriptedHttpClient::Ok("{}"));
    AnalyticsClient client(Settings(), server, clock, clock);
    client.Track("kriv_bad", "{}");
    client.Track("kriv_good", "{}");
    clock.Advance(30);
    std::vector<std::string> sent;
    for (const auto& r : server.Requests()) sent.push_back(Field(r.body, "event"));
    EXPECT_EQ(sent, (std::vector<std::string>{"kriv_bad", "kriv_good", "kriv_good"}));
    EXPECT_EQ(client.Queued(), 0);
    EXPECT_TRUE(log->Contains("rejected")) << log->Text();
}

TEST_F(AnalyticsClientTest, WaitsForTheIntervalWhenTheBatchIsNotFull) {
    auto settings = Settings();
    // One message is far below the 20 that would start a delivery at once, so only the interval
    // can send it. Nothing has gone out at 9.9 seconds and one request has at 10.1, which places
    // the interval between the two.
    settings.flushAt = 20;
    AnalyticsClient client(settings, http, clock, clock);
    client.Track("kriv_a", "{}");
    clock.Advance(9.9);
    EXPECT_TRUE(http.Requests().empty());
    clock.Advance(0.2);
    EXPECT_EQ(http.Requests().size(), 1u);
}

TEST_F(AnalyticsClientTest, UnreadableStoreFallsBackToMemoryAndKeepsTheFile) {
    TempDir dir;
    const std::string path = dir.File("analytics.db");
    const std::string garbage(4096, 'x');
    // The temporary stream is destroyed at the end of this statement, so the bytes are on file
    // before the client tries to open it.
    std::ofstream(path, std::ios::binary) << garbage;
    {
        AnalyticsClient client(Settings(path), http, clock, clock);
        EXPECT_FALSE(client.Persistent());
        client.Track("kriv_a", "not json");  // properties that are no object go out as {}
        clock.Advance(1);
        ASSERT_EQ(http.Requests().size(), 1u);
        EXPECT_EQ(Field(http.Last().body, "properties"), "{}");
    }
    std::ifstream in(path, std::ios::binary);
    // Reads the file back whole after the client is gone and compares all 4096 bytes, so a
    // fallback that emptied, replaced or extended the file would fail here.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    EXPECT_TRUE(log->Contains("could not be opened")) << log->Text();
}

TEST_F(AnalyticsClientTest, WriteKeyNeverReachesTheLog) {
    // Failures whose texts echo what was sent, rejections, a full queue.
    ScriptedHttpClient server(&clock);
    // This rule and the next both match any request; the count of 3 uses this one up, so later
    // requests reach the rejection. Both put the key into the error text, in its encoded form here
    // and in plain form below, so that logging the text unmasked would show.
    server.When([](const HttpRequest&) { return true; },
                [](const HttpRequest& r) {
                    std::string echoed;
                    for (const auto& [k, v] : r.headers) echoed += k + ": " + v + "; ";
                    return ScriptedHttpClient::Failure("proxy refused " + echoed);
                },
                3);
    server.When([](const HttpRequest&) { return true; },
                [](const HttpRequest& r) {
                    auto answer = ScriptedHttpClient::Status(400, "");
                    answer.error += " for key " + std::string(kWriteKey) + " " + r.url;
                    return answer;
                });
    auto settings = Settings();
    settings.maxQueued = 2;
    AnalyticsClient client(settings, server, clock, clock);
    for (int i = 0; i < 4; ++i) client.Track("kriv_x", "{}");
    clock.Advance(120);
    // Guards against an empty pass: a client that logged nothing would also never show the key.
    ASSERT_GT(log->Lines().size(), 3u);
    EXPECT_FALSE(log->Contains(kWriteKey)) << log->Text();
    // Skips the six characters of "Basic " and looks for the encoded part alone, because a search
    // for the plain key would not find it in Base64.
    EXPECT_FALSE(log->Contains(std::string(kBasic).substr(6))) << log->Text();
}

// ---- the wrapper ------------------------------------------------------------

class AnalyticsWrapperTest : public ::testing::Test {
  protected:
    // Gives each session field a value of its own, so a property filled from the wrong field shows
    // up in the comparison.
    AnalyticsWrapperTest() {
        clock.SetUtc(CivilTime{2024, 3, 7, 1, 5, 0});
        session.currentUserData.id = "u-7";
        session.currentUserData.user_mobile = "9876543210";
        session.subjectID = "s1";
        session.currentSubjectName = "Science";
        session.currentSubjectSlug = "science";
        session.currentChapterID = "c1";
        session.currentChapterName = "Light";
        session.currentChapterSlug = "light";
        session.currentTopicID = "t1";
        session.currentTopicName = "Shadows";
        session.currentTopicSlug = "shadows";
    }

    test::ScopedLogCapture log;
    test::VirtualScheduler clock;
    GameManagerForGame session;
    RecordingAnalytics client;
    // Declared last because it is built from the client, session and clock above, which must exist
    // before it and outlive it.
    SegmentAnalytics analytics{client, session, clock};
};

TEST_F(AnalyticsWrapperTest, SharedPropertiesComeInTheirFixedOrder) {
    // The order of the calls decides the order of the properties: the chapter block brings
    // platform and timestamp with it, the island block takes its values from the session's topic,
    // and the user block puts the mobile number under login_code.
    JsonObject p = analytics.ChapterProperties();
    p.Append(analytics.IslandProperties());
    p.Add("slide_id", "sl-1");
    p.Append(analytics.User());
    analytics.TrackEvent("kriv_concept_question_answer_cta", p);

    ASSERT_EQ(client.Calls().size(), 1u);
    const auto& call = client.Calls()[0];
    EXPECT_EQ(call.kind, "track");
    EXPECT_EQ(RecordingAnalytics::Members(call.properties),
              (std::vector<std::pair<std::string, std::string>>{
                  {"platform", "\"Desktop\""},
                  {"timestamp", "\"07-03-2024 01:05:00\""},
                  {"subject_id", "\"s1\""},
                  {"subject_name", "\"Science\""},
                  {"chapter_name", "\"Light\""},
                  {"chapter_id", "\"c1\""},
                  {"chapter_slug", "\"light\""},
                  {"subject_slug", "\"science\""},
                  {"island_name", "\"Shadows\""},
                  {"island_slug", "\"shadows\""},
                  {"island_id", "\"t1\""},
                  {"slide_id", "\"sl-1\""},
                  {"login_code", "\"9876543210\""},
                  {"user_id", "\"u-7\""},
              }));
    EXPECT_TRUE(log->Contains("came here"));

    EXPECT_EQ(RecordingAnalytics::Keys(analytics.CommonWithUser().ToJson()),
              (std::vector<std::string>{"platform", "timestamp", "login_code", "user_id"}));
}

TEST_F(AnalyticsWrapperTest, ScreenViewsHaveAnEmptyCategoryAndIdentifyPassesTraits) {
    analytics.TrackScreen("kriv_home_page_load", analytics.Common());
    JsonObject traits;
    traits.Add("langPref", "en").Add("user_id", "u-7");
    analytics.IdentifyUser("u-7", traits);
    ASSERT_EQ(client.Calls().size(), 2u);
    EXPECT_EQ(client.Calls()[0].kind, "screen");
    EXPECT_EQ(client.Calls()[0].category, "");
    EXPECT_EQ(
        client.Calls()[1],
        (RecordingAnalytics::Call{"identify", "u-7", "", R"({"langPref":"en","user_id":"u-7"})"}));
}

// Pins the catalogue by its counts and then shows that it acts as a filter. Adding, removing or
// reclassifying an event means changing the numbers here too.
TEST_F(AnalyticsWrapperTest, OnlyCataloguedNamesAreSent) {
    const auto& names = SegmentAnalytics::Catalogue();
    EXPECT_EQ(names.size(), 130u);
    std::set<std::string_view> unique;
    int screens = 0, alreadyPlayed = 0;
    for (const auto& n : names) {
        unique.insert(n.name);
        screens += n.isScreenView;
        // A search that may only start at position 0 is a test for the prefix. A replay name also
        // contains "kriv_", but further in, so it does not count as prefixed.
        const bool prefixed = n.name.rfind("kriv_", 0) == 0;
        const bool replay = n.name.rfind("already_played_kriv_", 0) == 0;
        alreadyPlayed += replay;
        EXPECT_TRUE(prefixed || replay) << n.name;
    }
    EXPECT_EQ(unique.size(), 130u);
    EXPECT_EQ(screens, 21);
    EXPECT_EQ(alreadyPlayed, 4);

    // One name is a letter short of a catalogued one and the other lacks the prefix. Neither
    // reaches the client, and each leaves one error in the log.
    analytics.TrackEvent("kriv_home_page_lod", analytics.Common());
    analytics.TrackScreen("home", analytics.Common());
    EXPECT_TRUE(client.Calls().empty());
    EXPECT_EQ(log->Count(LogLevel::Error), 2u) << log->Text();
}

}  // namespace
}  // namespace zr
