// The island's question round on virtual time: the timer and its warning,
// right and wrong answers, replay, skip, the limits of one visit, the answer
// animation, and content the round cannot ask.

#include <gtest/gtest.h>

#include <set>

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

// Shows nothing and keeps each popup request in call order, so a test can check both the case
// number and the exact JSON text.
class RecordingDialog : public IConfirmationDialog {
  public:
    void OpenSurityPopup(int surityCase, const std::string& jSONObject) override {
        opened.emplace_back(surityCase, jSONObject);
    }
    std::vector<std::pair<int, std::string>> opened;
};

// Builds a topic whose ids carry their position: "q-1-2" is question 2 of concept 1. Tests work
// out from that id which question was chosen, so the id scheme and the order of the vectors must
// stay in step.
ContentHandler::Topic MakeTopic(int concepts, int questions) {
    ContentHandler::Topic t;
    t.topic_id = "tp-1";
    t.topic_name = "What is a fraction";
    t.slug = "what-is-a-fraction";
    for (int c = 0; c < concepts; ++c) {
        ContentHandler::Concept k;
        k.concept_id = "cn-" + std::to_string(c);
        k.name = "Concept " + std::to_string(c);
        for (int q = 0; q < questions; ++q) {
            ContentHandler::Question question;
            question.questionId = "q-" + std::to_string(c) + "-" + std::to_string(q);
            question.quetions = "Statement " + question.questionId;
            // The answers alternate with concept plus question: concept 0 gets T, f, T, f and
            // concept 1 gets f, T, f, T.
            question.answer = (c + q) % 2 ? "f" : "T";  // lower case is read as upper
            question.concept_id = k.concept_id;
            k.question.push_back(question);
        }
        t.concept_.push_back(k);
    }
    return t;
}

// A whole round wired to fakes. Members are destroyed in reverse order, so the game, declared
// last, goes before everything it refers to. A service declared after it would be gone while the
// game still held it.
struct Round {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    test::VirtualScheduler clock;
    test::RecordingAudio audio;
    // The fixed seed gives the same order of questions on each run. Tests still read the expected
    // question from the controller, so another seed should not break them.
    test::SeededRandom random{7};
    test::RecordingUpload upload;
    test::RecordingAnalytics client;
    // Built from the client, the session and the clock, so it has to be declared after all three.
    SegmentAnalytics analytics{client, session, clock};
    test::FakeWebView questionView, solutionView;
    QuestionPages pages;  // let go of the views before they go
    test::RecordingUi ui{clock};
    RecordingDialog dialog;
    std::unique_ptr<GameUI> game;

    // Fills the session, attaches views that are already ready, and only then opens the game,
    // because the round takes its topic from the session. If the topic has questions, the first
    // one is on screen when the constructor returns.
    explicit Round(ContentHandler::Topic topic = MakeTopic(4, 4)) {
        auto& user = session.currentUserData;
        user.id = "u-1";
        user.first_name = "Asha";
        user.last_name = "Verma";
        user.user_mobile = "9800000001";
        session.subjectID = "sub-maths";
        session.currentSubjectSlug = "maths-vi";
        session.currentChapterID = "ch-frac";
        session.currentChapterSlug = "fractions-basics";
        session.topicIDAndNames.resize(3);
        session.currentTopicID = topic.topic_id;
        session.currentTopicName = topic.topic_name;
        session.currentTopicSlug = topic.slug;
        // Moved last, after the id, name and slug have been read from it; a moved-from topic may
        // have lost them.
        session.currentTopicData = std::move(topic);
        questionView.BecomeReady();
        solutionView.BecomeReady();
        pages.SetViews(&questionView, &solutionView);
        // One virtual clock fills two of the service slots, so a single Advance moves both by the
        // same amount.
        game = std::make_unique<GameUI>(RoundServices{session, preferences, clock, clock, audio,
                                                      random, upload, analytics, pages},
                                        ui, dialog);
        game->Open();
        // Advancing by zero runs what is due at this very moment, including the first tick of the
        // timer.
        clock.Advance(0);
    }

    QuestionController& q() { return game->questionController(); }
    const QuestionRoundView& view() { return q().view(); }
    // The right answer of the question shown, or the other one.
    void Answer(bool right) {
        // Reads the marked answer from the controller, so a test need not know which question the
        // random order put up.
        const std::string a = q().questionResult;
        q().TrueAndFalseButtonClick(right ? a : (a == "T" ? "F" : "T"));
    }
    // After `seconds` on the question, answers and lets the animation end.
    void AnswerAfter(double seconds, bool right) {
        // The recorded time is one more than `seconds`, because the first tick comes as the
        // question appears: AnswerAfter(9, true) is stored as 10 s.
        clock.Advance(seconds);
        Answer(right);
        // An answer is recorded only when the animation ends. After a right one the next question
        // is then already up; after a wrong one the solution panel is.
        clock.Advance(AnimationManager::kTotalSeconds);
    }
    std::string Stored() {
        // The key repeats the mobile number and chapter slug set in the constructor and the topic
        // slug set in MakeTopic. If one of them changes here or there, this returns the empty
        // default.
        return preferences.GetString(
            APIHandler::IslandStatementKey("9800000001", "fractions-basics", "what-is-a-fraction"),
            "");
    }
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& c : client.Calls()) n += c.name == name;
        return n;
    }
};

}  // namespace

TEST(QuestionRound, TimerShows59FirstWarnsAtFiveAndTimesOutAsAWrongAnswerOfSixtySeconds) {
    Round r;
    ASSERT_TRUE(r.game->view().gameScreen);
    EXPECT_EQ(r.view().timerText, "59");  // the first tick comes at once
    EXPECT_TRUE(r.view().trueButtonInteractable);
    EXPECT_EQ(r.questionView.Loads().back().content, QuestionPages::QUESTION_CONTROLS_HTML);

    // Ticks fall at 0, 1, 2 and so on, and the n-th tick shows 60 - n. After 53 s the 54th tick
    // has come, which gives 6.
    r.clock.Advance(53);
    EXPECT_EQ(r.view().timerText, "6");
    EXPECT_FALSE(r.view().timerWarning);
    EXPECT_TRUE(r.audio.Effects().empty());

    r.clock.Advance(1);
    EXPECT_EQ(r.view().timerText, "5");
    EXPECT_TRUE(r.view().timerWarning);
    EXPECT_FALSE(r.view().timerTextShown);  // the blink starts hidden
    // A quarter of a second is enough for the blink to turn, so the text that started hidden is
    // shown again.
    r.clock.Advance(0.25);
    EXPECT_TRUE(r.view().timerTextShown);
    r.clock.Advance(0.75);
    // Still playing: not started again.
    EXPECT_EQ(r.audio.Effects(), std::vector<std::string>{QuestionHandler::kFiveSecondSound});

    // Now 58.9 s after the question appeared, just short of the last tick, so nothing may have
    // been recorded yet.
    r.clock.Advance(3.9);
    EXPECT_FALSE(r.view().solutionPanelVisible);
    r.clock.Advance(0.1);  // the 60th tick, 59 seconds after the question appeared
    EXPECT_TRUE(r.view().solutionPanelVisible);
    EXPECT_TRUE(r.view().solutionSlidIn);
    EXPECT_DOUBLE_EQ(r.view().solutionSlideSeconds, 0.3);
    EXPECT_FALSE(r.view().trueButtonInteractable);
    EXPECT_FLOAT_EQ(r.view().timerFillAmount, 1);
    ASSERT_EQ(r.q().questionData.size(), 1u);
    const QuestionData& d = r.q().questionData[0];
    // Ticks are counted, not elapsed seconds: the 60th tick comes at 59 s and is stored as 60.
    EXPECT_FLOAT_EQ(d.timeTakenPerQuestion, 60.0f);
    EXPECT_EQ(d.correctAnswer, r.q().questionResult);
    // A timeout has no button press behind it, yet it stores a player answer that differs from the
    // right one, so the record reads as a wrong answer.
    EXPECT_NE(d.playerAnswer, d.correctAnswer);
    EXPECT_EQ(r.q().wrongAttemptedQuestion, 1);
    EXPECT_EQ(r.Count("kriv_concept_question_question_timeout"), 1);
    const auto& timeout = r.client.Last("kriv_concept_question_question_timeout");
    EXPECT_EQ(test::RecordingAnalytics::Value(timeout.properties, "slide_id"), "cn-0");

    // The timer does not run on under the solution.
    r.clock.Advance(10);
    EXPECT_EQ(r.q().questionData.size(), 1u);
}

TEST(QuestionRound, NoTimePassesForAQuestionWhileTheApplicationIsInTheBackground) {
    Round r;
    r.clock.Advance(10);
    EXPECT_EQ(r.view().timerText, "49");
    r.q().OnApplicationPause(true);
    // 300 s is far more than a whole question allows, so a timer still running in the background
    // would have timed out here.
    r.clock.Advance(300);
    EXPECT_EQ(r.view().timerText, "49");
    EXPECT_TRUE(r.q().questionData.empty());
    r.q().OnApplicationPause(false);
    r.clock.Advance(1);
    EXPECT_EQ(r.view().timerText, "48");
    // Eleven ticks came before the pause and one after it, and Advance(0) adds none, which makes
    // the 12 s expected below.
    r.AnswerAfter(0, true);
    EXPECT_FLOAT_EQ(r.q().questionData.at(0).timeTakenPerQuestion, 12.0f);
}

TEST(QuestionRound, FourRightAnswersRecordTheIslandOnceAndOpenTheReport) {
    Round r;
    std::set<std::string> asked;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.view().questionIndicator, c);
        asked.insert(r.q().questionID);
        EXPECT_EQ(r.q().questionAndAnswer.concept_id, "cn-" + std::to_string(c));
        // Answered after 12 ticks: the first came at once.
        r.clock.Advance(11);
        r.Answer(true);
        EXPECT_TRUE(r.view().touchBlockerVisible);
        EXPECT_FALSE(r.view().trueButtonInteractable);
        // A press that got through would add a second record for this concept, and the size check
        // below would fail.
        r.Answer(true);  // a second press while the animation runs is ignored
        // The animation lasts 3.6 s. At 3.5 s only the answers of earlier concepts are stored, so
        // the size is still c; the last 0.1 s stores this one and grows the plant.
        r.clock.Advance(3.5);
        EXPECT_EQ(r.q().questionData.size(), static_cast<size_t>(c));  // waits for the animation
        r.clock.Advance(0.1);
        EXPECT_EQ(r.game->questionController().animationManager()->view().plantStage, c + 1);
    }
    EXPECT_EQ(asked.size(), 4u);
    const auto& data = r.q().questionData;
    ASSERT_EQ(data.size(), 4u);
    for (const auto& d : data) {
        EXPECT_FLOAT_EQ(d.timeTakenPerQuestion, 12.0f);
        EXPECT_EQ(d.playerAnswer, d.correctAnswer);
    }
    EXPECT_EQ(r.q().rightAttemptedQuestion, 4);
    EXPECT_EQ(r.q().wrongAttemptedQuestion, 0);
    EXPECT_TRUE(r.q().ended());

    // Recorded once, stored and sent, then the report in just-played mode.
    ASSERT_EQ(r.upload.sent.size(), 1u);
    auto stored = FromJson<MainSavedData::Root>(r.Stored());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->result.score.learning_currency, 99);  // 12 s each
    EXPECT_EQ(r.preferences.GetString(GameUI::kPerformanceOrWinKey, ""), "Win");
    EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::PerformanceScreen});
    EXPECT_EQ(r.Count("kriv_concept_question_answer_cta"), 4);
    const auto& answer = r.client.Last("kriv_concept_question_answer_cta");
    EXPECT_EQ(test::RecordingAnalytics::Keys(answer.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "chapter_name", "chapter_id", "chapter_slug",
                                        "subject_slug", "island_name", "island_slug", "island_id",
                                        "slide_id", "question_id", "response", "correct_response",
                                        "login_code", "user_id"}));
    // Twice the length of a question: a timer left running after the end would have fired by now
    // and could have recorded the island again.
    r.clock.Advance(120);
    EXPECT_EQ(r.upload.sent.size(), 1u);
}

TEST(QuestionRound, AWrongAnswerShowsTheSolutionAndReplayStartsAgainWithTheNextQuestionSet) {
    Round r;
    r.AnswerAfter(5, true);
    r.AnswerAfter(5, true);
    EXPECT_EQ(r.q().conceptNumber, 2);
    // Two right answers moved the round to concept 2, and the wrong one is given there. The replay
    // below therefore has to go back two concepts, not just repeat this one.
    r.AnswerAfter(5, false);
    EXPECT_EQ(r.q().animationManager()->view().plantStage, 0);  // back to the seed
    EXPECT_TRUE(r.view().solutionPanelVisible);
    EXPECT_EQ(r.view().rightWrongText, "Wrong Answer!");
    EXPECT_TRUE(r.view().retestButtonVisible);
    EXPECT_TRUE(r.view().relearnButtonVisible);
    EXPECT_FALSE(r.view().relearnButtonInteractable);
    EXPECT_TRUE(r.view().skipButtonVisible);
    EXPECT_FALSE(r.view().touchBlockerVisible);
    // Right and wrong answers are both stored, so there are three entries: two right and one
    // wrong.
    EXPECT_EQ(r.q().questionData.size(), 3u);

    r.q().PressRelearn();  // shown, but not offered yet
    EXPECT_TRUE(r.view().solutionPanelVisible);

    r.q().PressReplay();
    EXPECT_EQ(r.q().conceptNumber, 0);
    EXPECT_EQ(r.q().randomNumberForQuestion, 1);
    EXPECT_FALSE(r.view().solutionPanelVisible);
    EXPECT_EQ(r.view().timerText, "59");
    // The first index is the question set and the second the concept; the value is the position of
    // the question inside that concept. Row 1, column 0 is thus the first question of the replayed
    // round.
    const int expected = r.q().questionRandomizer[1][0];
    EXPECT_EQ(r.q().questionID, "q-0-" + std::to_string(expected));
    const auto& replay = r.client.Last("kriv_concept_question_wrong_replay_cta");
    // The replay event carries the question now on screen, cn-0 of the new set, and not the cn-2
    // question that was answered wrong.
    EXPECT_EQ(test::RecordingAnalytics::Value(replay.properties, "slide_id"), "cn-0");
    EXPECT_EQ(test::RecordingAnalytics::Value(replay.properties, "question_id"), r.q().questionID);

    // The replayed round adds to the answers and counters.
    for (int c = 0; c < 4; ++c) r.AnswerAfter(2, true);
    EXPECT_EQ(r.q().questionData.size(), 7u);
    EXPECT_EQ(r.q().rightAttemptedQuestion, 6);
    EXPECT_EQ(r.q().wrongAttemptedQuestion, 1);
    EXPECT_EQ(r.upload.sent.size(), 1u);
}

TEST(QuestionRound, EachConceptGetsFourDifferentQuestionsOverTheFourSets) {
    Round r;
    for (int c = 0; c < 4; ++c) {
        std::set<int> column;
        // Reads down one column, the same concept over all four sets. Each column must hold 0 to 3
        // once, so that a replay never repeats a question until the sets run out.
        for (int set = 0; set < 4; ++set) column.insert(r.q().questionRandomizer[set][c]);
        EXPECT_EQ(column, (std::set<int>{0, 1, 2, 3})) << "concept " << c;
    }
    EXPECT_EQ(r.q().GenerateRandomList(4, 0, 3).size(), 4u);
    // Only four different values exist between 0 and 3, so asking for nine has to stop at four;
    // drawing until nine were found would never finish.
    EXPECT_EQ(r.q().GenerateRandomList(9, 0, 3).size(), 4u);  // no endless draw
}

TEST(QuestionRound, WrongAnswersOfOneVisitTakeAwayReplayThenRelearn) {
    struct Case {
        int incorrectBefore;  // wrong answers and timeouts earlier in the visit
        bool replay, relearn, skip, exhausted;
    };
    // The new wrong answer counts too: replay goes when the total reaches 3, and relearn goes at
    // 4, when the exhausted text appears. Skip stays in every row, so there is a way out of each
    // solution.
    for (const Case& c : {Case{0, true, true, true, false}, Case{1, true, true, true, false},
                          Case{2, false, true, true, false}, Case{3, false, false, true, true}}) {
        Round r;
        // Sets the count directly instead of playing the earlier mistakes, which keeps each row
        // down to one answer.
        r.q().totalIncorrect = c.incorrectBefore;
        r.AnswerAfter(3, false);
        SCOPED_TRACE(c.incorrectBefore);
        EXPECT_EQ(r.q().totalIncorrect, c.incorrectBefore + 1);
        EXPECT_EQ(r.view().retestButtonVisible, c.replay);
        EXPECT_EQ(r.view().relearnButtonVisible, c.relearn);
        EXPECT_EQ(r.view().skipButtonVisible, c.skip);
        EXPECT_EQ(r.view().retriesExhaustedTextVisible, c.exhausted);
        r.q().PressReplay();  // ignored when replay is not offered
        // Where replay is offered, the press closes the solution; where it is not, the panel must
        // stay open.
        EXPECT_EQ(r.view().solutionPanelVisible, !c.replay);
    }

    // Three in one visit, through replays: the third solution has no replay.
    Round r;
    for (int i = 0; i < 3; ++i) {
        r.AnswerAfter(1, false);
        if (i < 2) r.q().PressReplay();
    }
    EXPECT_FALSE(r.view().retestButtonVisible);
    // Only the two replays move to another set, so the third wrong answer leaves the index at 2.
    EXPECT_EQ(r.q().randomNumberForQuestion, 2);
}

TEST(QuestionRound, SkipRecordsTheAnswersSoFarAndOpensTheReport) {
    Round r;
    r.AnswerAfter(9, true);   // 10 s
    r.AnswerAfter(19, false);  // 20 s, the last answer wrong
    r.q().PressSkip();
    ASSERT_EQ(r.upload.sent.size(), 1u);
    const auto& s = r.upload.sent[0];
    EXPECT_EQ(s.result.user_response.size(), 2u);
    // Times are sent in milliseconds: 9 s and 19 s of waiting count as 10 and 20 ticks, hence
    // 10000 and 20000.
    EXPECT_EQ(s.result.time_per_question, (std::vector<int32_t>{10000, 20000}));
    // Accuracy 40 (the last answer wrong), time efficiency 9: truncate(49 / 110 * 100).
    EXPECT_EQ(s.result.score.learning_currency, 44);
    EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::PerformanceScreen});
    EXPECT_EQ(r.Count("kriv_concept_question_wrong_skip_cta"), 1);
    r.q().PressSkip();
    EXPECT_EQ(r.upload.sent.size(), 1u);
}

TEST(QuestionRound, CloseAsksWithTheQuestionShownAndRecordsNothing) {
    Round r;
    r.clock.Advance(4);
    r.game->BackButtonForGameScreen();
    ASSERT_EQ(r.dialog.opened.size(), 1u);
    EXPECT_EQ(r.dialog.opened[0].first, 0);
    // Compared as text, so the order of the keys and the missing spaces matter as well as the
    // values.
    EXPECT_EQ(r.dialog.opened[0].second, "{\"whatIsPlaying\":true,\"question_id\":\"" +
                                             r.q().questionID + "\",\"slide_id\":\"cn-0\"}");
    EXPECT_EQ(r.Count("kriv_concept_question_close_button_cta"), 1);
    // With the 4 s before, this is 54 s into the question, the moment the warning sound starts.
    // Leaving now has a sound to stop.
    r.clock.Advance(50);  // the warning has started
    r.game->Leave();
    EXPECT_EQ(r.audio.Calls().back().what, "stop");
    // Goes past the 59 s mark at which the question would have timed out; a timer that survived
    // Leave would store an answer here.
    r.clock.Advance(30);
    EXPECT_TRUE(r.q().questionData.empty());
    EXPECT_TRUE(r.upload.sent.empty());
}

TEST(QuestionRound, QuestionsThatCannotBeMarkedAreLeftOutAndAShortTopicStillEnds) {
    // Three concepts; concept 1 has two questions, one of them with an answer
    // that is neither T nor F.
    ContentHandler::Topic topic = MakeTopic(3, 4);
    topic.concept_[1].question.resize(2);
    topic.concept_[1].question[0].answer = "yes";
    Round r(topic);
    for (int c = 0; c < 3; ++c) {
        // q-1-0 has the answer "yes" and drops out, so q-1-1 must come up whatever position the
        // random set names for this concept.
        if (c == 1) {
            EXPECT_EQ(r.q().questionID, "q-1-1");
        }
        r.AnswerAfter(1, true);
    }
    EXPECT_TRUE(r.q().ended());
    EXPECT_EQ(r.upload.sent.size(), 1u);
    EXPECT_EQ(r.q().questionData.size(), 3u);

    // Nothing to ask: a clear notice, no timer, nothing recorded.
    Round empty(MakeTopic(2, 0));
    EXPECT_EQ(empty.view().notice, QuestionController::kNoQuestionsNotice);
    EXPECT_FALSE(empty.view().trueButtonInteractable);
    empty.q().TrueAndFalseButtonClick("T");
    empty.clock.Advance(120);
    EXPECT_TRUE(empty.upload.sent.empty());
    EXPECT_TRUE(empty.ui.scenes.empty());
}

TEST(AnswerAnimation, ShakesThenRainsOrThundersAndGrowsOrWithersThePlant) {
    for (bool sfxOff : {false, true}) {
        GameManagerForGame session;
        session.isSFXClosed = sfxOff;
        test::VirtualScheduler clock;
        test::RecordingAudio audio;
        AnimationManager a(clock, audio, session);
        bool done = false;
        // The concept index is 2, so a right answer brings the plant to stage 3. The callback
        // reports the end of the animation, which the test expects at 3.6 s and not before.
        a.PlayerAnswer("T", true, 2, false, [&] { done = true; });
        EXPECT_FALSE(a.view().trueButton.interactable);
        EXPECT_FALSE(a.view().falseButton.interactable);
        EXPECT_FALSE(a.view().trueButton.labelVisible);
        EXPECT_EQ(a.view().trueButton.shakeSerial, 1);
        clock.Advance(0.6);
        EXPECT_EQ(a.view().trueButton.picture, 1);
        EXPECT_TRUE(a.view().trueButton.rightPictureVisible);
        EXPECT_FLOAT_EQ(a.view().scoreBadge.scale, 1);
        // Closing the sound effects drops only the sound; each picture and badge check here holds
        // for both passes of the loop.
        EXPECT_EQ(audio.Effects().size(), sfxOff ? 0u : 1u);
        clock.Advance(0.15);
        EXPECT_TRUE(a.view().trueButton.blinkChildPhase);
        // At 1.9 s the badges have just set off. The view already gives the waypoint they are
        // heading for.
        clock.Advance(1.15);  // both badges on their way to the first waypoint
        EXPECT_EQ(a.view().timeBadge.place, 1);
        EXPECT_FLOAT_EQ(a.view().timeBadge.scale, 1);
        clock.Advance(0.6);  // the score badge leaves for the second, shrinking
        EXPECT_EQ(a.view().scoreBadge.place, 2);
        EXPECT_FLOAT_EQ(a.view().scoreBadge.scale, 0);
        EXPECT_FLOAT_EQ(a.view().timeBadge.scale, 0);
        clock.Advance(1.0);
        EXPECT_FALSE(done);
        clock.Advance(0.1);  // 3.6 s
        EXPECT_TRUE(done);
        EXPECT_EQ(a.view().plantStage, 3);
        EXPECT_EQ(a.view().trueButton.picture, 0);
        EXPECT_TRUE(a.view().trueButton.labelVisible);
        EXPECT_FALSE(a.view().trueButton.rightPictureVisible);
        EXPECT_FLOAT_EQ(a.view().scoreBadge.scale, 0);
    }

    GameManagerForGame session;
    test::VirtualScheduler clock;
    test::RecordingAudio audio;
    AnimationManager a(clock, audio, session);
    // Starts from a grown plant, since a fall to stage 0 would not show on a plant that was still
    // a seed.
    a.SetPlantStage(3);
    // The callback may be empty; the animation has to finish without one.
    a.PlayerAnswer("F", false, 3, false, {});
    clock.Advance(0.6);
    EXPECT_TRUE(a.view().plantDimmed);
    EXPECT_TRUE(a.view().falseButton.wrongPictureVisible);
    EXPECT_EQ(audio.Effects(), std::vector<std::string>{AnimationManager::kThunderSound});
    clock.Advance(3.0);
    EXPECT_EQ(a.view().plantStage, 0);
    EXPECT_FALSE(a.view().plantDimmed);

    // In the treasure round a wrong answer leaves the plant where it was.
    a.SetPlantStage(4);
    a.PlayerAnswer("F", false, 3, true, {});
    clock.Advance(3.6);
    EXPECT_EQ(a.view().plantStage, 4);
}
