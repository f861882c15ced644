// The treasure round on virtual time: answering, a time over and continue,
// the statement after every answer, the end at the tenth answer, a resume
// after the application closed mid-round, and content it cannot play.

#include <gtest/gtest.h>

#include "ApiTestHarness.h"
#include "core/GameManagerForGame.h"
#include "core/QuestionPages.h"
#include "core/SegmentAnalytics.h"
#include "play/GameScene.h"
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

// Goes into the user's record and into the statement key, so Stored() finds what the round wrote.
constexpr const char* kMobile = "9800000015";

// Counts the openings and shows nothing, so a press of the back button can be checked without
// anyone answering the dialog.
class NoDialog : public IConfirmationDialog {
  public:
    void OpenSurityPopup(int, const std::string&) override { ++opened; }
    int opened = 0;
};

// Builds questions tq-0, tq-1 and so on. The answer is F where k is a multiple of 3 (0, 3, 6, 9)
// and t elsewhere, so a ten-question round has both kinds.
std::vector<ContentHandler::Treasure> TreasureQuestions(int n) {
    std::vector<ContentHandler::Treasure> list;
    for (int k = 0; k < n; ++k) {
        ContentHandler::Treasure t;
        t.questionId = "tq-" + std::to_string(k);
        t.questionText = "Statement " + std::to_string(k);
        t.answer = k % 3 ? "t" : "F";  // lower case is read as upper
        list.push_back(t);
    }
    return list;
}

// The device: its store outlives a run of the application.
struct Device {
    test::InMemoryPreferences preferences;
};

// One run of the application on the treasure screen.
struct TreasureRun {
    // A reference, so the Device must outlive the run; two runs given the same Device share one
    // store, which is how a restart is played out.
    Device& device;
    GameManagerForGame session;
    test::VirtualScheduler clock;
    test::RecordingAudio audio;
    test::SeededRandom random{3};
    test::RecordingUpload upload;
    test::RecordingAnalytics client;
    // Members are initialised in the order they are declared, so client, session and clock have to
    // stay above this line.
    SegmentAnalytics analytics{client, session, clock};
    test::FakeWebView questionView, solutionView;
    QuestionPages pages;
    test::RecordingUi ui{clock};
    NoDialog dialog;
    std::unique_ptr<GameUI> game;

    // Fills the session first, then readies both web views and hands them to the pages, and opens
    // the game last, so that Open() finds the chapter, the user and the views in place. A count
    // other than 10 gives a chapter with that many treasure questions.
    explicit TreasureRun(Device& d, int questions = 10) : device(d) {
        auto& user = session.currentUserData;
        user.id = "u-15";
        user.user_mobile = kMobile;
        session.subjectID = "sub-maths";
        session.currentSubjectSlug = "maths-vi";
        session.currentChapterID = "ch-frac";
        session.currentChapterSlug = "fractions";
        session.currentChapterData.chapter_id = "ch-frac";
        session.currentChapterData.treasure = TreasureQuestions(questions);
        MainUserData::SubjectDetail subject;
        subject.subjectId = "sub-maths";
        subject.slug = "maths-vi";
        MainUserData::Chapter chapter;
        chapter.chapterId = "ch-frac";
        chapter.slug = "fractions";
        chapter.noOfIsland = 4;
        // One topic for each of the four islands, with a learning currency as if already played.
        for (int lc : {100, 80, 60, 40}) {
            MainUserData::Topic t;
            t.learning_currency = lc;
            chapter.topic.push_back(t);
        }
        subject.chapter = {chapter};
        user.subjectDetails = {subject};
        session.screenNameForGameScreen = Screens::TreasureScreen;
        questionView.BecomeReady();
        solutionView.BecomeReady();
        pages.SetViews(&questionView, &solutionView);
        // The same virtual clock is passed for two of the services, so both follow the same
        // Advance calls.
        game = std::make_unique<GameUI>(RoundServices{session, device.preferences, clock, clock,
                                                      audio, random, upload, analytics, pages},
                                        ui, dialog);
        game->Open();
        // Runs what Open() scheduled for this very moment, without letting any question time pass.
        clock.Advance(0);
    }
    // Destroys the game while the services it was built with still exist.
    ~TreasureRun() { game.reset(); }

    TreasureQuestionController& t() { return game->treasureController(); }
    const QuestionRoundView& view() { return t().view(); }
    // Answers question k of the plan: 'R' right, 'W' wrong, 'O' time over;
    // each after 10 seconds, and a solution is continued.
    void Play(char step) {
        if (step == 'O') {
            // 61 virtual seconds without a click are enough to run out the question's time.
            clock.Advance(61);
        } else {
            clock.Advance(10);
            // A copy taken before the click, so the answer passed in does not depend on what the
            // click does to the controller. It is upper case here although the content may say t;
            // the comparison with T below relies on that.
            const std::string a = t().questionResult;
            t().TrueAndFalseButtonClick(step == 'R' ? a : (a == "T" ? "F" : "T"));
            // Lets the answer animation finish; only then is the solution panel expected after a
            // wrong answer, or the next question after a right one.
            clock.Advance(AnimationManager::kTotalSeconds);
        }
        if (step != 'R') {
            // A failed ASSERT leaves Play() only, not the test that called it, and it compiles
            // only in a function returning void.
            ASSERT_TRUE(view().solutionPanelVisible);
            EXPECT_FALSE(view().retestButtonVisible || view().relearnButtonVisible ||
                         view().skipButtonVisible);
            // Continues from the solution; without it the round would stay on this question and
            // the next step would not meet a new one.
            t().CharacterResettingAfterRightAttempted(true);
        }
    }
    // Reads the statement back from the device. A missing and an unreadable statement both give
    // nullopt, so a caller has to check before using the value.
    std::optional<MainSavedData::Root> Stored() {
        const auto text = device.preferences.GetString(
            APIHandler::TreasureStatementKey(kMobile, "fractions"));
        if (!text) return std::nullopt;
        auto read = FromJson<MainSavedData::Root>(*text);
        if (!read) return std::nullopt;
        return std::move(read).value();
    }
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& c : client.Calls()) n += c.name == name;
        return n;
    }
};

// Position k is the step for question tq-k: W at 2 and 7, O at 4. The first six steps hold four
// right answers and two that count as wrong.
constexpr const char* kPlan = "RRWRORRWRR";  // 7 right, 2 wrong, 1 time over

TEST(TreasureFlow, TenAnswersWithATimeOverStoreAsTheyGoAndEndOnTheReport) {
    Device device;
    TreasureRun r(device);
    ASSERT_TRUE(r.view().notice.empty());
    EXPECT_EQ(r.view().questionID, "tq-0");
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        r.Play(kPlan[k]);
        const auto s = r.Stored();
        // Stops the test before an empty optional is dereferenced in the checks that follow.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->result.user_response.size(), static_cast<size_t>(k + 1));
        EXPECT_EQ(s->learn_object_type, "Exam");
        // Up to the ninth answer the round only stores and moves on; the upload and the change of
        // scene wait for the tenth.
        if (k < 9) {
            EXPECT_TRUE(r.upload.sent.empty());
            EXPECT_TRUE(r.ui.scenes.empty());
            EXPECT_EQ(r.view().questionID, "tq-" + std::to_string(k + 1));
        }
    }
    ASSERT_EQ(r.ui.scenes.size(), 1u);
    EXPECT_EQ(r.ui.scenes[0], SceneName::TreasureCompletionScreen);
    ASSERT_EQ(r.upload.sent.size(), 1u);
    const auto s = r.Stored();
    // The timed-out question is recorded as the opposite answer.
    EXPECT_NE(s->result.user_response[4], s->learn_object.correct_response[4]);
    EXPECT_EQ(s->result.score.knowledge_currency, r.upload.sent[0].result.score.knowledge_currency);
    // The user's record in the session must carry the same figures as the stored statement.
    const auto& chapter = r.session.currentUserData.subjectDetails[0].chapter[0];
    EXPECT_EQ(chapter.knowledge_currency, s->result.score.knowledge_currency);
    EXPECT_EQ(chapter.knowledge_wealth, s->result.score.knowledge_wealth);
    EXPECT_EQ(chapter.chapter_completion, 100);
    // Seven right and two wrong make nine; the time over has an event of its own and is not
    // counted as answered. The three continues below are the two wrong answers plus the time over.
    EXPECT_EQ(r.Count("kriv_treasure_island_question_answered"), 9);
    EXPECT_EQ(r.Count("kriv_treasure_island_question_timeout"), 1);
    EXPECT_EQ(r.Count("kriv_treasure_island_question_solution_continue_cta"), 3);
    const auto& timeout = r.client.Last("kriv_treasure_island_question_timeout");
    EXPECT_NE(timeout.properties.find("\"question_id\":\"tq-4\""), std::string::npos);
    EXPECT_EQ(timeout.properties.find("island_"), std::string::npos);  // no island properties
    EXPECT_EQ(timeout.properties.find("slide_id"), std::string::npos);
}

// Plays the same plan twice, once in one go and once split over two runs on one device, and
// compares the final scores.
TEST(TreasureFlow, AResumeAfterTheApplicationClosedScoresAsAnUninterruptedTreasure) {
    Device whole;
    int uninterrupted = 0, uninterruptedWealth = 0;
    {
        TreasureRun r(whole);
        for (int k = 0; k < 10; ++k) r.Play(kPlan[k]);
        uninterrupted = r.Stored()->result.score.knowledge_currency;
        uninterruptedWealth = r.Stored()->result.score.knowledge_wealth;
    }
    Device device;
    {
        TreasureRun first(device);
        for (int k = 0; k < 6; ++k) first.Play(kPlan[k]);
        // Time passes on tq-6 but no answer is given, so the statement still holds six answers
        // when this run ends.
        first.clock.Advance(4);  // the seventh question shows when the application closes
    }
    TreasureRun second(device);
    // The counter is the index of the question to show next, so six stored answers lead to tq-6.
    EXPECT_EQ(second.t().currentTreasureQuestionCounter, 6);
    EXPECT_EQ(second.view().questionID, "tq-6");
    EXPECT_EQ(second.t().questionData.size(), 6u);
    EXPECT_EQ(second.t().rightAttemptedQuestion, 4);
    // The W at 2 and the O at 4: a time over comes back from the store as a wrong answer.
    EXPECT_EQ(second.t().wrongAttemptedQuestion, 2);
    for (int k = 6; k < 10; ++k) second.Play(kPlan[k]);
    ASSERT_EQ(second.upload.sent.size(), 1u);
    EXPECT_EQ(second.Stored()->result.score.knowledge_currency, uninterrupted);
    EXPECT_EQ(second.Stored()->result.score.knowledge_wealth, uninterruptedWealth);
    EXPECT_EQ(second.Stored()->result.user_response.size(), 10u);
}

TEST(TreasureFlow, ContentItCannotPlaySaysSoAndKeepsTheStatement) {
    {
        Device device;
        TreasureRun r(device, 7);
        EXPECT_EQ(r.view().notice, TreasureQuestionController::kTooFewQuestionsNotice);
        EXPECT_FALSE(r.view().trueButtonInteractable);
        // Called directly, past the disabled button, to show that the controller itself records
        // nothing without a playable round.
        r.t().TrueAndFalseButtonClick("T");
        EXPECT_FALSE(r.Stored());
        r.game->BackButtonForGameScreen();  // the way back stays
        EXPECT_EQ(r.dialog.opened, 1);
    }
    {
        Device device;
        const std::string key = APIHandler::TreasureStatementKey(kMobile, "fractions");
        device.preferences.SetString(key, "{\"result\": [broken");
        TreasureRun r(device);
        EXPECT_EQ(r.t().currentTreasureQuestionCounter, 0);
        // The broken text is kept under a second key, because the first answer of the new round
        // writes over the statement key.
        EXPECT_EQ(device.preferences.GetString(key + TreasureQuestionController::kUnreadableSuffix,
                                               ""),
                  "{\"result\": [broken");
        r.Play('R');
        EXPECT_EQ(r.Stored()->result.user_response.size(), 1u);
    }
}

}  // namespace
