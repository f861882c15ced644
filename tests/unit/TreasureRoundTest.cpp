/*
 * Drives TreasureQuestionController directly, without a screen, and checks what a treasure round
 * stores, scores, sends and resumes. The fixture's Answer() does the round's bookkeeping and calls
 * the save, and the tests read the result back from the preferences, the recorded upload and the
 * user's record. Session, store, clock and upload belong to the fixture and are shared by its
 * controller, so a second controller built on them acts as a later visit. Answers have to be
 * recorded and counted before the save, and the tenth one closes the round.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/GameManagerForGame.h"
#include "play/TreasureQuestionController.h"
#include "support/EngineFixtures.h"
#include "support/InMemoryPreferences.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

using namespace zr;
using zr::test::Golden;
using zr::test::Minified;
using zr::test::RecordingUpload;

namespace {

constexpr const char* kMobile = "9876543210";

// A student who has played all four islands of a chapter (learning currency
// 350 or as given) and now plays its treasure. The subject has 7 islands and
// 2 chapters in the feed.
struct TreasureFixture {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    // A fixed start time, so readings of the clock are the same in each test run.
    test::VirtualScheduler clock{IClock::FromCivil({2024, 3, 7, 1, 5, 0})};
    RecordingUpload upload;
    // Declared after the four services it is built from, since members are initialised in that
    // order.
    TreasureQuestionController controller{session, preferences, clock, upload};

    explicit TreasureFixture(std::vector<int> islandCurrencies = {100, 100, 75, 75}) {
        auto& user = session.currentUserData;
        user.id = "u-17";
        user.first_name = "Asha";
        user.last_name = "Rao";
        user.user_mobile = kMobile;
        user.grade_id = 6;
        user.grade_name = "VI";
        user.board_name = "CBSE";
        user.school_id = 42;

        ContentHandler::Subject maths;
        maths.slug = "class-6-maths";
        // Islands and chapters of the feed are the steps of the subject's completion: 4 + 3
        // islands and 2 treasures make 9.
        maths.chapter.resize(2);
        maths.chapter[0].topic.resize(4);
        maths.chapter[1].topic.resize(3);
        session.currentContentData.content.subjects = {maths};

        MainUserData::Chapter chapter;
        chapter.slug = "fractions";
        chapter.chapterId = "c-frac";
        chapter.noOfIsland = 4;
        // The chapter before its treasure; the tenth answer is expected to raise this to 100.
        chapter.chapter_completion = 80;
        chapter.time = 200;
        for (int lc : islandCurrencies) {
            MainUserData::Topic t;
            t.learning_currency = lc;
            chapter.topic.push_back(t);
            // The chapter's total is summed from the islands and copied to subject and user below,
            // so the three levels agree before the treasure: 100 + 100 + 75 + 75 = 350.
            chapter.learning_currency += lc;
        }
        MainUserData::SubjectDetail subject;
        subject.slug = "class-6-maths";
        subject.subjectId = "s-maths";
        subject.time = 200;
        subject.learning_currency = chapter.learning_currency;
        subject.chapter = {chapter};
        user.subjectDetails = {subject};
        user.learning_currency = chapter.learning_currency;

        session.subjectID = "s-maths";
        session.currentSubjectSlug = "class-6-maths";
        session.currentChapterID = "c-frac";
        session.currentChapterSlug = "fractions";
        session.topicIDAndNames.resize(4);
    }

    // One treasure answer, recorded and stored as the round does it.
    void Answer(bool right, float seconds) {
        // Numbered by the answers held so far, so after a resume with six answers the next one is
        // tq6.
        const int k = static_cast<int>(controller.questionData.size());
        QuestionData q;
        q.questionId = "tq" + std::to_string(k);
        q.correctAnswer = k % 3 ? "T" : "F";
        q.playerAnswer = right ? q.correctAnswer : (q.correctAnswer == "T" ? "F" : "T");
        q.timeTakenPerQuestion = seconds;
        controller.questionData.push_back(q);
        (right ? controller.rightAttemptedQuestion : controller.wrongAttemptedQuestion) += 1;
        controller.timeTakenToPlay += seconds;
        // The save comes after the answer, the count and the time are in place, and before the
        // question counter moves on, so during it the counter is still the index of the question
        // just answered.
        controller.SavingTreasureDataAfterPlayedTreasure();
        controller.currentTreasureQuestionCounter += 1;
    }
    // Right answers come first, so with any wrong ones the tenth answer is a wrong one.
    void Play(int right, int wrong, float seconds) {
        for (int i = 0; i < right; ++i) Answer(true, seconds);
        for (int i = 0; i < wrong; ++i) Answer(false, seconds);
    }

    std::string Key() const { return APIHandler::TreasureStatementKey(kMobile, "fractions"); }
    // A statement that cannot be read is reported as a failure and replaced by an empty Root, so
    // the checks after it still run without a crash.
    MainSavedData::Root Stored() {
        auto r = FromJson<MainSavedData::Root>(preferences.GetString(Key(), ""));
        EXPECT_TRUE(r.ok());
        return r.value_or({});
    }
    // A reference into the session, so each call shows the current figures; at() throws if the
    // record is missing.
    MainUserData::Chapter& Chapter() {
        return session.currentUserData.subjectDetails.at(0).chapter.at(0);
    }
};

}  // namespace

// Each case plays a full round and compares the statement and the chapter record. Accuracy and
// efficiency add up to 110 at most: seven right at 20 s give (8 + 70) / 1.1 = 70.9, cut to 70. The
// expected wealths fit four fifths of that plus a fifth of the island average: 56 + 17.4 = 73.4,
// cut to 73. Without a right answer the currency is 0, however quick the answers were.
TEST(TreasureRound, KnowledgeCurrencyAndWealth) {
    struct Case {
        const char* what;
        std::vector<int> islands;
        int right, wrong;
        float seconds;
        int knowledgeCurrency, knowledgeWealth, learningCurrency;
    };
    const Case cases[] = {
        {"ten right at 10 s", {100, 100, 100, 100}, 10, 0, 10, 100, 100, 400},
        {"no right answer", {100, 100, 75, 75}, 0, 10, 5, 0, 17, 350},  // truncate(87 * 0.2)
        {"seven right, three wrong at 20 s", {100, 100, 75, 75}, 7, 3, 20, 70, 73, 350},
        // (8.2 + 60) / 110 * 100 is 62 exactly; single precision gives 61.
        {"six right, four wrong at 19 s", {100, 100, 75, 75}, 6, 4, 19, 61, 66, 350},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so no answers or totals carry over from the one before.
        TreasureFixture f(c.islands);
        f.Play(c.right, c.wrong, c.seconds);
        const auto score = f.Stored().result.score;
        EXPECT_EQ(score.knowledge_currency, c.knowledgeCurrency) << c.what;
        EXPECT_EQ(score.knowledge_wealth, c.knowledgeWealth) << c.what;
        EXPECT_EQ(score.learning_currency, c.learningCurrency) << c.what;
        EXPECT_EQ(f.Chapter().knowledge_currency, c.knowledgeCurrency) << c.what;
        EXPECT_EQ(f.Chapter().knowledge_wealth, c.knowledgeWealth) << c.what;
    }
}

TEST(TreasureRound, StoredAfterEveryAnswerSentAndRecordedOnlyAtTheTenth) {
    TreasureFixture f;
    // Nine answers, one short of the end: the statement is stored, but nothing is sent and neither
    // the chapter nor the stored user record has changed.
    f.Play(7, 2, 20);
    EXPECT_EQ(f.Stored().result.user_response.size(), 9u);
    EXPECT_TRUE(f.upload.sent.empty());
    EXPECT_EQ(f.Chapter().knowledge_wealth, 0);
    EXPECT_FALSE(f.preferences.HasKey(SilentlyLogin::kCurrentUserDataKey));

    f.Answer(false, 20);  // the tenth answer, wrong
    // Compared as text, so a change in the order or format of the fields fails as well as a
    // changed value.
    EXPECT_EQ(f.preferences.GetString(f.Key(), ""), Golden("treasure_statement.json"));
    ASSERT_EQ(f.upload.sent.size(), 1u);
    EXPECT_EQ(ToJson(f.upload.sent[0]), f.preferences.GetString(f.Key(), ""));

    // The chapter is complete; the subject counts its treasure as a step.
    const auto& subject = f.session.currentUserData.subjectDetails[0];
    EXPECT_EQ(f.Chapter().knowledge_currency, 70);
    EXPECT_EQ(f.Chapter().knowledge_wealth, 73);
    EXPECT_EQ(f.Chapter().chapter_completion, 100);
    // 200 seconds from the islands plus ten answers of 20 seconds.
    EXPECT_DOUBLE_EQ(f.Chapter().time, 200 + 200);
    EXPECT_DOUBLE_EQ(subject.time, 400);
    EXPECT_DOUBLE_EQ(subject.chapter_completion, 56);  // round((4 + 1) / 9 * 100)
    // Equal to the chapter's figures, because it is the only chapter in the subject's record.
    EXPECT_EQ(subject.knowledge_currency, 70);
    EXPECT_EQ(subject.knowledge_wealth, 73);
    EXPECT_EQ(subject.learning_currency, 350);
    EXPECT_EQ(f.session.currentUserData.knowledge_wealth, 73);
    // The stored record equals the final one in memory, so it must be written after the totals of
    // chapter, subject and user are updated.
    EXPECT_EQ(f.preferences.GetString(SilentlyLogin::kCurrentUserDataKey, ""),
              ToJson(f.session.currentUserData));
}

TEST(TreasureRound, AnInterruptedTreasureResumesFromItsStoredStatement) {
    TreasureFixture first;
    // Six answers, two wrong, with fractions of seconds; then the app closes.
    first.Answer(true, 12.6f);
    first.Answer(false, 20.2f);
    first.Answer(true, 9.9f);
    first.Answer(true, 30);
    first.Answer(false, 15.5f);
    first.Answer(true, 41.7f);

    // A new visit of the treasure screen, with the same store.
    TreasureQuestionController resumed{first.session, first.preferences, first.clock, first.upload};
    resumed.questionData = {QuestionData{}};  // leftovers of an earlier screen are cleared
    ASSERT_TRUE(resumed.ResetTreasureProgress());
    ASSERT_EQ(resumed.questionData.size(), 6u);
    EXPECT_EQ(resumed.currentTreasureQuestionCounter, 6);  // restarts at question 7
    EXPECT_EQ(resumed.conceptNumber, 3);                   // four right, minus 1
    EXPECT_EQ(resumed.rightAttemptedQuestion, 4);
    EXPECT_EQ(resumed.wrongAttemptedQuestion, 2);
    // The total is cut once, after adding: 129.9 becomes 129. The single times are cut one by one
    // below and add up to 127, so the two must not be expected to match.
    EXPECT_FLOAT_EQ(resumed.timeTakenToPlay, 129);  // 129.9 s stored as 129900 ms
    const float wholeSeconds[] = {12, 20, 9, 30, 15, 41};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(resumed.questionData[i].timeTakenPerQuestion, wholeSeconds[i]) << i;
        EXPECT_EQ(resumed.questionData[i].questionId, first.controller.questionData[i].questionId);
        EXPECT_EQ(resumed.questionData[i].playerAnswer,
                  first.controller.questionData[i].playerAnswer);
        EXPECT_EQ(resumed.questionData[i].correctAnswer,
                  first.controller.questionData[i].correctAnswer);
    }

    // Finishing it scores the earlier wrong answers too: 6 right, 4 wrong -> accuracy 60.
    first.controller.questionData = resumed.questionData;
    first.controller.rightAttemptedQuestion = resumed.rightAttemptedQuestion;
    first.controller.wrongAttemptedQuestion = resumed.wrongAttemptedQuestion;
    first.controller.timeTakenToPlay = resumed.timeTakenToPlay;
    first.Answer(true, 20);
    first.Answer(false, 20);
    first.Answer(true, 20);
    first.Answer(false, 20);
    const auto stored = first.Stored();
    EXPECT_EQ(stored.result.user_response.size(), 10u);
    // Seconds 12+20+9+30+15+41+80 = 207, avg 20.7: efficiency 7.86; (7.86 + 60) / 1.1 = 61.69.
    EXPECT_EQ(stored.result.score.knowledge_currency, 61);
    // The duration comes from the running total, 129 + 4 * 20 = 209 seconds, and not from the 207
    // seconds behind the average.
    EXPECT_EQ(stored.result.duration, 209000);
    // The first six answers sent nothing; the single upload belongs to the tenth.
    EXPECT_EQ(first.upload.sent.size(), 1u);
}

TEST(TreasureRound, NothingStoredOrUnreadableStartsAfresh) {
    TreasureFixture f;
    EXPECT_FALSE(f.controller.ResetTreasureProgress());
    EXPECT_EQ(f.controller.currentTreasureQuestionCounter, 0);
    // The concept number is the right answers minus 1, so a fresh round with none starts at -1.
    EXPECT_EQ(f.controller.conceptNumber, -1);
    EXPECT_TRUE(f.controller.questionData.empty());

    // Text that breaks off in the middle is treated like a missing statement, and no half-read
    // data is left in treasureData.
    f.preferences.SetString(f.Key(), "{\"result\":");
    EXPECT_FALSE(f.controller.ResetTreasureProgress());
    EXPECT_EQ(f.controller.currentTreasureQuestionCounter, 0);
    EXPECT_FALSE(f.controller.treasureData.has_value());

    // Lists of unequal length resume at the shortest, without reading past any.
    f.preferences.SetString(
        f.Key(),
        R"({"learn_object":{"mappedChildObjectIds":["a","b","c"],"correct_response":["T","F"]},)"
        R"("result":{"user_response":["T","T","F"],"time_per_question":[1000,2000,3000],"duration":6000}})");
    ASSERT_TRUE(f.controller.ResetTreasureProgress());
    // Only two correct responses are stored, so the third answer is dropped. Of the two kept, T
    // against T is right and T against F is wrong, which leaves one right answer.
    EXPECT_EQ(f.controller.questionData.size(), 2u);
    EXPECT_EQ(f.controller.currentTreasureQuestionCounter, 2);
    EXPECT_EQ(f.controller.rightAttemptedQuestion, 1);
}

TEST(TreasureRound, UserRecordWithoutTheSubjectStillGetsItsTotalsStored) {
    TreasureFixture f;
    // The slug matches no subject of the user, so there is no chapter to update. The call must
    // still go through and write the user record, with the learning currency left at 350.
    f.session.currentSubjectSlug = "class-6-science";  // no record of it
    f.controller.UpdateUserTreasureData(100, 70, 73);
    EXPECT_EQ(f.Chapter().knowledge_wealth, 0);  // the maths record is untouched
    EXPECT_EQ(f.session.currentUserData.learning_currency, 350);
    EXPECT_TRUE(f.preferences.HasKey(SilentlyLogin::kCurrentUserDataKey));
}
