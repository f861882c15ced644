#pragma once

// The routing step shared by the start-up screen, the sign-in screen and the
// user refresh once a user record is in the session, and sign-out.

#include "core/UiServices.h"
#include "platform/Preferences.h"

namespace zr {

class GameManagerForGame;

// The whole content download of the signed-in syllabus (the API client).
class IContentDownloader {
  public:
    virtual ~IContentDownloader() = default;
    // Downloads and stores the feed, synchronises the progress records and
    // then opens the home screen itself.
    virtual void WholeContentDownloadForSyllabus() = 0;
};

class SilentlyLogin {
  public:
    static constexpr const char* kCurrentUserDataKey = "CurrentUserData";
    // The signed-in student's token (a secret: never logged).
    static constexpr const char* kUserTokenKey = "CurrentUserToken";

    SilentlyLogin(GameManagerForGame& session, IPreferences& prefs, INavigator& navigator,
                  IContentDownloader& downloader);

    // With `currentUserData` set: the home screen from the cached feed of its
    // syllabus, without any server call, or the content download. A cached feed
    // that cannot be read is downloaded again (the download replaces it).
    void CheckContentExistance();

    // Deletes the stored user record and token and opens sign-in. Everything else stays:
    // the student's statements, cached content, bookmarks, settings.
    void SignOut() { SignOut(prefs_, navigator_); }
    static void SignOut(IPreferences& prefs, INavigator& navigator);

  private:
    GameManagerForGame& session_;
    IPreferences& prefs_;
    INavigator& navigator_;
    IContentDownloader& downloader_;
};

}  // namespace zr
