/*
 * Checks what a new play session holds, that a manager exists once and is shared, how scenes and
 * play modes are numbered, and how UTC times are written. The session tests work on plain local
 * objects, while the instance tests go through Create, Instance and TryInstance. Those share one
 * object across the process, so each of them holds a FreshInstances guard and counts on starting
 * without an instance. The time test takes its first pattern from a default session, which ties it
 * to the format listed among the starting values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManagerForGame.h"
#include "core/SceneName.h"
#include "core/SingleInstance.h"
#include "core/Timestamp.h"
#include "support/FreshInstances.h"

using namespace zr;

namespace {

// Turns a field into text so that fields of different types fit in one table. Strings get quotes,
// which makes an empty one show as two quote marks.
template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + v + "\"";
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool also counts as an arithmetic type, so this branch has to stand before that one;
        // otherwise false would come out as "0".
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, Screens>) {
        return std::string(ToString(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
        // std::to_string writes a floating value with six decimals, which is why 60 is expected as
        // "60.000000".
        return std::to_string(v);
    } else {
        // Records are compared with a value-initialized one, so their types need a default
        // constructor and operator==.
        return v == T{} ? "empty" : "filled";
    }
}

TEST(SessionState, StartsWithTheDocumentedValues) {
    const GameManagerForGame s;
    struct Case {
        const char* field;
        std::string actual;
        std::string expected;
    };
    // directIslandCurrentLevelNumber is a bool in spite of its name, as its expected text shows.
    // The map is compared by its size.
    const std::vector<Case> cases = {
        {"isAlreadyPlaying", Text(s.isAlreadyPlaying), "false"},
        {"conceptYetToBeRevised", Text(s.conceptYetToBeRevised), "0"},
        {"clearedConceptToBeRevised", Text(s.clearedConceptToBeRevised), "0"},
        {"numberOfContainers", Text(s.numberOfContainers), "4"},
        {"numberOfQuestionsPerContainer", Text(s.numberOfQuestionsPerContainer), "4"},
        {"currentSlideNumber", Text(s.currentSlideNumber), "0"},
        {"subjectID", Text(s.subjectID), "\"\""},
        {"currentSubjectName", Text(s.currentSubjectName), "\"\""},
        {"currentSubjectSlug", Text(s.currentSubjectSlug), "\"\""},
        {"topicIDAndNames", std::to_string(s.topicIDAndNames.size()), "0"},
        {"currentLevelNumber", Text(s.currentLevelNumber), "0"},
        {"currentTopicID", Text(s.currentTopicID), "\"\""},
        {"currentTopicName", Text(s.currentTopicName), "\"\""},
        {"currentTopicSlug", Text(s.currentTopicSlug), "\"\""},
        {"currentChapterID", Text(s.currentChapterID), "\"\""},
        {"currentChapterName", Text(s.currentChapterName), "\"\""},
        {"currentChapterSlug", Text(s.currentChapterSlug), "\"\""},
        {"timePerQuestion", Text(s.timePerQuestion), "60.000000"},
        {"timeToReadTheQuestion", Text(s.timeToReadTheQuestion), "10.000000"},
        {"isSoundClosed", Text(s.isSoundClosed), "false"},
        {"isSFXClosed", Text(s.isSFXClosed), "false"},
        {"timestampFormat", Text(s.timestampFormat), "\"dd-MM-yyyy HH:mm:ss\""},
        {"currentContentData", Text(s.currentContentData), "empty"},
        {"currentChapterData", Text(s.currentChapterData), "empty"},
        {"currentTopicData", Text(s.currentTopicData), "empty"},
        {"bookmarkConceptData", Text(s.bookmarkConceptData), "empty"},
        {"currentUserData", Text(s.currentUserData), "empty"},
        {"currentHomeworkData", Text(s.currentHomeworkData), "empty"},
        {"quizPreviewData", Text(s.quizPreviewData), "empty"},
        {"currentQuizData", Text(s.currentQuizData), "empty"},
        {"previousSceneIndex", Text(s.previousSceneIndex), "0"},
        {"screenNameForSubjectChapter", Text(s.screenNameForSubjectChapter), "\"Default\""},
        {"screenNameForGameScreen", Text(s.screenNameForGameScreen), "GameScreen"},
        {"leaderboradData", Text(s.leaderboradData), "empty"},
        {"directIslandCurrentLevelNumber", Text(s.directIslandCurrentLevelNumber), "false"},
    };
    // The field name goes into the failure message, since "0" against "1" would not tell which row
    // failed.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
    EXPECT_FALSE(s.HasUser());
}

TEST(SessionState, HasUserOnceAnyPartOfTheRecordIsFilled) {
    GameManagerForGame s;
    // One filled field is enough to count as a user; putting back a default record takes the user
    // away again.
    s.currentUserData.user_mobile = "9876543210";
    EXPECT_TRUE(s.HasUser());
    s.currentUserData = {};
    EXPECT_FALSE(s.HasUser());
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so this guard is set up before the body and
    // taken down after it.
    test::FreshInstances<GameManagerForGame> fresh_;
};

TEST_F(SingleInstanceTest, ALaterCopyIsDiscardedAndTheFirstKeepsItsValues) {
    GameManagerForGame& first = GameManagerForGame::Create();
    first.currentChapterSlug = "light";
    first.currentLevelNumber = 3;
    // All three values differ from the defaults, so a second Create that rebuilt the object in
    // place would be noticed even with an unchanged address.
    first.screenNameForGameScreen = Screens::RetestScreen;

    GameManagerForGame& second = GameManagerForGame::Create();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(&GameManagerForGame::Instance(), &first);
    EXPECT_EQ(second.currentChapterSlug, "light");
    EXPECT_EQ(second.currentLevelNumber, 3);
    EXPECT_EQ(second.screenNameForGameScreen, Screens::RetestScreen);
}

TEST_F(SingleInstanceTest, InstanceComesIntoBeingOnFirstUseAndResetStartsAfresh) {
    EXPECT_FALSE(GameManagerForGame::HasInstance());
    // Instance builds the object here without a Create call, which works because this manager
    // needs no arguments.
    GameManagerForGame::Instance().currentTopicID = "t1";
    EXPECT_TRUE(GameManagerForGame::HasInstance());
    EXPECT_EQ(GameManagerForGame::Instance().currentTopicID, "t1");

    GameManagerForGame::ResetInstance();
    // TryInstance looks without building. It has to be checked before the next line, where
    // Instance builds a new object.
    EXPECT_EQ(GameManagerForGame::TryInstance(), nullptr);
    EXPECT_EQ(GameManagerForGame::Instance().currentTopicID, "");
}

// A manager that needs its collaborators, as the API client does.
struct Service : SingleInstance<Service> {
    // The argument leaves the type without a default constructor, so Instance cannot build one by
    // itself.
    explicit Service(int given) : id(given) { ++built; }
    int id;
    static inline int built = 0;
};

TEST(SingleInstanceRule, TheSecondCopyIsNeverBuiltAndItsArgumentsAreDropped) {
    test::FreshInstances<Service> fresh;
    // The counter belongs to the class and outlives its instances, so it is cleared by hand.
    Service::built = 0;
    Service& first = Service::Create(1);
    Service& again = Service::Create(2);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.id, 1);
    EXPECT_EQ(Service::built, 1);
}

TEST(SingleInstanceRuleDeathTest, InstanceBeforeCreateOfAManagerWithCollaboratorsStops) {
    test::FreshInstances<Service> fresh;
    // EXPECT_DEATH runs the call in a child process and looks for the text in its error output.
    EXPECT_DEATH(Service::Instance(), "used before it was created");
}

TEST(SceneNames, NumbersAndNamesAreFixed) {
    // The position in the list is the number of the scene: "LearnScene" stands sixth and so has
    // index 5.
    const std::vector<std::string_view> scenes = {
        "SplashScreen", "RegistrationScreen", "SubjectChapterScreen",
        "LeaderBoard",  "IslandScreen",       "LearnScene",
        "GameScene",    "PerformanceScreen",  "TreasureCompletionScreen",
        "ReviseScreen", "Bookmarks",          "QuizScene"};
    for (int32_t i = 0; i < static_cast<int32_t>(scenes.size()); ++i) {
        const auto scene = SceneNameFromIndex(i);
        // Stops the test on an empty result, because the next lines dereference it.
        ASSERT_TRUE(scene) << i;
        EXPECT_EQ(ToString(*scene), scenes[static_cast<size_t>(i)]);
        EXPECT_EQ(ToIndex(*scene), i);
    }
    EXPECT_EQ(ToIndex(SceneName::QuizScene), 11);
    const std::vector<std::string_view> modes = {"GameScreen", "TreasureScreen", "RetestScreen",
                                                 "RelearnScreen"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ToString(*ScreensFromIndex(i)), modes[static_cast<size_t>(i)]);
    }
    // Stored or passed numbers outside the enumerations do not map to a screen.
    EXPECT_FALSE(SceneNameFromIndex(-1));
    // The twelve scenes have the numbers 0 to 11, so 12 is the first one past the end.
    EXPECT_FALSE(SceneNameFromIndex(12));
    EXPECT_FALSE(ScreensFromIndex(4));
    // A cast can make a value that has no enumerator; its name is the empty text.
    EXPECT_EQ(ToString(static_cast<SceneName>(40)), "");
}

// Times come in either as calendar fields or as milliseconds. The second way drops the fraction: a
// moment ending in .999 still prints 01:05:00 and is not rounded up.
TEST(Timestamp, FormatsUtcWithTheSessionAndIsoPatterns) {
    const GameManagerForGame session;
    struct Case {
        CivilTime utc;
        std::string pattern;
        std::string expected;
    };
    // Case matters in a pattern: MM is the month and mm the minute, so 7 March 01:05 gives 03 and
    // 05. Short numbers are padded, which turns the year 987 into 0987.
    const std::vector<Case> cases = {
        {{2024, 3, 7, 1, 5, 0}, session.timestampFormat, "07-03-2024 01:05:00"},
        {{2024, 3, 7, 1, 5, 0}, "yyyy-MM-ddTHH:mm:ss", "2024-03-07T01:05:00"},
        {{2023, 12, 31, 23, 59, 59}, session.timestampFormat, "31-12-2023 23:59:59"},
        {{987, 1, 2, 3, 4, 5}, "yyyy/MM/dd", "0987/01/02"},
        // Only the listed letters are fields; the rest stays as written.
        {{2024, 3, 7, 13, 5, 9}, "[HH.mm.ss] d M y", "[13.05.09] d M y"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUtc(c.utc, c.pattern), c.expected) << c.pattern;
    // From a moment in milliseconds: 2024-03-07 01:05:00.999 UTC.
    EXPECT_EQ(FormatUtc(int64_t{1709773500999}, session.timestampFormat), "07-03-2024 01:05:00");
}

}  // namespace
