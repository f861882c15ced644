/*
 * Pins the HTTP requests that the API handler sends and what it does with the answers. A table
 * pairs a call for each case with the exact request expected, and three tests walk it: one
 * compares the requests, one the signature header and the student's token, one searches the log
 * for secrets. The remaining tests script answers and check the session data, callbacks, overlay
 * and waiting flag. A case gets a fresh ApiHarness, makes its call, then lets Run carry the work
 * on before anything is read. The fixed second 1700000000 makes the signatures repeatable.
 */
#include <gtest/gtest.h>

#include "ApiTestHarness.h"
#include "data/RequestSigning.h"
#include "data/records/Homework.h"

using namespace zr;
using namespace zr::test;

namespace {

// An island statement exactly as it is stored and sent.
constexpr const char* kIslandStatementJson =
    R"({"actor":{"id":"u-42","name":"Asha Rao","mobile_number":"9876543210"},"verb":"COMPLETED",)"
    R"("learn_object":{"id":"t1","type":"QUIZ","slug":"halves","interaction_type":"true_false",)"
    R"("mappedChildObjectIds":["q1"],"correct_response":["T"],"subjectID":"s1",)"
    R"("subjectSlug":"maths","chapterSlug":"fractions","topicChapterID":"c1"},)"
    R"("context":{"timestamp":"14-11-2023 22:13:20","global_session":"14-11-2023 22:13:20global",)"
    R"("learning_session":"14-11-2023 22:13:20learning","board_id":"","grade_id":6,)"
    R"("board_name":"CBSE","grade_name":"VI B","school_id":12},"learn_object_id":"t1",)"
    R"("learn_object_type":"Quiz","result":{"score":{"knowledge_wealth":0,"knowledge_currency":0,)"
    R"("learning_currency":80,"diamonds":0,"xp_points":0},"user_response":["T"],)"
    R"("time_per_question":[2345],"duration":2345,"completion":true,"corrected_mistake":[]},)"
    R"("created_at":"","updated_at":"","is_migrated":0,"isSavedToserver":true})";

// The statement is parsed here and written again by the handler, and the expected body is the
// original text. The endpoint test is thus also a round trip: a member lost, renamed or reordered
// on the way changes the body and fails.
MainSavedData::Root IslandStatement() {
    return FromJson<MainSavedData::Root>(kIslandStatementJson).value();
}

// Called once to make the request and once to write the expected body, so it has to give the same
// value each time. The expectation uses ToJson as well, so it pins which statement is sent, not
// the JSON form itself.
QuizSaveData::Root QuizStatement() {
    QuizSaveData::Root q;
    q.actor.id = "u-42";
    q.actor.mobile_number = kMobile;
    q.verb = "COMPLETED";
    q.learn_object_id = "a1";
    q.learn_object_type = "ASSESSEMENT_QUIZ";
    q.result.score = 7;
    return q;
}

// Fills only the four parts that the table compares. The answer limit is left at its default,
// since the endpoint test works it out from the URL.
HttpRequest Req(std::string method, std::string url,
                std::vector<std::pair<std::string, std::string>> headers = {},
                std::string body = "") {
    return {std::move(method), std::move(url), std::move(headers), std::move(body)};
}

const std::pair<std::string, std::string> kJson{"Content-Type", "application/json"};
const std::pair<std::string, std::string> kAuth{"Authorization", "1"};

// Signatures computed outside this code base for the secret kTestSecret at
// second 1700000000.
constexpr const char* kSignedInsert =
    "https://api.test/"
    "insert-records?verify=1700000000-mTw5VEbValAs0%2b6BJJg25DIOzxCqobyUS4NLi4dJ3U0%"
    "3d";
// The parameter is the second, a dash and a Base64 signature with its special characters
// percent-encoded in lower case: %2f is a slash and %3d the closing equals sign. Three cases with
// different bodies share this one URL, so this signature does not depend on the body.
constexpr const char* kSignedUser =
    "https://api.test/user?verify=1700000000-LSKwsR99kIkkHrrNAj5ueuMMY8FowwdDN6Ax%2fpQIAfA%3d";

// One row of the table. The name appears in failure messages, call runs against a harness that
// nothing else has touched, and expected is what must have been sent.
struct EndpointCase {
    const char* name;
    std::function<void(ApiHarness&)> call;
    HttpRequest expected;
};

// Grade names steer the path. The usual "VI B" goes to /feed and /chapter and is encoded as VI+B
// in the query, while "5" goes to /feed-primary and /chapter-primary. The signature differs
// between the two, so each variant has its own.
std::vector<EndpointCase> EndpointTable() {
    auto primary = [](ApiHarness& h) { h.session.currentUserData.grade_name = "5"; };
    return {
        {"WholeContentDownloadForSyllabus",
         [](ApiHarness& h) { h.api().WholeContentDownloadForSyllabus(); },
         Req("GET",
             "https://api.test/feed/learning?disableConcepts=true&boardId=CBSE&gradeId=VI+B"
             "&schoolId=12&language=en&platform=web"
             "&verify=1700000000-RyneEqTNpCoT9xdZSL7UxwnGVg%2f%2frcyRFa0KiCy%2bAwo%3d")},
        {"WholeContentDownloadForSyllabus, grade 5",
         [primary](ApiHarness& h) {
             // The grade has to be set before the call, because the handler takes it from the
             // session when it builds the URL.
             primary(h);
             h.api().WholeContentDownloadForSyllabus();
         },
         Req("GET",
             "https://api.test/feed-primary/learning?disableConcepts=true&boardId=CBSE&gradeId=5"
             "&schoolId=12&language=en&platform=web"
             "&verify=1700000000-MpEDInLt55nS1eqV1p8N3pCBOGE0kciSsYj%2fwkmRrfE%3d")},
        {"WholeChapterDownloadForSyllabus",
         [](ApiHarness& h) { h.api().WholeChapterDownloadForSyllabus("fractions"); },
         Req("GET",
             "https://api.test/chapter/fractions?language=en&userType=student"
             "&verify=1700000000-4Pv63jXF3N0toDqVyQ4l%2b6GqCx6%2bBjhJvpN%2b8b2gmYo%3d")},
        {"WholeChapterDownloadForSyllabus, grade 5",
         [primary](ApiHarness& h) {
             primary(h);
             h.api().WholeChapterDownloadForSyllabus("fractions");
         },
         Req("GET",
             "https://api.test/chapter-primary/fractions?language=en&userType=student"
             "&verify=1700000000-v32pdnPujxUM0Umi0gIxJ%2ffkIV5PuFXaFMNuTuixH5Y%3d")},
        {"GetLRSContentDataForTheUser",
         [](ApiHarness& h) { h.api().GetLRSContentDataForTheUser(); },
         Req("GET",
             "https://api.test/lrs?verb=COMPLETED&user_id=u-42&board_name=CBSE&grade_name=VI+B"
             "&verify=1700000000-K%2fyPF1v69Fzfd33J5kPgD0QL1DAc6gmSZ4jS8dHrNYI%3d")},
        {"SaveDataToServer", [](ApiHarness& h) { h.api().SaveDataToServer(IslandStatement()); },
         Req("POST", kSignedInsert, {kJson}, kIslandStatementJson)},
        {"SavePendingDataToServer",
         [](ApiHarness& h) {
             // Builds just enough content for the statement to find its place: the slugs
             // "fractions" and "halves" are the chapterSlug and slug inside the statement.
             ContentHandler::Chapter chapter;
             chapter.slug = "fractions";
             chapter.topic.resize(1);
             chapter.topic[0].slug = "halves";
             h.session.currentContentData.content.subjects.resize(1);
             h.session.currentContentData.content.subjects[0].chapter = {chapter};
             // Storing comes first, since the second call sends what is stored as pending. The
             // expected body is a JSON array even for a single statement, unlike the direct save,
             // which posts the bare object.
             h.api().SaveDataToLocalServer(IslandStatement());
             h.api().SavePendingDataToServer();
         },
         Req("POST", kSignedInsert, {kJson}, std::string("[") + kIslandStatementJson + "]")},
        {"WriteQuizDataToServer",
         [](ApiHarness& h) { h.api().WriteQuizDataToServer(QuizStatement()); },
         Req("POST", kSignedInsert, {kJson}, ToJson(QuizStatement()))},
        {"GetAndUpdateUserData",
         [](ApiHarness& h) { h.api().GetAndUpdateUserData("9876543210", "+91"); },
         Req("POST", kSignedUser, {kAuth}, R"({"user_mobile":"9876543210","country_code":"+91"})")},
        {"UpdateUserProfile, the avatar alone",
         [](ApiHarness& h) {
             // Only the avatar is changed, yet the body carries the full profile: the other
             // members are filled from the current user. The message is not part of the body.
             ProfileChange change;
             change.avatar = "V";
             change.message = "Avatar";
             h.api().UpdateUserProfile(change);
         },
         Req("POST", kSignedUser, {kAuth},
             R"({"avatar":"V","user_mobile":"9876543210","country_code":"+91","school_id":12,)"
             R"("board_name":"CBSE","lang_pref":"en","grade_name":"VI B","first_name":"Asha",)"
             R"("last_name":"Rao","user_email":"asha@example.org"})")},
        {"Registration",
         [](ApiHarness& h) {
             // The six values are the board, language, grade, first name, last name and e-mail.
             // Avatar, mobile number, country code and school are not passed and still appear in
             // the body, so they come from the user data already held.
             h.api().RegisterUser({"ICSE", "hi", "VII", "Ravi", "Kumar", "p@example.org"}, {});
         },
         Req("POST", kSignedUser, {kAuth},
             R"({"avatar":"III","user_mobile":"9876543210","country_code":"+91","school_id":12,)"
             R"("board_name":"ICSE","lang_pref":"hi","grade_name":"VII","first_name":"Ravi",)"
             R"("last_name":"Kumar","user_email":"p@example.org"})")},
        {"GetStudentHomework", [](ApiHarness& h) { h.api().GetStudentHomework(); },
         Req("GET",
             "https://api.test/feed/student-chapter-homework?boardName=CBSE&gradeName=VI+B"
             "&language=en&size=50&schoolId=12&user_id=u-42"
             "&verify=1700000000-3cd6mWyzXhKgdZaFNKrPANmElDPJ%2bHcsC9Vurp7xriE%3d")},
        {"GettingStudentLeaderboard, never signed",
         [](ApiHarness& h) { h.api().GettingStudentLeaderboard(); },
         Req("POST", "https://lb.test/leaderboardapp", {},
             R"({"board_id":"CBSE","grade_id":"VI B","numberOfRecords":"20","school_id":"12",)"
             R"("user_id":"u-42"})")},
        {"GetQuizPreviews", [](ApiHarness& h) { h.api().GetQuizPreviews(); },
         Req("GET",
             "https://api.test/feed/assessment?user_id=u-42&grade=VI+B&schoolId=12"
             "&userType=student&limit=100"
             "&verify=1700000000-ZMEdI%2bdbF0KBCTxVK7XIwCEh7rT7xTV2EG4wPxXlj3U%3d")},
        {"GetQuizData", [](ApiHarness& h) { h.api().GetQuizData("a1"); },
         Req("GET",
             "https://api.test/assessmentques?type=quiz&assessmentId=a1&userType=student"
             "&verify=1700000000-%2b1gR9N4Um4R5lNixoOTwwAyB9m04nm54PQeJoKNFmck%3d")},
        {"OTP request, never signed",
         [](ApiHarness& h) { h.api().SendOtpRequest("9876543210", "+91", {}); },
         Req("POST", "https://otp.test/send/otp-to-verify-mobile", {},
             R"({"user_mobile":"9876543210","country_code":"+91","native_app_call":"true"})")},
    };
}

}  // namespace

// The headers of the original protocol, without the extension's.
std::vector<std::pair<std::string, std::string>> OriginalHeaders(const HttpRequest& r) {
    // Keeps the order of the headers that remain, as the comparison with the table is by sequence.
    // The headers left out here are checked by the signature test.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& h : r.headers) {
        if (!h.first.starts_with("X-ZR-")) out.push_back(h);
    }
    return out;
}

// Returns the value of the first header with exactly this name. An absent header and an empty one
// both give an empty string, which lets callers compare with "" to say that none was sent.
std::string HeaderOf(const HttpRequest& r, std::string_view name) {
    for (const auto& [k, v] : r.headers) {
        if (k == name) return v;
    }
    return {};
}

TEST(ApiRequests, EveryEndpointSendsExactlyItsRequest) {
    for (const auto& c : EndpointTable()) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps a changed grade or a stored statement from leaking into
        // the next case.
        ApiHarness h;
        c.call(h);
        h.Run();  // internet checks answer; the request stays outstanding
        ASSERT_EQ(h.http.Requests().size(), 1u);
        const HttpRequest& sent = h.http.Requests()[0];
        EXPECT_EQ(sent.method, c.expected.method);
        EXPECT_EQ(sent.url, c.expected.url);
        EXPECT_EQ(OriginalHeaders(sent), c.expected.headers);
        EXPECT_EQ(sent.body, c.expected.body);
        // Only the large answers lift the client's own limit.
        const std::string& url = sent.url;
        // Picks the expected limit by path, with 0 where the request sets none. The slash in
        // "/chapter" matters: it matches /chapter/ and /chapter-primary/, but not
        // /feed/student-chapter-homework, where a dash stands before the word, so homework keeps
        // the ordinary limit.
        const size_t limit = url.find("/feed/learning") != std::string::npos ||
                                     url.find("/feed-primary/learning") != std::string::npos
                                 ? APIHandler::kFeedAnswerLimit
                             : url.find("/chapter") != std::string::npos
                                 ? APIHandler::kChapterAnswerLimit
                             : url.find("/lrs?") != std::string::npos
                                 ? APIHandler::kHistoryAnswerLimit
                                 : 0;
        EXPECT_EQ(sent.maxResponseBytes, limit);
    }
}

// Every signed send carries the extension's signature over its method, path
// and body with a nonce of its own, and every call of the student's services
// the student's token; the OTP service gets neither.
TEST(ApiRequests, SignedSendsCarryAFreshSignatureAndTheStudentsToken) {
    for (const auto& c : EndpointTable()) {
        SCOPED_TRACE(c.name);
        ApiHarness h;
        // Stored before the call, so that the token is there when the request is put together.
        h.prefs.SetString(SilentlyLogin::kUserTokenKey, "tok-of-asha");
        // The call is made twice so that two signatures of the same endpoint can be compared at
        // the end.
        c.call(h);
        c.call(h);
        h.Run();
        ASSERT_GE(h.http.Requests().size(), 1u);  // the leaderboard sends one at a time
        const HttpRequest& sent = h.http.Requests()[0];
        const bool otp = sent.url.starts_with("https://otp.test/");
        EXPECT_EQ(HeaderOf(sent, kUserTokenHeader), otp ? "" : "tok-of-asha");
        const std::string header = HeaderOf(sent, kRequestSignatureHeader);
        const std::string pathAndQuery =
            sent.url.starts_with("https://api.test") ? sent.url.substr(16) : std::string();
        const size_t at = VerifyParameterAt(pathAndQuery);
        if (at == std::string::npos) {
            EXPECT_EQ(header, "");
            continue;
        }
        // Skips 11 characters, which fits the ten digits of 1700000000 and one separator. The
        // nonce runs from there to the next dot.
        const size_t dot = header.find('.', 11);
        ASSERT_NE(dot, std::string::npos) << header;
        const std::string nonce = header.substr(11, dot - 11);
        // The nonce is random, so the header cannot be compared with a constant. It is taken from
        // the header itself, and the signature is computed again over the method, the path up to
        // the verify parameter and the body; a change in any of them would give another header.
        EXPECT_EQ(header, RequestSignatureHeader(sent.method, pathAndQuery.substr(0, at),
                                                 sent.body, kTestSecret, 1700000000, nonce));
        ASSERT_EQ(h.http.Requests().size(), 2u);
        // A nonce used again could give the same request the same header, so the two must differ.
        EXPECT_NE(HeaderOf(h.http.Requests()[1], kRequestSignatureHeader), header);
    }
}

TEST(ApiRequests, NoSecretInAnyLogLine) {
    size_t logged = 0;
    // Four kinds of answer lead the handler down different logging paths: no connection, an HTTP
    // error, a success that is not JSON, and JSON that is not what the endpoint expects. Each is
    // run against the whole table.
    for (const auto& answer :
         {ScriptedHttpClient::Failure("Cannot resolve destination host"),
          ScriptedHttpClient::Status(500, "oops"), ScriptedHttpClient::Ok("not json"),
          ScriptedHttpClient::Ok(R"({"code":1,"statusCode":200})")}) {
        for (const auto& c : EndpointTable()) {
            SCOPED_TRACE(c.name);
            ApiHarness h;
            h.http.When([](const HttpRequest&) { return true; }, answer);
            c.call(h);
            h.Run();
            EXPECT_FALSE(h.log->Contains(kTestSecret)) << h.log->Text();
            // The parameter name is searched for as well, because a logged URL would give away a
            // valid signature without containing the secret.
            EXPECT_FALSE(h.log->Contains("verify=")) << h.log->Text();
            logged += h.log->Lines().size();
        }
    }
    // Without this count the test would also pass if nothing were logged at all.
    EXPECT_GT(logged, 20u);  // the failures and answers were logged
}

TEST(ApiRequests, LeaderboardHasOneRequestInFlightAndKeepsOnlySuccess) {
    ApiHarness h;
    int filled = 0;
    h.api().OnLeaderboardData = [&] { ++filled; };
    // Holds the answers back, so the first request is still open when the second call comes. That
    // call sees the waiting flag and sends nothing.
    h.http.Hold(true);
    h.api().GettingStudentLeaderboard();
    h.api().GettingStudentLeaderboard();
    EXPECT_TRUE(h.api().isLeaderBoardAPIWaiting);
    ASSERT_EQ(h.http.Requests().size(), 1u);

    // Nulls read as empty text.
    h.http.Answer(ScriptedHttpClient::Ok(
        R"({"status":"success","final":{"userRank":null,"allRank":[{"user_id":7,"username":null,"rank":0}]}})"));
    // Delivering the answer clears the flag, fills the session and calls the callback once.
    h.http.DeliverAll();
    EXPECT_FALSE(h.api().isLeaderBoardAPIWaiting);
    EXPECT_EQ(filled, 1);
    ASSERT_EQ(h.session.leaderboradData.final.allRank.size(), 1u);
    EXPECT_EQ(h.session.leaderboradData.final.allRank[0].user_id, 7);

    // A copy, not a reference, so that a later change to the session would show in the comparison.
    const auto kept = h.session.leaderboradData;
    for (const auto& answer : {ScriptedHttpClient::Ok(R"({"status":"error","final":{}})"),
                               ScriptedHttpClient::Failure("Request timeout")}) {
        // Each round can only send because the one before cleared the flag, even though it failed.
        // One success and two failures make the three requests counted at the end; a flag left set
        // would stop at fewer.
        h.api().GettingStudentLeaderboard();
        h.http.Answer(answer);
        h.http.DeliverAll();
        EXPECT_FALSE(h.api().isLeaderBoardAPIWaiting);
    }
    EXPECT_EQ(h.session.leaderboradData, kept);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(h.http.Requests().size(), 3u);
}

TEST(ApiRequests, HomeworkReadsNullsAsEmptyAndFailureKeepsTheOldList) {
    ApiHarness h;
    std::vector<std::string> order;
    h.http.Enqueue(ScriptedHttpClient::Ok(
        R"({"statusCode":200,"body":[{"homework_type":"chapters","teacher_name":null}]})"));
    // The callback notes the state of the overlay at the moment it runs. The list is shown while
    // the overlay is still on, and the overlay goes off afterwards.
    h.api().GetStudentHomework(
        [&] { order.push_back(h.ui.overlay ? "shown, overlay on" : "shown, overlay off"); });
    h.Run();
    ASSERT_EQ(h.session.currentHomeworkData.body.size(), 1u);
    EXPECT_EQ(h.session.currentHomeworkData.body[0].teacher_name, "");
    EXPECT_EQ(order, std::vector<std::string>{"shown, overlay on"});
    EXPECT_FALSE(h.ui.overlay);

    const auto kept = h.session.currentHomeworkData;
    // One answer never arrives and the other arrives but is not JSON. Both must take the overlay
    // down, leave the old list in place and not call the callback, so order keeps its single
    // entry.
    for (const auto& answer :
         {ScriptedHttpClient::Failure("Request timeout"), ScriptedHttpClient::Ok("<html>")}) {
        h.http.Enqueue(answer);
        h.api().GetStudentHomework([&] { order.push_back("shown again"); });
        h.Run();
        EXPECT_FALSE(h.ui.overlay);
    }
    EXPECT_EQ(h.session.currentHomeworkData, kept);
    EXPECT_EQ(order.size(), 1u);
}

TEST(ApiRequests, QuizListIsCleanedAndQuizOpensOnlyWhenRead) {
    ApiHarness h;
    int rendered = 0, opened = 0;
    h.http.Enqueue(ScriptedHttpClient::Ok(
        R"({"title":"Quizzes","rails":[{"title":"Maths","data":[{"_id":"a1","name":"Ratio&colon 1\\n2"}]}]})"));
    h.api().GetQuizPreviews([&] { ++rendered; });
    h.Run();
    EXPECT_EQ(rendered, 1);
    ASSERT_EQ(h.session.quizPreviewData.rails.size(), 1u);
    // In the JSON text the backslash is itself escaped, so the decoded name holds a backslash and
    // an n rather than a line break. Cleaning turns "&colon" into a colon and that pair into a
    // space: "Ratio&colon 1\n2" becomes "Ratio: 1 2".
    EXPECT_EQ(h.session.quizPreviewData.rails[0].data[0].name, "Ratio: 1 2");
    EXPECT_FALSE(h.ui.overlay);

    h.http.Enqueue(ScriptedHttpClient::Ok(R"({"assessment_id":"a1","name":"Ratios"})"));
    h.api().GetQuizData("a1", [&] { ++opened; });
    h.Run();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(h.session.currentQuizData.assessment_id, "a1");

    // An answer that does not match its type fails the read: the quiz does not open.
    h.http.Enqueue(ScriptedHttpClient::Ok(
        R"({"assessment_id":"a2","questions":[{"type":"mcms","answer":"not a list"}]})"));
    h.api().GetQuizData("a2", [&] { ++opened; });
    h.Run();
    EXPECT_EQ(opened, 1);
    // The id a2 was readable, but the failed answer list rejects the quiz as a whole, so the
    // session still holds a1 and not a half-filled quiz.
    EXPECT_EQ(h.session.currentQuizData.assessment_id, "a1");
    EXPECT_FALSE(h.ui.overlay);
}

TEST(ApiRequests, OtpAnswerHasItsNullsReplaced) {
    ApiHarness h;
    std::vector<std::string> got;
    h.http.Enqueue(ScriptedHttpClient::Ok(R"({"statusCode":200,"body":"ab12","extra":null})"));
    h.http.Enqueue(ScriptedHttpClient::Failure("Cannot resolve destination host"));
    // Both requests are made before Run, and the two scripted answers are used in order: the first
    // succeeds, the second fails.
    for (int i = 0; i < 2; ++i) {
        h.api().SendOtpRequest(kMobile, "+91", [&](bool ok, const std::string& text) {
            got.push_back((ok ? "ok " : "failed ") + text);
        });
    }
    h.Run();
    // On success the callback gets the answer's own text with null replaced by an empty string and
    // the rest unchanged. On failure it gets the error message of the HTTP client.
    EXPECT_EQ(got, (std::vector<std::string>{R"(ok {"statusCode":200,"body":"ab12","extra":""})",
                                             "failed Cannot resolve destination host"}));
}
