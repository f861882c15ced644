/*
 * Puts an APIHandler on doubles that share one virtual clock, so a test scripts an answer, calls
 * the client and then calls Run to let the internet check and the answer arrive. The recording UI
 * turns calls to the different services into short strings in one list, which lets a test compare
 * their order across services. The sample user is put into the session before the client is first
 * made. A restart replaces the client alone; session, preferences, clock and recordings carry on.
 */
#pragma once

// The API client wired to doubles: scripted HTTP and the internet check on
// virtual time, preferences in memory, and the UI services recorded as one
// list of events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "core/UiServices.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedHttpClient.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"

namespace zr::test {

// Navigation, overlay, banner and internet check as seen by the API client.
class RecordingUi : public INavigator, public IOverlays, public IMessages, public IInternetCheck {
  public:
    explicit RecordingUi(IScheduler& scheduler) : scheduler_(scheduler) {}

    void ChangeScene(SceneName index, bool shouldClosed) override {
        events.push_back("scene " + std::string(ToString(index)) +
                         (shouldClosed ? " closing" : ""));
        scenes.push_back(index);
    }
    void ShowDownloadingScreen() override {
        overlay = true;
        events.push_back("overlay on");
    }
    void HideDownloadingScreen() override {
        overlay = false;
        events.push_back("overlay off");
    }
    void ShowRaycastBlocker() override { events.push_back("blocker on"); }
    void HideRaycastBlocker() override { events.push_back("blocker off"); }
    void ShowErrorPopup(const std::string& errorMessage, bool, float time,
                        bool colorBlackOrWhite) override {
        // The cast cuts fractions off, so 2.9 seconds would be recorded as "2s"; tests can compare
        // whole seconds only.
        events.push_back("banner " + errorMessage + " | " + std::to_string(static_cast<int>(time)) +
                         (colorBlackOrWhite ? "s dark" : "s light"));
    }
    void ErrorAndSuccessMessageCloser() override { events.push_back("banner closed"); }
    void APIResponseErrorHandler(const std::string& message) override {
        events.push_back("error " + message);
    }
    void CheckInternetConnection(std::function<void(bool)> action) override {
        ++checks;
        // The flag is copied when the question is asked, so changing `connected` afterwards does
        // not alter an answer still waiting. The action runs from the scheduler, which is why
        // tests must call Run before looking at results.
        scheduler_.After(0, [action = std::move(action), c = connected] { action(c); });
    }
    void CheckForInternetConnection(std::function<void(bool)> action) override {
        ++probes;
        scheduler_.After(0, [action = std::move(action), c = connected] { action(c); });
    }

    bool connected = true;
    bool overlay = false;
    int checks = 0;
    int probes = 0;
    std::vector<std::string> events;
    std::vector<SceneName> scenes;

  private:
    IScheduler& scheduler_;
};

inline constexpr const char* kTestSecret = "Test-Secret-19chars";
inline constexpr int64_t kTestNowMillis = 1700000000000;  // 2023-11-14 22:13:20 UTC
inline constexpr const char* kMobile = "9876543210";

inline MainUserData::Root SampleUser() {
    MainUserData::Root u;
    u.id = "u-42";
    u.avatar = "III";
    u.first_name = "Asha";
    u.last_name = "Rao";
    u.user_email = "asha@example.org";
    u.country_code = "+91";
    u.user_mobile = kMobile;
    u.lang_pref = "en";
    u.school_id = 12;
    u.grade_name = "VI B";
    u.board_name = "CBSE";
    return u;
}

inline ApiSettings TestSettings() {
    return {"https://api.test", "https://lb.test/leaderboardapp",
            "https://otp.test/send/otp-to-verify-mobile", kTestSecret};
}

// Member order matters: the clock exists before the HTTP and UI doubles that take it, and the
// client, declared last, is destroyed first, before the services it was given.
struct ApiHarness {
    ScopedLogCapture log;
    VirtualScheduler clock{kTestNowMillis};
    ScriptedHttpClient http{&clock};
    InMemoryPreferences prefs;
    RecordingUi ui{clock};
    RecordingAnalytics analyticsClient;
    GameManagerForGame session;
    SegmentAnalytics analytics{analyticsClient, session, clock};
    std::unique_ptr<APIHandler> client;

    ApiHarness() {
        session.currentUserData = SampleUser();
        Restart();
    }
    APIHandler& api() { return *client; }
    // A new run of the application on the same device: the client is made
    // again, answers still outstanding for the old one never reach anybody.
    void Restart() {
        // Without this reset the new client would be constructed while the old one still existed,
        // because the assignment destroys the old object last.
        client.reset();
        client = std::make_unique<APIHandler>(
            TestSettings(), session, ApiServices{http, prefs, clock, ui, ui, ui, ui, analytics});
    }
    // Runs everything due now: internet checks and scripted answers.
    void Run() { clock.RunUntilIdle(); }
    // A missing key reads as an empty string here; use prefs.HasKey where the two must be told
    // apart.
    std::string Stored(const std::string& key) { return prefs.GetString(key, ""); }
};

}  // namespace zr::test
