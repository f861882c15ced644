/*
 * Checks how the question and solution pages are loaded into their web views and handed the shared
 * record. A page is started, its document loads once the view is ready, and the page's own
 * announcement then triggers posting the decoded record back to it. Fake views let each test
 * choose when a view becomes ready and which message it emits. The later tests cover lifetime:
 * waiting loads and message handlers must not outlast the views' use or the pages object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/QuestionPages.h"
#include "support/FakeWebView.h"

namespace zr {
namespace {

using test::FakeWebView;

// The record as the server may send it: an escaped character and an escaped
// line break, both written twice over.
const std::string kRecord =
    R"({"questionId":"q1","is_reviewed":0,"quetions":"Caf\\u00e9 line\\nnext","question_image":""})";
// The doubled escape becomes the character itself, and the escaped line break becomes a space.
const std::string kShown =
    R"({"questionId":"q1","is_reviewed":0,"quetions":"Café line next","question_image":""})";

// The views are declared before pages, so they are destroyed after it and the pointers given to
// SetViews stay valid throughout its life.
struct Pages {
    FakeWebView question, solution;
    QuestionPages pages;
    Pages() {
        pages.SetViews(&question, &solution);
        pages.commonDataForQuestionSolution = kRecord;
    }
};

TEST(UiQuestionPages, EachPageIsLoadedOnceItsViewIsReadyAndGetsTheRecordWhenItAsks) {
    struct Case {
        bool isTreasure;
        const char* document;
    };
    for (const Case& c : {Case{false, QuestionPages::QUESTION_CONTROLS_HTML},
                          Case{true, QuestionPages::TREASURE_QUESTION_CONTROLS_HTML}}) {
        SCOPED_TRACE(c.document);
        Pages p;
        p.pages.StartQuestionPage(c.isTreasure);
        p.pages.StartSolutionPage();
        EXPECT_TRUE(p.question.Loads().empty());  // waits for the view

        p.question.BecomeReady();
        p.solution.BecomeReady();
        ASSERT_EQ(p.question.Loads(), (std::vector<FakeWebView::Load>{{true, c.document}}));
        ASSERT_EQ(p.solution.Loads(),
                  (std::vector<FakeWebView::Load>{{true, QuestionPages::SOLUTION_CONTROLS_HTML}}));

        // Each page's announcement sends the decoded record to that page only.
        ASSERT_TRUE(p.question.EmitMessage("QUESTION_CONTROLS_INITIALIZED"));
        EXPECT_EQ(p.question.Posted(), std::vector<std::string>{kShown});
        EXPECT_TRUE(p.solution.Posted().empty());
        ASSERT_TRUE(p.solution.EmitMessage("SOLUTION_CONTROLS_INITIALIZED"));
        EXPECT_EQ(p.solution.Posted(), std::vector<std::string>{kShown});
        // Cleaning replaces the stored record, so the second announcement worked on text already
        // decoded; it must come through unchanged.
        EXPECT_EQ(p.pages.commonDataForQuestionSolution, kShown);
    }
}

TEST(UiQuestionPages, AReadyViewLoadsAtOnceAndOtherMessagesSendNothing) {
    Pages p;
    p.question.BecomeReady();
    p.pages.StartQuestionPage(false);
    // Stops here if nothing was loaded, as the messages below are meant to reach a started page.
    ASSERT_EQ(p.question.Loads().size(), 1u);

    p.question.EmitMessage("SOMETHING_ELSE");
    p.question.EmitMessage("");
    EXPECT_TRUE(p.question.Posted().empty());
    // The record is still cleaned, as for every message.
    EXPECT_EQ(p.pages.commonDataForQuestionSolution, kShown);
}

TEST(UiQuestionPages, LoadsWaitingForViewsThatWereReplacedOrOutlivedDoNothing) {
    // Declared outside the inner block so that the views outlive the pages object.
    FakeWebView oldQuestion, newQuestion, solution;
    {
        QuestionPages pages;
        pages.SetViews(&oldQuestion, &solution);
        pages.StartQuestionPage(false);
        pages.SetViews(&newQuestion, &solution);
        // The load was queued on this view before it was replaced, so becoming ready now must not
        // start it.
        oldQuestion.BecomeReady();
        EXPECT_TRUE(oldQuestion.Loads().empty());

        pages.StartSolutionPage();
    }
    solution.BecomeReady();  // the pages are gone
    EXPECT_TRUE(solution.Loads().empty());
}

TEST(UiQuestionPages, ViewsStopListeningWhenHandedBackOrWhenThePagesGo) {
    FakeWebView first, second, solution;
    first.BecomeReady();
    solution.BecomeReady();
    auto pages = std::make_unique<QuestionPages>();
    pages->SetViews(&first, &solution);
    pages->StartQuestionPage(false);
    pages->StartSolutionPage();
    // Confirms that a handler was attached; otherwise the check after the swap would pass without
    // proving removal.
    ASSERT_TRUE(first.HasMessageHandler());

    pages->SetViews(&second, &solution);
    EXPECT_FALSE(first.HasMessageHandler());
    // Starts the solution page again after the change of views, so the reset is tested with a page
    // in use.
    pages->StartSolutionPage();
    pages.reset();
    EXPECT_FALSE(solution.HasMessageHandler());
}

}  // namespace
}  // namespace zr
