#pragma once

#include <functional>
#include <string>

#include "core/SceneName.h"

namespace zr {

// Screen changes. Input is switched off at once; the new screen is loaded by
// the shell. With `shouldClosed` the downloading overlay is hidden when the new
// screen has loaded, otherwise it stays as it was.
class INavigator {
  public:
    virtual ~INavigator() = default;
    virtual void ChangeScene(SceneName index, bool shouldClosed) = 0;
};

// The overlays above every screen: `downloadingScreen` while a download or
// server call is pending, `raycastBlocker` to swallow input for a moment.
class IOverlays {
  public:
    virtual ~IOverlays() = default;
    virtual void ShowDownloadingScreen() = 0;
    virtual void HideDownloadingScreen() = 0;
    virtual void ShowRaycastBlocker() = 0;
    virtual void HideRaycastBlocker() = 0;
};

// The message banner. Errors: dark (`colorBlackOrWhite` true) for 3 seconds;
// confirmations: light for 2 seconds. `isSuccess` has no effect.
class IMessages {
  public:
    virtual ~IMessages() = default;
    virtual void ShowErrorPopup(const std::string& errorMessage, bool isSuccess, float time,
                                bool colorBlackOrWhite) = 0;
    virtual void ErrorAndSuccessMessageCloser() = 0;
    // A failed server call's message as a dark banner for 3 seconds; "Unknown
    // Error" and "Cannot resolve destination host" become "Please check your
    // internet connection".
    virtual void APIResponseErrorHandler(const std::string& message) = 0;
};

// The confirmation dialog by case: 0 leave a question round, 2 sign out,
// 4 leave the application, 5 help and support, 11 leave a quiz.
// `jSONObject` is an optional JSON object with details (empty = none).
class IConfirmationDialog {
  public:
    virtual ~IConfirmationDialog() = default;
    virtual void OpenSurityPopup(int surityCase, const std::string& jSONObject) = 0;
};

// Both checks answer asynchronously, exactly once, on the UI thread.
class IInternetCheck {
  public:
    virtual ~IInternetCheck() = default;
    // GET of the reachability page: true when it ended without a network
    // failure or error status.
    virtual void CheckInternetConnection(std::function<void(bool)> action) = 0;
    // The connectivity probe, bounded in time: true when the probe address
    // answered.
    virtual void CheckForInternetConnection(std::function<void(bool)> action) = 0;
};

}  // namespace zr
