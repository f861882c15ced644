/*
 * Plays the logo animation and, two seconds later, decides where the student goes. Without a
 * readable user record that is the registration scene; with one, the version check either wipes
 * the store and signs out, or identifies the student and hands over to SilentlyLogin. The record
 * has to be in the session before the version check, which takes the student's traits from it.
 * Unsent progress shares the preferences with everything else, so the wipe first collects the keys
 * that must outlive it.
 */
#include "signin/SplashScreen.h"

#include <set>

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

SplashScreen::SplashScreen(GameManagerForGame& session, IPreferences& prefs, IScheduler& scheduler,
                           IAudio& audio, INavigator& navigator, SegmentAnalytics& analytics,
                           SilentlyLogin& silentlyLogin, float appVersionNumber)
    : session_(session),
      prefs_(prefs),
      scheduler_(scheduler),
      audio_(audio),
      navigator_(navigator),
      analytics_(analytics),
      silentlyLogin_(silentlyLogin),
      appVersionNumber_(appVersionNumber) {}

SplashScreen::~SplashScreen() {
    scheduler_.Cancel(wait_);
}

void SplashScreen::Start() {
    view_.logoColor = "#FFFFFFFF";
    view_.logoColorSeconds = 1.5f;
    view_.logoScale = 0.6f;
    view_.logoScaleSeconds = 1.0f;
    audio_.PlayEffect("AudioClips/Common/SplashScreen", 0.6f);
    // A second Start replaces the pending wait, so the routing runs once and not twice.
    scheduler_.Cancel(wait_);
    wait_ = scheduler_.After(kWaitSeconds, [this] {
        wait_ = kNoTask;
        analytics_.TrackScreen("kriv_Splash_screen_load", analytics_.Common());
        SceneSwitchAccordingData();
    });
}

void SplashScreen::SceneSwitchAccordingData() {
    if (auto stored = prefs_.GetString(SilentlyLogin::kCurrentUserDataKey)) {
        auto record = FromJson<MainUserData::Root>(*stored);
        if (record) {
            session_.currentUserData = std::move(record).value();
            ClearDataNewVersionCode();
            return;
        }
        // Treated as signed out; the text is kept aside, so nothing is lost.
        Log::Error("The stored user record cannot be read (" + record.error() +
                   "); it is kept under \"" + kUnreadableUserDataKey + "\"");
        // The original goes only after the copy has been written; if that write fails, the record
        // stays under its own key and is tried again at the next start.
        if (prefs_.SetString(kUnreadableUserDataKey, *stored)) {
            prefs_.DeleteKey(SilentlyLogin::kCurrentUserDataKey);
        }
    }
    // Recorded before sign-in, so the next start of this same version finds an equal number and
    // does not wipe the new student's data.
    prefs_.SetFloat(kAppVersionKey, appVersionNumber_);
    navigator_.ChangeScene(SceneName::RegistrationScreen, false);
}

void SplashScreen::ClearDataNewVersionCode() {
    const auto stored = prefs_.GetFloat(kAppVersionKey);
    // A missing version counts as older. With 1.2 stored, 1.3 wipes, while 1.2 or 1.1 goes on to
    // the content check.
    if (!stored || appVersionNumber_ > *stored) {
        ClearPersistentDatapath(appVersionNumber_);
        return;
    }
    const auto& u = session_.currentUserData;
    JsonObject traits;
    traits.Add("langPref", u.lang_pref)
        .Add("board", u.board_name)
        .Add("grade", u.grade_name)
        .Add("email", u.user_email)
        .Add("login_code", u.user_mobile)
        .Add("user_id", u.id);
    analytics_.IdentifyUser(u.id, traits);
    silentlyLogin_.CheckContentExistance();
}

std::set<std::string, std::less<>> SplashScreen::KeptByTheWipe(IPreferences& prefs) {
    std::set<std::string, std::less<>> keep;
    for (const std::string& key : prefs.Keys()) {
        const std::string_view k = key;
        if (k.ends_with(" Quiz Statements") || k.ends_with(" Unreadable")) {
            keep.insert(key);
            continue;
        }
        if (!k.ends_with(" Topic") && !k.ends_with(" Treasure")) continue;
        const auto text = prefs.GetString(key);
        if (!text) continue;
        const auto statement = FromJson<MainSavedData::Root>(*text);
        if (!statement) {
            keep.insert(key);  // a statement that cannot be read is not ours to drop
            continue;
        }
        // The key is rebuilt from the statement's own fields; an entry lying under another key is
        // not kept.
        if (APIHandler::StatementKey(*statement) != key) continue;
        const std::string marker = APIHandler::SendingMarkerKey(key);
        const bool interrupted = prefs.HasKey(marker);
        // A marker outweighs the saved flag: the send was started but its answer never came, so
        // the statement counts as unsent.
        if (statement->isSavedToserver && !interrupted) continue;  // the server has it
        keep.insert(key);
        if (interrupted) keep.insert(marker);
    }
    return keep;
}

void SplashScreen::ClearPersistentDatapath(float version) {
    SilentlyLogin::SignOut(prefs_, navigator_);
    const auto keep = KeptByTheWipe(prefs_);
    if (!keep.empty()) {
        Log::Info("The update keeps " + std::to_string(keep.size()) +
                  " unsent statements and queues for their students");
    }
    if (!prefs_.DeleteAllExcept(keep)) Log::Error("The stored data could not be wiped");
    // Must follow the deletion, which takes APP_VERSION too; without it the next start would find
    // no version and wipe again.
    prefs_.SetFloat(kAppVersionKey, version);
}

}  // namespace zr
