#pragma once

// APIHandler: every call of the application to its web services, the content
// and chapter cache, the progress upload with its offline queue and the user
// refresh. One instance lives for the whole run; all callbacks arrive on the
// UI thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SingleInstance.h"
#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"
#include "platform/Http.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "sync/ProgressUpload.h"
#include "sync/SilentlyLogin.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;
struct Config;

// The service addresses and the signing secret the client needs.
struct ApiSettings {
    std::string apiBaseUrl;      // https origin, no trailing slash
    std::string leaderboardUrl;  // complete endpoint
    std::string otpUrl;          // complete endpoint
    std::string requestSigningSecret;

    static ApiSettings From(const Config& config);
};

// The ports and UI services the client calls; all outlive it.
struct ApiServices {
    IHttpClient& http;
    IPreferences& prefs;
    IClock& clock;
    INavigator& navigator;
    IOverlays& overlays;
    IMessages& messages;
    IInternetCheck& internet;
    SegmentAnalytics& analytics;
};

// What the sign-in screen's registration sends besides the record's own
// `avatar`, `user_mobile`, `country_code` and `school_id`.
struct RegistrationDetails {
    std::string board_name;
    std::string lang_pref;
    std::string grade_name;
    std::string first_name;
    std::string last_name;
    std::string user_email;
};

// The profile fields of an update; an empty one keeps the record's value.
// `message` names the change ("Username", "Name", "Email", "Avatar", "Board",
// "Grade" or "Language").
struct ProfileChange {
    std::string first_name;
    std::string last_name;
    std::string user_email;
    std::string avatar;
    std::string board_name;
    std::string grade_name;
    std::string lang_pref;
    std::string message;
};

class APIHandler : public SingleInstance<APIHandler>,
                   public IContentDownloader,
                   public IProgressUpload,
                   public IQuizUpload {
  public:
    // Shown for an answer that arrived but cannot be read, where a failure's
    // message would be shown.
    // The largest answers taken, by kind: a syllabus feed of the largest
    // school, a whole chapter, a student's whole history; every other answer
    // has the HTTP client's own limit.
    static constexpr size_t kFeedAnswerLimit = size_t{256} << 20;
    static constexpr size_t kChapterAnswerLimit = size_t{64} << 20;
    static constexpr size_t kHistoryAnswerLimit = size_t{128} << 20;
    static constexpr const char* kUnreadableAnswerMessage =
        "Something went wrong, please try again";

    APIHandler(ApiSettings settings, GameManagerForGame& session, ApiServices services);
    ~APIHandler() override;
    APIHandler(const APIHandler&) = delete;
    APIHandler& operator=(const APIHandler&) = delete;

    // Run after the user record has been refreshed (set by the sign-in screen;
    // replacing it replaces the one listener).
    std::function<void()> OnDataGetEvent;
    // True while a leaderboard request is outstanding.
    bool isLeaderBoardAPIWaiting = false;

    // Run when a leaderboard answer with status "success" has been stored in
    // the session; set by the leaderboard screen while it is open.
    std::function<void()> OnLeaderboardData;
    // Run when a leaderboard request failed or its answer was unusable.
    std::function<void()> OnLeaderboardFailed;
    // The home screen's part of a successful profile update, given the
    // update's `message`: refresh the profile panel, switch the syllabus for
    // "Board", "Grade" and "Language", leave the name-and-e-mail form. Set
    // while the home screen is showing; without it only the record is
    // replaced and the banner shown.
    std::function<void(const std::string& message)> OnProfileUpdated;

    // ---- request building -------------------------------------------------

    // The API base URL followed by `pathAndQuery`.
    std::string ApiUrl(std::string_view pathAndQuery) const;
    // `url` with its time-stamped signature parameter.
    std::string getUrlWithToken(std::string_view url) const;

    // The signed requests of the endpoint table, built from the signed-in
    // user record (exposed so that their exact form can be checked).
    HttpRequest ContentFeedRequest() const;
    HttpRequest ChapterRequest(std::string_view chapterSlug) const;
    HttpRequest ProgressRecordsRequest() const;
    HttpRequest InsertRecordsRequest(std::string body) const;
    HttpRequest UserRequest(const JsonObject& body) const;
    HttpRequest HomeworkRequest() const;
    HttpRequest LeaderboardRequest() const;
    HttpRequest QuizPreviewsRequest() const;
    HttpRequest QuizDataRequest(std::string_view assessmentID) const;
    HttpRequest OtpRequest(std::string_view user_mobile, std::string_view country_code) const;
    // `request` with what the accounts extension adds to each send: a
    // signature over its method, path and body with a fresh nonce (signed
    // requests), and the student's token (the API and leaderboard services).
    // Every request is sent through this, just before it leaves.
    HttpRequest Authenticated(HttpRequest request) const;

    // ---- preferences keys ---------------------------------------------------

    // grade_name + "_" + lang_pref + "_" + board_name.
    static std::string ContentKey(const MainUserData::Root& user);
    // chapterSlug + "_" + lang_pref.
    static std::string ChapterKey(std::string_view chapterSlug, std::string_view lang_pref);
    static std::string IslandStatementKey(std::string_view mobile, std::string_view chapterSlug,
                                          std::string_view topicSlug);
    static std::string TreasureStatementKey(std::string_view mobile, std::string_view chapterSlug);
    static std::string ReviseMarkerKey(std::string_view mobile, std::string_view chapterSlug);
    // Where a statement lives: the treasure key for "Exam", the island key
    // otherwise, from the statement's own actor and learn object.
    static std::string StatementKey(const MainSavedData::Root& root);
    // Present while a send of the statement under `statementKey` has not been
    // answered; a statement found with it at a later start is pending again.
    static std::string SendingMarkerKey(std::string_view statementKey);
    // The student's quiz statements that have not been accepted yet, oldest
    // first, as a JSON array.
    static std::string QuizStatementQueueKey(std::string_view mobile);

    // ---- content download and local cache ------------------------------------

    void WholeContentDownloadForSyllabus() override;
    void WholeChapterDownloadForSyllabus(const std::string& chapterSlug);
    void GetLRSContentDataForTheUser();
    void SaveLRSContentDataOnLocal(const std::vector<MainSavedData::Root>& root);
    // 0: nothing played or not found; -1: treasure complete; -2: every island
    // and the revise island played; otherwise the number of islands played.
    int GetLastPlayedTopic(const std::string& subject_id, const std::string& chapter_id) const;
    // The same for the student's record of a chapter (null: not played), for
    // callers that look many chapters up at once.
    int LastPlayedTopic(const MainUserData::Chapter* played) const;
    // -100 when nothing was played.
    int GetCurrency(const std::string& subject_id, const std::string& chapter_id,
                    const std::string& topic_id, const std::string& type) const;

    // Opens the home screen from the cached feed or downloads it.
    void CheckContentExistance() { silentlyLogin_.CheckContentExistance(); }
    SilentlyLogin& silentlyLogin() { return silentlyLogin_; }

    // ---- progress upload and offline queue --------------------------------------

    void SaveDataToServer(const MainSavedData::Root& root) override;
    void SaveDataToLocalServer(MainSavedData::Root root);
    void SavePendingDataToServer();

    // ---- quizzes ------------------------------------------------------------------

    // `rendered` runs once the list is in the session (the home screen renders it).
    void GetQuizPreviews(std::function<void()> rendered = {});
    // `loaded` runs once the quiz is in the session (the home screen opens it).
    void GetQuizData(const std::string& assessmentID, std::function<void()> loaded = {});
    // Queued on the device until the server has accepted it.
    void WriteQuizDataToServer(const QuizSaveData::Root& dataToBeSaved) override;

    // ---- user record ----------------------------------------------------------------

    void GetAndUpdateUserData(const std::string& user_mobile, const std::string& country_code);
    // The sign-in of a server that checks the one-time code itself: the
    // refresh with the code entered. `failed` gets the status of a failed
    // call (0 without an answer); a refusal (401, 403, 429) is left to it to
    // show, any other failure is shown as the refresh's.
    void SignInWithCode(const std::string& user_mobile, const std::string& country_code,
                        const std::string& code, std::function<void(int status)> failed);
    // The student's token, sent with every call of the API and leaderboard
    // services; empty before sign-in.
    std::string UserToken() const;
    // Asks the backend to revoke the student's token (at sign-out; the answer
    // is only logged: the device forgets the token either way).
    void RevokeUserToken();
    void UpdateUserProfile(const ProfileChange& change);
    // The registration request. On success the answer is the session's record
    // and is stored; `done` gets true, or false and the failure's message.
    void RegisterUser(const RegistrationDetails& details,
                      std::function<void(bool ok, const std::string& error)> done);

    // ---- side screens ---------------------------------------------------------------

    // `shown` runs once the homework list is in the session, `failed` when
    // the request failed or its answer cannot be read.
    void GetStudentHomework(std::function<void()> shown = {}, std::function<void()> failed = {});
    void GettingStudentLeaderboard();
    // The one-time-code request; `done` gets the answer text with every JSON
    // null replaced by "", or the failure's message.
    void SendOtpRequest(const std::string& user_mobile, const std::string& country_code,
                        std::function<void(bool ok, const std::string& textOrError)> done);

  private:
    using Done = std::function<void(HttpResponse)>;
    // Adds what the extension asks of every send (its signature, made anew
    // for each send, and the student's token) and sends.
    void Send(HttpRequest request, Done done);
    void FetchUserRecord(const JsonObject& body, std::function<void(int status)> failed);
    // `f` wrapped so that it does nothing once this client is gone.
    template <class F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
            const auto token = alive.lock();
            if (token && *token) f(std::forward<decltype(args)>(args)...);
        };
    }

    // The signed-in record's statements found in the loaded feed's order.
    bool PickUpIfPending(const std::string& key, std::vector<MainSavedData::Root>& batch,
                         std::vector<std::string>& keys);
    void BeginSend(const std::string& key);
    void EndSend(const std::string& key);
    // Queues a statement again after its send failed, unless a newer round
    // has replaced it on the device meanwhile.
    void Requeue(const MainSavedData::Root& sent, const std::string& key);

    void SendQuizStatement(const QuizSaveData::Root& statement, std::string text);
    // Nothing when the stored queue cannot be read and could not be set aside
    // (it must then not be overwritten).
    std::optional<std::vector<QuizSaveData::Root>> ReadQuizQueue(const std::string& mobile);
    void WriteQuizQueue(const std::string& mobile, const std::vector<QuizSaveData::Root>& queue);
    void RemoveFromQuizQueue(const std::string& mobile, const std::string& text);
    void FlushQuizQueue();

    void StoreUserRecord(const std::string& text, MainUserData::Root record);

    ApiSettings settings_;
    GameManagerForGame& session_;
    ApiServices services_;
    SilentlyLogin silentlyLogin_;
    // Statement keys with a send outstanding in this run, and how many.
    std::map<std::string, int> sending_;
    // Quiz statements (their JSON text) with a send outstanding in this run.
    std::map<std::string, int> quizSending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads an insert-records answer: true when its `code`, written as text, is "1".
bool IsAcceptedInsertAnswer(std::string_view responseText);

}  // namespace zr
