// The mistake pop-up and the retest it leads to, on virtual time.

#include <gtest/gtest.h>

#include <set>

#include "ApiTestHarness.h"
#include "core/GameManagerForGame.h"
#include "core/QuestionPages.h"
#include "core/SegmentAnalytics.h"
#include "play/GameScene.h"
#include "reports/MistakePopup.h"
#include "support/EngineFixtures.h"
#include "support/FakeWebView.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudio.h"
#include "support/SeededRandom.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"

using namespace zr;

namespace {

// Used both for the signed-in user and in the statement key; if the two differed, the screens
// would look for the statement elsewhere.
constexpr const char* kMobile = "9800000016";

// GameUI needs a dialog to be built. This one ignores the request, so a test that opened it would
// get no answer back.
class NoDialog : public IConfirmationDialog {
  public:
    void OpenSurityPopup(int, const std::string&) override {}
};

ContentHandler::Topic MakeTopic() {
    ContentHandler::Topic t;
    t.topic_id = "tp-1";
    t.topic_name = "Fractions";
    t.slug = "fractions-1";
    for (int c = 0; c < 4; ++c) {
        ContentHandler::Concept k;
        k.concept_id = "cn-" + std::to_string(c);
        for (int q = 0; q < 4; ++q) {
            ContentHandler::Question question;
            question.questionId = "q-" + std::to_string(c) + "-" + std::to_string(q);
            // Even questions hold a lower-case t. The tests take the right answer from the
            // controller rather than from here, so they don't depend on how its case is handled.
            question.answer = q % 2 ? "F" : "t";
            question.concept_id = k.concept_id;
            k.question.push_back(question);
        }
        t.concept_.push_back(k);
    }
    return t;
}

// A whole session around the game screen: user, topic, saved statement, pop-up services and the
// game itself. Retest plays the path from the mistake pop-up to the open question screen, and
// Corrected reads back what that left in the preferences.
struct Screen {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    test::VirtualScheduler clock;
    test::RecordingAudio audio;
    test::SeededRandom random{11};
    test::RecordingUpload upload;
    test::RecordingAnalytics client;
    // Built from client, session and clock, which must stay declared above it because members are
    // initialised in declaration order. The same holds for ui and clock.
    SegmentAnalytics analytics{client, session, clock};
    test::FakeWebView questionView, solutionView;
    QuestionPages pages;
    test::RecordingUi ui{clock};
    NoDialog dialog;
    std::vector<std::string> storeValue;
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<GameUI> game;

    Screen() {
        session.currentUserData.user_mobile = kMobile;
        session.currentChapterSlug = "fractions";
        session.currentTopicData = MakeTopic();
        session.currentChapterData.topic = {session.currentTopicData};
        session.currentTopicSlug = "fractions-1";
        session.topicIDAndNames = {{"tp-1", "Fractions", "fractions-1"}};
        // The scene to go back to: the retest and relearn screens return here when they are done
        // or left.
        session.previousSceneIndex = ToIndex(SceneName::ReviseScreen);
        questionView.BecomeReady();
        solutionView.BecomeReady();
        pages.SetViews(&questionView, &solutionView);
        // The saved statement starts with cn-0 already corrected, so the tests can tell adding a
        // concept from taking one off.
        MainSavedData::Root s;
        s.result.corrected_mistake = {"cn-0"};
        preferences.SetString(Key(), ToJson(s));
    }
    std::string Key() const {
        // The chapter and topic slugs must match those set on the session in the constructor.
        return APIHandler::IslandStatementKey(kMobile, "fractions", "fractions-1");
    }
    std::vector<std::string> Corrected() {
        // The parsed result is used unchecked, so call this just while the stored statement is
        // valid JSON; the test with broken text compares the raw string instead.
        return FromJson<MainSavedData::Root>(preferences.GetString(Key(), ""))
            ->result.corrected_mistake;
    }
    // The pop-up's retest of concept `conceptId`, then the question screen.
    RetestQuestionController& Retest(const std::string& conceptId) {
        MistakePopUpHandler popup(
            MistakePopupServices{session, analytics, ui, clock, pages, storeValue});
        // The question ID stays the same whatever concept is asked for; it is conceptId that
        // decides what gets retested.
        popup.LoadDataForMistakePopUp("q-2-1", conceptId, "tp-1", "F", true);
        popup.RetestConcept();
        popup.RetestConcept();  // a second tap leaves no second time
        // The choice takes effect when the slide ends. The pop-up is local to this function, so
        // that has to happen before it returns.
        clock.Advance(MistakePopUpHandler::kSlideSeconds);
        // This replaces the game of an earlier call, so a controller reference returned by that
        // call must not be used any more.
        game = std::make_unique<GameUI>(RoundServices{session, preferences, clock, clock, audio,
                                                      random, upload, analytics, pages},
                                        ui, dialog);
        // The handed values name the topic and concept to show, so they must be set before Open.
        game->SetHandedValues(storeValue);
        game->Open();
        // Moving the clock by zero runs work that is already due without letting any time pass.
        clock.Advance(0);
        return game->retestController();
    }
};

TEST(Retest, RightAddsTheConceptWrongRemovesItAndTheIndexNeverRepeats) {
    Screen s;
    auto& r = s.Retest("cn-2");
    // The topic ID comes first and the concept ID second; the game screen reads them by position.
    EXPECT_EQ(s.storeValue, (std::vector<std::string>{"tp-1", "cn-2"}));
    EXPECT_EQ(s.session.screenNameForGameScreen, Screens::RetestScreen);
    // RetestConcept was called twice, but the scene must be loaded once.
    ASSERT_EQ(s.ui.scenes.size(), 1u);
    EXPECT_EQ(s.ui.scenes[0], SceneName::GameScene);
    EXPECT_EQ(s.client.Last("kriv_revise_island_mistake_retest_cta").name,
              "kriv_revise_island_mistake_retest_cta");
    EXPECT_TRUE(s.game->view().retestScreen);
    // The concept's zero-based position in the topic, so cn-2 gives 2.
    EXPECT_EQ(r.conceptNumber, 2);
    EXPECT_NE(r.randomNumberDifferentFromInitial, 0);  // the first draw is never question 0

    // Wrong twice: the solution, then the concept's next questions.
    const int first = r.randomNumberDifferentFromInitial;
    std::vector<std::string> asked{r.view().questionId};
    for (int k = 1; k <= 2; ++k) {
        const std::string wrong = r.correctAnswerForRetestScreen == "T" ? "F" : "T";
        r.TrueFalseButtonClickForRetestScreen(wrong);
        EXPECT_TRUE(r.view().solutionPanelVisible);
        EXPECT_EQ(r.view().rightWrongText, "Wrong Answer!");
        // Were this second press accepted, it could move the question on or save twice; the index
        // check below would show a skipped question.
        r.TrueFalseButtonClickForRetestScreen(wrong);  // the buttons are off
        r.RefreshButtonClickOnRetestScreen();
        // The next question counts as shown, and the solution as gone, after the slide has run its
        // full time.
        s.clock.Advance(RetestQuestionController::kSlideSeconds);
        EXPECT_FALSE(r.view().solutionPanelVisible);
        asked.push_back(r.view().questionId);
        // The index goes up by one and wraps after 3. Starting from 3 the next two are q-2-0 and
        // q-2-1, so question 0 is kept out of the first draw but not out of the later ones.
        EXPECT_EQ(r.view().questionId, "q-2-" + std::to_string((first + k) % 4));
    }
    EXPECT_EQ(s.Corrected(), (std::vector<std::string>{"cn-0"}));  // not listed: unchanged
    // Taken before the right answer, so that the steps up and down can be measured whatever the
    // starting value.
    const int cleared = s.session.clearedConceptToBeRevised;
    r.TrueFalseButtonClickForRetestScreen(r.correctAnswerForRetestScreen);
    EXPECT_EQ(s.Corrected(), (std::vector<std::string>{"cn-0", "cn-2"}));
    EXPECT_EQ(s.session.clearedConceptToBeRevised, cleared + 1);
    // A right answer ends the retest and goes straight back, while a wrong one stays on the screen
    // with the solution.
    EXPECT_EQ(s.ui.scenes.back(), SceneName::ReviseScreen);

    // A listed concept answered wrong is taken off again.
    auto& again = s.Retest("cn-0");
    again.TrueFalseButtonClickForRetestScreen(again.correctAnswerForRetestScreen == "T" ? "F" : "T");
    EXPECT_EQ(s.Corrected(), (std::vector<std::string>{"cn-2"}));
    // The right answer for cn-2 added one and the wrong one for cn-0 took one away, so the count
    // is back at its start.
    EXPECT_EQ(s.session.clearedConceptToBeRevised, cleared);

    // Over many openings the first index drawn is never 0, each draw differs
    // from the last one.
    std::set<int> seen;
    for (int k = 0; k < 20; ++k) {
        auto& o = s.Retest("cn-1");
        // With four questions and 0 ruled out, the first index is 1, 2 or 3.
        EXPECT_NE(o.randomNumberDifferentFromInitial, 0);
        seen.insert(o.randomNumberDifferentFromInitial);
    }
    // Twenty openings must not all start at the same question. The random source has a fixed seed,
    // so the outcome is the same on each run.
    EXPECT_GT(seen.size(), 1u);
}

TEST(Retest, AConceptTheTopicDoesNotHoldOrAStatementWithoutTheListSaysSoOrKeepsIt) {
    Screen s;
    // The topic holds cn-0 to cn-3, so this concept can't be found and a notice takes the place of
    // the question.
    auto& r = s.Retest("cn-9");
    EXPECT_EQ(r.view().notice, RetestQuestionController::kNotFoundNotice);
    // With no question on screen a press must do no harm, and Back must still lead out.
    r.TrueFalseButtonClickForRetestScreen("T");
    r.BackButtonForRetestScreen();
    EXPECT_EQ(s.ui.scenes.back(), SceneName::ReviseScreen);

    // Valid JSON without a corrected_mistake list. The right answer has to create the list and
    // leave the other fields as they were.
    s.preferences.SetString(s.Key(), R"({"result":{"user_response":["T"]}})");
    auto& q = s.Retest("cn-3");
    q.TrueFalseButtonClickForRetestScreen(q.correctAnswerForRetestScreen);
    EXPECT_EQ(s.Corrected(), (std::vector<std::string>{"cn-3"}));
    EXPECT_EQ(FromJson<MainSavedData::Root>(s.preferences.GetString(s.Key(), ""))
                  ->result.user_response,
              (std::vector<std::string>{"T"}));

    // Text that can't be parsed is not overwritten, as saving a new statement over it would lose
    // whatever it held.
    s.preferences.SetString(s.Key(), "{broken");
    auto& b = s.Retest("cn-1");
    b.TrueFalseButtonClickForRetestScreen(b.correctAnswerForRetestScreen);
    EXPECT_EQ(s.preferences.GetString(s.Key(), ""), "{broken");  // kept as it was
}

TEST(Relearn, InRoundRelearnReturnsToTheSameSolutionAndListModeShowsTheConceptHandedOver) {
    Screen s;
    test::FakeWebView slide;
    // The page view is made ready before it is handed over, so the slide can be sent to it at
    // once.
    slide.BecomeReady();
    RelearnScreenUI relearn(s.session, s.audio, s.ui, "https://assets.test/");
    relearn.SetPageView(&slide);
    // The screen name picks what Open shows, so it must be set beforehand: the round here, the
    // relearn list further down.
    s.session.screenNameForGameScreen = Screens::GameScreen;
    s.session.numberOfContainers = 4;
    s.game = std::make_unique<GameUI>(RoundServices{s.session, s.preferences, s.clock, s.clock,
                                                    s.audio, s.random, s.upload, s.analytics,
                                                    s.pages},
                                      s.ui, s.dialog);
    s.game->SetRelearn(&relearn);
    s.game->Open();
    s.clock.Advance(0);
    auto& q = s.game->questionController();
    s.clock.Advance(3);
    q.TrueAndFalseButtonClick(q.questionResult == "T" ? "F" : "T");
    // The solution panel opens after the answer animation has run, so the clock has to cover its
    // full length.
    s.clock.Advance(AnimationManager::kTotalSeconds);
    ASSERT_TRUE(q.view().solutionPanelVisible);
    ASSERT_TRUE(q.view().relearnButtonInteractable);
    // Kept to show that the round was still at this question after the visit to the relearn
    // screen.
    const std::string shown = q.questionID;
    q.PressRelearn();
    EXPECT_TRUE(s.game->view().relearnScreen);
    // Opened from a round, the screen offers Done and a back arrow. Retest is left out, since the
    // player is going back to a running question.
    EXPECT_TRUE(relearn.view().doneButtonForRelearnScreen);
    EXPECT_TRUE(relearn.view().relearnBackArrowButton);
    EXPECT_FALSE(relearn.view().retestButtonForRelearnScreen);
    // The search includes the quotes, so it finds cn-0 as a complete JSON string and not as a
    // piece of a longer one.
    EXPECT_NE(relearn.page().commonData.find("\"cn-0\""), std::string::npos);
    relearn.BackButtonForRelearnGameScreen();
    EXPECT_FALSE(s.game->view().relearnScreen);
    // The view outlives its time on screen, so leaving has to stop its media; otherwise sound
    // would go on behind the question.
    EXPECT_EQ(slide.Scripts().back(), CommonForLearnRelearn::kPauseMediaScript);
    EXPECT_TRUE(q.view().solutionPanelVisible);
    EXPECT_EQ(q.questionID, shown);
    EXPECT_EQ(s.client.Last("kriv_concept_question_wrong_relearn_cta").name,
              "kriv_concept_question_wrong_relearn_cta");

    // From a list: the third concept's slide, and its retest.
    s.session.screenNameForGameScreen = Screens::RelearnScreen;
    s.game = std::make_unique<GameUI>(RoundServices{s.session, s.preferences, s.clock, s.clock,
                                                    s.audio, s.random, s.upload, s.analytics,
                                                    s.pages},
                                      s.ui, s.dialog);
    // The same relearn screen now serves a second game. It has to be attached to it before Open,
    // or its buttons would act on the earlier one.
    s.game->SetRelearn(&relearn);
    // The same order as the pop-up stores them: topic ID, then concept ID.
    s.game->SetHandedValues({"tp-1", "cn-2"});
    s.game->Open();
    s.clock.Advance(0);
    EXPECT_TRUE(s.game->view().relearnScreen);
    EXPECT_EQ(relearn.conceptNumber, 2);
    EXPECT_TRUE(relearn.view().retestButtonForRelearnScreen);
    EXPECT_NE(relearn.page().commonData.find("\"cn-2\""), std::string::npos);
    // The retest opens inside the current game and takes over the concept shown, with no scene
    // change and no new handed values.
    relearn.OpenRetestScreen();
    EXPECT_TRUE(s.game->view().retestScreen);
    EXPECT_EQ(s.game->retestController().conceptNumber, 2);
    // In list mode Back leaves the game scene for the previous one, unlike the back arrow in a
    // round, which returns to the solution.
    relearn.BackButtonForListMode();
    EXPECT_EQ(s.ui.scenes.back(), SceneName::ReviseScreen);
}

TEST(MistakePopup, ShowsTheAnswerAndClosingStaysWithTheCloseEvent) {
    Screen s;
    MistakePopUpHandler popup(
        MistakePopupServices{s.session, s.analytics, s.ui, s.clock, s.pages, s.storeValue});
    popup.LoadDataForMistakePopUp("q-1-0", "cn-1", "tp-1", "t", false);
    EXPECT_TRUE(popup.view().visible);
    EXPECT_EQ(popup.view().userAnswerForMistakePopup, "False");  // only "T" reads as True
    EXPECT_NE(s.pages.commonDataForQuestionSolution.find("\"q-1-0\""), std::string::npos);
    popup.CloseMistakePopup();
    // The pop-up goes away when its slide is over, so the clock has to move before visibility is
    // checked.
    s.clock.Advance(MistakePopUpHandler::kSlideSeconds);
    EXPECT_FALSE(popup.view().visible);
    EXPECT_TRUE(s.ui.scenes.empty());
    const auto& close = s.client.Last("kriv_island_progress_report_close_mistake_cta");
    // The concept ID is sent as slide_id. Both properties are searched for as one string, so their
    // order matters too.
    EXPECT_NE(close.properties.find("\"slide_id\":\"cn-1\",\"question_id\":\"q-1-0\""),
              std::string::npos);

    popup.LoadDataForMistakePopUp("q-2-0", "cn-2", "tp-1", "T", false);
    EXPECT_EQ(popup.view().userAnswerForMistakePopup, "True");
    popup.RelearnConcept();
    s.clock.Advance(MistakePopUpHandler::kSlideSeconds);
    EXPECT_EQ(s.session.screenNameForGameScreen, Screens::RelearnScreen);
    EXPECT_EQ(s.storeValue, (std::vector<std::string>{"tp-1", "cn-2"}));
    // Closing the pop-up earlier loaded no scene, so the one recorded here comes from the relearn
    // choice.
    ASSERT_EQ(s.ui.scenes.size(), 1u);
    EXPECT_EQ(s.ui.scenes[0], SceneName::GameScene);

    // The pop-up outlives the screens: a later opening offers its choice again.
    popup.LoadDataForMistakePopUp("q-3-0", "cn-3", "tp-1", "T", false);
    // Within one opening a second choice is ignored, as the Retest helper's double tap shows.
    // Loading new data lifts that, so this choice adds the second scene.
    popup.RetestConcept();
    s.clock.Advance(MistakePopUpHandler::kSlideSeconds);
    EXPECT_EQ(s.ui.scenes.size(), 2u);
    EXPECT_EQ(s.session.screenNameForGameScreen, Screens::RetestScreen);
}

}  // namespace
