// The quiz list, the quiz scene's overview, play, report and review on
// doubles: virtual time, the real API client on scripted HTTP, the quiz page
// played by the test through a fake web view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "data/json/JsonWriter.h"
#include "quiz/QuizPreviewPopulator.h"
#include "quiz/QuizScreenManager.h"
#include "support/FakeWebView.h"
#include "sync/SilentlyLogin.h"

namespace zr {
namespace {

using test::RecordingAnalytics;
using test::ScriptedHttpClient;

// Stands in for the server and keeps a copy of each statement, so a test can also prove that a
// result was sent only once.
class RecordingQuizUpload : public IQuizUpload {
  public:
    void WriteQuizDataToServer(const QuizSaveData::Root& dataToBeSaved) override {
        sent.push_back(dataToBeSaved);
    }
    std::vector<QuizSaveData::Root> sent;
};

// The duration is per question, so the card shows it multiplied by the number of question ids. The
// ids themselves matter only by their count.
QuizPreviewData::Data Card(std::string id, std::string name, int questions, int seconds) {
    QuizPreviewData::Data d;
    d._id = std::move(id);
    d.name = std::move(name);
    d.subject = "Maths";
    d.q_question_duration = seconds;
    for (int i = 0; i < questions; ++i) d.questions.push_back("q" + std::to_string(i));
    return d;
}

// Builds a question that passes the checks made when the quiz is opened: a choice question gets
// four options with distinct names and a correct answer among them, any other type a text answer.
// Tests then spoil one property at a time.
QuizData::Question Question(std::string id, std::string type, int seconds, std::string lout,
                            std::string skill) {
    QuizData::Question q;
    q._id = std::move(id);
    q.type = std::move(type);
    q.questionText = "What is $\\frac{1}{2}$ of 8?";
    q.q_question_duration = seconds;
    q.q_question_marks = {4, -1};
    q.lout = std::move(lout);
    q.bloomLevel = std::move(skill);
    if (q.type == "mcq" || q.type == "mcms") {
        for (const char* name : {"A", "B", "C", "D"})
            q.data.options.push_back({name, std::string("value ") + name, "text", ""});
    }
    if (q.type == "mcq") q.actualAnswers.mcqAnswer = {"A", "value A"};
    if (q.type == "mcms") q.actualAnswers.mcmsAnswer.answers = {{"B", "value B"}, {"D", "value D"}};
    if (q.type != "mcq" && q.type != "mcms") q.actualAnswers.subjectiveAnswer = "4";
    // The same correct answer as raw JSON text, next to the parsed one in actualAnswers. The play
    // test checks that this text is blank in what the page receives.
    q.answer.text = q.type == "mcq"    ? R"({"option_name":"A","option_value":"value A"})"
                    : q.type == "mcms" ? R"([{"option_name":"B"},{"option_name":"D"}])"
                                       : R"("4")";
    return q;
}

// mcq (30 s), mcms (20 s), free (10 s).
QuizData::Root ThreeQuestions() {
    QuizData::Root quiz;
    quiz.assessment_id = "as-1";
    quiz.name = "fractions";
    quiz.subject = "maths";
    quiz.total_ques = 3;
    quiz.questions = {Question("q1", "mcq", 30, "Halves", "apply"),
                      Question("q2", "mcms", 20, "Quarters", "analysis"),
                      Question("q3", "subjective", 10, "Halves", "recall")};
    return quiz;
}

// Runs a whole quiz scene on doubles. The one ui object and the one clock each fill two places in
// the services. The scene is declared last and so destroyed first, while the services and web
// views it was given still exist.
struct QuizHarness : test::ApiHarness {
    RecordingQuizUpload upload;
    test::FakeWebView playWeb, reviewWeb;
    QuizServices services{session, api(), analytics, ui, ui, clock, clock, prefs, upload};
    std::unique_ptr<QuizScreenManager> scene;

    // Puts the quiz into the session, builds a new scene on it and renders the overview, as the
    // tests expect before any other call. A second call replaces the scene, so references to the
    // earlier scene or its view must not be used afterwards.
    QuizScreenManager& Open(QuizData::Root quiz) {
        session.currentQuizData = std::move(quiz);
        scene = std::make_unique<QuizScreenManager>(services);
        scene->SetViews(&playWeb, &reviewWeb);
        scene->RenderOverview();
        return *scene;
    }
    const QuizSceneView& view() const { return scene->view(); }
    // Reads the latest event of that name, so a check belongs right after the step that sends it.
    std::string Prop(const char* event, const char* key) const {
        return RecordingAnalytics::Value(analyticsClient.Last(event).properties, key);
    }
    // Plays the page's part: the value is the page's verdict, TRUE or FALSE, and the response
    // holds the chosen option names. A failed assertion leaves only this helper, not the calling
    // test.
    void Answer(const std::string& value, std::vector<std::string> response) {
        ASSERT_TRUE(playWeb.EmitMessage(ToJson(WebviewResponse{value, std::move(response)})));
    }
};

// ---- the list ----------------------------------------------------------------------

TEST(QuizList, TabsAndCardsFollowTheListAndTheFirstRecordedResult) {
    QuizHarness h;
    auto& rails = h.session.quizPreviewData.rails;
    // The middle entry stays empty and gets no tab, so two tabs are expected and tab 1 is Science,
    // although it is rails[2].
    rails.resize(3);
    rails[0].title = "Maths";
    rails[0].data = {Card("m1", "Fractions", 10, 45), Card("m2", "Squares", 10, 46)};
    // rails[1] is an empty entry
    rails[2].title = "Science";
    rails[2].data = {Card("s1", "Light", 3, 30)};
    // Both results belong to m1. The card must show 66.7% from the first and not 90 from the later
    // one.
    MainUserData::AssessmentDetail first, second;
    first.assessementId = second.assessementId = "m1";
    first.accuracy = 66.66;
    second.accuracy = 90;
    h.session.currentUserData.assessmentDetails = {first, second};

    QuizPreviewPopulator list(h.services);
    int changes = 0;
    list.OnViewChanged([&] { ++changes; });
    list.OnQuizPreviewGet();
    // A reference to the live view: the later expectations read the state after each call without
    // fetching it again.
    const auto& v = list.view();
    ASSERT_EQ(v.tabs.size(), 2u);
    EXPECT_TRUE(v.tabs[0].isOn);
    // The active tab cannot be pressed, which keeps the user from switching it off.
    EXPECT_FALSE(v.tabs[0].interactable);
    EXPECT_EQ(v.tabs[0].imageColor, "#4FE1AC");  // the subject colour of maths
    EXPECT_FALSE(v.tabs[1].isOn);
    EXPECT_EQ(v.tabs[1].imageColor, QuizPreviewPopulator::kImageInactiveColor);
    ASSERT_EQ(v.cards.size(), 2u);
    EXPECT_EQ(v.cards[0].subjectTitle, "Fractions");
    EXPECT_EQ(v.cards[0].questionNumber, "No. of questions - 10");
    EXPECT_EQ(v.cards[0].durationField, "Time: 7 minutes");
    EXPECT_EQ(v.cards[0].accuracyField, "66.7%");
    EXPECT_NEAR(v.cards[0].progressBar, 0.6666, 1e-4);
    EXPECT_TRUE(v.cards[0].accuracyHolder);
    // The prompt to attempt the quiz and the accuracy exclude each other: a recorded result shows
    // one, no result the other.
    EXPECT_FALSE(v.cards[0].attemptNowImage);
    EXPECT_EQ(v.cards[1].durationField, "Time: 8 minutes");
    EXPECT_FALSE(v.cards[1].accuracyHolder);
    EXPECT_TRUE(v.cards[1].attemptNowImage);
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_load", "quiz_empty"), "false");
    // The select event is sent for the first tab on loading too, before any tab has been pressed.
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_subject_select", "subject_subject_cta"), "Maths");

    // Exactly one tab on: another one switches the first off; the active one stays.
    list.OnValueChange(1, true);
    EXPECT_FALSE(v.tabs[0].isOn);
    EXPECT_TRUE(v.tabs[1].isOn);
    ASSERT_EQ(v.cards.size(), 1u);
    EXPECT_EQ(v.cards[0].subjectTitle, "Light");
    // The three calls below must change nothing and send no event: switching on the active tab,
    // switching it off, and an index beyond the two tabs.
    const auto selects = h.analyticsClient.Names().size();
    list.OnValueChange(1, true);
    list.OnValueChange(1, false);
    list.OnValueChange(7, true);
    EXPECT_TRUE(v.tabs[1].isOn);
    EXPECT_EQ(h.analyticsClient.Names().size(), selects);
    EXPECT_GT(changes, 0);

    // An empty list must also clear the tabs and cards left from the earlier one.
    h.session.quizPreviewData = {};
    list.OnQuizPreviewGet();
    EXPECT_TRUE(v.tabs.empty());
    EXPECT_TRUE(v.cards.empty());
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_load", "quiz_empty"), "true");
    list.BackToSubjectScreen();
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_back", "quiz_empty"), "true");
}

// The scene changes only after the quiz has been fetched and read. The overlay covers the wait and
// has to go away on failure as well, or the list would stay blocked.
TEST(QuizList, OpeningAQuizFetchesItThenSwitchesScene) {
    QuizHarness h;
    h.session.quizPreviewData.rails.resize(1);
    h.session.quizPreviewData.rails[0].title = "Maths";
    h.session.quizPreviewData.rails[0].data = {Card("as-1", "Fractions", 3, 30)};
    // An earlier score is kept under the mobile number and the quiz id, separated by a space. It
    // matches the already_attempted flag and the score of 75 in the click event.
    h.prefs.SetFloat(std::string(test::kMobile) + " as-1", 75.0f);
    QuizPreviewPopulator list(h.services);
    int switched = 0;
    list.home.SwitchToQuizScene = [&] { ++switched; };
    list.OnQuizPreviewGet();

    // A quiz that cannot be read stays closed.
    h.http.OnPrefix("https://api.test/assessmentques", ScriptedHttpClient::Ok("{\"questions\":"),
                    1);
    // The reply is a success with JSON that breaks off, so it is the reading that fails and not
    // the request.
    list.OpenQuiz(0);
    h.Run();
    EXPECT_EQ(switched, 0);
    EXPECT_FALSE(h.ui.overlay);

    h.http.OnPrefix("https://api.test/assessmentques",
                    ScriptedHttpClient::Ok(ToJson(ThreeQuestions())));
    list.OpenQuiz(0);
    // The reply is handled only in Run, so the overlay can be seen here between the click and the
    // answer.
    EXPECT_TRUE(h.ui.overlay);
    h.Run();
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(h.session.currentQuizData.questions.size(), 3u);
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_quiz_click", "quiz_id"), "as-1");
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_quiz_click", "already_attempted"), "true");
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_quiz_click", "score"), "75");
    const auto url = h.http.Last().url;
    EXPECT_NE(url.find("/assessmentques?type=quiz&assessmentId=as-1&userType=student"),
              std::string::npos);
}

// ---- overview --------------------------------------------------------------------

TEST(QuizOverviewPanel, OutcomesInOrderOfFirstAppearanceAndTotals) {
    QuizHarness h;
    auto quiz = ThreeQuestions();
    // This adds a second skill to Quarters, while q5 repeats Halves and apply and so adds no chip.
    // The totals still include both: 30 + 20 + 10 + 30 + 30 = 120 s and 5 times 4 = 20 marks.
    quiz.questions.push_back(Question("q4", "mcq", 30, "Quarters", "create"));
    quiz.questions.push_back(Question("q5", "mcq", 30, "Halves", "apply"));
    h.Open(quiz);
    const auto& o = h.view().overview;
    EXPECT_TRUE(h.view().panels.overview);
    EXPECT_EQ(o.subjectNameField, "Maths");
    EXPECT_EQ(o.quizNameField, "Fractions");
    EXPECT_EQ(o.questionNumberField, "5");
    EXPECT_EQ(o.durationField, "2m");  // 120 s
    EXPECT_EQ(o.marksField, "20");
    ASSERT_EQ(o.outcomes.size(), 2u);
    EXPECT_EQ(o.outcomes[0].outcomeDescription, "Halves");
    ASSERT_EQ(o.outcomes[0].row1.size(), 2u);
    EXPECT_EQ(o.outcomes[0].row1[0], (BloomChipView{"Apply", "#5CCD9B"}));
    EXPECT_EQ(o.outcomes[0].row1[1], (BloomChipView{"Recall", "#879EE7"}));
    EXPECT_EQ(o.outcomes[1].outcomeDescription, "Quarters");
    EXPECT_EQ(o.outcomes[1].row1[1].text, "Create");
    EXPECT_TRUE(o.canStart);
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_quiz_overview_load", "total_duration"), "120");
    EXPECT_EQ(h.Prop("kriv_quiz_preview_screen_quiz_overview_load", "total_marks"), "20");

    // Leaving sets the screen name in the session as well as requesting the scene.
    h.scene->BackToPreview();
    EXPECT_EQ(h.session.screenNameForSubjectChapter, "Quiz Preview Screen");
    ASSERT_FALSE(h.ui.scenes.empty());
    EXPECT_EQ(h.ui.scenes.back(), SceneName::SubjectChapterScreen);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_quiz_overview_back");
}

// Each case spoils the first question in one way and expects the reason in the banner. The
// question is removed from the session's quiz itself, so the counts and indexes used later cover
// only what remains.
TEST(QuizOverviewPanel, QuestionsThatCannotBeAnsweredAreLeftOutWithAMessage) {
    struct Case {
        const char* what;
        std::function<void(QuizData::Question&)> spoil;
    };
    const Case cases[] = {
        {"it has no options", [](auto& q) { q.data.options.clear(); }},
        {"two of its options have the same name",
         [](auto& q) { q.data.options[2].option_name = "A"; }},
        {"it has no correct option",
         [](auto& q) {
             // A multiple-choice question with its options intact but an empty list of correct
             // answers.
             q.type = "mcms";
             q.actualAnswers = {};
         }},
        {"it has no answer to compare with",
         [](auto& q) {
             // A text answer made only of spaces counts as no answer.
             q.type = "subjective";
             q.actualAnswers = {};
             q.actualAnswers.subjectiveAnswer = "  ";
         }},
        {"its correct answer is not one of its options",
         [](auto& q) { q.actualAnswers.mcqAnswer.option_name = "Z"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness per case, so that the last banner can only come from this case.
        QuizHarness h;
        auto quiz = ThreeQuestions();
        c.spoil(quiz.questions[0]);
        h.Open(quiz);
        ASSERT_EQ(h.session.currentQuizData.questions.size(), 2u);
        EXPECT_EQ(h.session.currentQuizData.questions[0]._id, "q2");
        EXPECT_EQ(h.view().overview.questionNumberField, "2");
        ASSERT_FALSE(h.ui.events.empty());
        EXPECT_EQ(h.ui.events.back(), "banner A question of this quiz was left out: " +
                                          std::string(c.what) + ". | 3s dark");
    }

    // Nothing left: the quiz cannot start; a question without time gets the usual time.
    QuizHarness h;
    auto quiz = ThreeQuestions();
    // A duration of zero does not remove the question; it is given 60 seconds.
    quiz.questions[1].q_question_duration = 0;
    // The third question is free text and has no options to lose. Making it mcq on the next line
    // is what turns it into one that cannot be answered.
    for (auto* q : {&quiz.questions[0], &quiz.questions[2]}) q->data.options.clear();
    quiz.questions[2].type = "mcq";
    h.Open(quiz);
    ASSERT_EQ(h.session.currentQuizData.questions.size(), 1u);
    EXPECT_EQ(h.session.currentQuizData.questions[0].q_question_duration, 60);
    // With more than one question left out, the banner gives the number and a general reason in
    // place of a single cause.
    EXPECT_EQ(h.ui.events.back(),
              "banner 2 questions of this quiz were left out: they cannot be answered. | 3s dark");
    h.session.currentQuizData.questions.clear();
    // Open takes the quiz by value, so passing the session's own quiz copies it before the session
    // is assigned.
    h.Open(h.session.currentQuizData);
    EXPECT_FALSE(h.view().overview.canStart);
    // Called directly, without the button: the method itself must refuse to start an empty quiz.
    h.scene->ProceedWithQuiz();
    EXPECT_FALSE(h.view().panels.play);
}

// ---- play ------------------------------------------------------------------------

TEST(QuizPlay, RightWrongAndTimedOutAnswersWithPauseAndResume) {
    QuizHarness h;
    auto& s = h.Open(ThreeQuestions());
    s.ProceedWithQuiz();
    // A reference to the live play state, which the checks below read again after each step.
    const auto& p = h.view().play;
    EXPECT_TRUE(h.view().panels.play);
    EXPECT_FALSE(h.view().panels.overview);
    EXPECT_EQ(p.questionCounter, "Question - 1/3");
    EXPECT_EQ(p.markPattern, "Marking pattern : +4, -1");
    EXPECT_EQ(p.scoreField, "Score : 0");
    EXPECT_EQ(p.questionType, "mcq");
    EXPECT_EQ(p.timerText, "29");  // the first tick comes at once
    // The first question is loaded inside ProceedWithQuiz, so its event comes before the one for
    // the proceed button.
    const auto names = h.analyticsClient.Names();
    EXPECT_EQ(names[names.size() - 2], "kriv_quiz_question_screen_load");
    EXPECT_EQ(names.back(), "kriv_quiz_overview_proceed_cta");

    // The page loads once the view is ready and asks for the question.
    EXPECT_TRUE(h.playWeb.Loads().empty());
    h.playWeb.BecomeReady();
    ASSERT_EQ(h.playWeb.Loads().size(), 1u);
    EXPECT_EQ(h.playWeb.Loads()[0].content, QuizScreenManager::kPlayUrl);
    // The question is posted only after the page reports that its controls are up; the loading
    // alone posts nothing.
    ASSERT_TRUE(h.playWeb.EmitMessage("CONTROLS_INITIALIZED"));
    ASSERT_EQ(h.playWeb.Posted().size(), 1u);
    const std::string& posted = h.playWeb.Posted()[0];
    EXPECT_EQ(RecordingAnalytics::Value(posted, "isQuestion"), "true");
    const std::string question = RecordingAnalytics::Value(posted, "question");
    EXPECT_EQ(RecordingAnalytics::Value(question, "_id"), "q1");
    EXPECT_EQ(RecordingAnalytics::Value(question, "answer"), "");  // the raw answer stays home
    EXPECT_NE(RecordingAnalytics::Value(question, "actualAnswers"), "");

    // Right, with 12 of 30 seconds left.
    h.clock.Advance(17);
    EXPECT_EQ(p.timerText, "12");
    EXPECT_NEAR(p.timerFill, 18.0 / 30.0, 1e-6);
    h.Answer("TRUE", {"A"});
    // The play writes evaluations, answers and times straight into the session's quiz, where the
    // report and the review find them.
    auto& quiz = h.session.currentQuizData;
    EXPECT_TRUE(quiz.questions[0].evaluation);
    // The page sends only the option name; the value is filled in from the question's options.
    EXPECT_EQ(quiz.questions[0].userAnswers.mcqAnswer, (QuizData::Answer{"A", "value A"}));
    EXPECT_EQ(quiz.timePerQuestion, (std::vector<int32_t>{18000}));
    EXPECT_EQ(h.Prop("kriv_quiz_question_submit_cta", "time_elapsed"), "18");
    EXPECT_EQ(h.Prop("kriv_quiz_question_submit_cta", "correct_answers"), "A");
    EXPECT_EQ(p.scoreField, "Score : 0");  // until the next question
    EXPECT_FLOAT_EQ(p.progressFill, 1.0f / 3);
    EXPECT_EQ(p.progressSeconds, 1);
    h.clock.Advance(1);
    EXPECT_EQ(p.timerText, "12");  // the clock stopped
    h.Answer("FALSE", {"B"});      // a second answer to the same question is ignored
    // The score itself is already 4 while its field still shows 0. Had the second answer counted,
    // the score would have lost a mark.
    EXPECT_EQ(s.score(), 4);

    // With the second above this makes three since the answer, the wait before the next question
    // opens.
    h.clock.Advance(2);
    EXPECT_EQ(p.scoreField, "Score : 4");
    EXPECT_EQ(p.questionCounter, "Question - 2/3");
    EXPECT_EQ(p.questionType, "mcms");
    // The second question still shows its full 20 here, unlike the first, which had ticked at
    // once. Five seconds later the recorded time is therefore exactly 5000 ms.
    EXPECT_EQ(p.timerText, "20");
    EXPECT_EQ(RecordingAnalytics::Value(
                  RecordingAnalytics::Value(h.playWeb.Posted().back(), "question"), "_id"),
              "q2");

    // Wrong: the choices are kept in the order given.
    h.clock.Advance(5);
    // D and B are in fact the correct options, yet the evaluation stays false: the verdict comes
    // from the page's message and is not worked out again from the choices.
    h.Answer("FALSE", {"D", "B"});
    ASSERT_EQ(quiz.questions[1].userAnswers.mcmsAnswer.answers.size(), 2u);
    EXPECT_EQ(quiz.questions[1].userAnswers.mcmsAnswer.answers[0].option_name, "D");
    EXPECT_EQ(quiz.questions[1].userAnswers.GetAnswerString("mcms"), "D,B");
    EXPECT_FALSE(quiz.questions[1].evaluation);
    EXPECT_EQ(quiz.timePerQuestion.back(), 5000);
    h.clock.Advance(3);
    EXPECT_EQ(p.scoreField, "Score : 3");

    // Paused, the clock keeps running and the question times out behind the panel.
    s.PauseQuiz();
    EXPECT_TRUE(p.pauseVisible);
    EXPECT_EQ(p.playX, 800);
    EXPECT_EQ(p.pauseX, 0);
    EXPECT_EQ(p.slideSeconds, 0.6);
    EXPECT_TRUE(p.playVisible);
    h.clock.Advance(0.6);
    EXPECT_FALSE(p.playVisible);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_quiz_question_screen_pause_cta");
    // Together with the 0.6 s of the slide this uses up the 10 seconds of the third question. The
    // time is recorded one tick after the 0 is shown.
    h.clock.Advance(9.4);
    EXPECT_EQ(p.timerText, "0");
    EXPECT_EQ(quiz.timePerQuestion.size(), 2u);
    h.clock.Advance(1);  // the tick after the countdown shows 0
    EXPECT_EQ(quiz.timePerQuestion.size(), 3u);
    // The extra tick is not charged: the question's full 10 seconds are recorded, not 11.
    EXPECT_EQ(quiz.timePerQuestion.back(), 10000);
    EXPECT_EQ(quiz.questions[2].userAnswers, QuizData::Answers{});
    // On a timeout the page receives an empty question, so the one that has run out is no longer
    // offered.
    EXPECT_EQ(h.playWeb.Posted().back(), "{\"isQuestion\":false,\"question\":{}}");
    EXPECT_EQ(h.Prop("kriv_quiz_question_timeout", "time_alloted"), "10");
    // A timeout costs the negative mark like a wrong answer: 4 - 1 - 1 = 2.
    EXPECT_EQ(s.score(), 2);
    s.ResumeQuiz();
    EXPECT_TRUE(p.playVisible);
    EXPECT_EQ(p.playX, 0);
    EXPECT_EQ(p.pauseX, -800);
    h.clock.Advance(0.6);
    EXPECT_FALSE(p.pauseVisible);

    // The last advance opens the report, which records the result once.
    h.clock.Advance(2.4);
    EXPECT_TRUE(h.view().panels.summary);
    EXPECT_FALSE(h.view().panels.play);
    EXPECT_EQ(h.view().summary.marksField, "Total marks scored - 2");
    EXPECT_EQ(h.view().summary.correctAnswersField, "1/3");
    EXPECT_EQ(h.view().summary.accuracyField, "33");
    EXPECT_EQ(h.view().summary.gradeField, "D");
    ASSERT_EQ(h.upload.sent.size(), 1u);
    const auto& statement = h.upload.sent[0];
    EXPECT_EQ(statement.result.score, 2);
    // One entry per question in each list, with the chosen names joined by commas. The timed-out
    // question keeps an empty entry, so that the positions still match the correct responses and
    // the times.
    EXPECT_EQ(statement.result.user_response, (std::vector<std::string>{"A", "D,B", ""}));
    EXPECT_EQ(statement.learn_object.correct_responses,
              (std::vector<std::string>{"A", "B,D", "4"}));
    EXPECT_EQ(statement.result.time_per_question, (std::vector<int32_t>{18000, 5000, 10000}));
    ASSERT_EQ(h.session.currentUserData.assessmentDetails.size(), 1u);
    EXPECT_EQ(h.session.currentUserData.assessmentDetails[0].accuracy, 33);
    EXPECT_NE(h.Stored(SilentlyLogin::kCurrentUserDataKey).find("\"assessementId\":\"as-1\""),
              std::string::npos);
    EXPECT_EQ(h.Prop("kriv_quiz_report_page_load", "score"), "2");
    // A further minute must neither send the result again nor leave a timer running.
    h.clock.Advance(60);
    EXPECT_EQ(h.upload.sent.size(), 1u);
    EXPECT_EQ(h.clock.PendingTicks(), 0u);
}

// An answer starts the three-second wait for the next question. Aborting within it has to cancel
// that wait, or the play would move on behind the overview. The next attempt then starts from
// question one with nothing carried over.
TEST(QuizPlay, AbortCancelsTheAdvanceAndANewAttemptStartsClean) {
    QuizHarness h;
    auto& s = h.Open(ThreeQuestions());
    s.ProceedWithQuiz();
    h.playWeb.BecomeReady();
    h.playWeb.EmitMessage("CONTROLS_INITIALIZED");
    h.clock.Advance(3);
    h.Answer("TRUE", {"A"});
    s.PauseQuiz();
    s.AbortQuiz();
    EXPECT_TRUE(h.view().panels.overview);
    EXPECT_FALSE(h.view().panels.play);
    // The panels go back to their unpaused state at once, without a slide, ready for the next
    // attempt.
    EXPECT_TRUE(h.view().play.playVisible);
    EXPECT_FALSE(h.view().play.pauseVisible);
    // Far longer than the three-second wait, so an advance that was still pending would show.
    h.clock.Advance(10);
    EXPECT_TRUE(h.view().panels.overview);  // no advance behind the overview
    EXPECT_EQ(h.clock.PendingTicks(), 0u);

    s.ProceedWithQuiz();
    EXPECT_EQ(s.score(), 0);
    // The old times must go, because each answer appends one and the lists are matched by
    // position.
    EXPECT_TRUE(h.session.currentQuizData.timePerQuestion.empty());
    EXPECT_FALSE(h.session.currentQuizData.questions[0].evaluation);
    EXPECT_EQ(h.view().play.questionCounter, "Question - 1/3");
    EXPECT_EQ(h.view().play.progressFill, 0);
    EXPECT_EQ(h.playWeb.Loads().size(), 2u);  // the page is loaded again
    // A message of the earlier attempt's page is not this attempt's answer:
    // only the new page's listener remains.
    h.Answer("FALSE", {"C"});
    EXPECT_FALSE(h.session.currentQuizData.questions[0].evaluation);
    // The answer does arrive, which shows that the new page's listener works and that the false
    // evaluation is the result of this message.
    EXPECT_EQ(h.session.currentQuizData.questions[0].userAnswers.mcqAnswer.option_name, "C");
}

// The only question is also the last, so its advance leads to the report. The steps of 2.9 s and
// 0.1 s enclose the three-second wait from both sides.
TEST(QuizPlay, AOneQuestionQuizReportsThreeSecondsAfterItsAnswer) {
    QuizHarness h;
    auto quiz = ThreeQuestions();
    quiz.questions.resize(1);
    auto& s = h.Open(quiz);
    s.ProceedWithQuiz();
    h.playWeb.BecomeReady();
    h.Answer("TRUE", {"A"});
    h.clock.Advance(2.9);
    EXPECT_TRUE(h.view().panels.play);
    h.clock.Advance(0.1);
    EXPECT_TRUE(h.view().panels.summary);
    // One of one is 100 percent, hence the best grade.
    EXPECT_EQ(h.view().summary.gradeField, "A1");
}

// ---- review ---------------------------------------------------------------------

TEST(QuizReviewPanel, PreviousAndNextFollowTheIndexAndThePage) {
    QuizHarness h;
    // The run below gives the review one question of each kind: right, wrong and timed out.
    auto& s = h.Open(ThreeQuestions());
    s.ProceedWithQuiz();
    h.playWeb.BecomeReady();
    h.Answer("TRUE", {"A"});
    h.clock.Advance(3);
    h.Answer("FALSE", {"B"});
    // Three seconds open the last question; its 10 seconds and the tick after zero make the other
    // 11.
    h.clock.Advance(3 + 11);  // the last one times out
    h.clock.Advance(3);
    ASSERT_TRUE(h.view().panels.summary);

    s.ToReview();
    const auto& r = h.view().review;
    EXPECT_TRUE(h.view().panels.review);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_quiz_review_flow_review_page_load");
    EXPECT_EQ(r.index, 0);
    // The buttons follow the index: there is no previous at the first question and no next at the
    // last.
    EXPECT_FALSE(r.prevButton);
    EXPECT_TRUE(r.nextButton);
    EXPECT_EQ(r.resultTextField, "<color=#93FF8F>CORRECT");
    s.IncrementIndex();  // the page is not up yet
    EXPECT_EQ(r.index, 0);
    h.reviewWeb.BecomeReady();
    ASSERT_EQ(h.reviewWeb.Loads().size(), 1u);
    EXPECT_EQ(h.reviewWeb.Loads()[0].content, QuizScreenManager::kReviewUrl);
    // Only the page's ready message makes the review post a question; other messages are ignored.
    h.reviewWeb.EmitMessage("something else");
    EXPECT_TRUE(h.reviewWeb.Posted().empty());
    h.reviewWeb.EmitMessage("CONTROLS_INITIALIZED");
    ASSERT_EQ(h.reviewWeb.Posted().size(), 1u);
    // The review posts the question itself, so its id is at the top level. The play page gets it
    // wrapped under "question".
    EXPECT_EQ(RecordingAnalytics::Value(h.reviewWeb.Posted()[0], "_id"), "q1");
    EXPECT_EQ(RecordingAnalytics::Value(h.reviewWeb.Posted()[0], "evaluation"), "true");

    s.DecrementIndex();
    EXPECT_EQ(r.index, 0);
    s.IncrementIndex();
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.resultTextField, "<color=#FF918F>incorrect");
    // The event names the question moved to, not the one left; the previous button below does the
    // same.
    EXPECT_EQ(h.Prop("kriv_quiz_review_flow_next_button_cta", "question_id"), "q2");
    s.IncrementIndex();
    EXPECT_EQ(r.index, 2);
    EXPECT_FALSE(r.nextButton);
    EXPECT_TRUE(r.prevButton);
    EXPECT_EQ(r.resultTextField, "<color=#FF918F>incorrect");  // timed out
    // The unanswered question reaches the page with an empty answer.
    EXPECT_EQ(RecordingAnalytics::Value(
                  RecordingAnalytics::Value(h.reviewWeb.Posted().back(), "userAnswers"),
                  "subjectiveAnswer"),
              "");
    s.IncrementIndex();
    EXPECT_EQ(r.index, 2);
    // One post for each question shown. The refused steps at both ends and the one before the page
    // was up posted nothing.
    EXPECT_EQ(h.reviewWeb.Posted().size(), 3u);
    s.DecrementIndex();
    EXPECT_EQ(h.Prop("kriv_quiz_review_flow_previous_button_cta", "question_id"), "q2");

    // Back to the report and in again: the first question, the page reloaded.
    s.BackToReport();
    EXPECT_TRUE(h.view().panels.summary);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_quiz_review_flow_report_cta");
    // Entering again starts over: the index returns to 0 and, until the reloaded page reports in,
    // steps are refused as they were the first time.
    s.ToReview();
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(h.reviewWeb.Loads().size(), 2u);
    s.IncrementIndex();
    EXPECT_EQ(r.index, 0);                // until the new page is up
    EXPECT_EQ(h.upload.sent.size(), 1u);  // the report was not recomputed

    s.ReviewBackToPreview();
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_quiz_review_flow_review_exit_cta");
    EXPECT_EQ(h.session.screenNameForSubjectChapter, "Quiz Preview Screen");
}

// With a single question, index 0 is both the first and the last, so both buttons are off. This
// holds before the review page has loaded.
TEST(QuizReviewPanel, AOneQuestionQuizHasNeitherButton) {
    QuizHarness h;
    auto quiz = ThreeQuestions();
    quiz.questions.resize(1);
    auto& s = h.Open(quiz);
    s.ProceedWithQuiz();
    h.playWeb.BecomeReady();
    h.Answer("FALSE", {"B"});
    h.clock.Advance(3);
    s.ToReview();
    EXPECT_FALSE(h.view().review.nextButton);
    EXPECT_FALSE(h.view().review.prevButton);
}

}  // namespace
}  // namespace zr
