// The accounts extension as an attacker meets it: every way in that the
// original protocol leaves open is refused by the backend in its default
// mode, and a refused request changes nothing stored.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DevserverFixture.h"
#include "DevserverProcess.h"
#include "data/records/QuizData.h"

namespace zr::test {
namespace {

// One server in its default mode is shared by a table of requests that must be refused. Three
// students sign in first, and the stored state of two of them is taken as a reference text. The
// table then runs from top to bottom: an entry makes its attempt, its status is compared, and the
// stored state must still equal the reference. The order matters, because entries move the
// server's clock and use up its allowance of codes, and the last entry exhausts that allowance. At
// the end the clock moves past the limits and a new student's id shows whether any refused sign-in
// created one.
constexpr int kOverallCodes = 40;  // the server's limit for all numbers together

// The token is what proves who is asking. Some cases build a Student with a real number and id but
// an empty or invented token, to show that knowing those two is not enough.
struct Student {
    std::string mobile;
    std::string id;
    std::string token;
};

// The fixture's server, but in the default mode, with the clock tests move.
class DevserverSecurity : public DevserverTest {
  protected:
    // Takes the place of the fixture's own set-up, which is why the server starts without the
    // option for the original protocol. Advance depends on the test clock option given here.
    static void SetUpTestSuite() {
        server_ = new DevserverProcess(
            "", {"--test-clock", "--otp-overall-limit", std::to_string(kOverallCodes)});
    }

    // A request as the application sends it: signed in both ways, with `token`.
    TestResult Send(const std::string& method, const std::string& pathAndQuery,
                    const std::string& body = "", const std::string& token = "",
                    TestHeaders extra = {}) {
        // The target is signed first, because the extension's signature is then made over the
        // complete target, verify parameter included. Signing the bare path would not match what
        // is sent.
        const std::string target = server_->Signed(pathAndQuery);
        TestHeaders headers = server_->Extension(method, target, body, token);
        headers.insert(headers.end(), extra.begin(), extra.end());
        if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
        return client_->Send(method, target, headers, body);
    }
    // A request without an answer gives -1, which equals none of the expected statuses.
    int Status(const TestResult& r) { return r ? r->status : -1; }

    int AskCode(const std::string& mobile, const std::string& dialling = "+91") {
        return Status(client_->Post("/send/otp-to-verify-mobile",
                                    "{\"user_mobile\":\"" + mobile + "\",\"country_code\":\"" +
                                        dialling + "\",\"native_app_call\":\"true\"}",
                                    "application/json"));
    }
    // The server prints the code at the end of a line that begins with otp and the number. A line
    // can be taken once, so after several requests for a number the oldest code not yet taken
    // comes back. The result is empty when no line arrives in time.
    std::string CodeOf(const std::string& mobile) {
        const auto line = server_->TakeLine("otp " + mobile + " ");
        return line ? line->substr(line->rfind(' ') + 1) : std::string();
    }
    TestResult SignIn(const std::string& mobile, const std::string& code,
                      const std::string& token = "") {
        return Send("POST", "/user",
                    "{\"user_mobile\":\"" + mobile + "\",\"country_code\":\"+91\",\"otp\":\"" +
                        code + "\"}",
                    token, {{"Authorization", "1"}});
    }
    // Runs the whole sign-in: ask for a code, read it from the server's output, and exchange it
    // for an id and a token. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value; after a failure the id and token are empty.
    Student NewStudent(const std::string& mobile) {
        EXPECT_EQ(AskCode(mobile), 200);
        const auto r = SignIn(mobile, CodeOf(mobile));
        EXPECT_EQ(Status(r), 200) << (r ? r->body : r.error());
        return {mobile, r ? JsonMember(r->body, "id") : "",
                r ? JsonMember(r->body, "user_token") : ""};
    }
    // Carries no code, so the token alone identifies the student. The text in `changes` is placed
    // directly after the number and must begin with a comma.
    TestResult Record(const Student& s, const std::string& changes = "") {
        return Send("POST", "/user", "{\"user_mobile\":\"" + s.mobile + "\"" + changes + "}",
                    s.token, {{"Authorization", "1"}});
    }
    // Returns the whole answer and not just the count, so a statement that was altered in place
    // would be noticed too.
    std::string Statements(const Student& s) {
        const auto r = client_->Get(server_->Signed("/_test/statements?user_id=" + s.id));
        return r && r->status == 200 ? r->body : "failed";
    }
    void Advance(int seconds) {
        const auto r = client_->Post(
            "/_test/clock", "{\"advance\":" + std::to_string(seconds) + "}", "application/json");
        ASSERT_EQ(Status(r), 200);
    }
    // What the cases must leave as it was: both students' records and statements.
    std::string Stored(const Student& a, const Student& b) {
        // The texts are compared byte for byte later, so two reads of an unchanged record must
        // give the same answer. A failed read adds a marker that the case looks for before relying
        // on the text.
        std::string all;
        for (const Student* s : {&a, &b}) {
            const auto r = Record(*s);
            all += r && r->status == 200 ? r->body : "failed";
            all += Statements(*s);
        }
        return all;
    }

};

// The time is the part that varies between calls, so a different `when` makes a different
// statement for the same student and island.
std::string Island(const Student& s, const std::string& when) {
    return ToJson(IslandStatement(s.id, "what-is-a-fraction", 60, when));
}

std::string QuizStatement(const Student& s) {
    QuizSaveData::Root q;
    q.actor.id = s.id;
    q.actor.mobile_number = s.mobile;
    q.verb = "COMPLETED";
    q.learn_object.id = "as-vi-maths-1";
    q.learn_object_id = "as-vi-maths-1";
    q.learn_object_type = "ASSESSEMENT_QUIZ";
    q.result.score = 3;
    return ToJson(q);
}

TEST_F(DevserverSecurity, EveryWayAroundTheAccountsIsRefusedAndChangesNothing) {
    // The first new student's id: nothing refused below may make another.
    const Student first = NewStudent("9400000010");
    const Student a = NewStudent("9400000001");
    const Student b = NewStudent("9400000002");
    ASSERT_FALSE(a.token.empty());
    // Gives the second student a statement, so that the attempts to read or add to that history
    // have something real to reach.
    ASSERT_EQ(Status(Send("POST", "/insert-records", Island(b, "09-03-2024 10:00:00"), b.token)),
              200);
    const std::string homework =
        "/feed/student-chapter-homework?boardName=Sunrise+Board&"
        "gradeName=VI&language=en&size=50&schoolId=1&user_id=";
    const std::string leaderboard =
        "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\",\"numberOfRecords\":\"20\","
        "\"school_id\":\"1\",\"user_id\":\"" +
        b.id + "\"}";

    // The entries are functions and not results, so nothing is sent until the loop below calls
    // them, after the reference state has been taken.
    const struct {
        const char* what;
        std::function<int()> attempt;
        int status;
    } cases[] = {
        {"sign-in without a code",
         [&] {
             return Status(Send("POST", "/user", "{\"user_mobile\":\"9400000003\"}", "",
                                {{"Authorization", "1"}}));
         },
         401},
        {"sign-in with a wrong code",
         [&] {
             EXPECT_EQ(AskCode("9400000003"), 200);
             const std::string code = CodeOf("9400000003");
             // The wrong code is picked to differ from the real one: 0000, or 0001 if the real one
             // happens to be 0000. A fixed guess would now and then be right.
             return Status(SignIn("9400000003", code == "0000" ? "0001" : "0000"));
         },
         401},
        {"sign-in with an expired code",
         [&] {
             EXPECT_EQ(AskCode("9400000004"), 200);
             const std::string code = CodeOf("9400000004");
             // One second more than five minutes. The clock stays moved for the entries that
             // follow.
             Advance(301);
             return Status(SignIn("9400000004", code));
         },
         401},
        {"sign-in with a code used before",
         [&] {
             EXPECT_EQ(AskCode(a.mobile), 200);
             const std::string code = CodeOf(a.mobile);
             // The first use must succeed, or the second refusal would prove nothing. The older
             // token of this student goes on working afterwards, since the state check uses it.
             EXPECT_EQ(Status(SignIn(a.mobile, code)), 200);
             return Status(SignIn(a.mobile, code));
         },
         401},
        {"the right code after five wrong ones",
         [&] {
             EXPECT_EQ(AskCode("9400000005"), 200);
             const std::string code = CodeOf("9400000005");
             const std::string wrong = code == "0000" ? "0001" : "0000";
             // The five wrong tries get 401, but the right code then gets 429: the limit on tries
             // is reached before the code itself matters.
             for (int i = 0; i < 5; ++i) EXPECT_EQ(Status(SignIn("9400000005", wrong)), 401);
             return Status(SignIn("9400000005", code));
         },
         429},
        {"a sixth code for one number, written with leading zeros",
         [&] {
             for (int i = 0; i < 5; ++i) EXPECT_EQ(AskCode("9400000006"), 200);
             // Leading zeros in the number or the dialling code do not make it a new number, so
             // all three spellings share one count of five.
             EXPECT_EQ(AskCode("09400000006"), 429);
             return AskCode("009400000006", "+091");
         },
         429},
        {"a login code the school never issued",
         [&] {
             EXPECT_EQ(AskCode("ZZZ2024NOPE099"), 200);
             // The request was answered with 200 although no code was made, so the answer does not
             // tell whether the login code exists. The wait is short because a passing run spends
             // all of it.
             EXPECT_FALSE(server_->TakeLine("otp ZZZ2024NOPE099 ", 300));
             return Status(SignIn("ZZZ2024NOPE099", "1234"));
         },
         401},
        {"another's record read and renamed",
         [&] {
             // The token is valid but belongs to someone else, hence 403 and not 401. The new name
             // would show up in the stored state if the change were made.
             return Status(Send("POST", "/user",
                                "{\"user_mobile\":\"" + b.mobile + "\",\"first_name\":\"Mallory\"}",
                                a.token, {{"Authorization", "1"}}));
         },
         403},
        {"another's statements read",
         [&] { return Status(Send("GET", "/lrs?user_id=" + b.id, "", a.token)); }, 403},
        {"a statement under another's actor.id",
         [&] {
             return Status(
                 Send("POST", "/insert-records", Island(b, "09-03-2024 11:00:00"), a.token));
         },
         403},
        {"one of a batch under another's actor.id",
         [&] {
             // The sender's own statement comes first and would be accepted alone. It must not be
             // kept either, which the state check sees because it covers both students.
             return Status(Send("POST", "/insert-records",
                                "[" + Island(a, "09-03-2024 11:00:00") + "," +
                                    Island(b, "09-03-2024 11:05:00") + "]",
                                a.token));
         },
         403},
        {"a quiz statement under another's actor.id",
         [&] { return Status(Send("POST", "/insert-records", QuizStatement(b), a.token)); }, 403},
        {"another's homework", [&] { return Status(Send("GET", homework + b.id, "", a.token)); },
         403},
        {"another's quiz list",
         [&] {
             return Status(Send("GET", "/feed/assessment?user_id=" + b.id + "&grade=VI&schoolId=1",
                                "", a.token));
         },
         403},
        {"the leaderboard as another",
         [&] {
             // Sent without either signature, so what is tested is the token against the user id
             // in the body.
             return Status(client_->Post("/leaderboardapp", {{"X-ZR-User-Token", a.token}},
                                         leaderboard, "application/json"));
         },
         403},
        {"statements read without a token",
         [&] { return Status(Send("GET", "/lrs?user_id=" + b.id)); }, 401},
        {"a statement sent without a token",
         [&] { return Status(Send("POST", "/insert-records", Island(b, "09-03-2024 12:00:00"))); },
         401},
        {"a record read without a token",
         [&] {
             return Status(Record({b.mobile, b.id, ""}));
         },
         401},
        {"a made-up token",
         [&] {
             return Status(Record({b.mobile, b.id, "not-a-token-at-all"}));
         },
         401},
        {"a changed body under an old signature",
         [&] {
             const std::string target = server_->Signed("/insert-records");
             // The signature is made for a 13:00 statement and sent with a 13:30 one. Target,
             // token and nonce are all good, so the body is the sole mismatch. Send cannot be used
             // here, as it signs exactly what it sends.
             auto headers =
                 server_->Extension("POST", target, Island(b, "09-03-2024 13:00:00"), b.token);
             return Status(client_->Post(target, headers, Island(b, "09-03-2024 13:30:00"),
                                         "application/json"));
         },
         401},
        {"a replayed signature",
         [&] {
             const std::string target = server_->Signed("/lrs?user_id=" + b.id);
             const auto headers = server_->Extension("GET", target, "", b.token);
             // The first request succeeds, which proves the headers good; the second fails because
             // its nonce has been used.
             EXPECT_EQ(Status(client_->Get(target, headers)), 200);
             return Status(client_->Get(target, headers));
         },
         401},
        {"only the original signature",
         [&] {
             // The verify parameter and the token are both right, and the extension's own
             // signature is absent.
             return Status(client_->Get(server_->Signed("/lrs?user_id=" + b.id),
                                        {{"X-ZR-User-Token", b.token}}));
         },
         401},
        {"a token after sign-out",
         [&] {
             EXPECT_EQ(AskCode(b.mobile), 200);
             const auto r = SignIn(b.mobile, CodeOf(b.mobile));
             const std::string second = r ? JsonMember(r->body, "user_token") : "";
             EXPECT_EQ(Status(Send("POST", "/user/sign-out", "", second)), 200);
             // Signing out ends the token it was sent with and no other: the state check that
             // follows still uses the student's first token.
             return Status(Record({b.mobile, b.id, second}));
         },
         401},
        {"codes for many numbers",
         [&] {
             int status = 0;
             // Every number is new, so the limit per number cannot be what answers 429. Codes
             // asked for earlier may count as well, so the loop stops at the first refusal, after
             // 41 requests at the latest. This entry has to be last, because the other entries
             // need codes to be granted.
             for (int i = 0; i <= kOverallCodes && status != 429; ++i) {
                 status = AskCode("95000000" + std::to_string(10 + i));
             }
             return status;
         },
         429},
    };
    const std::string before = Stored(a, b);
    // Without this check, two failed reads would compare as equal and the loop would pass while
    // seeing nothing.
    ASSERT_EQ(before.find("failed"), std::string::npos) << before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.attempt(), c.status);
        EXPECT_EQ(Stored(a, b), before);
    }
    // Both students still work with their own tokens, and no refused sign-in
    // made a student: the next one made gets the next id.
    EXPECT_EQ(Status(Send("GET", "/lrs?user_id=" + b.id, "", b.token)), 200);
    Advance(601);  // past the window of the code limits
    const Student last = NewStudent("9400000099");
    // The three students made at the start take the first id and the two after it, so the next is
    // the first plus 3. One student made by a refused sign-in would turn that into plus 4.
    EXPECT_EQ(std::stoll(last.id), std::stoll(first.id) + 3);
}

}  // namespace
}  // namespace zr::test
