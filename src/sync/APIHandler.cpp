/*
 * Builds the requests of the web services, signs and sends them, and names the preferences entries
 * used for cached content and unsent progress. The request builders read the signed-in record from
 * the session, so they describe whichever student is current when they are called. Most pass their
 * finished URL through getUrlWithToken; Send then adds the headers through Authenticated and drops
 * answers that arrive after this object is gone. The key functions are pure text building, and
 * other code recognises entries by their endings, so the exact spelling matters.
 */
#include "sync/APIHandler.h"

#include "core/Config.h"
#include "core/GameManagerForGame.h"
#include "data/RequestSigning.h"
#include "data/json/RecordRead.h"
#include "platform/Log.h"

namespace zr {

namespace {

// Only the member the insert-records answer is judged by.
struct InsertAnswer {
    // Kept as raw JSON because the value may arrive as a number or as a string; a typed field
    // would accept just one of them.
    RawJson code;
    ZR_FIELDS(InsertAnswer, ZR_F(code))
};

HttpRequest Get(std::string url) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::move(url);
    return r;
}

HttpRequest Post(std::string url, std::string body) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    return r;
}

}  // namespace

// Both 1 and "1" are accepted; 10, true or text that does not parse give false.
bool IsAcceptedInsertAnswer(std::string_view responseText) {
    const auto answer = FromJson<InsertAnswer>(responseText);
    if (!answer) return false;
    const std::string& code = answer->code.text;
    // A number is written as it stands, a string as its content.
    return code == "1" || code == "\"1\"";
}

ApiSettings ApiSettings::From(const Config& config) {
    return {config.api_base_url, config.leaderboard_url, config.otp_url,
            config.request_signing_secret};
}

// silentlyLogin_ receives *this while sending_, quizSending_ and alive_ are not yet constructed,
// so its constructor must not call back into this object.
APIHandler::APIHandler(ApiSettings settings, GameManagerForGame& session, ApiServices services)
    : settings_(std::move(settings)),
      session_(session),
      services_(services),
      silentlyLogin_(session, services.prefs, services.navigator, *this) {}

APIHandler::~APIHandler() {
    *alive_ = false;
}

HttpRequest APIHandler::Authenticated(HttpRequest request) const {
    const std::string_view url = request.url;
    const bool leaderboard = url == settings_.leaderboardUrl;
    // The base must be followed by '/', so a longer host name that merely starts with the same
    // text gets neither signature nor token. An empty base is ruled out first because it is a
    // prefix of every URL. The one-time-code endpoint is excluded even when it lies under the
    // base.
    const bool api = !settings_.apiBaseUrl.empty() && url.starts_with(settings_.apiBaseUrl) &&
                     url.size() > settings_.apiBaseUrl.size() &&
                     url[settings_.apiBaseUrl.size()] == '/' && url != settings_.otpUrl;
    if (!api && !leaderboard) return request;
    if (api) {
        const std::string_view pathAndQuery = url.substr(settings_.apiBaseUrl.size());
        // The header signs the path and query only up to the verify parameter. A URL without that
        // parameter gets no signature header but can still get the token.
        if (const size_t at = VerifyParameterAt(pathAndQuery); at != std::string_view::npos) {
            request.headers.emplace_back(
                kRequestSignatureHeader,
                RequestSignatureHeader(request.method, pathAndQuery.substr(0, at), request.body,
                                       settings_.requestSigningSecret,
                                       services_.clock.NowUnixSeconds(), NewRequestNonce()));
        }
    }
    if (std::string token = UserToken(); !token.empty()) {
        request.headers.emplace_back(kUserTokenHeader, std::move(token));
    }
    return request;
}

void APIHandler::Send(HttpRequest request, Done done) {
    std::weak_ptr<bool> alive = alive_;
    // Headers are made here and not in the builders, so a request that is sent again gets a new
    // time and nonce.
    services_.http.Send(Authenticated(std::move(request)),
                        [alive, done = std::move(done)](HttpResponse response) {
                            const auto token = alive.lock();
                            if (token && *token) done(std::move(response));
                        });
}

std::string APIHandler::ApiUrl(std::string_view pathAndQuery) const {
    std::string url = settings_.apiBaseUrl;
    url += pathAndQuery;
    return url;
}

std::string APIHandler::getUrlWithToken(std::string_view url) const {
    // The zr:: is needed: inside the class the plain name finds this method, which hides the free
    // function.
    return zr::getUrlWithToken(url, settings_.apiBaseUrl, settings_.requestSigningSecret,
                               services_.clock);
}

// ---- the endpoint table ------------------------------------------------------

namespace {

// Compares text, so "5" is primary but "05" is not. The feed and the chapter request both choose
// their path by it and must agree.
bool IsPrimaryGrade(std::string_view grade) {
    return grade == "1" || grade == "2" || grade == "3" || grade == "4" || grade == "5";
}

}  // namespace

HttpRequest APIHandler::ContentFeedRequest() const {
    const auto& u = session_.currentUserData;
    std::string path = IsPrimaryGrade(u.grade_name) ? "/feed-primary/learning" : "/feed/learning";
    path += "?disableConcepts=true&boardId=" + EscapeQueryValue(u.board_name) +
            "&gradeId=" + EscapeQueryValue(u.grade_name) +
            "&schoolId=" + std::to_string(u.school_id) +
            "&language=" + EscapeQueryValue(u.lang_pref) + "&platform=web";
    // The query has to be complete before this call; anything appended after the verify parameter
    // would lie outside the part that Authenticated signs.
    HttpRequest r = Get(getUrlWithToken(ApiUrl(path)));
    r.maxResponseBytes = kFeedAnswerLimit;
    return r;
}

HttpRequest APIHandler::ChapterRequest(std::string_view chapterSlug) const {
    const auto& u = session_.currentUserData;
    std::string path = IsPrimaryGrade(u.grade_name) ? "/chapter-primary/" : "/chapter/";
    // The slug is a part of the path, so it is escaped by the path rule, unlike the query values
    // after it.
    path += EscapePathSegment(chapterSlug);
    path += "?language=" + EscapeQueryValue(u.lang_pref) + "&userType=student";
    HttpRequest r = Get(getUrlWithToken(ApiUrl(path)));
    r.maxResponseBytes = kChapterAnswerLimit;
    return r;
}

HttpRequest APIHandler::ProgressRecordsRequest() const {
    const auto& u = session_.currentUserData;
    const std::string path = "/lrs?verb=COMPLETED&user_id=" + EscapeQueryValue(u.id) +
                             "&board_name=" + EscapeQueryValue(u.board_name) +
                             "&grade_name=" + EscapeQueryValue(u.grade_name);
    HttpRequest r = Get(getUrlWithToken(ApiUrl(path)));
    r.maxResponseBytes = kHistoryAnswerLimit;
    return r;
}

HttpRequest APIHandler::InsertRecordsRequest(std::string body) const {
    HttpRequest r = Post(getUrlWithToken(ApiUrl("/insert-records")), std::move(body));
    r.headers.emplace_back("Content-Type", "application/json");
    return r;
}

HttpRequest APIHandler::UserRequest(const JsonObject& body) const {
    HttpRequest r = Post(getUrlWithToken(ApiUrl("/user")), body.ToJson());
    r.headers.emplace_back("Authorization", "1");
    return r;
}

HttpRequest APIHandler::HomeworkRequest() const {
    const auto& u = session_.currentUserData;
    const std::string path =
        "/feed/student-chapter-homework?boardName=" + EscapeQueryValue(u.board_name) +
        "&gradeName=" + EscapeQueryValue(u.grade_name) +
        "&language=" + EscapeQueryValue(u.lang_pref) +
        "&size=50&schoolId=" + std::to_string(u.school_id) + "&user_id=" + EscapeQueryValue(u.id);
    return Get(getUrlWithToken(ApiUrl(path)));
}

// Goes to its own complete address without a verify parameter; Authenticated adds just the token.
// The numbers travel as strings, "20" for the record count.
HttpRequest APIHandler::LeaderboardRequest() const {
    const auto& u = session_.currentUserData;
    JsonObject body;
    body.Add("board_id", u.board_name)
        .Add("grade_id", u.grade_name)
        .Add("numberOfRecords", "20")
        .Add("school_id", std::to_string(u.school_id))
        .Add("user_id", u.id);
    return Post(settings_.leaderboardUrl, body.ToJson());
}

HttpRequest APIHandler::QuizPreviewsRequest() const {
    const auto& u = session_.currentUserData;
    const std::string path = "/feed/assessment?user_id=" + EscapeQueryValue(u.id) +
                             "&grade=" + EscapeQueryValue(u.grade_name) +
                             "&schoolId=" + std::to_string(u.school_id) +
                             "&userType=student&limit=100";
    return Get(getUrlWithToken(ApiUrl(path)));
}

HttpRequest APIHandler::QuizDataRequest(std::string_view assessmentID) const {
    std::string path = "/assessmentques?type=quiz&assessmentId=";
    path += EscapeQueryValue(assessmentID);
    path += "&userType=student";
    return Get(getUrlWithToken(ApiUrl(path)));
}

// Takes the number as an argument because no user record exists before sign-in.
HttpRequest APIHandler::OtpRequest(std::string_view user_mobile,
                                   std::string_view country_code) const {
    JsonObject body;
    body.Add("user_mobile", user_mobile)
        .Add("country_code", country_code)
        .Add("native_app_call", "true");
    return Post(settings_.otpUrl, body.ToJson());
}

// ---- preferences keys ----------------------------------------------------------

std::string APIHandler::ContentKey(const MainUserData::Root& user) {
    // Grade "5", language "en" and board "B" give "5_en_B", so changing any of the three leads to
    // a different cached feed.
    return user.grade_name + "_" + user.lang_pref + "_" + user.board_name;
}

std::string APIHandler::ChapterKey(std::string_view chapterSlug, std::string_view lang_pref) {
    std::string key(chapterSlug);
    key += '_';
    key += lang_pref;
    return key;
}

// Mobile "123", chapter "light" and topic "lens" give "123light Chapterlens Topic". The wipe after
// an update finds unsent statements by the " Topic" ending, as it does by " Treasure" below; a
// changed ending would lose them.
std::string APIHandler::IslandStatementKey(std::string_view mobile, std::string_view chapterSlug,
                                           std::string_view topicSlug) {
    std::string key(mobile);
    key += chapterSlug;
    key += " Chapter";
    key += topicSlug;
    key += " Topic";
    return key;
}

std::string APIHandler::TreasureStatementKey(std::string_view mobile,
                                             std::string_view chapterSlug) {
    std::string key(mobile);
    key += chapterSlug;
    key += " Treasure";
    return key;
}

std::string APIHandler::ReviseMarkerKey(std::string_view mobile, std::string_view chapterSlug) {
    std::string key(mobile);
    key += chapterSlug;
    key += " Revise";
    return key;
}

// Uses nothing but the statement itself, so the key stays the same whoever is signed in. The wipe
// relies on this to check that an entry lies where it belongs.
std::string APIHandler::StatementKey(const MainSavedData::Root& root) {
    if (root.learn_object_type == "Exam") {
        return TreasureStatementKey(root.actor.mobile_number, root.learn_object.chapterSlug);
    }
    return IslandStatementKey(root.actor.mobile_number, root.learn_object.chapterSlug,
                              root.learn_object.slug);
}

// The marker of a key ending in " Topic" ends in " Topic Sending", so a search by ending does not
// mistake it for a statement.
std::string APIHandler::SendingMarkerKey(std::string_view statementKey) {
    std::string key(statementKey);
    key += " Sending";
    return key;
}

// One queue for each mobile number. The wipe keeps every key with this ending without reading its
// content.
std::string APIHandler::QuizStatementQueueKey(std::string_view mobile) {
    std::string key(mobile);
    key += " Quiz Statements";
    return key;
}

}  // namespace zr
