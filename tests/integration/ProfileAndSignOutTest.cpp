// The profile panel and sign-out as the application wires them (Qt network
// adapter, internet check, API client, SQLite preferences) against the
// reference backend, over HTTPS, on real time.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "DevserverProcess.h"
#include "SignIn.h"
#include "core/Config.h"
#include "core/DialogsConfirmation.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "data/analytics/AnalyticsClient.h"
#include "home/ProfileScreen.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLinkOpener.h"
#include "support/RecordingLogSink.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::DevserverProcess;
using test::RecordingUi;

constexpr const char* kLoginCode = "GVS2024READY01";  // Zoya Khan, Sunrise Board, VI
constexpr const char* kSecondStudent = "9000000001";  // Aarav Sharma

// The condition is tested before the clock, so one that already holds returns true without running
// an event. The limit is looked at only between rounds of events, so a slow callback can overrun
// it; the default of 8 gives 8000 ms.
bool RunUntil(const std::function<bool()>& done, double seconds = 8) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One run of the application: the real adapters, the profile panel and the
// confirmation dialog, whose sign-out is start-up's.
struct ProfileRun : IAppLifecycle {
    // The store is kept as a reference, so it must outlive the run. The dialog receives *this
    // while the run is still being built, which works because the IAppLifecycle base is complete
    // before the members start. OnProfileUpdated is set last, when the profile it captures through
    // this exists.
    ProfileRun(const Config& config, IPreferences& store, GameManagerForGame& session,
               const std::string& analyticsDatabase)
        : prefs(store),
          http({config.tls_ca_file, 3000}),
          probe(config.connectivity_probe_url, 1000),
          internet(http, probe, scheduler, config.reachability_url, 2),
          analyticsClient({config.analytics_url, config.analytics_write_key, analyticsDatabase, 1,
                           1, 1000, 0.2, 0.5},
                          http, scheduler, scheduler),
          analytics(analyticsClient, session, scheduler),
          api(ApiSettings::From(config), session,
              {http, store, scheduler, ui, ui, ui, internet, analytics}),
          sounds(audio, store, session),
          support({config.support_phone, config.support_email, config.store_page_url,
                   config.package_id},
                  analytics, ui, scheduler, links),
          dialog(scheduler, ui, analytics, sounds, support, *this),
          profile({session, api, analytics, sounds, audio, store, http, ui, ui, dialog, support,
                   scheduler},
                  {}) {
        // As the home screen does after an update.
        api.OnProfileUpdated = [this](const std::string& message) {
            profile.HandleProfileScreen();
            // The match is exact. A message of "Grade" refreshes the panel and then calls
            // CommonDownloadContentData("Grade"); a message outside these three only refreshes the
            // panel.
            if (message == "Board" || message == "Grade" || message == "Language")
                profile.CommonDownloadContentData(message);
        };
    }
    // As the application shell does it.
    void SignOut() override {
        // The revocation is asked for first, while the token is still in place; the sign-out on
        // the next line removes it from the preferences.
        api.RevokeUserToken();
        SilentlyLogin::SignOut(prefs, ui);
    }
    void QuitApplication() override {}

    // Members are built in this order, whatever the order of the initializer list, and destroyed
    // in reverse. Each must stay below the ones it is given: internet takes http, scheduler and
    // probe, ui takes scheduler through its own initializer, dialog takes sounds and support, and
    // profile, which takes nearly all of them, comes last.
    IPreferences& prefs;
    QtHttpClient http;
    QtScheduler scheduler;
    QtConnectivityProbe probe;
    InternetCheck internet;
    RecordingUi ui{scheduler};
    AnalyticsClient analyticsClient;
    SegmentAnalytics analytics;
    APIHandler api;
    test::RecordingAudio audio;
    SoundPrefs sounds;
    test::RecordingLinkOpener links;
    SupportActions support;
    ConfirmationDialog dialog;
    ProfileScreen profile;
};

// Gives each test its own temporary folder, server process, preferences database and session.
// Tests restart either side by calling StartServer or OpenClient again, while prefs_ and the
// folder stay, so whatever survives a restart was stored in one of them or on the server.
class ProfileAndSignOut : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. If it
        // fails, the assertion ends SetUp and the test body is skipped, but TearDown still runs.
        std::string pattern = (fs::temp_directory_path() / "zr-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        StartServer();
        ASSERT_TRUE(server_->Ready());
        prefs_ = std::make_unique<SqlitePreferences>((dir_ / "prefs.db").string());
        ASSERT_TRUE(prefs_->IsOpen());
        OpenClient();
    }
    void TearDown() override {
        // The run refers to the preferences, so it goes before them. The folder is removed last,
        // when the client, the database and the server are gone; the error code keeps a failed
        // removal from throwing out of TearDown.
        run_.reset();
        prefs_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void StartServer() {
        // The old process ends before the new one is started on the same directory, so two never
        // share it. The directory is kept, which lets a restarted server still know earlier
        // changes. A run built earlier holds the old server's settings, so OpenClient must follow
        // a restart.
        server_.reset();
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<DevserverProcess>((dir_ / "server").string());
    }
    // The application closed and opened again on the same data folder.
    void OpenClient() {
        // The old run is dropped first for two reasons: it was built on the session replaced on
        // the next line, and assigning straight to run_ would build the new run while the old one
        // still had analytics.db. The new session starts empty.
        run_.reset();
        session_ = std::make_unique<GameManagerForGame>();
        run_ = std::make_unique<ProfileRun>(server_->config(), *prefs_, *session_,
                                            (dir_ / "analytics.db").string());
    }
    size_t Scenes(SceneName scene) const {
        size_t n = 0;
        // Each comparison adds 0 or 1. The list belongs to the run's ui, so the count starts from
        // zero again after OpenClient.
        for (SceneName s : run_->ui.scenes) n += s == scene;
        return n;
    }
    void SignIn(const char* login) {
        // The count is taken before the request and the wait is for one more, so signing in works
        // even when the home scene has been shown before in this run. A failed assertion leaves
        // only this helper, not the calling test.
        const size_t before = Scenes(SceneName::SubjectChapterScreen);
        ASSERT_TRUE(test::StartSignIn(run_->api, *server_, login));
        ASSERT_TRUE(RunUntil([&] { return Scenes(SceneName::SubjectChapterScreen) > before; }))
            << ::testing::PrintToString(run_->ui.events) << "\n" << log_->Text();
    }
    // Refers into the current session. OpenClient replaces that object, so call this again after
    // it and do not keep the reference.
    MainUserData::Root& User() { return session_->currentUserData; }

    // Declared first and so destroyed last, the log capture spans the life of the members below
    // it.
    test::ScopedLogCapture log_;
    fs::path dir_;
    std::unique_ptr<DevserverProcess> server_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<GameManagerForGame> session_;
    std::unique_ptr<ProfileRun> run_;
};

// Makes each change through the panel, waits for the session's record to show it, then restarts
// both sides and looks for the values in two places, the device and the server. The wait for three
// home scenes counts the sign-in, the name and the email: 1 + 1 + 1 = 3.
TEST_F(ProfileAndSignOut, NameEmailAndGradeArriveAtTheBackendAndSurviveARestart) {
    SignIn(kLoginCode);
    ASSERT_EQ(User().grade_name, "VI");
    // This reference points into run_ and is dead once OpenClient runs below, so the panel is not
    // used after the restart.
    auto& profile = run_->profile;
    profile.HandleProfileScreen();

    profile.EditInfoForProfileScreen(0);
    profile.SetFirstName("Zoyaa");
    profile.SetLastName("Khanum");
    profile.SaveEditedInfo();
    // The panel's text is checked next without a wait of its own, so the record and the panel have
    // to change within the same round of events.
    ASSERT_TRUE(RunUntil([&] { return User().first_name == "Zoyaa"; })) << log_->Text();
    EXPECT_EQ(profile.view().nameText, "Zoyaa Khanum");

    profile.EditInfoForProfileScreen(1);
    profile.SetEmail("zoya.parent@example.org");
    profile.SaveEditedInfo();
    ASSERT_TRUE(RunUntil([&] { return User().user_email == "zoya.parent@example.org"; }))
        << log_->Text();
    // Each update but a syllabus change ends with the history and the home screen again.
    ASSERT_TRUE(RunUntil([&] { return Scenes(SceneName::SubjectChapterScreen) == 3; }));

    // Class 5 of the same board: the primary feed is downloaded, then the history.
    const size_t homes = Scenes(SceneName::SubjectChapterScreen);
    // The swipe goes between the call with false and the call with true. Checking the selected
    // grade before confirming makes a wrong swipe fail there, not later as a timeout.
    profile.ProfileGradeHandler(false);
    profile.magicCircle().CircularSwipeLeft();
    ASSERT_EQ(profile.magicCircle().SelectedGradeName(), "5");
    profile.ProfileGradeHandler(true);
    // There are two waits because the grade changes before the content is in place. With homes at
    // 3, the second wait needs a fourth home scene; only then are the stored feed and the subjects
    // checked, and the grade once more.
    ASSERT_TRUE(RunUntil([&] { return User().grade_name == "5"; }))
        << ::testing::PrintToString(run_->ui.events) << "\n" << log_->Text();
    ASSERT_TRUE(RunUntil([&] { return Scenes(SceneName::SubjectChapterScreen) > homes; }))
        << ::testing::PrintToString(run_->ui.events) << "\n" << log_->Text();
    EXPECT_EQ(User().grade_name, "5");
    // The key joins grade, language and board with underscores: "5", "en" and "Sunrise Board".
    EXPECT_TRUE(prefs_->HasKey("5_en_Sunrise Board"));
    EXPECT_FALSE(session_->currentContentData.content.subjects.empty());
    EXPECT_EQ(profile.view().classText, "class 5, Sunrise Board");

    // Both sides restarted: the device keeps the record, the backend sends it again.
    StartServer();
    OpenClient();
    // Read before signing in again, so the record can only have been written by the earlier run.
    // The checks after SignIn then look at the session, which was empty until the sign-in filled
    // it.
    auto stored = FromJson<MainUserData::Root>(*prefs_->GetString("CurrentUserData"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first_name, "Zoyaa");
    EXPECT_EQ(stored->user_email, "zoya.parent@example.org");
    EXPECT_EQ(stored->grade_name, "5");
    SignIn(kLoginCode);
    EXPECT_EQ(User().first_name, "Zoyaa");
    EXPECT_EQ(User().last_name, "Khanum");
    EXPECT_EQ(User().user_email, "zoya.parent@example.org");
    EXPECT_EQ(User().grade_name, "5");
}

// Follows one sign-out from the panel through the dialog to the server, then reuses the same
// preferences for another student. It checks both what must disappear and what must stay.
TEST_F(ProfileAndSignOut, SignOutReturnsToSignInAndASecondStudentSignsIn) {
    SignIn(kLoginCode);
    const std::string zoya = User().user_mobile;
    // Something of Zoya's on the device besides her record.
    const std::string statementKey = APIHandler::IslandStatementKey(zoya, "fractions-basics", "x");
    // Only the presence of this key is checked later, so an empty object is enough as its value.
    prefs_->SetString(statementKey, "{}");
    // Copied now because the sign-out removes the stored token and the request further down still
    // has to present it. It must not be empty, or a later 401 would say nothing about revocation.
    const std::string token = run_->api.UserToken();
    ASSERT_FALSE(token.empty());

    run_->profile.SignOut();
    // SignOut on the panel only leads to the question; the dialog opens on the event loop, so Yes
    // is pressed once its state is Open.
    ASSERT_TRUE(RunUntil([&] { return run_->dialog.state() == ConfirmationDialog::State::Open; }));
    EXPECT_EQ(run_->dialog.view().description, "Are you sure you want to sign out?");
    run_->dialog.PressYes();
    ASSERT_TRUE(RunUntil([&] { return Scenes(SceneName::RegistrationScreen) == 1; }));
    EXPECT_FALSE(prefs_->HasKey("CurrentUserData"));
    EXPECT_FALSE(prefs_->HasKey(SilentlyLogin::kUserTokenKey));
    EXPECT_TRUE(prefs_->HasKey(statementKey)) << "only the record and the token go";
    // The backend no longer takes the token.
    const auto refused = [&] {
        // Each try signs a new request with the old token. A missing answer counts as not refused,
        // so a server that is down cannot make the check pass.
        auto http = server_->Client();
        const std::string target = server_->Signed("/lrs?user_id=" + User().id);
        auto r = http->Get(target, server_->Extension("GET", target, "", token));
        return r && r->status == 401;
    };
    // Polled, because the registration scene can appear before the revocation has reached the
    // server.
    EXPECT_TRUE(RunUntil(refused));

    // The application opened again on the same folder: another student signs in.
    OpenClient();
    // The preferences are those the first student left, so the stored record must now be the
    // second student's, while the statement key outlives this sign-in too.
    SignIn(kSecondStudent);
    EXPECT_EQ(User().first_name, "Aarav");
    auto stored = FromJson<MainUserData::Root>(*prefs_->GetString("CurrentUserData"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->user_mobile, kSecondStudent);
    EXPECT_TRUE(prefs_->HasKey(statementKey));
}

}  // namespace
}  // namespace zr
