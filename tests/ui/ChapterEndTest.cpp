// The chapter's end in the running application, from a fixture chapter put
// in the session and the store: the Revise island with open and corrected
// concepts, the mistake pop-up, a retest wrong then right, relearn leading to
// the retest, and the treasure from its first question to the report, its
// formula pop-up and the answer review. Screenshots go to the folder given
// with --screenshots.

#include <gtest/gtest.h>

#include <QQuickItem>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/GameManagerForGame.h"
#include "data/json/Record.h"
#include "shell/AppShell.h"
#include "shell/GameScene.h"
#include "shell/TreasureScene.h"
#include "sync/APIHandler.h"

namespace {

using zr::SceneName;
using namespace zr::uitest;

// The session and the preference keys are both built from this slug and the mobile number below.
// UseChapter puts them in the session and StoreIsland writes under them, so a test that used other
// values would store statements the session does not point at.
constexpr const char* kSlug = "chapter-end-fixture";
constexpr const char* kMobile = "9811100015";

// Waits until the question page, and the solution page when asked, show
// their text.
void WaitForPages(bool solution) {
    // These are EXPECT checks, so an empty page is recorded as a failure and the test still goes
    // on to its screenshot and later steps.
    EXPECT_FALSE(PageText("questionView").isEmpty()) << "the question page shows nothing";
    if (solution) {
        EXPECT_FALSE(PageText("solutionView").isEmpty()) << "the solution page shows nothing";
    }
}

// Builds the same chapter on every call: 3 topics of 4 concepts with 4 questions each, plus 10
// treasure questions. The 3 x 4 = 12 concepts are the total in the expected "10/12". Ids are
// chained, so the first question of topic 1's second concept is "te-1-c2-q1". Because nothing
// varies between calls, the copy in the session and the one OpenRevise stores from agree on ids
// and slugs.
zr::ContentHandler::Chapter FixtureChapter() {
    zr::ContentHandler::Chapter c;
    c.chapter_id = "ch-end";
    c.chapter_name = "Knowing Our Numbers";
    c.slug = kSlug;
    c.subject_id = "sub-end";
    c.subject_name = "Maths";
    c.subject_slug = "maths-end";
    for (int t = 1; t <= 3; ++t) {
        zr::ContentHandler::Topic topic;
        topic.topic_id = "te-" + std::to_string(t);
        topic.topic_name = "Topic " + std::to_string(t);
        topic.slug = "end-topic-" + std::to_string(t);
        topic.chapter_id = c.chapter_id;
        for (int k = 1; k <= 4; ++k) {
            zr::ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "-c" + std::to_string(k);
            concept_.topic_id = topic.topic_id;
            concept_.name = "Concept " + std::to_string(k);
            for (int q = 1; q <= 4; ++q) {
                zr::ContentHandler::Question question;
                question.questionId = concept_.concept_id + "-q" + std::to_string(q);
                question.concept_id = concept_.concept_id;
                // Odd questions are true and even ones false: q1 T, q2 F, q3 T, q4 F. StoreIsland
                // relies on q1 being true, since it records "T" as the correct response for the
                // first question of each concept.
                question.answer = q % 2 ? "T" : "F";
                question.quetions = "Statement " + std::to_string(q) + " of concept " +
                                    std::to_string(k) + ": 10 lakh make one million.";
                question.solution = "One million is 10,00,000, which is ten lakh.";
                concept_.question.push_back(question);
            }
            topic.concept_.push_back(concept_);
        }
        c.topic.push_back(topic);
    }
    const char* statements[] = {
        "The number 1,00,000 is read as one lakh.",
        "The smallest five-digit number is 10,000.",
        "Ten millions make one crore.",
        "The successor of 9,999 is 9,998.",
        "The Roman numeral for 50 is L.",
        "A hundred thousand is the same as one lakh.",
        "Estimating 487 to the nearest hundred gives 400.",
        "The greatest four-digit number is 9,999.",
        "One million equals ten lakh.",
        "The place value of 7 in 7,035 is 700."};
    // The bound has to match the number of statements above, because the array is indexed without
    // a check.
    for (int k = 0; k < 10; ++k) {
        zr::ContentHandler::Treasure t;
        t.questionId = "tr-" + std::to_string(k);
        t.questionText = statements[k];
        t.solution = "Count the places from the right: ones, tens, hundreds, thousands.";
        // The false statements are found by position: index 3 (successor of 9,999), 6 (estimating
        // 487) and 9 (place value of 7). Reordering the statements means changing these indices
        // too.
        t.answer = (k == 3 || k == 6 || k == 9) ? "F" : "T";
        t.is_reviewed = 1;
        c.treasure.push_back(t);
    }
    return c;
}

// Island `t` (1-based) played: wrong in the concepts `wrong`, of which
// `corrected` were retested right.
void StoreIsland(const zr::ContentHandler::Chapter& c, int t, const std::vector<int>& wrong,
                 std::vector<std::string> corrected) {
    // Callers count islands from 1 and the topics are stored from 0, so island 1 is topic[0]. With
    // the fixture's three topics, t has to be 1, 2 or 3.
    const auto& topic = c.topic[static_cast<size_t>(t - 1)];
    zr::MainSavedData::Root s;
    s.verb = "COMPLETED";
    s.learn_object_type = "Quiz";
    s.learn_object.slug = topic.slug;
    s.learn_object_id = topic.topic_id;
    s.isSavedToserver = true;
    // The three lists are parallel: position k - 1 in each belongs to concept k. For wrong = {2,
    // 4} the user responses become T, F, T, F against correct responses T, T, T, T.
    for (int k = 1; k <= 4; ++k) {
        const auto& q = topic.concept_[static_cast<size_t>(k - 1)].question[0];
        s.learn_object.mappedChildObjectIds.push_back(q.questionId);
        s.learn_object.correct_response.push_back("T");
        const bool isWrong = std::find(wrong.begin(), wrong.end(), k) != wrong.end();
        s.result.user_response.push_back(isWrong ? "F" : "T");
    }
    // Corrected mistakes are given as concept ids such as "te-1-c2", unlike `wrong`, which holds
    // concept numbers within the island. The two are not checked against each other here, so the
    // caller has to keep them consistent.
    s.result.corrected_mistake = std::move(corrected);
    Shell().preferences().SetString(
        zr::APIHandler::IslandStatementKey(kMobile, c.slug, topic.slug), zr::ToJson(s));
}

// Puts the fixture in the session as the current chapter. Id, name, slug and subject id are copied
// from the same object that becomes currentChapterData, so they cannot disagree. It is called
// before GoTo, so the scene opens with this chapter already in place.
void UseChapter() {
    const auto chapter = FixtureChapter();
    auto& session = Shell().session();
    session.currentUserData.user_mobile = kMobile;
    session.currentUserData.id = "u-end-1";
    session.currentChapterData = chapter;
    session.subjectID = chapter.subject_id;
    session.currentChapterID = chapter.chapter_id;
    session.currentChapterName = chapter.chapter_name;
    session.currentChapterSlug = chapter.slug;
}

// Reaches a scene by way of Bookmarks. If an earlier test had left the application on the wanted
// scene, waiting for it directly would succeed at once; after the detour, the second wait can
// succeed only on a new arrival. The function has to return void because ASSERT_TRUE returns from
// it on failure.
void GoTo(SceneName scene) {
    Shell().navigation().HideDownloadingScreen();
    Shell().navigation().ChangeScene(SceneName::Bookmarks, false);
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::Bookmarks); }, 30000));
    Shell().navigation().ChangeScene(scene, false);
    ASSERT_TRUE(WaitUntil([scene] { return OnScene(scene); }, 30000));
}

// Opens the Revise island with a fixed set of mistakes: concepts 2 and 4 of island 1, none on
// island 2 and concept 1 of island 3. The arguments say which of these three are already
// corrected. In the list, reviseConcept0 is te-1-c2 and reviseConcept1 is te-1-c4. Session and
// statements are prepared before the scene change so that the screen opens on them.
void OpenRevise(const std::vector<std::string>& correctedOn1,
                const std::vector<std::string>& correctedOn3) {
    UseChapter();
    const auto chapter = FixtureChapter();
    // The marker outlives a test in the preferences. Removing it means that a "Revised" found
    // later was written during the current test.
    Shell().preferences().DeleteKey(zr::APIHandler::ReviseMarkerKey(kMobile, kSlug));
    StoreIsland(chapter, 1, {2, 4}, correctedOn1);
    StoreIsland(chapter, 2, {}, {});
    StoreIsland(chapter, 3, {1}, correctedOn3);
    GoTo(SceneName::ReviseScreen);
    ASSERT_TRUE(WaitUntil([] { return Shown("reviseConcept0"); }, 30000))
        << "the Revise island did not open";
    EXPECT_TRUE(WaitUntilStill("reviseScreen"));
}

TEST(ChapterEndUi, TheReviseIslandListsOpenAndCorrectedConcepts) {
    OpenRevise({"te-1-c2"}, {});
    // Three concepts were wrong and one is corrected, which leaves two open: 12 - 2 = 10 learnt.
    EXPECT_EQ(TextOf("conceptsSuccessfullyLearntValue"), QStringLiteral("10/12"));
    EXPECT_TRUE(TextOf("treasureReviseDetailText").startsWith(QStringLiteral("There are 2 ")));
    EXPECT_FALSE(Enabled("reviseConcept0"));  // corrected
    EXPECT_TRUE(Enabled("reviseConcept1"));
    EXPECT_FALSE(Enabled("treasureReviseButton"));
    Shot("revise-open-concepts");

    // The back key goes back to the map while concepts are open.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000));
}

TEST(ChapterEndUi, EverythingRevisedTheTreasureButtonLeadsOn) {
    // All three stored mistakes are corrected here, so no concept is open and the count reaches 12
    // of 12.
    OpenRevise({"te-1-c2", "te-1-c4"}, {"te-3-c1"});
    EXPECT_EQ(TextOf("conceptsSuccessfullyLearntValue"), QStringLiteral("12/12"));
    EXPECT_EQ(TextOf("treasureReviseDetailText"),
              QStringLiteral("All concept(s) with mistake(s) successfully revised"));
    EXPECT_FALSE(Enabled("reviseBack"));
    Shot("revise-all-corrected");
    // The back key acts on the only way on: the treasure button.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000));
    // The back key also reaches the map while concepts are open, so the scene alone would not tell
    // the two ways apart. The marker does. The empty default makes a missing marker fail the
    // comparison.
    EXPECT_EQ(Shell().preferences().GetString(zr::APIHandler::ReviseMarkerKey(kMobile, kSlug), ""),
              "Revised");
}

TEST(ChapterEndUi, AMistakeRetestedWrongThenRight) {
    // Concept te-1-c2 starts out corrected, leaving te-1-c4 and te-3-c1 open. The count therefore
    // starts at 10 of 12.
    OpenRevise({"te-1-c2"}, {});
    const std::string key = zr::APIHandler::IslandStatementKey(kMobile, kSlug, "end-topic-1");
    // Concept 2 of the list: the fourth concept of the first island.
    Press("reviseConcept1");
    ASSERT_TRUE(WaitUntil([] { return Shown("mistakePopup"); }, 30000));
    // The expected text matches the correct response T of the stored statement; the user's own
    // stored answer to this concept is F.
    EXPECT_EQ(TextOf("userAnswerForMistakePopup"), QStringLiteral("Answer: True"));
    WaitForPages(true);
    // Waits for the pop-up to settle before the screenshot.
    EXPECT_TRUE(WaitUntilStill("mistakePopup"));
    Shot("mistake-popup");
    // The back key closes the pop-up first.
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return !Shown("mistakePopup"); }, 30000));
    EXPECT_TRUE(OnScene(SceneName::ReviseScreen));

    Press("reviseConcept1");
    ASSERT_TRUE(WaitUntil([] { return Shown("retestConceptButtonForMistakePopup"); },
                          30000));
    Press("retestConceptButtonForMistakePopup");
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::GameScene) && Shown("trueButtonForRetest"); },
        30000))
        << "the retest did not open";
    auto* game = Singleton<zr::qt::GameScene>("Game");
    // Held as a reference, so later reads of the correct answer see the controller's current
    // question.
    auto& retest = game->screen().retestController();
    WaitForPages(false);
    Shot("retest-question");

    // Picks the opposite of the correct answer, whichever that is, so the wrong path is taken
    // without knowing which question the retest asks.
    const std::string wrong = retest.correctAnswerForRetestScreen == "T" ? "F" : "T";
    Press(wrong == "T" ? "trueButtonForRetest" : "falseButtonForRetest");
    ASSERT_TRUE(WaitUntil([] { return Shown("retestTryAgain"); }, 30000));
    EXPECT_EQ(TextOf("retestRightWrongText"), QStringLiteral("Wrong Answer!"));
    WaitForPages(true);
    EXPECT_TRUE(WaitUntilStill("retestScreen"));
    Shot("retest-wrong");
    Press("retestTryAgain");
    ASSERT_TRUE(WaitUntil([] { return Shown("retestAnswers"); }, 30000));
    // The correct answer is read again here, so the step does not depend on the second attempt
    // asking the same question as the first.
    Press(retest.correctAnswerForRetestScreen == "T" ? "trueButtonForRetest"
                                                     : "falseButtonForRetest");
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::ReviseScreen) && Shown("reviseConcept1"); },
        30000))
        << "a right retest did not return to the Revise island";
    EXPECT_NE(Shell().preferences().GetString(key, "").find("te-1-c4"), std::string::npos);
    // A corrected concept stays in the list but can no longer be pressed, so its index is still 1.
    EXPECT_FALSE(Enabled("reviseConcept1"));
    // Only te-3-c1 is left open: 12 - 1 = 11.
    EXPECT_EQ(TextOf("conceptsSuccessfullyLearntValue"), QStringLiteral("11/12"));
    EXPECT_TRUE(WaitUntilStill("reviseScreen"));
    Shot("retest-right-back-on-revise");
}

TEST(ChapterEndUi, RelearnFromTheMistakeLeadsToItsRetest) {
    // With nothing corrected, the first entry, te-1-c2, is open and can be pressed.
    OpenRevise({}, {});
    Press("reviseConcept0");
    ASSERT_TRUE(WaitUntil([] { return Shown("relearnConceptButtonForMistakePopup"); },
                          30000));
    Press("relearnConceptButtonForMistakePopup");
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::GameScene) && Shown("retestButtonForRelearnScreen"); },
        30000))
        << "the relearn did not open";
    EXPECT_TRUE(WaitUntil([] { return PageLoaded("relearnPage"); }, 30000));
    Shot("relearn-from-mistake");
    Press("retestButtonForRelearnScreen");
    ASSERT_TRUE(WaitUntil([] { return Shown("trueButtonForRetest"); }, 30000));
    // Back from a retest reached through relearn leads to the Revise island, not to the relearn
    // page before it.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::ReviseScreen); }, 30000));
}

TEST(ChapterEndUi, ATreasureQuestionItsSolutionAndTheReportWithItsReview) {
    UseChapter();
    const std::string key = zr::APIHandler::TreasureStatementKey(kMobile, kSlug);
    // Answers are saved as the treasure goes on, as the check after the first question shows.
    // Clearing the statement lets the test begin at tr-0 without results from an earlier run.
    Shell().preferences().DeleteKey(key);
    // The game scene also hosts retest and relearn, and this session field asks for the treasure.
    // It is set before the scene change so that it is in place when the scene opens.
    Shell().session().screenNameForGameScreen = zr::Screens::TreasureScreen;
    GoTo(SceneName::GameScene);
    auto* game = Singleton<zr::qt::GameScene>("Game");
    ASSERT_TRUE(game);
    ASSERT_TRUE(WaitUntil([&] { return game->screen().treasureMode() && Shown("answerControls"); },
                          30000));
    auto& t = game->screen().treasureController();
    EXPECT_EQ(t.questionID, "tr-0");
    EXPECT_EQ(PageText("questionView"), QStringLiteral("The number 1,00,000 is read as one lakh."));
    Shot("treasure-question");

    // A wrong answer: the solution with its continue button only.
    t.TrueAndFalseButtonClick(t.questionResult == "T" ? "F" : "T");
    ASSERT_TRUE(WaitUntil([] { return Shown("continueButton"); }, 30000));
    EXPECT_FALSE(Shown("replayButton"));
    WaitForPages(true);
    EXPECT_TRUE(WaitUntilStill("solutionPanel"));
    Shot("treasure-solution");
    Press("continueButton");
    ASSERT_TRUE(WaitUntil([&] { return t.questionID == "tr-1"; }, 30000));
    // The quotes are part of the search, so it matches the whole JSON string "tr-0" and not a
    // piece of a longer one.
    EXPECT_NE(Shell().preferences().GetString(key, "").find("\"tr-0\""), std::string::npos);

    // The other nine, right (the last one wrong).
    for (int k = 1; k < 10; ++k) {
        // The answer below is a direct call that bypasses the button, so the test itself waits
        // until the controller is ready for input.
        ASSERT_TRUE(WaitUntil([&] { return t.canTimerStart && t.view().trueButtonInteractable; },
                              30000));
        t.TrueAndFalseButtonClick(k == 9 ? (t.questionResult == "T" ? "F" : "T") : t.questionResult);
        // A wrong answer stops at the solution until continue is pressed, while a right one moves
        // on by itself. The counter starts at 0, so after question k is answered a value above k
        // means the next one has come.
        if (k == 9) {
            ASSERT_TRUE(WaitUntil([] { return Shown("continueButton"); }, 30000));
            Press("continueButton");
        } else {
            ASSERT_TRUE(WaitUntil([&, k] { return t.currentTreasureQuestionCounter > k; }, 30000));
        }
    }
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::TreasureCompletionScreen) && Shown("treasureTotal"); },
        30000))
        << "the treasure report did not open";
    // Questions tr-0 and tr-9 were answered wrong, so 8 of 10 are right.
    EXPECT_EQ(TextOf("treasureAccuracyValue"), QStringLiteral("80%"));
    // Only the ending is checked, which leaves the points in front of the slash free to vary.
    EXPECT_EQ(TextOf("treasureKnowledgeValue").endsWith(QStringLiteral("/120")), true);
    Shot("treasure-report");

    // An information button explains the treasure's accuracy; the back key
    // closes the explanation first.
    Press("treasureAccuracyInfo");
    ASSERT_TRUE(WaitUntil([] { return Shown("formulaAccuracyTreasure"); }, 30000));
    EXPECT_FALSE(Shown("formulaAccuracyIsland"));
    EXPECT_TRUE(zr::uitest::WaitUntilStill(QStringLiteral("formulaPanel")));
    Shot("treasure-report-formula");
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return !Shown("formulaPopup"); }, 30000));
    EXPECT_TRUE(OnScene(SceneName::TreasureCompletionScreen));

    Press("treasureReviewButton");
    ASSERT_TRUE(WaitUntil([] { return Shown("treasureReview"); }, 30000));
    // The review opens on tr-0, which was answered wrong. Being the first question, it has no
    // previous one to go to.
    EXPECT_EQ(TextOf("correctAnswerText"), QStringLiteral("Your Answer was Incorrect!"));
    EXPECT_FALSE(Enabled("reviewPrevious"));
    WaitForPages(true);
    Shot("treasure-review-first");
    Press("reviewNext");
    ASSERT_TRUE(WaitUntil(
        [] { return TextOf("correctAnswerText") == QStringLiteral("Your Answer was Correct!"); },
        30000));
    // The label may change while the page still holds the first question, and a check for a page
    // that is not empty would pass on that old text. Waiting for the second statement itself
    // proves that the page has followed.
    EXPECT_TRUE(WaitUntil(
        [] {
            return PageText("questionView", 2000) ==
                   QStringLiteral("The smallest five-digit number is 10,000.");
        },
        30000))
        << "the second question's page did not come";
    WaitForPages(true);
    Shot("treasure-review-second");
    // From the review, the back key leads to the island map and not back to the report.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000));
}

}  // namespace
