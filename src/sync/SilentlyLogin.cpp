/*
 * Chooses between the cached content and a fresh download for the session's user, and clears the
 * stored sign-in on the way out. The cache key is built from that user, so the user must be set
 * before the check runs.
 */
#include "sync/SilentlyLogin.h"

#include "core/GameManagerForGame.h"
#include "data/json/StoredRecord.h"
#include "data/records/ContentHandler.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

SilentlyLogin::SilentlyLogin(GameManagerForGame& session, IPreferences& prefs,
                             INavigator& navigator, IContentDownloader& downloader)
    : session_(session), prefs_(prefs), navigator_(navigator), downloader_(downloader) {}

void SilentlyLogin::CheckContentExistance() {
    const std::string key = APIHandler::ContentKey(session_.currentUserData);
    // The two failures are kept apart: an absent record goes straight to the download, an
    // unreadable one is logged first.
    if (auto stored = ReadStoredRecord<ContentHandler::Root>(prefs_, key)) {
        auto& feed = *stored;
        if (feed) {
            session_.currentContentData = std::move(feed).value();
            navigator_.ChangeScene(SceneName::SubjectChapterScreen, true);
            return;
        }
        Log::Error("The cached content of " + key + " cannot be read (" + feed.error() +
                   "); downloading it again");
    }
    downloader_.WholeContentDownloadForSyllabus();
}

void SilentlyLogin::SignOut(IPreferences& prefs, INavigator& navigator) {
    prefs.DeleteKey(kCurrentUserDataKey);
    prefs.DeleteKey(kUserTokenKey);
    navigator.ChangeScene(SceneName::RegistrationScreen, false);
}

}  // namespace zr
