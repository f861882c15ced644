/*
 * Plays rounds of an island through QuestionController on in-memory preferences, a virtual clock
 * and an upload that keeps what it is given. Play fills in the answers and calls
 * SavingTopicDataAfterPlayedTopic; the tests then look at the stored statement, the upload and the
 * session's user record. Topic values feed the chapter, subject and user totals, so an expected
 * number often depends on the rounds played before it in the same test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/GameManagerForGame.h"
#include "play/QuestionController.h"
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

// Only the number of topics matters here, so they stay default-constructed.
ContentHandler::Chapter FeedChapter(const std::string& slug, int topics) {
    ContentHandler::Chapter chapter;
    chapter.slug = slug;
    chapter.topic.resize(static_cast<size_t>(topics));
    return chapter;
}

// A signed-in student about to finish an island of a four-topic chapter; the
// subject has a second chapter of three topics (7 islands, 2 chapters).
struct IslandFixture {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    // A fixed start time makes clock-based values repeat on each run, which comparing with golden
    // files needs.
    test::VirtualScheduler clock{IClock::FromCivil({2024, 3, 7, 1, 5, 0})};
    RecordingUpload upload;
    // The controller is built from the four members above. Members are initialised in declaration
    // order, so it has to stay below them.
    QuestionController controller{session, preferences, clock, upload};

    IslandFixture() {
        auto& user = session.currentUserData;
        user.id = "u-17";
        user.first_name = "Asha";
        user.last_name = "Rao";
        user.user_mobile = "9876543210";
        user.grade_id = 6;
        user.grade_name = "VI";
        user.board_name = "CBSE";
        user.school_id = 42;

        ContentHandler::Subject maths;
        maths.slug = "class-6-maths";
        maths.chapter = {FeedChapter("fractions", 4), FeedChapter("decimals", 3)};
        ContentHandler::Subject science;
        science.slug = "class-6-science";
        science.chapter = {FeedChapter("plants", 5)};
        // Science stands first, so taking the first subject instead of the one with the current
        // slug would show: 5 topics + 1 chapter give 6 islands, not 9.
        session.currentContentData.content.subjects = {science, maths};

        session.subjectID = "s-maths";
        session.currentSubjectName = "Maths";
        session.currentSubjectSlug = "class-6-maths";
        session.currentChapterID = "c-frac";
        session.currentChapterName = "Fractions";
        session.currentChapterSlug = "fractions";
        // Keep this size in step with the current chapter's topic count: 4 for fractions, 3 once a
        // test moves on to decimals.
        session.topicIDAndNames.resize(4);
        SelectTopic(1);
    }

    void SelectTopic(int k) {
        session.currentTopicID = "t" + std::to_string(k);
        session.currentTopicName = "Topic " + std::to_string(k);
        session.currentTopicSlug = "topic-" + std::to_string(k);
    }

    // Plays a round: one answer per entry, true = right.
    void Play(const std::vector<std::pair<bool, float>>& answers) {
        // Answers, counts and time are reset first, or a second round would include the first
        // one's. The last call records the round under the topic selected at that moment, so
        // SelectTopic has to come before Play.
        controller.questionData.clear();
        controller.rightAttemptedQuestion = controller.wrongAttemptedQuestion = 0;
        controller.timeTakenToPlay = 0;
        int i = 0;
        for (const auto& [right, seconds] : answers) {
            QuestionData q;
            q.questionId = session.currentTopicID + "-q" + std::to_string(i++);
            // i has already moved on, so q0 gets "T", q1 "F", and so on; a wrong answer is the
            // opposite letter.
            q.correctAnswer = i % 2 ? "T" : "F";
            q.playerAnswer = right ? q.correctAnswer : (q.correctAnswer == "T" ? "F" : "T");
            q.timeTakenPerQuestion = seconds;
            controller.questionData.push_back(q);
            (right ? controller.rightAttemptedQuestion : controller.wrongAttemptedQuestion) += 1;
            controller.timeTakenToPlay += seconds;
        }
        controller.SavingTopicDataAfterPlayedTopic();
    }

    std::string StoredStatement() {
        // The key follows the session's current slugs: after SelectTopic(2) this reads the second
        // topic's statement, or "" if none is stored.
        return preferences.GetString(
            APIHandler::IslandStatementKey("9876543210", session.currentChapterSlug,
                                           session.currentTopicSlug),
            "");
    }
    // at(0) throws until a round has been recorded. Both helpers stay on the first subject and its
    // first chapter, even when a second chapter is added.
    MainUserData::SubjectDetail& Subject() { return session.currentUserData.subjectDetails.at(0); }
    MainUserData::Chapter& Chapter() { return Subject().chapter.at(0); }
};

}  // namespace

TEST(RecordingIsland, FirstIslandOfANewSubjectCreatesSubjectChapterAndTopicAtOnce) {
    IslandFixture f;
    f.Play({{true, 12}, {true, 12}, {true, 12}, {true, 12}});

    // The statement: stored first, then handed to the upload, exact JSON.
    EXPECT_EQ(f.StoredStatement(), Golden("island_statement.json"));
    ASSERT_EQ(f.upload.sent.size(), 1u);
    // Serialising the uploaded object must give the stored text, so nothing may change between
    // storing and sending.
    EXPECT_EQ(ToJson(f.upload.sent[0]), f.StoredStatement());

    // The user record: one subject, one chapter, one topic, with the counts.
    const auto& user = f.session.currentUserData;
    ASSERT_EQ(user.subjectDetails.size(), 1u);
    const auto& subject = user.subjectDetails[0];
    EXPECT_EQ(subject.noOfIsland, 9);                  // 7 topics + 2 chapters in the feed
    EXPECT_DOUBLE_EQ(subject.chapter_completion, 11);  // round(100 / 9)
    ASSERT_EQ(subject.chapter.size(), 1u);
    const auto& chapter = subject.chapter[0];
    EXPECT_EQ(chapter.noOfIsland, 4);
    // One part of five: the four topics plus one more that topics alone do not fill, so 100 / 5 =
    // 20.
    EXPECT_EQ(chapter.chapter_completion, 20);
    ASSERT_EQ(chapter.topic.size(), 1u);
    EXPECT_EQ(chapter.topic[0].learning_currency, 99);
    EXPECT_EQ(user.learning_currency, 99);
    // Stored exactly as the session holds it, every field in order.
    EXPECT_EQ(f.preferences.GetString(SilentlyLogin::kCurrentUserDataKey, ""), ToJson(user));
    EXPECT_EQ(ToJson(user), Golden("user_record.json"));
}

TEST(RecordingIsland, RecordingTwiceAddsAttemptsTimeAndQuestionsAndReplacesScore) {
    IslandFixture f;
    f.Play({{true, 12}, {true, 12}, {true, 12}, {true, 12}});  // 99, 48 s
    // Seven answers of 20 s, three wrong, the last wrong (skipped): 43.
    f.Play({{true, 20}, {false, 20}, {true, 20}, {false, 20}, {true, 20}, {true, 20}, {false, 20}});

    const auto& topic = f.Chapter().topic.at(0);
    EXPECT_EQ(f.Chapter().topic.size(), 1u);
    EXPECT_EQ(topic.attempt, 2);
    EXPECT_DOUBLE_EQ(topic.time_spend, 48 + 140);
    EXPECT_EQ(topic.total_questions_attempt, 4 + 7);
    EXPECT_EQ(topic.learning_currency, 43);  // the latest, even though lower
    // The latest round's 140 s / 7 answers, not 188 / 11 over both rounds.
    EXPECT_DOUBLE_EQ(topic.avg_time_per_question, 20);
    // The total follows the topic's new score: 43, and not 99 + 43 = 142.
    EXPECT_EQ(f.Chapter().learning_currency, 43);
    EXPECT_EQ(f.Chapter().chapter_completion, 20);  // unchanged by a replay
    EXPECT_DOUBLE_EQ(f.Chapter().time, 188);
    EXPECT_DOUBLE_EQ(f.Subject().time, 188);
    EXPECT_EQ(f.Subject().learning_currency, 43);
    EXPECT_EQ(f.session.currentUserData.learning_currency, 43);

    // The stored statement is the latest round's.
    auto stored = FromJson<MainSavedData::Root>(f.StoredStatement());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->result.score.learning_currency, 43);
    EXPECT_EQ(stored->result.user_response.size(), 7u);
    EXPECT_EQ(stored->result.duration, 140000);
    // Storage keeps one statement per topic, the upload gets one per round.
    EXPECT_EQ(f.upload.sent.size(), 2u);
}

TEST(RecordingIsland, FurtherIslandsAndChaptersUpdateCompletionAndTotals) {
    IslandFixture f;
    f.Play({{true, 12}, {true, 12}, {true, 12}, {true, 12}});  // 99
    f.SelectTopic(2);
    f.Play({{true, 59}, {true, 59}, {true, 59}, {true, 59}});  // 91
    EXPECT_EQ(f.Chapter().topic.size(), 2u);
    EXPECT_EQ(f.Chapter().chapter_completion, 40);
    EXPECT_EQ(f.Chapter().learning_currency, 190);
    EXPECT_EQ(f.Chapter().knowledge_wealth, 0);            // no treasure yet
    EXPECT_DOUBLE_EQ(f.Subject().chapter_completion, 22);  // round(2 / 9 * 100)

    // A topic of the second chapter: a new chapter record in the same subject.
    f.session.currentChapterID = "c-dec";
    f.session.currentChapterName = "Decimals";
    f.session.currentChapterSlug = "decimals";
    f.session.topicIDAndNames.resize(3);
    // The second chapter reuses the id t1 and the slug topic-1, so records and keys must be kept
    // apart by chapter.
    f.SelectTopic(1);
    f.Play({{true, 10}, {true, 10}, {true, 10}, {true, 10}});  // 100
    ASSERT_EQ(f.Subject().chapter.size(), 2u);
    const auto& decimals = f.Subject().chapter[1];
    EXPECT_EQ(decimals.noOfIsland, 3);
    EXPECT_EQ(decimals.chapter_completion, 25);  // round(100 / 4)
    EXPECT_EQ(decimals.learning_currency, 100);
    EXPECT_DOUBLE_EQ(f.Subject().chapter_completion, 33);  // round(3 / 9 * 100)
    EXPECT_EQ(f.Subject().learning_currency, 290);
    EXPECT_EQ(f.session.currentUserData.learning_currency, 290);
    EXPECT_EQ(f.session.currentUserData.subjectDetails.size(), 1u);
    // Each island keeps its own statement.
    EXPECT_TRUE(
        f.preferences.HasKey(APIHandler::IslandStatementKey("9876543210", "fractions", "topic-1")));
    EXPECT_TRUE(
        f.preferences.HasKey(APIHandler::IslandStatementKey("9876543210", "fractions", "topic-2")));
    EXPECT_TRUE(
        f.preferences.HasKey(APIHandler::IslandStatementKey("9876543210", "decimals", "topic-1")));
}

TEST(RecordingIsland, ReplayAfterTheTreasureRecomputesKnowledgeWealth) {
    IslandFixture f;
    for (int k = 1; k <= 4; ++k) {
        f.SelectTopic(k);
        f.Play({{true, 10}, {true, 10}, {true, 10}, {true, 10}});  // 100 each
    }
    // The treasure has been completed: 80 knowledge currency, chapter done.
    f.Chapter().knowledge_currency = 80;
    // Put in by hand, as Play records topics only. 96 is a value the replay has to replace.
    f.Chapter().knowledge_wealth = 96;
    f.Chapter().chapter_completion = 100;
    f.SelectTopic(3);
    f.Play({{true, 12}, {true, 12}, {true, 12}, {true, 12}});  // 99
    EXPECT_EQ(f.Chapter().learning_currency, 399);
    // 64 is 80 * 0.8, and 64 + 19.8 = 83.8 is cut to 83; rounding would give 84.
    EXPECT_EQ(f.Chapter().knowledge_wealth, 83);  // truncate(64 + 99 * 0.2)
    // Four topics alone make 4 / 5 = 80, so a replay must not bring a finished chapter down from
    // 100.
    EXPECT_EQ(f.Chapter().chapter_completion, 100);
    EXPECT_EQ(f.Subject().knowledge_wealth, 83);
    // The 80 was set on the chapter only, so the replay must have carried it up to the user.
    EXPECT_EQ(f.session.currentUserData.knowledge_currency, 80);
}

TEST(RecordingIsland, MillisecondsAreCutInSinglePrecision) {
    IslandFixture f;
    // 2.3456 s -> 2345 ms; 8.2 s is 8199.99... ms in double but 8200 in single precision.
    f.Play({{true, 2.3456f}, {true, 8.2f}, {true, 0.29f}, {true, 12}});
    auto stored = FromJson<MainSavedData::Root>(f.StoredStatement());
    ASSERT_TRUE(stored.ok());
    // 0.29f lies just below 0.29: times 1000 it is 289.99999... in double and would be cut to 289,
    // but in single precision the product rounds to 290 first. 2345.6 is cut, not rounded to 2346.
    EXPECT_EQ(stored->result.time_per_question, (std::vector<int32_t>{2345, 8200, 290, 12000}));
}
