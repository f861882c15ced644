// The treasure report: the score board, the sound and the page event, the
// formula pop-up of its figures, the review's pages with their ends, the ways
// back, and a statement it cannot read.

#include <gtest/gtest.h>

#include "ApiTestHarness.h"
#include "core/QuestionPages.h"
#include "reports/TreasureReportScreen.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

// Extends the API harness with a chapter of ten treasure questions and the report itself. A test
// stores a statement first and then calls Open(), which reads it.
struct ReportHarness : test::ApiHarness {
    test::RecordingAudio audio;
    test::FakeWebView questionView, solutionView;
    QuestionPages pages;
    std::unique_ptr<TreasureCompletionUI> report;

    ReportHarness() {
        session.currentChapterSlug = "fractions";
        // Five islands set the scale of the knowledge figures: 4 * 10 * 5 = 200 is the most a
        // treasure can show here.
        session.currentChapterData.topic.resize(5);
        for (int k = 0; k < 10; ++k) {
            ContentHandler::Treasure t;
            t.questionId = "tq-" + std::to_string(k);
            t.answer = "T";
            session.currentChapterData.treasure.push_back(t);
        }
        questionView.BecomeReady();
        solutionView.BecomeReady();
        pages.SetViews(&questionView, &solutionView);
    }
    void StoreText(const std::string& text) {
        prefs.SetString(APIHandler::TreasureStatementKey(test::kMobile, "fractions"), text);
    }
    // Ten answers at 10 seconds, wrong at the positions given.
    void Store(std::vector<int> wrong, const std::string& firstId = "tq-0") {
        MainSavedData::Root s;
        for (int k = 0; k < 10; ++k) {
            // firstId replaces the id at position 0 only, which makes the statement look as if it
            // belonged to other questions.
            s.learn_object.mappedChildObjectIds.push_back(k ? "tq-" + std::to_string(k) : firstId);
            s.learn_object.correct_response.push_back("T");
            const bool w = std::find(wrong.begin(), wrong.end(), k) != wrong.end();
            s.result.user_response.push_back(w ? "F" : "T");
            s.result.time_per_question.push_back(10400);
        }
        s.result.score.knowledge_currency = 80;
        StoreText(ToJson(s));
    }
    TreasureCompletionUI& Open() {
        // Replaces an earlier report, so references taken from it or from its view are no longer
        // valid after a second Open().
        report = std::make_unique<TreasureCompletionUI>(
            TreasureReportServices{session, prefs, audio, analytics, ui, pages, clock});
        report->Open();
        return *report;
    }
    // Valid only after Open(), since report is null until then.
    const TreasureCompletionView& view() const { return report->view(); }
};

TEST(TreasureReportScreen, TheBoardTheReviewAndTheWaysBack) {
    ReportHarness h;
    h.Store({2, 5, 9});  // three wrong, the last included
    h.Open();
    ASSERT_TRUE(h.view().shown);
    EXPECT_EQ(h.view().lastTreasureScreen.totalScore, "80%");
    // 80 * 4 * (10 * 5) / 100 = 160, out of 200 for five islands. The accuracy below comes from
    // the answers instead: seven of ten right is 70%.
    EXPECT_EQ(h.view().lastTreasureScreen.knowledgeCurrencyText, "160/200");
    EXPECT_EQ(h.view().lastTreasureScreen.correctAccuracyText, "70%");
    EXPECT_EQ(h.audio.Effects().back(), TreasureCompletionUI::kCompletionSound);
    const auto& page = h.analyticsClient.Last("kriv_treasure_island_report_page");
    EXPECT_EQ(page.kind, "screen");
    EXPECT_NE(page.properties.find("\"accuracy\":\"70%\""), std::string::npos);
    EXPECT_NE(page.properties.find("\"knowledge_wealth\":\"160/200\""), std::string::npos);
    ASSERT_TRUE(h.view().treasureReviewButton);

    h.report->OpenTreasureReview();
    // A reference into the live view, so the checks below see each page change without fetching it
    // again.
    const auto& r = h.view().review;
    EXPECT_TRUE(h.view().treasureReviewScreen);
    EXPECT_FALSE(r.prevTreasureReview);
    EXPECT_TRUE(r.nextTreasureReview);
    EXPECT_EQ(r.yourAnswerText, "True");
    EXPECT_EQ(r.correctAnswerText, "Your Answer was Correct!");
    // The argument true means back and false means forward; at the first page a step back leaves
    // the counter at 0.
    h.report->PrevOrNextTreasureReview(true);  // no previous page
    EXPECT_EQ(r.currentTreasureReviewCounter, 0);
    h.report->PrevOrNextTreasureReview(false);
    h.report->PrevOrNextTreasureReview(false);
    EXPECT_EQ(r.currentTreasureReviewCounter, 2);
    EXPECT_EQ(r.yourAnswerText, "False");
    EXPECT_EQ(r.correctAnswerText, "Your Answer was Incorrect!");
    EXPECT_EQ(r.correctAnswerColor, "#D84A41");
    // The event carries the id of the page stepped to, tq-2, not of the page that was left.
    const auto& step = h.analyticsClient.Last("kriv_treasure_island_review_answers_previous_done_cta");
    EXPECT_NE(step.properties.find("\"question_id\":\"tq-2\",\"clicked\":\"done\""),
              std::string::npos);
    // Ten steps from page 2: seven reach page 9 and the other three change nothing.
    for (int k = 0; k < 10; ++k) h.report->PrevOrNextTreasureReview(false);
    EXPECT_EQ(r.currentTreasureReviewCounter, 9);
    EXPECT_FALSE(r.nextTreasureReview);
    EXPECT_TRUE(r.prevTreasureReview);
    // From the review the back key goes straight to the islands, not to the score board first, and
    // its event names the page that was open.
    h.report->DeviceBack();
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);
    EXPECT_NE(h.analyticsClient.Last("kriv_treasure_island_review_answers_back_cta")
                  .properties.find("\"question_id\":\"tq-9\""),
              std::string::npos);
}

TEST(TreasureReportScreen, TheFormulaPopUpExplainsTheTreasureAndTheBackKeyClosesItFirst) {
    ReportHarness h;
    h.Store({});
    h.Open();
    // Drops the events of opening the report, so the lookups below concern the pop-up alone.
    h.analyticsClient.Clear();

    // Value 1 asks for the accuracy, in its treasure wording rather than the island one.
    h.report->OpenFormulaPopUp(1);
    const auto& f = h.view().formula;
    EXPECT_TRUE(f.visible && f.panelShown);
    EXPECT_TRUE(f.content.formulaaccuracyTreasure);
    EXPECT_FALSE(f.content.formulaaccuracyIsland);
    // The treasure's family of events, with the chapter's properties only.
    const auto& open = h.analyticsClient.Last("kriv_treasure_island_report_page_info_click");
    // The whole key list is compared, so an added island or slide property would fail here.
    EXPECT_EQ(test::RecordingAnalytics::Keys(open.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "chapter_name", "chapter_id", "chapter_slug",
                                        "subject_slug", "info_of", "login_code", "user_id"}));
    EXPECT_EQ(test::RecordingAnalytics::Value(open.properties, "info_of"), "accuracy");

    h.report->DeviceBack();  // acts on the pop-up, not on the screen
    EXPECT_TRUE(h.ui.scenes.empty());
    EXPECT_FALSE(f.panelShown);
    // The panel counts as closed at once, while the pop-up stays visible until its 0.3 second
    // slide has ended.
    h.clock.Advance(0.3);
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(test::RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_treasure_island_report_page_info_done_click")
                      .properties,
                  "info_of"),
              "accuracy");

    h.report->OpenFormulaPopUp(6);
    EXPECT_EQ(f.content.formulaNotesText, "Round off ( (score*4*(10*(No. of Islands)))/100 )");
    // Cleared after value 6 was opened, so the empty list below proves that neither opening nor
    // closing value 4 sends an event.
    h.analyticsClient.Clear();
    h.report->OpenFormulaPopUp(4);  // reopened: nothing of value 6, and no event
    EXPECT_TRUE(f.content.infoOf.empty());
    h.report->PressFormulaDone();
    h.clock.Advance(0.3);
    EXPECT_TRUE(h.analyticsClient.Calls().empty());

    // Leaving while it slides out: the slide's end finds no report.
    h.report->OpenFormulaPopUp(0);
    h.report->PressFormulaDone();
    h.report->DeviceBack();
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);
    // The report is destroyed with the slide still pending; advancing the clock then runs its end,
    // which must not touch the destroyed object. The reference f is dangling from here on.
    h.report.reset();
    h.clock.Advance(1);
}

TEST(TreasureReportScreen, AForeignFirstQuestionOrAnUnreadableStatement) {
    ReportHarness h;
    // Every answer is right, but the first id differs from the chapter's tq-0, so the review would
    // pair answers with the wrong questions.
    h.Store({}, "tq-other");
    h.Open();
    EXPECT_FALSE(h.view().treasureReviewButton);
    // Called although the button is hidden, to show that the method itself refuses too.
    h.report->OpenTreasureReview();
    EXPECT_FALSE(h.view().treasureReviewScreen);

    h.StoreText("{broken");
    h.Open();
    EXPECT_FALSE(h.view().shown);
    EXPECT_EQ(h.view().notice, TreasureCompletionUI::kUnreadableNotice);
    // The unreadable text stays where it was; the report only reads the statement.
    EXPECT_EQ(h.Stored(APIHandler::TreasureStatementKey(test::kMobile, "fractions")), "{broken");
    h.report->BackToIslandScreen(false);
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);
}

}  // namespace
}  // namespace zr
