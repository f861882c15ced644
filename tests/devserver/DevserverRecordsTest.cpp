// The learning-record store and the progress the user record derives from it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "DevserverFixture.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"

namespace zr::test {
namespace {

// These cases post learning statements to a running server and then read back three views of them:
// the stored count, the history list and the progress in the user record. SetUp runs first and
// gives the case a student, whose id goes into the statements and into the queries that look for
// them. Insert is the way in; Stored counts what was kept, and Record fetches the derived totals
// afresh. As a case may share its server with others, counts are asked for by user id.
class DevserverRecords : public DevserverTest {
  protected:
    void SetUp() override {
        DevserverTest::SetUp();
        // A student of its own for each case: the cases may share a server.
        static int next = 10;
        // The counter starts at 10, so the first number is 9812345610 and the numbers stay ten
        // digits long up to 99. It is static, because the test framework builds a new fixture
        // object for each case and a plain member would start over.
        mobile_ = "98123456" + std::to_string(next++);
        auto user = FromJson<MainUserData::Root>(User(mobile_));
        ASSERT_TRUE(user) << user.error();
        userId_ = user->id;
        // Registered to the fixture syllabus, so totals can follow its chapter sizes.
        PostSigned("/user",
                   "{\"user_mobile\":\"" + mobile_ +
                       "\",\"board_name\":\"Sunrise Board\","
                       "\"grade_name\":\"VI\",\"lang_pref\":\"en\"}",
                   {{"Authorization", "1"}});
    }
    TestResult Insert(const std::string& body) { return PostSigned("/insert-records", body); }
    // Gives -1 when the request fails, which cannot be mistaken for a student with no statements.
    // A case that expects 0 therefore still fails when the server does not answer.
    int Stored() {
        auto r = GetSigned("/_test/statements?user_id=" + userId_);
        return r && r->status == 200 ? std::stoi(JsonMember(r->body, "count")) : -1;
    }
    // Asks the server again on each call, so a case must call it after an insert to see the new
    // totals. An answer that cannot be parsed becomes an empty record, and checks on its list
    // sizes then fail before any element is read.
    MainUserData::Root Record() { return FromJson<MainUserData::Root>(User(mobile_)).value_or({}); }
    std::string mobile_;
    std::string userId_;
};

TEST_F(DevserverRecords, AStatementReceivedTwiceIsStoredOnce) {
    auto s = IslandStatement(userId_, "what-is-a-fraction", 98, "05-03-2024 10:00:00");
    auto r = Insert(ToJson(s));
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(JsonMember(r->body, "code"), "1");
    // The same statement again, once alone and once in a batch after a failed
    // send flipped its flag, and a new one beside it.
    s.isSavedToserver = false;
    // A duplicate is answered as a success, so a sender that missed the first answer can drop the
    // statement from its queue. The flag differs between the two texts, which shows that it plays
    // no part in telling statements apart.
    EXPECT_EQ(JsonMember(Insert(ToJson(s))->body, "code"), "1");
    const auto other = IslandStatement(userId_, "comparing-fractions", 80, "05-03-2024 10:05:00");
    r = Insert(ToJson(std::vector<MainSavedData::Root>{s, other}));
    EXPECT_EQ(JsonMember(r->body, "code"), "1");
    // Two statements were sent, but the first is known already, so just the second counts as
    // stored and the total becomes 2.
    EXPECT_EQ(JsonMember(r->body, "stored"), "1");
    EXPECT_EQ(Stored(), 2);
    // An empty list is valid input and is accepted.
    EXPECT_EQ(JsonMember(Insert("[]")->body, "code"), "1");
}

// Six threads send the same twelve statements at once, which tests that looking for a duplicate
// and storing the statement act as one step. If two requests could both find a statement absent,
// the final count would exceed 12.
TEST_F(DevserverRecords, ConcurrentSendersOfTheSameStatementsStoreEachOnce) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 12; ++i) {
        bodies.push_back(ToJson(IslandStatement(userId_, "what-is-a-fraction", i,
                                                "08-03-2024 10:00:" + std::to_string(10 + i))));
    }
    std::atomic<int> accepted{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 6; ++t) {
        senders.emplace_back([&, t] {
            // A connection for each thread lets the requests overlap at the server; one shared
            // client would put them in a queue.
            auto client = server_->Client();
            for (size_t i = 0; i < bodies.size(); ++i) {
                // The threads start five places apart, at 0, 5, 10, 3, 8 and 1, and wrap round.
                // The same statement thus meets itself at varying moments, both as new and as
                // known.
                const auto& body = bodies[(i + static_cast<size_t>(t) * 5) % bodies.size()];
                auto r = client->Post(server_->Signed("/insert-records").c_str(), body,
                                      "application/json");
                if (r && r->status == 200 && JsonMember(r->body, "code") == "1") ++accepted;
            }
        });
    }
    for (auto& s : senders) s.join();
    // 6 threads times 12 statements: the duplicates are accepted too.
    EXPECT_EQ(accepted, 72);
    EXPECT_EQ(Stored(), 12);
}

// Checkpoints copy the write-ahead log into the database file as the server
// runs; otherwise the log would only grow until the server stops.
TEST_F(DevserverRecords, TheLogIsFoldedIntoTheDatabaseWhileTheServerRuns) {
    std::vector<MainSavedData::Root> batch;
    for (int i = 0; i < 64; ++i) {
        // The seconds run from 10 to 59 and then repeat, so statement 50 has the same time as
        // statement 0. The number after the # keeps the 64 texts distinct; otherwise some might be
        // taken for duplicates and add nothing to the log.
        batch.push_back(IslandStatement(
            userId_, "what-is-a-fraction", i,
            "02-02-2025 10:00:" + std::to_string(10 + i % 50) + " #" + std::to_string(i)));
    }
    const std::string body = ToJson(batch);
    ASSERT_EQ(JsonMember(Insert(body)->body, "code"), "1");
    const std::string file = server_->DataDir() + "/devserver.db";
    std::error_code ec;
    uintmax_t size = 0;
    // Checkpoints run in their own time, so the size is polled for up to ten seconds. The server
    // must still be running here, because closing the database could fold in the log as well and
    // hide a missing checkpoint.
    for (int i = 0; i < 100 && size < body.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        size = std::filesystem::file_size(file, ec);
    }
    EXPECT_GE(size, body.size());
}

TEST_F(DevserverRecords, ABatchWithOneBadStatementStoresNothing) {
    const auto good =
        ToJson(IslandStatement(userId_, "what-is-a-fraction", 90, "06-03-2024 09:00:00"));
    std::string wrongType = good;
    // The 16 characters replaced are exactly the member's name, colon and number. If the fixture's
    // value changes, find gives npos and replace throws, so the case cannot go on with an
    // unaltered statement.
    wrongType.replace(wrongType.find("\"duration\":52000"), 16, "\"duration\":\"long\"");
    // In all but the fifth case a valid statement stands before the fault. A server that stored
    // items while still reading the list would leave that one behind, and the count at the end
    // would show it.
    const std::pair<const char*, std::string> refused[] = {
        {"a member of the wrong type", "[" + good + "," + wrongType + "]"},
        {"no actor", "[" + good + ",{\"verb\":\"COMPLETED\"}]"},
        {"a list of the wrong items", "[" + good + ",42]"},
        {"unknown kind",
         "[" + good + "," + std::string(good).replace(good.find("\"Quiz\""), 6, "\"Video\"") + "]"},
        {"time not in whole milliseconds",
         "[" + std::string(good).replace(good.find("12500"), 5, "12.5") + "]"},
        {"not JSON", "[" + good},
    };
    for (const auto& [what, body] : refused) {
        auto r = Insert(body);
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, 400) << what << ": " << r->body;
        EXPECT_NE(JsonMember(r->body, "code"), "1") << what;
    }
    // One count after the loop covers all six bodies, since nothing valid is inserted in between.
    EXPECT_EQ(Stored(), 0);
}

TEST_F(DevserverRecords, HistoryAnswersTheStudentsStatementsAndTotalsFollowThem) {
    auto first = IslandStatement(userId_, "what-is-a-fraction", 60, "07-03-2024 10:00:00");
    auto replay = IslandStatement(userId_, "what-is-a-fraction", 90, "07-03-2024 11:00:00");
    auto second = IslandStatement(userId_, "comparing-fractions", 80, "07-03-2024 12:00:00");
    for (const auto* s : {&first, &replay, &second}) ASSERT_EQ(Insert(ToJson(*s))->status, 200);

    auto r = GetSigned("/lrs?verb=COMPLETED&user_id=" + userId_ +
                       "&board_name=Sunrise%20Board&grade_name=VI");
    ASSERT_EQ(r->status, 200);
    auto history = FromJson<MainSavedData::RootBase>(r->body);
    ASSERT_TRUE(history) << history.error();
    EXPECT_EQ(history->statusCode, 200);
    EXPECT_EQ(history->message, "Records Found");
    ASSERT_EQ(history->body.size(), 3u);
    // The history runs from the earliest statement to the latest and keeps the replay as an entry
    // of its own, so the second island is at index 2.
    EXPECT_EQ(history->body[0], first);
    EXPECT_EQ(history->body[2], second);
    EXPECT_TRUE(
        FromJson<MainSavedData::RootBase>(GetSigned("/lrs?verb=COMPLETED&user_id=" + userId_ +
                                                    "&board_name=Lotus%20Board&grade_name=VI")
                                              ->body)
            ->body.empty());

    // The island's latest score counts; both islands of the two-island chapter
    // are played, so the chapter is two thirds done before its treasure.
    auto u = Record();
    ASSERT_EQ(u.subjectDetails.size(), 1u);
    ASSERT_EQ(u.subjectDetails[0].chapter.size(), 1u);
    const auto& chapter = u.subjectDetails[0].chapter[0];
    ASSERT_EQ(chapter.topic.size(), 2u);
    // The replay's 90 replaces the first score of 60 and is not added to it, while both plays
    // count as attempts.
    EXPECT_EQ(chapter.topic[0].learning_currency, 90);
    EXPECT_EQ(chapter.topic[0].attempt, 2);
    EXPECT_EQ(chapter.topic[0].topicName, "What is a fraction");
    // The sum of the latest scores of the two islands, 90 + 80.
    EXPECT_EQ(chapter.learning_currency, 170);
    EXPECT_EQ(chapter.noOfIsland, 2);
    // Two of three steps are done, counting the treasure as the third: 66.67 rounds to 67.
    EXPECT_EQ(chapter.chapter_completion, 67);
    EXPECT_EQ(u.learning_currency, 170);
    EXPECT_EQ(u.knowledge_wealth, 0);

    // The treasure: wealth = truncate(kc * 0.8 + (lc / islands) * 0.2).
    auto treasure = IslandStatement(userId_, "fractions-basics", 0, "07-03-2024 13:00:00");
    // The id and the type each appear twice in a statement, inside the object and beside it. Both
    // copies are set together so that they agree.
    treasure.learn_object.id = treasure.learn_object_id = "ch-vi-frac";
    treasure.learn_object.type = treasure.learn_object_type = "Exam";
    treasure.result.score = {84, 84, 170, 0, 0};
    ASSERT_EQ(Insert(ToJson(treasure))->status, 200);
    u = Record();
    EXPECT_EQ(u.subjectDetails[0].chapter[0].chapter_completion, 100);
    // 84 * 0.8 = 67.2 and 170 / 2 * 0.2 = 17, which makes 84.2, cut to 84.
    EXPECT_EQ(u.knowledge_wealth, 84);
    EXPECT_EQ(u.knowledge_currency, 84);
}

TEST_F(DevserverRecords, QuizStatementsAreStoredAndListedAsResultsNotAsHistory) {
    QuizSaveData::Root quiz;
    // The mobile number here is not the one SetUp registered, so the quiz reaches this student's
    // record through the actor's id.
    quiz.actor = {userId_, "Test Student", "9812345678", "student"};
    quiz.verb = "COMPLETED";
    quiz.learn_object.id = quiz.learn_object_id = "quiz-vi-maths-fractions";
    quiz.learn_object.type = quiz.learn_object_type = "ASSESSEMENT_QUIZ";
    quiz.learn_object.mappedChildObjectIds = {"a", "b", "c", "d"};
    quiz.learn_object.title = "Fractions and Decimals";
    quiz.result.correct_responses = 3;
    quiz.result.time_per_question = {1000, 2000, 3000, 4000};
    quiz.result.completion = true;
    ASSERT_EQ(JsonMember(Insert(ToJson(quiz))->body, "code"), "1");
    const auto u = Record();
    EXPECT_EQ(u.totalAssessments, 1);
    ASSERT_EQ(u.assessmentDetails.size(), 1u);
    EXPECT_EQ(u.assessmentDetails[0].assessementId, "quiz-vi-maths-fractions");
    // Three correct answers out of four questions make 75 percent, and the time spent is the sum
    // of the four question times.
    EXPECT_EQ(u.assessmentDetails[0].accuracy, 75);
    EXPECT_EQ(u.assessmentDetails[0].timeSpent, 10000);
    // The same endpoint that lists island statements must leave the quiz out, although its verb is
    // COMPLETED too.
    EXPECT_TRUE(
        FromJson<MainSavedData::RootBase>(GetSigned("/lrs?verb=COMPLETED&user_id=" + userId_)->body)
            ->body.empty());
}

}  // namespace
}  // namespace zr::test
