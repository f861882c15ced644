// The quiz screens in the running application: the quiz list on the home
// screen, the overview, play on the packaged quiz page in the real web engine
// (formulas, Devanagari, every answer type, a question that tries to inject
// markup, a formula that does not parse), the pause panel, the report and the
// review. With the reference backend a sample quiz is also taken end to end.
// Screenshots go to the folder given with --screenshots.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "data/json/Record.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/HomeScene.h"
#include "shell/QuizScene.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace {

using zr::QuizData::Question;
using zr::uitest::Eval;
using zr::uitest::gAppShell;
using zr::uitest::gScreenshotDir;
using zr::uitest::gWithBackend;
using zr::uitest::Item;
using zr::uitest::Shell;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::Singleton;
using zr::uitest::TextOf;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;
using zr::uitest::WaitUntilStill;

// Quiz and Home look the singleton up again at each use instead of keeping a reference between
// tests.
zr::qt::QuizScene& Quiz() {
    return *Singleton<zr::qt::QuizScene>("Quiz");
}
zr::qt::HomeScene& Home() {
    return *Singleton<zr::qt::HomeScene>("Home");
}
// The cast gives null if the scene hands out an object of another class. The tests drive the scene
// by method name through this bridge, and ListBridge does the same for the quiz list.
zr::qt::ControllerBridge* SceneBridge() {
    return qobject_cast<zr::qt::ControllerBridge*>(Quiz().sceneBridge());
}
zr::qt::ControllerBridge* ListBridge() {
    return qobject_cast<zr::qt::ControllerBridge*>(Quiz().listBridge());
}
const zr::QuizSceneView& SceneView() {
    return Quiz().scene().view();
}

// Polls up to 30 s for the item, storing it from inside the condition, then reads the adapter from
// its property. The result is null when the item never appears or the property holds no such
// adapter, so callers assert it before use.
zr::qt::QtWebView* WebView(const char* objectName) {
    QQuickItem* web = nullptr;
    if (!WaitUntil([&] { return (web = Item(objectName)) != nullptr; }, 30000)) return nullptr;
    return web->property("adapter").value<zr::qt::QtWebView*>();
}

// Lets a change of the page reach the window: the web engine hands its
// frames over a few window frames later.
void PageDrawn() {
    WaitForFrames(Shell().window(), 6);
}

// Waits until the script gives true.
bool PageHolds(zr::qt::QtWebView* view, const QString& script, int ms = 15000) {
    // The script may run many times before it holds, so it must only read the page. A result that
    // does not convert to true, such as undefined, counts as not yet.
    return WaitUntil([&] { return Eval(view, script).toBool(); }, ms);
}

// Builds a fresh user and adds no assessment details, so the single entry expected after the
// report in the first test is the one that attempt added. The backend test replaces the id and the
// mobile number.
zr::MainUserData::Root Student() {
    zr::MainUserData::Root u;
    u.id = "u-quiz-1";
    u.first_name = "Asha";
    u.last_name = "Verma";
    u.user_email = "asha.parent@example.org";
    u.user_mobile = "9800000077";
    u.lang_pref = "en";
    u.grade_name = "VI";
    u.board_name = "Sunrise Board";
    u.school_id = 1;
    return u;
}

// For "mcq" and "mcms", right lists option names and freeAnswer is ignored; for other types
// freeAnswer is the expected text and right is ignored. An "mcq" needs at least one name in right,
// because at(0) throws on an empty vector.
Question MakeQuestion(const char* id, const char* type, const char* text, int seconds,
                      const char* lout, const char* skill,
                      std::vector<std::pair<const char*, const char*>> options,
                      std::vector<const char*> right, const char* freeAnswer = "") {
    Question q;
    q._id = id;
    q.type = type;
    q.questionText = text;
    q.q_question_duration = seconds;
    // Four marks for a right answer and minus one otherwise; the totals expected in the first
    // test, 24 possible and 9 scored, follow from this pair.
    q.q_question_marks = {4, -1};
    q.lout = lout;
    q.bloomLevel = skill;
    for (const auto& [name, value] : options) q.data.options.push_back({name, value, "text", ""});
    // Finds the value belonging to an option name, so a right answer is stored as the same name
    // and value pair as its option. It searches q.data.options, which must be filled first; an
    // unknown name gives an empty string.
    auto valueOf = [&](const char* name) {
        for (const auto& o : q.data.options)
            if (o.option_name == name) return o.option_value;
        return std::string();
    };
    if (q.type == "mcq") q.actualAnswers.mcqAnswer = {right.at(0), valueOf(right.at(0))};
    if (q.type == "mcms") {
        for (const char* r : right) q.actualAnswers.mcmsAnswer.answers.push_back({r, valueOf(r)});
    }
    if (q.type != "mcq" && q.type != "mcms") q.actualAnswers.subjectiveAnswer = freeAnswer;
    q.answer.text = "null";
    return q;
}

// Formulas in Latin and Devanagari text, every type, an injection attempt
// and a formula that does not parse.
zr::QuizData::Root SampleQuiz() {
    // The first test relies on the order, number and durations of these questions: it addresses
    // them by position and derives its totals from them. The fifth has only 5 seconds so that its
    // time-out can be awaited; the others have 60.
    zr::QuizData::Root quiz;
    quiz.assessment_id = "ui-quiz-1";
    quiz.name = "fractions, roots and powers";
    quiz.subject = "maths";
    quiz.total_ques = 6;
    quiz.questions = {
        MakeQuestion("u1", "mcq", "What is $\\frac{3}{4} + \\frac{1}{8}$?", 60, "Adding fractions",
                     "apply",
                     {{"A", "$\\frac{4}{12}$"},
                      {"B", "$\\frac{7}{8}$"},
                      {"C", "$\\frac{4}{8}$"},
                      {"D", "$1\\frac{1}{8}$"}},
                     {"B"}),
        MakeQuestion("u2", "mcq", "$\\sqrt{81}$ का मान क्या है? $x^{2} = 81$ हो तो $x$ कितना है?", 60,
                     "वर्ग और वर्गमूल", "recall",
                     {{"A", "8"}, {"B", "9"}, {"C", "$\\sqrt{9}$"}, {"D", "$81^{2}$"}}, {"B"}),
        MakeQuestion(
            "u3", "mcms", "Which of these are equal to $2^{3}$?", 60, "Powers", "understand",
            {{"A", "$\\sqrt{64}$"}, {"B", "$3^{2}$"}, {"C", "$\\frac{16}{2}$"}, {"D", "$6$"}},
            {"A", "C"}),
        MakeQuestion("u4", "subjective", "Write the value of $x^{2}$ when $x = 7$.", 60, "Powers",
                     "apply", {}, {}, "49"),
        MakeQuestion("u5", "subjective",
                     "<script>window.hacked = 1</script><img src=x onerror=\"window.hacked = 2\">"
                     " What is 2 + 2?",
                     5, "Adding fractions", "recall", {}, {}, "4"),
        MakeQuestion("u6", "mcq", "Which is right: $\\frac{1}{$ or $x^{2$?", 60, "Powers",
                     "evaluate", {{"A", "the first"}, {"B", "$\\frac{1}{2}$"}}, {"B"}),
    };
    return quiz;
}

// The user and quiz go into the session before the scene changes, so the scene finds them when it
// opens. A failed ASSERT here leaves only this helper; the calling test carries on with its next
// statement.
void OpenQuizScene(const zr::QuizData::Root& quiz) {
    auto& session = Shell().session();
    session.currentUserData = Student();
    session.currentQuizData = quiz;
    Shell().navigation().HideDownloadingScreen();
    Shell().navigation().ChangeScene(zr::SceneName::QuizScene, true);
    ASSERT_TRUE(WaitUntil([] { return Shown("quizScene") && Shown("quizOverview"); }, 30000))
        << "the quiz scene did not open";
    ASSERT_TRUE(WaitUntil([] { return !Shell().navigation().loading(); }, 30000));
    EXPECT_TRUE(WaitUntilStill("quizScene"));
}

// Waits for question `n` (1-based) of this attempt on the page.
bool QuestionOnPage(zr::qt::QtWebView* page, int n) {
    // The double negation turns the chain into a plain boolean even when quizPage is not defined
    // yet. Requiring the submit button as well means that Submitted has something to click once
    // this returns true.
    return PageHolds(page, QStringLiteral("!!(window.quizPage && quizPage.open && quizPage.shown "
                                          ">= %1 && document.getElementById('submit'))")
                               .arg(n));
}

// Clicks the options in the given order, as a student would. On a question with several choices a
// second click on the same name takes the choice back.
void Choose(zr::qt::QtWebView* page, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        Eval(page, QStringLiteral("document.querySelector('.option[data-option=\"%1\"]').click()")
                       .arg(QLatin1String(name)));
    }
}

// Assigning value from a script fires no input event, so one is dispatched by hand for the page to
// notice the text. The text is placed unescaped between single quotes, so it must hold no quote,
// backslash or line break.
void Type(zr::qt::QtWebView* page, const QString& text) {
    Eval(page, QStringLiteral("(function(){var i=document.getElementById('answer');i.value=%1;"
                              "i.dispatchEvent(new Event('input'));})()")
                   .arg(QStringLiteral("'") + text + QStringLiteral("'")));
}

// Clicks submit, then reads the page's verdict in a second script, so the click handler must have
// set lastResponse by the time it returns. The verdict is the string "TRUE" or "FALSE", or empty
// when there is no response.
QString Submitted(zr::qt::QtWebView* page) {
    Eval(page, QStringLiteral("document.getElementById('submit').click()"));
    return Eval(page, QStringLiteral("quizPage.lastResponse ? quizPage.lastResponse.value : ''"))
        .toString();
}

// ---------------------------------------------------------------------------

TEST(QuizScreens, OverviewPlayPauseReportAndReviewOnTheRealPages) {
    // One attempt runs through the whole test, so later checks depend on earlier answers: right,
    // wrong, right, wrong, timed out, right. The report and the review are compared with exactly
    // that sequence.
    OpenQuizScene(SampleQuiz());
    // The sample holds the name and the subject in lower case; the overview is expected to raise
    // the first letter.
    EXPECT_EQ(TextOf("quizOverviewName"), "Fractions, roots and powers");
    EXPECT_EQ(TextOf("quizOverviewSubject"), "Maths");
    EXPECT_EQ(TextOf("quizOverviewQuestions"), "6");
    // Five questions of 60 s and one of 5 s; the 5 s left over after five whole minutes are not
    // displayed.
    EXPECT_EQ(TextOf("quizOverviewDuration"), "5m");  // 305 s
    // Six questions at 4 marks each.
    EXPECT_EQ(TextOf("quizOverviewMarks"), "24");
    // The six questions name three different outcomes, since "Adding fractions" and "Powers"
    // repeat. They are listed by first appearance, so index 1 is the outcome of the second
    // question.
    ASSERT_EQ(SceneView().overview.outcomes.size(), 3u);
    EXPECT_EQ(SceneView().overview.outcomes[1].outcomeDescription, "वर्ग और वर्गमूल");
    Shot("quiz-02-overview");

    SceneBridge()->call("ProceedWithQuiz");
    ASSERT_TRUE(WaitUntil([] { return Shown("quizPlayPanel"); }, 30000));
    zr::qt::QtWebView* page = WebView("quizWebView");
    ASSERT_TRUE(page);
    // This must be a reference: play writes verdicts, answers and times into the session's quiz,
    // and a copy would never show them.
    auto& quiz = Shell().session().currentQuizData;

    // 1: a fraction, typeset; a right single choice.
    ASSERT_TRUE(QuestionOnPage(page, 1)) << "the quiz page did not show the first question";
    // The question text holds two fractions and the four options one each, so counting the typeset
    // fraction elements shows that the formulas were really rendered and not left as source.
    EXPECT_TRUE(
        Eval(page, "document.querySelectorAll('#question .katex .mfrac').length === 2").toBool());
    EXPECT_TRUE(
        Eval(page, "document.querySelectorAll('.option .katex .mfrac').length >= 4").toBool());
    Choose(page, {"B"});
    PageDrawn();
    Shot("quiz-03-question-fraction");
    EXPECT_EQ(Submitted(page), "TRUE");
    // The page gives its verdict at once, but the session is updated separately, so the stored
    // answer is read only after the evaluation has turned true.
    ASSERT_TRUE(WaitUntil([&] { return quiz.questions[0].evaluation; }, 30000));
    EXPECT_EQ(quiz.questions[0].userAnswers.mcqAnswer.option_name, "B");

    // 2: Devanagari with a root and an exponent; a wrong single choice.
    ASSERT_TRUE(QuestionOnPage(page, 2));
    // One root from \sqrt{81} and one exponent from x^{2}, with the Hindi words still present as
    // text around the formulas.
    EXPECT_TRUE(Eval(page,
                     "document.querySelectorAll('#question .katex .sqrt').length === 1 && "
                     "document.querySelectorAll('#question .katex .msupsub').length === 1 "
                     "&& document.getElementById('question').textContent.indexOf('मान') "
                     ">= 0")
                    .toBool());
    PageDrawn();
    Shot("quiz-04-question-devanagari-root");
    Choose(page, {"A"});
    EXPECT_EQ(Submitted(page), "FALSE");

    // 3: several choices: both right ones, in any order, are right.
    ASSERT_TRUE(QuestionOnPage(page, 3));
    Choose(page, {"C", "B", "A"});
    // The second click on B clears it and leaves C and A, which is the right set.
    Choose(page, {"B"});  // changed the mind
    EXPECT_EQ(Submitted(page), "TRUE");
    ASSERT_TRUE(WaitUntil([&] { return quiz.questions[2].evaluation; }, 30000));
    // The choices were clicked as C then A, yet the stored answer is expected as "A,C", so it does
    // not depend on click order.
    EXPECT_EQ(quiz.questions[2].userAnswers.GetAnswerString("mcms"), "A,C");

    // 4: a typed answer, wrong; then the same page judges the right text.
    ASSERT_TRUE(QuestionOnPage(page, 4));
    Type(page, "50");
    EXPECT_EQ(Submitted(page), "FALSE");
    // A wrong answer never sets evaluation to true, so there is nothing to wait for there. The
    // list of times gains an entry when a question ends, and its fourth entry marks this one as
    // stored.
    ASSERT_TRUE(WaitUntil([&] { return quiz.timePerQuestion.size() == 4; }, 30000));
    EXPECT_EQ(quiz.questions[3].userAnswers.subjectiveAnswer, "50");

    // 5: markup in the text stays text; paused, the question times out.
    ASSERT_TRUE(QuestionOnPage(page, 5));
    // Three signs that the markup was not interpreted: neither injected script has set
    // window.hacked, no img or script element exists inside the question, and its text begins with
    // the literal tag.
    EXPECT_TRUE(Eval(page,
                     "window.hacked === undefined && "
                     "document.querySelectorAll('#question img, #question script').length "
                     "=== 0 && document.getElementById('question').textContent.indexOf("
                     "'<script>') === 0")
                    .toBool());
    // Puts the right answer, padded with spaces, in the box without an input event and without
    // submitting. The time-out must not credit it: evaluation stays false below, and the review
    // later shows "No answer".
    EXPECT_TRUE(Eval(page,
                     "(function(){var i=document.getElementById('answer');i.value=' 4 ';"
                     "return true;})()")
                    .toBool());
    PageDrawn();
    Shot("quiz-05-question-injection-as-text");
    SceneBridge()->call("PauseQuiz");
    ASSERT_TRUE(
        WaitUntil([] { return Shown("quizPausePanel") && !Shown("quizPlayPanel"); }, 30000));
    EXPECT_TRUE(WaitUntilStill("quizPausePanel"));
    Shot("quiz-06-pause");
    // The clock keeps running behind the pause panel, so the 5 s question ends by itself well
    // within the 10 s allowed here.
    ASSERT_TRUE(WaitUntil([&] { return quiz.timePerQuestion.size() == 5; }, 10000))
        << "the question did not time out behind the pause panel";
    EXPECT_FALSE(quiz.questions[4].evaluation);
    Shell().backKey();  // the device back key resumes
    ASSERT_TRUE(
        WaitUntil([] { return Shown("quizPlayPanel") && !Shown("quizPausePanel"); }, 30000));
    EXPECT_TRUE(PageHolds(page, "document.getElementById('status').textContent === 'Time is up!'"));

    // 6: a formula that does not parse shows as its source; the rest is typeset.
    ASSERT_TRUE(QuestionOnPage(page, 6));
    // Both formulas in the question lack a closing brace, which gives two source fragments with
    // their dollar signs kept, while option B still typesets its one fraction. The four
    // backslashes become two in the script and one in the compared text.
    EXPECT_TRUE(Eval(page,
                     "var s=document.querySelectorAll('#question .tex-source');"
                     "s.length === 2 && s[0].textContent === '$\\\\frac{1}{$' && "
                     "document.querySelectorAll('.option .katex .mfrac').length === 1")
                    .toBool());
    PageDrawn();
    Shot("quiz-07-question-bad-formula");
    Choose(page, {"B"});
    EXPECT_EQ(Submitted(page), "TRUE");

    // The report.
    ASSERT_TRUE(WaitUntil([] { return Shown("quizReport"); }, 30000));
    EXPECT_EQ(TextOf("quizGrade"), "C2");  // 3 of 6: 50
    // Three right answers give 12, and the two wrong ones and the timed-out one take off 1 each:
    // 12 - 3 = 9.
    EXPECT_EQ(TextOf("quizMarks"), "Total marks scored - 9");
    EXPECT_EQ(TextOf("quizCorrect"), "3/6");
    EXPECT_EQ(Shell().session().currentUserData.assessmentDetails.size(), 1u);
    EXPECT_TRUE(WaitUntilStill("quizScene"));
    Shot("quiz-08-report");
    QQuickItem* scroll = Item("quizReportScroll");
    ASSERT_TRUE(scroll);
    // Scrolls to the bottom: the furthest offset is the content height less the visible height.
    // The maximum with zero keeps the offset from going negative when the report fits without
    // scrolling.
    scroll->setProperty(
        "contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    EXPECT_TRUE(WaitUntilStill([scroll] { return scroll; }));
    Shot("quiz-09-report-skills");

    // The review: verdicts, answers, previous and next.
    SceneBridge()->call("ToReview");
    ASSERT_TRUE(WaitUntil([] { return Shown("quizReview"); }, 30000));
    zr::qt::QtWebView* review = WebView("quizReviewWebView");
    ASSERT_TRUE(review);
    ASSERT_TRUE(PageHolds(review, "!!(window.reviewPage && reviewPage.shown >= 1)"));
    EXPECT_EQ(TextOf("quizReviewVerdict"), "CORRECT");
    EXPECT_FALSE(Shown("quizReviewPrev"));
    EXPECT_TRUE(Shown("quizReviewNext"));
    SceneBridge()->call("IncrementIndex");
    // The second question was answered A where B is right, so one option is marked right and
    // another wrong. The shown counter is checked first so that the previous question's page
    // cannot satisfy the condition.
    ASSERT_TRUE(PageHolds(review,
                          "reviewPage.shown >= 2 && "
                          "document.getElementById('given').textContent === 'A' && "
                          "document.querySelectorAll('.option.right').length === 1 && "
                          "document.querySelectorAll('.option.wrong').length === 1"));
    EXPECT_EQ(TextOf("quizReviewVerdict"), "incorrect");
    PageDrawn();
    Shot("quiz-10-review-devanagari-wrong");
    // Moves from index 1 to index 4, the fifth question, which timed out.
    for (int i = 0; i < 3; ++i) SceneBridge()->call("IncrementIndex");
    ASSERT_TRUE(PageHolds(review,
                          "reviewPage.shown >= 5 && "
                          "document.getElementById('given').textContent === 'No answer'"));
    Shot("quiz-11-review-timed-out");
    SceneBridge()->call("IncrementIndex");
    // The step before reached index 5, the last question; this extra one must leave the index
    // there and not run past the end.
    SceneBridge()->call("IncrementIndex");
    EXPECT_EQ(SceneView().review.index, 5);
    EXPECT_FALSE(Shown("quizReviewNext"));

    // Back to the report, then out to the home screen's quiz list.
    Shell().backKey();
    // The report must be up before the second back key, since the key acts on whichever screen is
    // current: the review returns to the report, and the report leaves for the home screen.
    ASSERT_TRUE(WaitUntil([] { return Shown("quizReport"); }, 30000));
    Shell().backKey();
    ASSERT_TRUE(WaitUntil([] { return Item("homeScreen") && Shown("quizListPanel"); }, 30000));
    EXPECT_TRUE(WaitUntil(
        [] { return Home().screen().view().selectedTab == zr::SubjectChapterScreen::kQuizTab; },
        30000))
        << "the quiz list is shown but tab " << Home().screen().view().selectedTab << " is on; "
        << Home().screen().view().activeScreen;
}

// Feeds the list from prepared session data rather than from a reply, so the cards, tabs and texts
// are known in advance.
TEST(QuizScreens, TheQuizListShowsSubjectsCardsAndTheAccuracyOfATakenQuiz) {
    auto& session = Shell().session();
    session.currentUserData = Student();
    zr::MainUserData::AssessmentDetail taken;
    // The id matches the second card below, which is how that card gets its accuracy; 66.66 is
    // displayed rounded to one decimal, "66.7%", in place of the attempt button.
    taken.assessementId = "list-2";
    taken.accuracy = 66.66;
    session.currentUserData.assessmentDetails = {taken};
    session.screenNameForSubjectChapter = "Quiz Preview Screen";
    // The overlay stays until the screen's own request for the list has ended.
    Shell().navigation().ChangeScene(zr::SceneName::SubjectChapterScreen, false);
    // The new screen is up and its own request for the list has ended.
    ASSERT_TRUE(WaitUntil([] { return !Shell().navigation().loading(); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return Item("homeScreen") && Shown("quizListPanel"); }, 30000));
    ASSERT_TRUE(
        WaitUntil([] { return !Shell().navigation().view().downloadingScreenVisible; }, 15000));

    zr::QuizPreviewData::Root list;
    list.rails.resize(2);
    list.rails[0].title = "Maths";
    list.rails[1].title = "Science";
    // Only the number of questions matters here, so their entries are plain counters. The seconds
    // are per question: 8 questions of 45 s make 360 s, shown as "Time: 6 minutes".
    auto card = [](const char* id, const char* name, int questions, int seconds) {
        zr::QuizPreviewData::Data d;
        d._id = id;
        d.name = name;
        d.subject = "Maths";
        d.q_question_duration = seconds;
        for (int i = 0; i < questions; ++i) d.questions.push_back(std::to_string(i));
        return d;
    };
    list.rails[0].data = {card("list-1", "Fractions, Squares and Square Roots", 8, 45),
                          card("list-2", "भिन्न, वर्गमूल और घात", 4, 40)};
    list.rails[1].data = {card("list-3", "Light, Shadows and Reflections", 8, 46)};
    // The session data is replaced after the waits above, so the result of the screen's own
    // request does not overwrite it. The handler is then called directly to make the list take up
    // the new data.
    session.quizPreviewData = list;
    Quiz().list().OnQuizPreviewGet();
    ASSERT_TRUE(WaitUntil([] { return Shown("quizCard1"); }, 30000));
    EXPECT_EQ(TextOf("quizCard0Time"), "Time: 6 minutes");
    EXPECT_TRUE(Shown("quizCard0AttemptNow"));
    EXPECT_EQ(TextOf("quizCard1Accuracy"), "66.7%");
    EXPECT_FALSE(Shown("quizCard1AttemptNow"));
    EXPECT_TRUE(WaitUntilStill("quizListPanel"));
    Shot("quiz-01-list");

    QQuickItem* tab = Item("quizTab1");
    ASSERT_TRUE(tab);
    // Calls the tab's activate function by name, which switches tabs without a simulated mouse
    // click.
    QMetaObject::invokeMethod(tab, "activate");
    ASSERT_TRUE(WaitUntil([] { return Quiz().list().view().tabs[1].isOn; }, 30000));
    EXPECT_FALSE(Quiz().list().view().tabs[0].isOn);
    // Cards are numbered within the selected tab, so the single Science card becomes card 0 and
    // replaces the first Maths card.
    ASSERT_TRUE(WaitUntil(
        [] { return TextOf("quizCard0Title") == "Light, Shadows and Reflections"; }, 30000));
    EXPECT_TRUE(WaitUntilStill("quizListPanel"));
    Shot("quiz-01b-list-science");

    // The back control leaves for the home feed.
    Shell().backKey();
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
}

TEST(QuizScreens, ASampleQuizOfTheBackendIsTakenAndItsCardShowsTheAccuracy) {
    if (!gWithBackend) GTEST_SKIP() << "needs the reference backend (ZR_UI_BACKEND=1)";
    auto& session = Shell().session();
    // The backend takes the statement of a signed-in student only.
    ASSERT_TRUE(zr::uitest::SignInOnBackend("9800000078"));
    // Signing in has put the backend's id in the session. It is saved and restored around
    // Student(), which would otherwise replace it with the fixed test id, and the mobile number is
    // set back to the one signed in with.
    const std::string id = session.currentUserData.id;
    session.currentUserData = Student();
    session.currentUserData.id = id;
    session.currentUserData.user_mobile = "9800000078";
    session.screenNameForSubjectChapter = "Quiz Preview Screen";
    Shell().navigation().ChangeScene(zr::SceneName::SubjectChapterScreen, true);
    // The list comes from the backend; the Maths tab is on.
    int hindi = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto& cards = Quiz().list().view().cards;
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i].quizId == "as-vi-hindi-1") hindi = static_cast<int>(i);
            return hindi >= 0 && Shown("quizListPanel");
        },
        15000))
        << "the sample quiz did not arrive";
    ListBridge()->call("OpenQuiz", {hindi});
    ASSERT_TRUE(WaitUntil([] { return Shown("quizScene") && Shown("quizOverview"); }, 15000));
    // The scene can be open before the quiz's details have arrived, so the question count is
    // awaited rather than read once.
    EXPECT_TRUE(WaitUntil([] { return TextOf("quizOverviewQuestions") == "4"; }, 30000));
    SceneBridge()->call("ProceedWithQuiz");
    zr::qt::QtWebView* page = WebView("quizWebView");
    ASSERT_TRUE(page);
    ASSERT_TRUE(QuestionOnPage(page, 1));
    Choose(page, {"B"});
    EXPECT_EQ(Submitted(page), "TRUE");
    ASSERT_TRUE(QuestionOnPage(page, 2));
    Choose(page, {"B"});
    EXPECT_EQ(Submitted(page), "TRUE");
    ASSERT_TRUE(QuestionOnPage(page, 3));
    Choose(page, {"A"});
    EXPECT_EQ(Submitted(page), "FALSE");
    ASSERT_TRUE(QuestionOnPage(page, 4));
    Type(page, "32");
    EXPECT_EQ(Submitted(page), "TRUE");
    ASSERT_TRUE(WaitUntil([] { return Shown("quizReport"); }, 30000));
    // Three of four answers were right: 3 / 4 = 75. The report shows the bare number, while the
    // card later shows "75.0%".
    EXPECT_EQ(TextOf("quizAccuracy"), "75");
    // The server accepted the statement: the queue is empty again.
    const std::string queue = zr::APIHandler::QuizStatementQueueKey("9800000078");
    ASSERT_TRUE(WaitUntil([&] { return !Shell().preferences().HasKey(queue); }, 15000))
        << "the statement was not accepted";
    SceneBridge()->call("ReportBackToPreview");
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The cards are read afresh on each poll because the list may be reloading. The size
            // check guards the index while fewer cards are present, and the lookup expects the
            // quiz at the same position as before.
            const auto& cards = Quiz().list().view().cards;
            return Shown("quizListPanel") && hindi < static_cast<int>(cards.size()) &&
                   cards[static_cast<size_t>(hindi)].accuracyField == "75.0%";
        },
        15000));
    EXPECT_TRUE(WaitUntilStill("quizListPanel"));
    Shot("quiz-12-list-after-backend-quiz");
}

}  // namespace
