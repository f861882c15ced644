#pragma once

// The start-up screen: a short logo animation, then sign-in or the home screen
// with the saved user record, and once after an update the wipe of the store.

#include <set>
#include <string>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "sync/SilentlyLogin.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;

// The logo's two tweens as the view runs them: colour and scale to their
// targets over their durations, starting together.
struct SplashScreenView {
    std::string logoColor = "#FFFFFF00";  // the design's start: white, transparent
    float logoColorSeconds = 0;
    float logoScale = 1;
    float logoScaleSeconds = 0;
    bool operator==(const SplashScreenView&) const = default;
    ZR_FIELDS(SplashScreenView, ZR_F(logoColor), ZR_F(logoColorSeconds), ZR_F(logoScale),
              ZR_F(logoScaleSeconds))
};

class SplashScreen {
  public:
    static constexpr const char* kAppVersionKey = "APP_VERSION";
    // Where a stored user record that cannot be read is kept.
    static constexpr const char* kUnreadableUserDataKey = "CurrentUserData Unreadable";
    static constexpr double kWaitSeconds = 2;

    // `appVersionNumber`: the version text from its third character on, as a number.
    SplashScreen(GameManagerForGame& session, IPreferences& prefs, IScheduler& scheduler,
                 IAudio& audio, INavigator& navigator, SegmentAnalytics& analytics,
                 SilentlyLogin& silentlyLogin, float appVersionNumber);
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // The timed part, run when the screen opens: the logo tweens, the splash
    // sound, a 2-second wait, the screen view, then the routing.
    void Start();
    // Sign-in without a readable stored user record, else the version check.
    void SceneSwitchAccordingData();
    // A newer version than the stored one wipes the store; otherwise the
    // student is identified and the content check follows.
    void ClearDataNewVersionCode();
    // Sign-out, every key deleted but what the server has not received yet,
    // then APP_VERSION = `version`.
    void ClearPersistentDatapath(float version);
    // What outlives the wipe, so that an update never throws away what a
    // student played offline: the unsent island and treasure statements (with
    // the marker of a send that never came back) and the queued quiz
    // statements, all keyed by their student and sent once that student is
    // signed in again, and texts kept aside as unreadable. The analytics
    // client keeps its queue in a store of its own, which the wipe leaves.
    static std::set<std::string, std::less<>> KeptByTheWipe(IPreferences& prefs);

    const SplashScreenView& view() const { return view_; }

  private:
    GameManagerForGame& session_;
    IPreferences& prefs_;
    IScheduler& scheduler_;
    IAudio& audio_;
    INavigator& navigator_;
    SegmentAnalytics& analytics_;
    SilentlyLogin& silentlyLogin_;
    float appVersionNumber_;
    SplashScreenView view_;
    TaskId wait_ = kNoTask;
};

}  // namespace zr
