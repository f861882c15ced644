// The user service: refresh, profile update and registration; the one-time
// code request.

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/TextCleanup.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

namespace zr {

// Keeps the student's record and token in step with the user service. Refresh and code sign-in
// both go through FetchUserRecord(), while profile update and registration send their own request;
// a readable answer from any of them ends in StoreUserRecord(), which replaces the session's
// record and saves the raw text. The token lives under its own key because later answers may leave
// it out. Callbacks and listeners run after the record is stored, so they see the new one, and a
// failed or unreadable answer leaves the previous record in place.
void APIHandler::StoreUserRecord(const std::string& text, MainUserData::Root record) {
    if (!record.user_token.empty()) {
        // The sign-in's answer: the student's token, kept for every later call.
        Log::AddSecret(record.user_token);
        services_.prefs.SetString(SilentlyLogin::kUserTokenKey, record.user_token);
    } else {
        // Later answers do not repeat it.
        record.user_token = UserToken();
    }
    // Replaced only after the token is settled, since UserToken() may have to fall back on the old
    // record's token.
    session_.currentUserData = std::move(record);
    // The text is saved as it came, without a token filled in above; after a restart the token
    // comes from its own key.
    services_.prefs.SetString(SilentlyLogin::kCurrentUserDataKey, text);
}

// The stored token comes first, then the one in the session's record; the result is empty when
// neither has one. The token is registered with the log here too, because after a restart it is
// read from the preferences without passing through StoreUserRecord().
std::string APIHandler::UserToken() const {
    std::string token = services_.prefs.GetString(SilentlyLogin::kUserTokenKey).value_or("");
    // A record stored before tokens were kept on their own still carries its own.
    if (token.empty()) token = session_.currentUserData.user_token;
    Log::AddSecret(token);
    return token;
}

// Has to be called while the token is still held, since without one it returns at once. The
// outcome is only logged, so a sign-out does not depend on the server's answer.
void APIHandler::RevokeUserToken() {
    if (UserToken().empty()) return;
    HttpRequest request;
    request.method = "POST";
    request.url = getUrlWithToken(ApiUrl("/user/sign-out"));
    Send(std::move(request), [](HttpResponse response) {
        // A server of the original protocol has no such path.
        if (!response.ok) Log::Info("the token was not revoked: " + response.error);
    });
}

// A refresh without a code. It passes no failure callback, so even a 401 is shown as a message.
void APIHandler::GetAndUpdateUserData(const std::string& user_mobile,
                                      const std::string& country_code) {
    JsonObject body;
    body.Add("user_mobile", user_mobile).Add("country_code", country_code);
    FetchUserRecord(body, {});
}

// Sends the same body as a refresh plus the code as "otp". `failed` receives the response status,
// from which the sign-in screen can tell a refused code.
void APIHandler::SignInWithCode(const std::string& user_mobile, const std::string& country_code,
                                const std::string& code, std::function<void(int status)> failed) {
    JsonObject body;
    body.Add("user_mobile", user_mobile).Add("country_code", country_code).Add("otp", code);
    FetchUserRecord(body, std::move(failed));
}

// With a callback, a 429 goes to `failed` alone, while a 500 is both shown and passed on. Without
// one, both are shown.
void APIHandler::FetchUserRecord(const JsonObject& body, std::function<void(int status)> failed) {
    Send(UserRequest(body), [this, failed = std::move(failed)](HttpResponse response) {
        if (!response.ok) {
            Log::Error("error " + response.error);
            // A refused code is the sign-in screen's to say; other failures are shown here.
            const bool refused =
                response.status == 401 || response.status == 403 || response.status == 429;
            if (!(failed && refused)) services_.messages.APIResponseErrorHandler(response.error);
            if (failed) failed(response.status);
            return;
        }
        auto record = FromJson<MainUserData::Root>(response.body);
        if (!record) {
            // The previous record stays, as after a failed refresh.
            Log::Error("error the user record cannot be read: " + record.error());
            services_.messages.APIResponseErrorHandler(kUnreadableAnswerMessage);
            // The status here belongs to a response that passed the `ok` check, so `failed` must
            // not expect an error code in it.
            if (failed) failed(response.status);
            return;
        }
        StoreUserRecord(response.body, std::move(record).value());
        // Called before the registration check below, so the listener also hears of a student
        // whose profile is still empty.
        if (OnDataGetEvent) {
            Log::Info("Not null, running");
            // A copy: the listener may replace itself.
            auto listener = OnDataGetEvent;
            listener();
        }
        // Bound after the listener has run, so that it reads whatever record the session holds by
        // then.
        const auto& u = session_.currentUserData;
        // Only a record with all four fields empty stops here; a single filled one, such as the
        // email, is enough to go on to analytics and the content check.
        if (u.lang_pref.empty() && u.board_name.empty() && u.grade_name.empty() &&
            u.user_email.empty()) {
            return;  // registration is not complete; the sign-in screen goes on
        }
        JsonObject traits;
        traits.Add("langPref", u.lang_pref)
            .Add("board", u.board_name)
            .Add("grade", u.grade_name)
            .Add("email", u.user_email)
            .Add("login_code", u.user_mobile);
        services_.analytics.IdentifyUser(u.id, traits);
        CheckContentExistance();
    });
}

namespace {

// An empty parameter means "unchanged": with board_name "" and a current "A", "A" is sent. A
// profile update therefore cannot clear a field. The result refers to one of the arguments, so
// both must outlive its use.
const std::string& ChangedOr(const std::string& parameter, const std::string& current) {
    return parameter.empty() ? current : parameter;
}

// Compares the exact, case-sensitive text of ProfileChange::message, which is also shown to the
// student in the popup.
bool IsSyllabusChange(const std::string& message) {
    return message == "Board" || message == "Grade" || message == "Language";
}

}  // namespace

// The service gets the whole profile, not just the difference, so unchanged fields are filled in
// from the session. They are read after the connection check, and so include a record that arrived
// during it. The overlay appears only once there is a connection, which is why the offline path
// has none to hide.
void APIHandler::UpdateUserProfile(const ProfileChange& change) {
    services_.internet.CheckForInternetConnection(Guard([this, change](bool connected) {
        if (!connected) {
            services_.messages.ShowErrorPopup("Please check your internet connection", false, 3,
                                              true);
            return;
        }
        services_.overlays.ShowDownloadingScreen();
        const auto& u = session_.currentUserData;
        JsonObject body;
        body.Add("avatar", ChangedOr(change.avatar, u.avatar))
            .Add("user_mobile", u.user_mobile)
            .Add("country_code", u.country_code)
            .Add("school_id", u.school_id)
            .Add("board_name", ChangedOr(change.board_name, u.board_name))
            .Add("lang_pref", ChangedOr(change.lang_pref, u.lang_pref))
            .Add("grade_name", ChangedOr(change.grade_name, u.grade_name))
            .Add("first_name", ChangedOr(change.first_name, u.first_name))
            .Add("last_name", ChangedOr(change.last_name, u.last_name))
            .Add("user_email", ChangedOr(change.user_email, u.user_email));
        // Signed when it is sent, so the check's wait does not age the signature.
        Send(UserRequest(body), [this, message = change.message](HttpResponse response) {
            if (!response.ok) {
                services_.overlays.HideDownloadingScreen();
                Log::Error("Exception: " + response.error);
                return;
            }
            auto record = FromJson<MainUserData::Root>(response.body);
            if (!record) {
                services_.overlays.HideDownloadingScreen();
                Log::Error("Exception: the user record cannot be read: " + record.error());
                return;
            }
            StoreUserRecord(response.body, std::move(record).value());
            services_.overlays.HideDownloadingScreen();
            if (OnProfileUpdated) {
                auto listener = OnProfileUpdated;
                listener(message);
                // Skipped for "Board", "Grade" and "Language", where the listener has the next
                // step. For other changes, such as a name, this fetches progress again and ends on
                // SubjectChapterScreen.
                if (!IsSyllabusChange(message)) GetLRSContentDataForTheUser();
            }
            services_.messages.ShowErrorPopup(message + " updated successfully", true, 2, false);
        });
    }));
}

// Avatar, mobile, country code and school come from the session's record, so the student must have
// signed in first. The rest is sent exactly as given, empty values included, unlike in
// UpdateUserProfile(). No message is shown here: `done` gets either the error text or, once the
// new record is stored, true with an empty string.
void APIHandler::RegisterUser(const RegistrationDetails& details,
                              std::function<void(bool ok, const std::string& error)> done) {
    const auto& u = session_.currentUserData;
    JsonObject body;
    body.Add("avatar", u.avatar)
        .Add("user_mobile", u.user_mobile)
        .Add("country_code", u.country_code)
        .Add("school_id", u.school_id)
        .Add("board_name", details.board_name)
        .Add("lang_pref", details.lang_pref)
        .Add("grade_name", details.grade_name)
        .Add("first_name", details.first_name)
        .Add("last_name", details.last_name)
        .Add("user_email", details.user_email);
    Send(UserRequest(body), [this, done = std::move(done)](HttpResponse response) {
        if (!response.ok) {
            Log::Error("Registration error " + response.error);
            if (done) done(false, response.error);
            return;
        }
        auto record = FromJson<MainUserData::Root>(response.body);
        if (!record) {
            Log::Error("Registration: the user record cannot be read: " + record.error());
            if (done) done(false, kUnreadableAnswerMessage);
            return;
        }
        StoreUserRecord(response.body, std::move(record).value());
        if (done) done(true, "");
    });
}

// True tells `done` only that the request succeeded. The answer's text is passed on without being
// interpreted, so the caller must read from it whether a code was sent. On false the second
// argument is the error.
void APIHandler::SendOtpRequest(const std::string& user_mobile, const std::string& country_code,
                                std::function<void(bool ok, const std::string& textOrError)> done) {
    Send(OtpRequest(user_mobile, country_code), [done = std::move(done)](HttpResponse response) {
        if (!done) return;
        if (!response.ok) {
            done(false, response.error);
        } else {
            done(true, ReplaceNullWithEmptyQuotes(response.body));
        }
    });
}

}  // namespace zr
