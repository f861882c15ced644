// The question round and the island report in the running application. The
// session is set as the island map sets it (subject, chapter, topic), so the
// round opens straight away. Screenshots go to the folder given with
// --screenshots; look at them.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <cstdio>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/GameScene.h"
#include "shell/PerformanceScene.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace {

using zr::uitest::Eval;
using zr::uitest::gAppShell;
using zr::uitest::gScreenshotDir;
using zr::uitest::PageText;
using zr::uitest::PressKey;
using zr::uitest::Shot;
using zr::uitest::ShownItem;
using zr::uitest::Singleton;
using zr::uitest::TryPress;
using zr::uitest::WaitUntil;
using zr::uitest::WaitUntilStill;

// Looks the scene up on each call and dereferences the result unchecked, so it may be called only
// while the application shell is running.
zr::qt::GameScene& Game() {
    return *Singleton<zr::qt::GameScene>("Game");
}
zr::qt::PerformanceScene& Report() {
    return *Singleton<zr::qt::PerformanceScene>("Report");
}

// Builds a topic of four concepts with four questions each. The ids are derived from the loop
// counters: c = 1 and q = 2 give concept "cn-vi-frac-1-2" and question "cn-vi-frac-1-2-q3", whose
// statement is "1/3 is larger than 1/2." with the answer "F".
zr::ContentHandler::Topic Topic() {
    zr::ContentHandler::Topic t;
    t.topic_id = "tp-vi-frac-1";
    t.topic_name = "What is a fraction";
    t.slug = "what-is-a-fraction";
    t.chapter_id = "ch-vi-frac";
    t.chapter_slug = "fractions-basics";
    const char* statements[4][4] = {
        {"A fraction names a part of a whole.", "Half of 8 sweets is 4 sweets.",
         "In 3/4 the number 4 is the numerator.",
         "A pizza cut into 4 equal slices gives quarters."},
        {"The denominator tells how many equal parts there are.", "2/4 and 1/2 are equal.",
         "1/3 is larger than 1/2.", "A whole can be written as 5/5."},
        {"On a number line 1/2 lies between 0 and 1.", "3/2 is less than 1.",
         "Equal parts must have the same size.", "7/7 is one whole."},
        {"1/4 of an hour is 15 minutes.", "Three quarters of 12 is 8.",
         "A fraction with a bigger denominator is always bigger.", "Half of a half is a quarter."},
    };
    // Runs parallel to the statements: row c, column q answers the statement at the same place.
    // Change the two tables together, or a press meant as right counts as wrong.
    const char* answers[4][4] = {
        {"T", "T", "F", "T"}, {"T", "T", "F", "T"}, {"T", "F", "T", "T"}, {"T", "F", "F", "T"}};
    for (int c = 0; c < 4; ++c) {
        zr::ContentHandler::Concept k;
        k.concept_id = "cn-vi-frac-1-" + std::to_string(c + 1);
        k.name = std::string("Parts of a whole ") + std::to_string(c + 1);
        k.topic_id = t.topic_id;
        for (int q = 0; q < 4; ++q) {
            zr::ContentHandler::Question question;
            question.questionId = k.concept_id + "-q" + std::to_string(q + 1);
            question.quetions = statements[c][q];
            // The solution carries its own statement, so no two questions share a solution text
            // and a comparison with the page shows which question it belongs to.
            question.solution = std::string("Think of equal parts: ") + statements[c][q];
            question.answer = answers[c][q];
            question.concept_id = k.concept_id;
            k.question.push_back(question);
        }
        t.concept_.push_back(k);
    }
    return t;
}

// The session as the island map leaves it when a topic island is played.
void SetSessionAsTheMapWould() {
    // A reference to the session the running application uses, so these writes take effect at
    // once. They must come before the change to the game scene.
    auto& s = gAppShell->session();
    auto& user = s.currentUserData;
    user.id = "u-round";
    user.first_name = "Asha";
    user.last_name = "Verma";
    user.user_mobile = "9800000042";
    user.lang_pref = "en";
    user.grade_name = "VI";
    user.board_name = "Sunrise Board";
    s.subjectID = "sub-maths-vi";
    s.currentSubjectName = "Maths";
    s.currentSubjectSlug = "maths-vi";
    s.currentChapterID = "ch-vi-frac";
    s.currentChapterName = "Fractions Basics";
    s.currentChapterSlug = "fractions-basics";
    s.topicIDAndNames = {{"tp-vi-frac-1", "What is a fraction", "what-is-a-fraction"},
                         {"tp-vi-frac-2", "Equal parts", "equal-parts"}};
    // Replaces the whole topic, which also undoes what an earlier step did to its questions, such
    // as changed pictures or emptied lists. The id, name and slug below are copied from it so that
    // they cannot disagree.
    s.currentTopicData = Topic();
    s.currentTopicID = s.currentTopicData.topic_id;
    s.currentTopicName = s.currentTopicData.topic_name;
    s.currentTopicSlug = s.currentTopicData.slug;
    s.currentLevelNumber = 1;
    s.screenNameForGameScreen = zr::Screens::GameScreen;
}

// Gives the controller itself, so tests can compare what the page shows with the question the
// round holds at that moment.
zr::QuestionController& Round() {
    return Game().screen().questionController();
}

// The answer of the question shown, right or wrong.
void Answer(bool right) {
    // The expected answer is read at the time of the press, so the helper works for whichever
    // question is shown. With "T" expected, Answer(false) gives "F" and presses answerF.
    const std::string a = Round().questionResult;
    const std::string given = right ? a : (a == "T" ? "F" : "T");
    // Tries the press once without waiting, so the caller must first see the button enabled. A
    // failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(TryPress(given == "T" ? "answerT" : "answerF"));
}

}  // namespace

// One right answer, then one wrong answer that is skipped, lead to a report with exactly one
// mistake. Each step waits for the state the next one needs, because animations and page loads run
// on the event loop.
TEST(RoundScreens, AQuestionItsAnimationItsSolutionAndTheReportWithItsFormulas) {
    SetSessionAsTheMapWould();
    gAppShell->navigation().ChangeScene(zr::SceneName::GameScene, false);
    ASSERT_TRUE(WaitUntil([] { return ShownItem("gameScene") && ShownItem("answerT"); }, 15000));
    // The text is empty until the timer starts, and std::stoi throws on an empty string, so this
    // wait must precede the one that reads the number.
    ASSERT_TRUE(WaitUntil([] { return Round().view().timerText != ""; }, 30000));
    EXPECT_EQ(PageText("questionView").toStdString(), Round().questionAndAnswer.quetions);
    // A value of 57 or less shows that the timer is really counting down, not merely displayed.
    ASSERT_TRUE(WaitUntil([] { return std::stoi(Round().view().timerText) <= 57; }, 30000));
    Shot("round-01-question-with-timer");

    // A right answer: the control shakes, it rains, the badges fly.
    Answer(true);
    ASSERT_TRUE(WaitUntil(
        [] {
            // Which button carries the picture depends on the question's answer, so either one
            // will do.
            const auto& a = Round().animationManager()->view();
            return a.trueButton.rightPictureVisible || a.falseButton.rightPictureVisible;
        },
        30000));
    // Mid-way: the badges are out (the score badge from 0.6 s to 3.1 s).
    ASSERT_TRUE(WaitUntil(
        [] { return ShownItem("scoreBadge") && ShownItem("scoreBadge")->scale() > 0.9; }, 30000));
    // The result is dropped on purpose: this gives the time badge up to 600 ms to grow for the
    // screenshot, and its absence does not fail the test.
    WaitUntil([] { return ShownItem("timeBadge") && ShownItem("timeBadge")->scale() > 0.9; }, 600);
    Shot("round-02-answer-animation");
    EXPECT_FALSE(TryPress("answerT"));  // nothing can be pressed meanwhile

    // The next concept, a wrong answer: the solution slides in.
    ASSERT_TRUE(
        WaitUntil([] { return Round().conceptNumber == 1 && ShownItem("answerT"); }, 30000));
    // The button can be shown while it is still disabled after the animation; a press at that
    // moment would be refused and fail the single try in Answer.
    ASSERT_TRUE(WaitUntil([] { return ShownItem("answerT")->isEnabled(); }, 30000));
    Answer(false);
    ASSERT_TRUE(WaitUntil([] { return Round().view().solutionPanelVisible; }, 30000));
    EXPECT_EQ(PageText("solutionView").toStdString(), Round().questionAndAnswer.solution);
    QQuickItem* sheet = ShownItem("solutionPanel");
    ASSERT_TRUE(sheet);
    // The sheet is still moving when it first becomes visible. It has arrived when its top is
    // within one unit of 800; the tolerance allows for fractional positions.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(sheet->y() - 800) < 1; }, 30000)) << sheet->y();
    EXPECT_TRUE(ShownItem("replayButton") && ShownItem("skipButton"));
    ASSERT_TRUE(ShownItem("relearnButton"));
    EXPECT_TRUE(ShownItem("relearnButton")->isEnabled());  // the relearn slide is offered
    Shot("round-03-solution");

    // Skip: recorded, then the report of the round just played.
    ASSERT_TRUE(WaitUntil([] { return TryPress("skipButton"); }, 30000));
    // The screen shows before its controller has opened it: wait for both.
    ASSERT_TRUE(WaitUntil(
        [] {
            // Mode -1 marks a report not yet opened; reading the view earlier would compare
            // unfilled values.
            return ShownItem("performanceScreen") && ShownItem("bottomButton2") &&
                   Report().screen().view().mode != -1;
        },
        30000));
    const auto& report = Report().screen().view();
    EXPECT_EQ(report.mode, 1);
    // The leading spaces are part of the expected text.
    EXPECT_EQ(report.numOfMistakes, "      1 mistake(s) on this island!");
    ASSERT_EQ(report.mistakeButtons.size(), 1u);
    EXPECT_EQ(report.bottomButton2Label, "NEXT");
    EXPECT_FALSE(ShownItem("closeReport"));
    EXPECT_EQ(report.performanceScore.correctAccuracyText, "40%");
    EXPECT_TRUE(WaitUntilStill("performanceScreen"));
    Shot("round-04-report-with-mistakes");

    // The time-efficiency formula slides up; the back key closes it.
    ASSERT_TRUE(WaitUntil([] { return TryPress("figureTimeInfo"); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return Report().screen().view().formula.visible; }, 30000));
    QQuickItem* panel = ShownItem("formulaPanel");
    ASSERT_TRUE(panel);
    // Compares the bottom edge, so the check does not depend on the panel's height: a panel 500
    // high would rest at y = 780, as 780 + 500 = 1280.
    EXPECT_TRUE(
        WaitUntil([&] { return std::abs(panel->y() + panel->height() - 1280) < 1; }, 30000));
    Shot("round-05-formula-popup");
    PressKey(Qt::Key_Escape);
    // The popup must be gone before Escape is pressed again, since the first press should close
    // only the popup and the second leave the report.
    ASSERT_TRUE(WaitUntil([] { return !Report().screen().view().formula.visible; }, 30000));
    EXPECT_TRUE(ShownItem("performanceScreen"));

    // NEXT (also the back key here) returns to the island map.
    PressKey(Qt::Key_Escape);
    // Scene 4 is the island map.
    ASSERT_TRUE(WaitUntil([] { return gAppShell->sceneHost().scene() == 4; }, 30000));
}

// Three visits to the game scene in one test, each ending on the map: leaving through the dialog,
// a topic with no questions, and a mode without a round. The order matters, because the second
// visit empties the questions and the third needs them back.
TEST(RoundScreens, CloseAsksFirstAndAnIslandWithoutQuestionsSaysSo) {
    SetSessionAsTheMapWould();
    // Pictures that cannot be found: the statement still reads as text.
    for (auto& c : gAppShell->session().currentTopicData.concept_) {
        // Taken by reference, so the session's own questions are changed, and before the scene
        // opens, so the round starts with them.
        for (auto& q : c.question) {
            q.is_reviewed = 1;
            q.question_image = "streaming-assets://questions/no-such-picture.svg";
        }
    }
    gAppShell->navigation().ChangeScene(zr::SceneName::GameScene, false);
    ASSERT_TRUE(WaitUntil([] { return ShownItem("gameScene") && ShownItem("answerT"); }, 15000));
    {
        // The item exposes its web view as a plain QObject; the cast yields null for any other
        // type, which the assertion below catches before the view is used.
        auto* view = qobject_cast<zr::qt::QtWebView*>(
            ShownItem("questionView")->property("adapter").value<QObject*>());
        ASSERT_TRUE(view);
        // Asked again until the page has its record: an answer lost to the
        // page being loaded meanwhile is only a later try.
        QString alt;
        // Each try may take up to 5 s within the 30 s allowed. The script returns an empty string
        // while the page has no image, which counts as not ready. The page dump streamed after the
        // check is evaluated only when the wait fails.
        EXPECT_TRUE(WaitUntil(
            [&] {
                alt = Eval(view,
                           "(function(){var i=document.querySelector('#content img');"
                           "return i ? i.alt : '';})()",
                           5000)
                          .toString();
                return !alt.isEmpty();
            },
            30000))
            << "the page shows: "
            << Eval(view,
                    "(function(){var c=document.getElementById('content');"
                    "return (window.zozurud && window.zozurud.ready) + ' ' + "
                    "(c ? (c.dataset.shows || '') + ' ' + c.innerHTML : 'no content');})()")
                   .toString()
                   .toStdString();
        // The missing picture's alternative text must be the statement itself, so the student can
        // still read the question.
        EXPECT_EQ(alt.toStdString(), Round().questionAndAnswer.quetions);
    }
    Shot("round-07-missing-picture");
    PressKey(Qt::Key_Escape);  // the close button
    ASSERT_TRUE(WaitUntil(
        [] { return gAppShell->dialog().state() == zr::ConfirmationDialog::State::Open; }, 30000));
    EXPECT_EQ(gAppShell->dialog().view().description, "Are you sure you want to exit?");
    // Answers the dialog directly rather than through its button on the screen.
    gAppShell->dialog().PressYes();
    ASSERT_TRUE(WaitUntil([] { return gAppShell->sceneHost().scene() == 4; }, 30000));
    // Leaving drops the round's questions, so the next visit cannot pass on leftovers from this
    // one.
    EXPECT_TRUE(Round().questionData.empty());

    auto& s = gAppShell->session();
    // The four concepts stay and only their question lists are emptied, so the round meets a topic
    // that has concepts but nothing to ask.
    for (auto& c : s.currentTopicData.concept_) c.question.clear();
    gAppShell->navigation().ChangeScene(zr::SceneName::GameScene, false);
    ASSERT_TRUE(WaitUntil([] { return ShownItem("roundNotice") != nullptr; }, 15000));
    EXPECT_TRUE(WaitUntilStill("roundNotice"));
    Shot("round-06-no-questions");
    // The press is made inside the wait: it is retried until the button accepts it, and the first
    // success ends the wait.
    ASSERT_TRUE(WaitUntil([] { return TryPress("noticeBack"); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return gAppShell->sceneHost().scene() == 4; }, 30000));

    // A mode whose round is not built here says so and leads back.
    SetSessionAsTheMapWould();
    // Must follow the session setup, which selects GameScreen. The setup has also restored the
    // questions, so the notice that appears now is due to the mode and not to an empty topic.
    s.screenNameForGameScreen = zr::Screens::TreasureScreen;
    gAppShell->navigation().ChangeScene(zr::SceneName::GameScene, false);
    ASSERT_TRUE(WaitUntil([] { return ShownItem("roundNotice") != nullptr; }, 15000));
    EXPECT_FALSE(ShownItem("answerT"));
    ASSERT_TRUE(WaitUntil([] { return TryPress("noticeBack"); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return gAppShell->sceneHost().scene() == 4; }, 30000));
    // The session belongs to the shell and outlives this test, so the ordinary mode is put back.
    s.screenNameForGameScreen = zr::Screens::GameScreen;
}
