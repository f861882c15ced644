/*
 * Plays one whole chapter through the engine without any screen and checks that scores, stored
 * statements, reports and the saved user record agree. The test fills the session with content,
 * feeds answers into the island controller and then into the treasure controller, and calls their
 * save methods as it goes. Both controllers share one session and one preferences store, so the
 * treasure builds on what the islands saved. The reports and the final check read back from the
 * stored text. The steps depend on their order: the islands must be saved before the treasure, and
 * the treasure before its report.
 */
#include <gtest/gtest.h>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "play/QuestionController.h"
#include "play/TreasureQuestionController.h"
#include "reports/PerformanceScores.h"
#include "reports/TreasureReport.h"
#include "support/EngineFixtures.h"
#include "support/InMemoryPreferences.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

using namespace zr;
using zr::test::Golden;
using zr::test::Minified;
using zr::test::RecordingUpload;

namespace {}  // namespace

// A whole chapter as the screens drive the engine: four islands, the treasure,
// then both reports from what was stored, and a restart from the stored record.
TEST(EngineChapter, IslandsTreasureAndReportsAgreeOnWhatWasStored) {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    test::VirtualScheduler clock;
    RecordingUpload upload;

    // This code becomes part of the storage keys, so the lookups further down must use the same
    // text.
    session.currentUserData.user_mobile = "LOGIN-CODE-001";
    ContentHandler::Chapter chapter;
    chapter.slug = "light";
    chapter.chapter_id = "c-light";
    // Builds four islands of four concepts with one question each. Ids nest, so "t1c2q" is the
    // question of concept 2 on island 1.
    for (int t = 0; t < 4; ++t) {
        ContentHandler::Topic topic;
        topic.topic_id = "t" + std::to_string(t);
        topic.slug = "topic-" + std::to_string(t);
        for (int c = 0; c < 4; ++c) {
            ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "c" + std::to_string(c);
            ContentHandler::Question q;
            q.questionId = concept_.concept_id + "q";
            q.concept_id = concept_.concept_id;
            q.answer = "T";
            concept_.question = {q};
            topic.concept_.push_back(concept_);
        }
        chapter.topic.push_back(topic);
    }
    ContentHandler::Subject subject;
    subject.slug = "science";
    subject.chapter = {chapter};
    // The session keeps the content in its own tree. The local chapter stays as the source for the
    // answers and for the island report.
    session.currentContentData.content.subjects = {subject};
    session.subjectID = "s-sci";
    session.currentSubjectSlug = "science";
    session.currentChapterID = "c-light";
    session.currentChapterSlug = "light";
    for (const auto& t : chapter.topic) session.topicIDAndNames.push_back({t.topic_id, "", t.slug});

    // Islands: the second one has a wrong answer at concept 1, then a replay.
    QuestionController island{session, preferences, clock, upload};
    for (const auto& topic : chapter.topic) {
        session.currentTopicID = topic.topic_id;
        session.currentTopicSlug = topic.slug;
        // One controller plays all four islands, so its answers, counters and time must be cleared
        // each time, or one island's results would run into the next.
        island.questionData.clear();
        island.rightAttemptedQuestion = island.wrongAttemptedQuestion = 0;
        island.timeTakenToPlay = 0;
        std::vector<std::pair<int, bool>> asked = {{0, true}, {1, true}, {2, true}, {3, true}};
        // Six answers instead of four: concept 1 goes wrong, then the play starts again from
        // concept 0.
        if (topic.topic_id == "t1")
            asked = {{0, true}, {1, false}, {0, true}, {1, true}, {2, true}, {3, true}};
        for (const auto& [c, right] : asked) {
            const auto& q = topic.concept_[static_cast<size_t>(c)].question[0];
            // The test keeps the counters and the time in step with the answer list itself, as it
            // adds answers directly.
            island.questionData.push_back({q.questionId, right ? "T" : "F", "T", 15});
            (right ? island.rightAttemptedQuestion : island.wrongAttemptedQuestion) += 1;
            island.timeTakenToPlay += 15;
        }
        // Saves once per island, after its last answer.
        island.SavingTopicDataAfterPlayedTopic();
    }
    // A reference into the session, not a copy: the treasure checks below read the new values
    // through it. It holds only as long as these two lists are not reallocated.
    const auto& record = session.currentUserData.subjectDetails.at(0).chapter.at(0);
    // With all four islands done and the treasure still open the chapter stands at 80; the
    // treasure brings it to 100.
    EXPECT_EQ(record.chapter_completion, 80);
    // 15 s each: efficiency 9; 100 -> 99, 90 -> 90.
    EXPECT_EQ(record.learning_currency, 99 + 90 + 99 + 99);

    // The island report of t1, from its stored statement.
    const auto stored = preferences.GetString(
        APIHandler::IslandStatementKey("LOGIN-CODE-001", "light", "topic-1"), "");
    // The report is worked out from the stored text and not from the controller, so it also tests
    // what was saved.
    auto report = PerformanceScores::Calculate(stored, chapter.topic[1], "Topic one",
                                               record.topic[1].learning_currency);
    // Stops here on failure, since the lines below dereference the result.
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(report->performanceScore.totalScore, "90%");
    EXPECT_EQ(report->performanceScore.allTimeBest, "90%");
    EXPECT_EQ(report->performanceScore.correctAccuracyText, "90%");
    EXPECT_EQ(report->performanceScore.timeAccuracyText, "90%");
    // Concept 1 was answered correctly in the replay, yet its earlier mistake still earns a
    // button.
    ASSERT_EQ(report->mistakeButtons.size(), 1u);
    EXPECT_EQ(report->mistakeButtons[0].conceptId, "t1c1");
    // Six answers took 6 * 15 = 90 s, and 90 / 6 = 15.
    EXPECT_EQ(report->secondsPerQuestion, 15);

    // The treasure: ten answers at 12 s, one wrong.
    TreasureQuestionController treasure{session, preferences, clock, upload};
    // No treasure answer has been saved yet, and the call reports false.
    EXPECT_FALSE(treasure.ResetTreasureProgress());
    // Here the save runs after every answer, unlike on the islands, so the controller has to cope
    // with unfinished rounds. Nine right, one wrong and 120 s are the totals after the last pass.
    for (int k = 0; k < 10; ++k) {
        const bool right = k != 4;
        treasure.questionData.push_back({"tq" + std::to_string(k), right ? "T" : "F", "T", 12});
        (right ? treasure.rightAttemptedQuestion : treasure.wrongAttemptedQuestion) += 1;
        treasure.timeTakenToPlay += 12;
        treasure.SavingTreasureDataAfterPlayedTreasure();
    }
    // One upload for each island and a single one for the treasure, although its save ran ten
    // times.
    EXPECT_EQ(upload.sent.size(), 4u + 1u);
    // (9.6 + 90) / 110 * 100 = 90.5 -> 90; wealth truncate(72 + 96 * 0.2) = 91.
    EXPECT_EQ(record.knowledge_currency, 90);
    // 96 * 0.2 is 19.2, so the sum is 91.2 and the fraction is cut off.
    EXPECT_EQ(record.knowledge_wealth, 91);
    EXPECT_EQ(record.chapter_completion, 100);
    // The subject has just this one chapter, so the two completions match.
    EXPECT_DOUBLE_EQ(session.currentUserData.subjectDetails[0].chapter_completion, 100);

    const auto treasureText =
        preferences.GetString(APIHandler::TreasureStatementKey("LOGIN-CODE-001", "light"), "");
    auto treasureStatement = FromJson<MainSavedData::Root>(treasureText);
    ASSERT_TRUE(treasureStatement.ok());
    const auto board = TreasureScoreBoard::OpenTreasureScoreBoard(*treasureStatement, 4);
    EXPECT_EQ(board.lastTreasureScreen.totalScore, "90%");
    // 90 * 4 * 4 / 10 = 144, and the same sum for a full score of 100 gives the 160.
    EXPECT_EQ(board.lastTreasureScreen.knowledgeCurrencyText, "144/160");
    EXPECT_EQ(board.lastTreasureScreen.correctAccuracyText, "90%");
    EXPECT_EQ(board.lastTreasureScreen.timeAccuracyText, "96%");

    // After a restart the stored user record reads back as the session held it.
    auto reread =
        FromJson<MainUserData::Root>(preferences.GetString(SilentlyLogin::kCurrentUserDataKey, ""));
    ASSERT_TRUE(reread.ok());
    // Compares the whole record, so a field lost in writing or reading shows up even if no other
    // check looks at it.
    EXPECT_EQ(*reread, session.currentUserData);
    // Diamonds: 9 + 9 + 9 + 9 from the islands, 90 * 4 * 4 / 10 = 144 from the treasure.
    EXPECT_EQ(HelperScript::calculateDiamonds(*reread), 36 + 144);
}
