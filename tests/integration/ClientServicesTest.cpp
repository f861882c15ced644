// The client services as the application wires them (Qt network adapter,
// internet check, API client, analytics client, SQLite preferences) against
// the reference backend, over HTTPS, on real time.

#include <gtest/gtest.h>
#include <signal.h>
#include <simdjson.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "ClientRun.h"
#include "DevserverFixture.h"
#include "DevserverProcess.h"
#include "SignIn.h"
#include "core/Config.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "data/analytics/AnalyticsClient.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "signin/SplashScreen.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLogSink.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ClientRun;
using test::DevserverProcess;
using test::RecordingUi;
using test::RunUntil;

// It also names this student's quiz queue in the preferences.
constexpr const char* kLoginCode = "GVS2024READY01";  // the ready-made student
constexpr const char* kChapter = "fractions-basics";

// Models one device and one server that can be stopped, restarted and reopened apart from each
// other. What must survive lies in files under `dir_`: the server's data, the preferences and the
// analytics queue. The log is captured throughout, and every test ends with a search of it for
// secrets.
class ClientServices : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zr-integration-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        StartServer();
        ASSERT_TRUE(server_->Ready());
        prefs_ = std::make_unique<SqlitePreferences>((dir_ / "prefs.db").string());
        ASSERT_TRUE(prefs_->IsOpen());
        OpenClient();
    }

    void TearDown() override {
        // The client refers to the preferences, so it goes first. The log is searched after client
        // and server have ended, so that lines written while closing are covered too.
        client_.reset();
        prefs_.reset();
        server_.reset();
        for (const std::string& secret : secrets_) {
            EXPECT_FALSE(log_->Contains(secret)) << "a secret in the log:\n" << log_->Text();
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void StartServer() {
        // The old server must be gone before a new one opens the same data folder; plain
        // assignment would start the new one first. The folder itself is kept, which is what lets
        // a restart find the earlier statements.
        server_.reset();
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<DevserverProcess>((dir_ / "server").string());
        const Config& c = server_->config();
        // Basic authorization encodes the key with a colon and no password, for example "abc:" as
        // "YWJjOg==". A search for the bare key would miss that form in the log, so both are
        // looked for.
        const std::string basic =
            QByteArray::fromStdString(c.analytics_write_key + ":").toBase64().toStdString();
        secrets_ = {c.request_signing_secret, c.otp_hash_key, c.analytics_write_key, basic};
    }

    // The application closed and opened again, with the server's current settings.
    void OpenClient() {
        // Resetting first keeps two clients from sharing the preferences and the analytics
        // database while the new one is built. The session object is not cleared, so a test that
        // needs a signed-out start empties it itself.
        client_.reset();
        client_ = std::make_unique<ClientRun>(server_->config(), *prefs_, session_,
                                              (dir_ / "analytics.db").string());
    }

    bool ReachedScene(SceneName scene) {
        return RunUntil([&] {
            // The whole record of this client is searched, so an earlier visit counts as well. A
            // test that waits for a second visit has to clear the list first.
            for (SceneName s : client_->ui.scenes) {
                if (s == scene) return true;
            }
            return false;
        });
    }

    // Signs the ready-made student in; the home screen opens on the downloaded feed.
    void SignIn() {
        ASSERT_TRUE(test::StartSignIn(client_->api, *server_, kLoginCode));
        ASSERT_TRUE(ReachedScene(SceneName::SubjectChapterScreen))
            << "events: " << ::testing::PrintToString(client_->ui.events) << "\n"
            << log_->Text();
        ASSERT_FALSE(session_.currentUserData.id.empty());
    }

    MainSavedData::Root Round(const std::string& topic, int learningCurrency,
                              const std::string& when) {
        // Needs a signed-in student, whose id and mobile number go into the statement. `when`
        // tells two rounds of the same topic apart.
        auto s = test::IslandStatement(session_.currentUserData.id, topic, learningCurrency, when);
        s.actor.mobile_number = session_.currentUserData.user_mobile;
        return s;
    }

    QuizSaveData::Root Quiz() {
        QuizSaveData::Root quiz;
        const auto& u = session_.currentUserData;
        quiz.actor = {u.id, u.first_name, u.user_mobile, "student"};
        quiz.verb = "COMPLETED";
        // The id and type are set both inside the learning object and beside it, with equal
        // values. The four mapped children match the four question times, and three of the answers
        // are correct.
        quiz.learn_object.id = quiz.learn_object_id = "quiz-vi-maths-fractions";
        quiz.learn_object.type = quiz.learn_object_type = "ASSESSEMENT_QUIZ";
        quiz.learn_object.mappedChildObjectIds = {"a", "b", "c", "d"};
        quiz.learn_object.title = "Fractions and Decimals";
        quiz.result.correct_responses = 3;
        quiz.result.time_per_question = {1000, 2000, 3000, 4000};
        quiz.result.completion = true;
        return quiz;
    }

    // Plays a round: the statement is stored on the device and sent, as the
    // island screen does; returns once the send has been answered.
    void Play(const MainSavedData::Root& s) {
        const std::string key = APIHandler::StatementKey(s);
        // The round is stored before it is sent, so it is not lost if the send fails.
        prefs_->SetString(key, ToJson(s));
        client_->api.SaveDataToServer(s);
        // The marker goes away when the attempt is over, whether or not it succeeded, so this
        // works with the server stopped too. Success shows in the stored statement's sent flag
        // instead.
        ASSERT_TRUE(RunUntil([&] { return !prefs_->HasKey(APIHandler::SendingMarkerKey(key)); }))
            << log_->Text();
    }

    // The statements the server keeps for the signed-in student, as received.
    std::vector<std::string> ServerStatements() {
        // Asks through a separate test connection, so the result does not rely on the client under
        // test. The student is taken from the current session, which must be signed in.
        auto http = server_->Client();
        auto r = http->Get(
            server_->Signed("/_test/statements?user_id=" + session_.currentUserData.id).c_str());
        EXPECT_TRUE(r && r->status == 200);
        std::vector<std::string> out;
        if (!r || r->status != 200) return out;
        simdjson::dom::parser parser;
        simdjson::dom::array rows;
        EXPECT_EQ(parser.parse(r->body)["statements"].get_array().get(rows), simdjson::SUCCESS);
        // The parsed rows point into the parser's memory, which ends with this function, so each
        // statement is copied out as text.
        for (simdjson::dom::element row : rows) out.push_back(simdjson::minify(row["statement"]));
        return out;
    }

    // How many of `stored` are `s` (the sent-flag aside, which the queue flips).
    template <class Statement>
    static size_t CountOf(const std::vector<std::string>& stored, const Statement& s) {
        size_t n = 0;
        for (const std::string& text : stored) {
            // Text that cannot be read as this kind of statement yields nothing and counts as 0,
            // so rounds and quizzes may be mixed in one list.
            auto x = FromJson<Statement>(text);
            // For types that have the flag, it is set to the expected value before comparing, so a
            // difference in it alone does not hide a match. Types without the field skip this at
            // compile time.
            if constexpr (requires { x->isSavedToserver; }) {
                if (x) x->isSavedToserver = s.isSavedToserver;
            }
            n += x && *x == s;
        }
        return n;
    }

    // The analytics messages the server received for `query` ("event=..." etc.).
    size_t ReceivedAnalytics(const std::string& query) {
        auto http = server_->Client();
        const std::string basic =
            QByteArray::fromStdString(server_->config().analytics_write_key + ":")
                .toBase64()
                .toStdString();
        auto r = http->Get(("/analytics/v1/_received?" + query).c_str(),
                           {{"Authorization", "Basic " + basic}});
        // A failed request gives 0 without failing the test, because callers poll this until the
        // messages arrive.
        if (!r || r->status != 200) return 0;
        simdjson::dom::parser parser;
        simdjson::dom::array received;
        if (parser.parse(r->body)["received"].get_array().get(received) != simdjson::SUCCESS) {
            return 0;
        }
        return received.size();
    }

    // Declared first, so capturing starts before the other members exist and ends after they are
    // destroyed.
    test::ScopedLogCapture log_;
    fs::path dir_;
    std::unique_ptr<DevserverProcess> server_;
    std::vector<std::string> secrets_;
    std::unique_ptr<SqlitePreferences> prefs_;
    GameManagerForGame session_;
    std::unique_ptr<ClientRun> client_;
};

TEST_F(ClientServices, DownloadsFeedAndChapterSendsARoundAndSyncsItToAnotherDevice) {
    SignIn();
    ASSERT_FALSE(session_.currentContentData.content.subjects.empty());
    // The feed has to be stored on the device as well as held in the session.
    EXPECT_TRUE(prefs_->HasKey(APIHandler::ContentKey(session_.currentUserData)));

    client_->api.WholeChapterDownloadForSyllabus(kChapter);
    ASSERT_TRUE(ReachedScene(SceneName::IslandScreen)) << log_->Text();
    EXPECT_EQ(session_.currentChapterData.slug, kChapter);
    EXPECT_TRUE(prefs_->HasKey(APIHandler::ChapterKey(kChapter, "en")));

    const auto round = Round("what-is-a-fraction", 77, "01-02-2024 10:00:00");
    Play(round);
    auto stored = prefs_->GetString(APIHandler::StatementKey(round));
    ASSERT_TRUE(stored);
    // A delivered round stays on the device with its sent flag set; it is not removed.
    EXPECT_TRUE(FromJson<MainSavedData::Root>(*stored)->isSavedToserver) << *stored;
    EXPECT_EQ(CountOf(ServerStatements(), round), 1u);

    // A second device of the same student gets the round from the history.
    client_.reset();
    // The new database stands for the second device. The client was closed beforehand because it
    // still referred to the old preferences, which this assignment destroys.
    prefs_ = std::make_unique<SqlitePreferences>((dir_ / "second-device.db").string());
    session_.currentUserData = {};
    session_.currentContentData = {};
    OpenClient();
    SignIn();
    // This database started empty and no round was played on it, so an entry under the round's key
    // can come just from the history downloaded at sign-in.
    stored = prefs_->GetString(APIHandler::StatementKey(round));
    ASSERT_TRUE(stored) << log_->Text();
    auto synced = FromJson<MainSavedData::Root>(*stored);
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->result.score.learning_currency, 77);
    EXPECT_EQ(synced->learn_object.slug, "what-is-a-fraction");
}

TEST_F(ClientServices, RoundsPlayedWhileTheServerIsDownArriveExactlyOnceAfterItReturns) {
    SignIn();
    const auto online = Round("what-is-a-fraction", 60, "01-02-2024 10:00:00");
    Play(online);
    // If the message from sign-in were still waiting, the later check for exactly one queued event
    // would count it as well.
    ASSERT_TRUE(RunUntil([&] { return client_->analyticsClient.Queued() == 0; }));  // identify

    ASSERT_EQ(server_->Stop(SIGTERM), 0);
    const auto offline = Round("comparing-fractions", 80, "01-02-2024 10:10:00");
    // Same topic as `online` but a later time: it takes the same place on the device, while the
    // server has to keep both rounds.
    const auto replayed = Round("what-is-a-fraction", 90, "01-02-2024 10:20:00");
    for (const auto& s : {offline, replayed}) {
        // With the server stopped, the attempt ends in failure and Play still returns; the flag
        // checked next must then be unset.
        Play(s);
        auto kept = FromJson<MainSavedData::Root>(
            prefs_->GetString(APIHandler::StatementKey(s)).value_or(""));
        ASSERT_TRUE(kept);
        EXPECT_FALSE(kept->isSavedToserver) << "queued for a later flush";
    }
    const auto quiz = Quiz();
    client_->api.WriteQuizDataToServer(quiz);
    const std::string quizQueue = APIHandler::QuizStatementQueueKey(kLoginCode);
    // The condition stays false, so this is a fixed wait. It keeps the event loop turning, which a
    // plain sleep would not, and the client's network answers and timers need that.
    RunUntil([] { return false; }, 0.3);  // the internet check answers
    EXPECT_TRUE(prefs_->HasKey(quizQueue));
    client_->analytics.TrackEvent("kriv_get_started_cta", client_->analytics.CommonWithUser());
    RunUntil([] { return false; }, 0.5);  // a failed delivery and a retry
    // The event must stay queued through the failed delivery, neither dropped nor doubled.
    EXPECT_EQ(client_->analyticsClient.Queued(), 1);

    // Same data folder: same keys and statements; the port may be another.
    StartServer();
    ASSERT_TRUE(server_->Ready());
    // The client takes its addresses when it is built, so it has to be reopened after the server
    // has started, perhaps on another port.
    OpenClient();
    // Opening the map flushes, and opening it again must not send anything twice.
    for (int open = 0; open < 2; ++open) {
        client_->api.SavePendingDataToServer();
        ASSERT_TRUE(RunUntil([&] {
            for (const auto& s : {offline, replayed}) {
                const std::string key = APIHandler::StatementKey(s);
                if (prefs_->HasKey(APIHandler::SendingMarkerKey(key))) return false;
            }
            return !prefs_->HasKey(quizQueue);
        })) << log_->Text();
    }
    const auto onServer = ServerStatements();
    // Four are expected: `online`, `offline`, `replayed` and the quiz. The total rules out extra
    // statements that the single counts below would not match.
    EXPECT_EQ(onServer.size(), 4u);
    for (const auto& s : {online, offline, replayed}) {
        EXPECT_EQ(CountOf(onServer, s), 1u) << ToJson(s);
    }
    EXPECT_EQ(CountOf(onServer, quiz), 1u);
    // `replayed` replaced `online` on the device; both are flagged as sent.
    for (const auto& s : {offline, replayed}) {
        auto kept = FromJson<MainSavedData::Root>(
            prefs_->GetString(APIHandler::StatementKey(s)).value_or(""));
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->isSavedToserver);
    }

    // The analytics recorded offline were kept on the device and are delivered
    // now, still for the signed-in student.
    const std::string onlyOurs =
        "userId=" + session_.currentUserData.id + "&event=kriv_get_started_cta";
    // Delivery runs in the background, so the count is polled. It is read again once the queue is
    // empty, which catches a second copy that arrives after the first.
    EXPECT_TRUE(RunUntil([&] { return ReceivedAnalytics(onlyOurs) == 1; })) << log_->Text();
    EXPECT_TRUE(RunUntil([&] { return client_->analyticsClient.Queued() == 0; }));
    EXPECT_EQ(ReceivedAnalytics(onlyOurs), 1u);
}

TEST_F(ClientServices, ARoundWhoseAnswerWasLostIsSentAgainAtTheNextStartAndKeptOnce) {
    SignIn();
    const auto round = Round("what-is-a-fraction", 70, "01-02-2024 11:00:00");
    const std::string key = APIHandler::StatementKey(round);
    prefs_->SetString(key, ToJson(round));
    // The server has it, but the application closes before the answer is read.
    auto http = server_->Client();
    const std::string target = server_->Signed("/insert-records");
    // The round goes to the server directly, with the headers built from the same target, body and
    // user token that are posted. This plays the part of a send that arrived although the client
    // does not know it.
    auto r = http->Post(target,
                        server_->Extension("POST", target, ToJson(round),
                                           session_.currentUserData.user_token),
                        ToJson(round), "application/json");
    ASSERT_TRUE(r && r->status == 200);
    // The client is destroyed before the event loop runs again, so no answer is handled and the
    // sending marker stays behind.
    client_->api.SaveDataToServer(round);
    client_.reset();
    ASSERT_TRUE(prefs_->HasKey(APIHandler::SendingMarkerKey(key)));

    OpenClient();
    client_->api.SavePendingDataToServer();
    // The marker left by the closed run must lead to another send, and its removal shows that this
    // one was answered.
    ASSERT_TRUE(RunUntil([&] { return !prefs_->HasKey(APIHandler::SendingMarkerKey(key)); }))
        << log_->Text();
    const auto onServer = ServerStatements();
    // The server has now been given the same round twice and must hold a single copy, which is
    // what makes sending again after a lost answer harmless.
    EXPECT_EQ(onServer.size(), 1u);
    EXPECT_EQ(CountOf(onServer, round), 1u);
}

TEST_F(ClientServices, AnUpdateKeepsAQueuedRoundWhichReachesTheServerAtTheNextSignIn) {
    SignIn();
    const auto round = Round("what-is-a-fraction", 65, "01-02-2024 12:00:00");
    client_->api.SaveDataToLocalServer(round);  // played offline: queued
    // The stored version 0.0 is below the 1.0 handed to the splash screen, so the start counts as
    // an update.
    prefs_->SetFloat(SplashScreen::kAppVersionKey, 0.0f);

    // The next start is of a newer build: the wipe signs the student out.
    session_.currentUserData = {};
    session_.currentContentData = {};
    test::RecordingAudio audio;
    // The splash screen gets the client's own login object and services, so both work on the same
    // session and preferences.
    SplashScreen splash(session_, *prefs_, client_->scheduler, audio, client_->ui,
                        client_->analytics, client_->api.silentlyLogin(), 1.0f);
    splash.SceneSwitchAccordingData();
    // No event loop runs in between, so the change of scene has to happen within the call itself.
    ASSERT_EQ(client_->ui.scenes.back(), SceneName::RegistrationScreen);
    EXPECT_FALSE(prefs_->HasKey(SilentlyLogin::kCurrentUserDataKey));
    // The wipe removes the stored user but has to spare unsent statements, or the round would be
    // lost with the update.
    EXPECT_TRUE(prefs_->HasKey(APIHandler::StatementKey(round)));
    EXPECT_TRUE(ServerStatements().empty());

    // The home scene of the first sign-in is still on record and would end the wait in SignIn
    // before the second one is done.
    client_->ui.scenes.clear();
    SignIn();
    // The queued round is sent in the background after sign-in, so the server is asked repeatedly
    // until it has exactly one copy.
    EXPECT_TRUE(RunUntil([&] { return CountOf(ServerStatements(), round) == 1; })) << log_->Text();
}

TEST_F(ClientServices, AServerWhoseCertificateIsNotTrustedIsRefused) {
    const Config& c = server_->config();
    struct Case {
        const char* what;
        std::string caFile;
        bool ok;
    };
    // The same address is requested twice and just the trusted authority differs, so the first
    // case shows that the refusal in the second is due to the certificate.
    const Case cases[] = {
        {"the server's authority trusted", c.tls_ca_file, true},
        {"system authorities only", "", false},
    };
    for (const auto& tc : cases) {
        QtHttpClient http({tc.caFile, 3000});
        std::optional<HttpResponse> answer;
        http.Send({"GET", c.api_base_url + "/generate_204", {}, ""},
                  [&](HttpResponse r) { answer = std::move(r); });
        // The wait of ten seconds is longer than the adapter's limit of 3000 ms, so even a request
        // that times out reports back in time.
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); })) << tc.what;
        EXPECT_EQ(answer->ok, tc.ok) << tc.what << ": " << answer->error;
        // A refused handshake ends before any HTTP is exchanged, so there is no status and the
        // value is 0; the trusted case gets the 204 of this address.
        EXPECT_EQ(answer->status, tc.ok ? 204 : 0) << tc.what;
        EXPECT_EQ(answer->error.empty(), tc.ok) << tc.what;
    }

    // The API client on such an adapter reports the failure and stores nothing.
    client_.reset();  // one API client at a time
    Config untrustedConfig = c;
    untrustedConfig.tls_ca_file.clear();
    client_ = std::make_unique<ClientRun>(untrustedConfig, *prefs_, session_, "");
    client_->api.GetAndUpdateUserData(kLoginCode, "+91");
    // The first event of whatever kind ends the wait. It must be the error, so a scene change or
    // message shown ahead of it fails the test.
    ASSERT_TRUE(RunUntil([&] { return !client_->ui.events.empty(); }));
    EXPECT_TRUE(client_->ui.events.front().starts_with("error ")) << client_->ui.events.front();
    // The failed request must leave no user behind, neither in the session nor in the preferences,
    // where the next start would find it.
    EXPECT_TRUE(session_.currentUserData.id.empty());
    EXPECT_FALSE(prefs_->HasKey(SilentlyLogin::kCurrentUserDataKey));
}

}  // namespace
}  // namespace zr
