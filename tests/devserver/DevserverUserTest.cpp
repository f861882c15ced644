// The user service and the leaderboard.

#include "DevserverFixture.h"
#include "data/records/Leaderboard.h"
#include "data/records/MainUserData.h"

namespace zr::test {
namespace {

// Exercises "/user", which both reads and changes a student, and "/leaderboardapp", which ranks
// students. Tests usually call User with a number first, which creates the record if there is
// none, then send partial JSON through Update and turn the answer into a record with Read. Every
// refusal is followed up by its status, and where it matters by reading the record again. The
// expected boards, grades and names come from the fixture's school, and the order of its grades
// decides what a grade number means.
class DevserverUser : public DevserverTest {
  protected:
    // Returns the raw result, so that a test can look at a refusal as well as at a record. The
    // Authorization value is the one the service accepts; "2" is refused further down.
    TestResult Update(const std::string& body) {
        return PostSigned("/user", body, {{"Authorization", "1"}});
    }
    // If the JSON doesn't parse, the test is marked as failed but goes on with an empty record, so
    // the comparisons after it fail too instead of reading a missing value.
    MainUserData::Root Read(const std::string& json) {
        auto r = FromJson<MainUserData::Root>(json);
        EXPECT_TRUE(r) << r.error();
        return r ? r.value() : MainUserData::Root{};
    }
};

TEST_F(DevserverUser, UnknownNumberGetsANewEmptyRecordOnceWithTheSchool) {
    const auto first = Read(User("9811111111"));
    EXPECT_FALSE(first.id.empty());
    EXPECT_EQ(first.user_mobile, "9811111111");
    EXPECT_EQ(first.country_code, "+91");
    // These details stay empty until a registration fills them in; being asked for is enough to
    // create the record, not to complete it.
    EXPECT_TRUE(first.lang_pref.empty() && first.board_name.empty() && first.grade_name.empty() &&
                first.user_email.empty());
    EXPECT_EQ(first.school_id, 1);
    EXPECT_EQ(first.school.name, "Green Valley School");
    ASSERT_EQ(first.school.activatedBoards.size(), 2u);
    EXPECT_EQ(first.school.activatedBoards[0].name, "Sunrise Board");
    // The order matters: a grade sent as a number is a place in this list, counted from 1, so
    // under this board 1 is "5" and 2 is "VI".
    EXPECT_EQ(first.school.activatedBoards[0].activatedGrades,
              (std::vector<std::string>{"5", "VI"}));
    EXPECT_EQ(first.school.activatedBoards[1].activatedGrades, (std::vector<std::string>{"VI"}));
    EXPECT_EQ(first.school.activatedLanguages, (std::vector<std::string>{"en", "hi"}));
    EXPECT_TRUE(first.can_change_grade && first.can_change_board && first.can_change_language);
    EXPECT_TRUE(first.subjectDetails.empty());
    // Asking again finds the record made by the first call, while another number gets an id of its
    // own.
    EXPECT_EQ(Read(User("9811111111")).id, first.id);
    EXPECT_NE(Read(User("9822222222")).id, first.id);
}

TEST_F(DevserverUser, RegistrationTakesTheGradeByItsPlaceInTheBoardOrByName) {
    User("9833333333");
    auto r = Update(
        "{\"avatar\":\"\",\"user_mobile\":\"9833333333\",\"country_code\":\"+91\",\"school_id\":1,"
        "\"board_name\":\"Sunrise Board\",\"lang_pref\":\"en\",\"grade_name\":2,"
        "\"first_name\":\"Asha\",\"last_name\":\"Nair\",\"user_email\":\"asha.parent@example."
        "com\"}");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    auto u = Read(r->body);
    // The 2 sent as grade_name picked the second of "5" and "VI". The record keeps the name, and
    // grade_id holds the grade's value, 6, not its place in the list.
    EXPECT_EQ(u.grade_name, "VI");
    EXPECT_EQ(u.grade_id, 6);
    EXPECT_EQ(u.board_name, "Sunrise Board");
    EXPECT_EQ(u.username, "Asha Nair");
    EXPECT_EQ(u.user_email, "asha.parent@example.com");

    // A profile change: the avatar alone, everything else sent unchanged.
    r = Update(
        "{\"avatar\":\"III\",\"user_mobile\":\"9833333333\",\"country_code\":\"+91\","
        "\"school_id\":1,\"board_name\":\"Sunrise Board\",\"lang_pref\":\"en\","
        "\"grade_name\":\"VI\",\"first_name\":\"Asha\",\"last_name\":\"Nair\","
        "\"user_email\":\"asha.parent@example.com\"}");
    ASSERT_EQ(r->status, 200) << r->body;
    u = Read(r->body);
    EXPECT_EQ(u.avatar, "III");
    EXPECT_EQ(u.grade_name, "VI");
    // A grade change by name, then a board whose grades include it.
    EXPECT_EQ(Read(Update("{\"user_mobile\":\"9833333333\",\"grade_name\":\"5\"}")->body).grade_id,
              5);
    // Only the board is sent, so the grade already stored, "5", is checked against the new board's
    // list, which has just "VI".
    EXPECT_EQ(Update("{\"user_mobile\":\"9833333333\",\"board_name\":\"Lotus Board\"}")->status,
              400)
        << "grade 5 is not offered under Lotus Board";
    // Board and number arrive together, and the number counts in the new board's list: 1 gives
    // "VI" here, though it would give "5" under Sunrise Board.
    EXPECT_EQ(Read(Update("{\"user_mobile\":\"9833333333\",\"board_name\":\"Lotus Board\","
                          "\"grade_name\":1}")
                       ->body)
                  .grade_name,
              "VI");
}

TEST_F(DevserverUser, RefusedChangesLeaveTheRecordAsItWas) {
    // Kept as the full text of the answer, so the comparison after the refusals notices a change
    // in any member.
    const std::string before = User("9844444444");
    // Most bodies differ from an acceptable one in a single point. Sunrise Board has two grades,
    // so 3 is past the end. The record is new and has no board yet, so a grade number sent alone
    // has no list to count in.
    const std::pair<const char*, std::string> refused[] = {
        {"grade number past the list",
         "{\"user_mobile\":\"9844444444\",\"board_name\":\"Sunrise Board\",\"grade_name\":3}"},
        {"grade number without a board", "{\"user_mobile\":\"9844444444\",\"grade_name\":1}"},
        {"grade not offered",
         "{\"user_mobile\":\"9844444444\",\"board_name\":\"Sunrise "
         "Board\",\"grade_name\":\"VII\"}"},
        {"unknown board", "{\"user_mobile\":\"9844444444\",\"board_name\":\"Moon Board\"}"},
        {"language not offered", "{\"user_mobile\":\"9844444444\",\"lang_pref\":\"fr\"}"},
        {"unknown avatar", "{\"user_mobile\":\"9844444444\",\"avatar\":\"Pirate\"}"},
        {"not an e-mail", "{\"user_mobile\":\"9844444444\",\"user_email\":\"no at sign\"}"},
        {"other school", "{\"user_mobile\":\"9844444444\",\"school_id\":2}"},
        {"number as text of wrong type", "{\"user_mobile\":9844444444}"},
        {"grade of wrong type", "{\"user_mobile\":\"9844444444\",\"grade_name\":true}"},
        {"no number", "{\"country_code\":\"+91\"}"},
        {"not an object", "[\"9844444444\"]"},
        {"not JSON", "{\"user_mobile\":"},
    };
    for (const auto& [what, body] : refused) {
        auto r = Update(body);
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, 400) << what << ": " << r->body;
        EXPECT_FALSE(JsonMember(r->body, "error").empty()) << what;
    }
    EXPECT_EQ(User("9844444444"), before);
    // A refused registration of a new number creates nothing either.
    EXPECT_EQ(Update("{\"user_mobile\":\"9855555555\",\"lang_pref\":\"fr\"}")->status, 400);
    // This call creates the record now; the refused "fr" must not turn up in it.
    EXPECT_EQ(Read(User("9855555555")).lang_pref, "");
    // The target is properly signed and the body is valid, so the 401 is due to the Authorization
    // value alone.
    auto r = client_->Post(server_->Signed("/user").c_str(), {{"Authorization", "2"}},
                           "{\"user_mobile\":\"9844444444\"}", "application/json");
    EXPECT_EQ(r->status, 401);
}

TEST_F(DevserverUser, LoginCodeStudentIsReadyMade) {
    // The login code goes where a mobile number otherwise does. Unlike a new number, it leads to a
    // record with language, board, grade and e-mail already filled in.
    const auto u = Read(User("GVS2024READY01"));
    EXPECT_EQ(u.first_name, "Zoya");
    EXPECT_FALSE(u.lang_pref.empty() || u.board_name.empty() || u.grade_name.empty() ||
                 u.user_email.empty());
}

TEST_F(DevserverUser, LeaderboardRanksTheStudentsOfTheBoardAndGradeByKnowledgeWealth) {
    const auto aarav = Read(User("9000000001"));
    // Asks for the board as seen by one student. The number of records is passed as text, since
    // the service refuses a JSON number there. The target is not signed.
    const auto ask = [&](const std::string& userId, const std::string& records) {
        auto r = client_->Post("/leaderboardapp",
                               "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\","
                               "\"numberOfRecords\":\"" +
                                   records +
                                   "\",\"school_id\":\"1\","
                                   "\"user_id\":\"" +
                                   userId + "\"}",
                               "application/json");
        EXPECT_EQ(r->status, 200) << r->body;
        auto parsed = FromJson<LeaderboardHandler::Root>(r->body);
        EXPECT_TRUE(parsed) << parsed.error();
        return parsed ? parsed.value() : LeaderboardHandler::Root{};
    };
    const auto board = ask(aarav.id, "20");
    EXPECT_EQ(board.status, "success");
    // At least three entries, so that the loop compares neighbours more than once and the later
    // request for two really cuts the list short.
    ASSERT_GE(board.final.allRank.size(), 3u);
    for (size_t i = 1; i < board.final.allRank.size(); ++i) {
        const auto& a = board.final.allRank[i - 1];
        const auto& b = board.final.allRank[i];
        EXPECT_GE(a.score, b.score);
        if (b.score > 0) {
            // Equal scores share a rank, and the next lower score takes its place in the list.
            // Scores of 50, 50, 30 and 0 get the ranks 1, 1, 3 and 0: at i = 2 the score drops, so
            // the rank is 2 + 1.
            EXPECT_EQ(b.rank, a.score == b.score ? a.rank : static_cast<int>(i) + 1);
        } else {
            EXPECT_EQ(b.rank, 0) << "no wealth, no rank";
        }
    }
    // The loop above never checks the first entry's own values. The best score must be this
    // student's wealth, and above 0, since without wealth the rank of 1 expected below would be 0.
    EXPECT_EQ(board.final.allRank[0].score, aarav.knowledge_wealth);
    EXPECT_GT(aarav.knowledge_wealth, 0);
    ASSERT_TRUE(board.final.userRank);
    EXPECT_EQ(board.final.userRank->user_id, aarav.id);
    EXPECT_EQ(board.final.userRank->rank, 1);
    EXPECT_EQ(board.final.userRank->username, "Aarav Sharma");

    // The requested number limits the list, here to two of at least three.
    EXPECT_EQ(ask(aarav.id, "2").final.allRank.size(), 2u);
    EXPECT_FALSE(ask("999999", "20").final.userRank) << "a stranger has no entry";
    // Differs from the accepted requests in form: numberOfRecords is the number 20 instead of the
    // text "20".
    const auto malformed =
        client_->Post("/leaderboardapp",
                      "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\",\"numberOfRecords\":20,"
                      "\"school_id\":\"1\",\"user_id\":\"1\"}",
                      "application/json");
    EXPECT_EQ(malformed->status, 400) << "the members are texts";
}

}  // namespace
}  // namespace zr::test
