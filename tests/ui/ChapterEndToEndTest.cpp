// A whole chapter against the reference backend: signed in as the backend's
// ready-made student, the first chapter of Maths is played from its first
// island to the treasure report. The first island's first answer is wrong:
// the concept's slide is opened over the round and done returns to the
// solution, then the round is replayed. The Revise island lists that concept,
// a retest corrects it, the treasure button unlocks the Treasure island, and
// its ten questions (one wrong) end on the report. Afterwards the backend's
// user record holds the chapter's knowledge currency and wealth the
// application computed, and the chapter's card says it is finished.

#include <gtest/gtest.h>

#include <QQmlPropertyMap>
#include <QQuickItem>

#include <string>

#include "StudentWay.h"
#include "UiTestSupport.h"
#include "core/GameManagerForGame.h"
#include "sync/APIHandler.h"
#include "data/records/MainUserData.h"
#include "shell/AppShell.h"
#include "shell/GameScene.h"
#include "shell/HomeScene.h"
#include "shell/IslandScene.h"
#include "shell/PerformanceScene.h"
#include "shell/ReviseScene.h"
#include "shell/TreasureScene.h"

namespace {

using zr::SceneName;
using namespace zr::uitest;

constexpr const char* kSubject = "Maths";

zr::GameUI& Game() {
    return Singleton<zr::qt::GameScene>("Game")->screen();
}

bool MapStill() {
    return OnScene(SceneName::IslandScreen) && Shown("islandMap") &&
           !Singleton<zr::qt::IslandScene>("Island")->screen().unlocking();
}

QVariant RelearnView(const char* field) {
    auto* bridge = Singleton<QObject>("Game")->property("relearn").value<QObject*>();
    return bridge->property("view").value<QQmlPropertyMap*>()->value(QLatin1String(field));
}

// The chapter's record in a user record, by the session's subject and chapter.
const zr::MainUserData::Chapter* ChapterIn(const zr::MainUserData::Root& user) {
    const auto& s = Shell().session();
    for (const auto& subject : user.subjectDetails) {
        if (subject.slug != s.currentSubjectSlug) continue;
        for (const auto& chapter : subject.chapter) {
            if (chapter.slug == s.currentChapterSlug) return &chapter;
        }
    }
    return nullptr;
}

// Answers the island round's questions right until the report opens, and
// leaves the report for the map.
void AnswerRightToTheReport(size_t mistakes) {
    int answered = 0;
    while (!IslandRound().ended()) {
        ASSERT_TRUE(
            WaitUntil([] { return IslandRound().ended() || Enabled("answerT"); }, 30000));
        if (IslandRound().ended()) break;
        Press(IslandRound().questionResult == "T" ? "answerT" : "answerF");
        ASSERT_LE(++answered, 4) << "four right answers complete the island";
    }
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::PerformanceScreen) && Shown("bottomButton2"); }, 30000))
        << "the report did not open";
    EXPECT_EQ(Singleton<zr::qt::PerformanceScene>("Report")->screen().view().mistakeButtons.size(),
              mistakes);
    Press("bottomButton2");
    ASSERT_TRUE(WaitUntil(MapStill, 30000)) << "NEXT did not return to the map";
}

}  // namespace

TEST(ChapterEndToEnd, AWholeChapterFromItsFirstIslandToTheTreasureReport) {
    if (!gWithBackend) GTEST_SKIP() << "needs the reference backend";
    SignInWithLoginCode();
    OpenChapter(kSubject);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto& session = Shell().session();
    const int n = static_cast<int>(session.currentChapterData.topic.size());
    ASSERT_GE(n, 1);
    ASSERT_EQ(session.currentChapterData.treasure.size(), 10u);

    // The first island: a wrong first answer, the concept's slide over the
    // round, back to the same solution, then the round again.
    StartIsland(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(WaitUntil([] { return Enabled("answerT"); }, 30000));
    const std::string asked = IslandRound().questionID;
    Press(IslandRound().questionResult == "T" ? "answerF" : "answerT");
    ASSERT_TRUE(WaitUntil([] { return Enabled("relearnButton"); }, 30000));
    Press("relearnButton");
    ASSERT_TRUE(WaitUntil([] { return Shown("doneButtonForRelearnScreen"); }, 30000))
        << "the concept's slide did not open over the round";
    EXPECT_EQ(RelearnView("conceptName").toString().toStdString(),
              session.currentTopicData.concept_.at(0).name);
    EXPECT_TRUE(Shown("relearnBackArrowButton"));
    EXPECT_FALSE(Shown("retestButtonForRelearnScreen"));
    EXPECT_TRUE(WaitUntil([] { return PageLoaded("relearnPage"); }, 30000));
    Shot("chapter-e2e-01-relearn-over-the-round");
    Press("doneButtonForRelearnScreen");
    ASSERT_TRUE(WaitUntil([] { return !Shown("relearnScreen") && Shown("replayButton"); }, 30000))
        << "done did not return to the solution";
    EXPECT_TRUE(IslandRound().view().solutionPanelVisible);
    EXPECT_EQ(IslandRound().questionID, asked);
    EXPECT_TRUE(WaitUntilStill("solutionPanel"));
    Shot("chapter-e2e-02-solution-after-relearn");
    Press("replayButton");
    AnswerRightToTheReport(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    for (int level = 2; level <= n; ++level) {
        StartIsland(level);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        AnswerRightToTheReport(0);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }

    // The Revise island: the one concept, retested right.
    Press(QStringLiteral("island%1").arg(n + 1));
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::ReviseScreen) && Enabled("reviseConcept0"); }, 30000))
        << "the Revise island did not open with its concept";
    const auto& revise = Singleton<zr::qt::ReviseScene>("Revise")->screen().view();
    ASSERT_EQ(revise.concepts.size(), 1u);
    EXPECT_EQ(revise.conceptsSuccessfullyLearntValue,
              std::to_string(4 * n - 1) + "/" + std::to_string(4 * n));
    Press("reviseConcept0");
    Press("retestConceptButtonForMistakePopup");
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::GameScene) && Enabled("trueButtonForRetest"); }, 30000))
        << "the retest did not open";
    Press(Game().retestController().correctAnswerForRetestScreen == "T" ? "trueButtonForRetest"
                                                                        : "falseButtonForRetest");
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::ReviseScreen) && Enabled("treasureReviseButton"); }, 30000))
        << "the right retest did not return to a revised Revise island";
    const auto& revised = Singleton<zr::qt::ReviseScene>("Revise")->screen().view();
    EXPECT_EQ(revised.conceptsSuccessfullyLearntValue,
              std::to_string(4 * n) + "/" + std::to_string(4 * n));
    Shot("chapter-e2e-03-revised");
    Press("treasureReviseButton");
    ASSERT_TRUE(WaitUntil(MapStill, 30000)) << "the treasure button did not return to the map";

    // The Treasure island: ten questions, the third answered wrong.
    Press(QStringLiteral("island%1").arg(n + 2));
    Press("treasureInstructionsPlay");
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::GameScene) && Game().treasureMode(); },
                          30000))
        << "the treasure did not open";
    auto& t = Game().treasureController();
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(WaitUntil(
            [&] { return t.currentTreasureQuestionCounter == k && Enabled("answerT"); }, 30000))
            << "question " << k + 1 << " did not come";
        const bool right = k != 2;
        Press((t.questionResult == "T") == right ? "answerT" : "answerF");
        if (!right) Press("continueButton");
    }
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::TreasureCompletionScreen) && Shown("treasureTotal"); },
        30000))
        << "the treasure report did not open";
    const auto& board = Singleton<zr::qt::TreasureScene>("Treasure")->screen().view();
    EXPECT_EQ(board.lastTreasureScreen.correctAccuracyText, "90%");
    Shot("chapter-e2e-04-treasure-report");

    // The backend holds what the application computed.
    // A copy: the record may be replaced by a refresh later on.
    const auto* found = ChapterIn(session.currentUserData);
    ASSERT_TRUE(found) << "the application's user record has no record of the chapter";
    const zr::MainUserData::Chapter mine = *found;
    EXPECT_EQ(mine.chapter_completion, 100);
    EXPECT_EQ(board.lastTreasureScreen.totalScore, std::to_string(mine.knowledge_currency) + "%");
    std::optional<zr::MainUserData::Chapter> theirs;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto record = BackendUserRecord();
            const auto* c = record ? ChapterIn(*record) : nullptr;
            if (c) theirs = *c;
            return c && c->chapter_completion == 100;
        },
        30000))
        << "the backend did not record the treasure";
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->knowledge_currency, mine.knowledge_currency);
    EXPECT_EQ(theirs->knowledge_wealth, mine.knowledge_wealth);
    EXPECT_GT(mine.knowledge_wealth, 0);

    // The chapter's card says it is finished.
    Press("treasureToMap");
    ASSERT_TRUE(WaitUntil(MapStill, 30000));
    Press("islandBack");
    ASSERT_TRUE(WaitUntil(
        [] {
            if (!OnScene(SceneName::SubjectChapterScreen) || !Shown("subjectPage")) return false;
            const auto& chapters =
                Singleton<zr::qt::HomeScene>("Home")->screen().view().subjectPage.chapters;
            return !chapters.empty() && chapters.front().performanceText == "Chapter completed!";
        },
        30000))
        << "the chapter's card does not show the chapter finished";
    EXPECT_EQ(Singleton<zr::qt::HomeScene>("Home")->screen().view().subjectPage.chapters.front()
                  .chapterScoreText,
              "Score - " + std::to_string(mine.knowledge_wealth));
    EXPECT_TRUE(WaitUntil([] { return Shown("chapterCard0"); }, 30000));
    EXPECT_TRUE(WaitUntilStill("subjectPage"));
    Shot("chapter-e2e-05-chapter-finished");
}
