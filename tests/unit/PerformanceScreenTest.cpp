// The island report as it opens after a round or from the map, its ways out,
// the fallback for a statement it cannot read, and the formula pop-up.

#include <gtest/gtest.h>

#include "ApiTestHarness.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "reports/PerformanceController.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLogSink.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"

using namespace zr;
using test::RecordingAnalytics;

namespace {

// The mobile number, the chapter slug with " Chapter" and the topic slug with " Topic", joined
// without separators. It must match the session values set in Report's constructor, or the
// controller will not find the stored statement.
constexpr const char* kKey = "9800000001fractions-basics Chapterwhat-is-a-fraction Topic";

// Declaration order matters: analytics and ui are built from members above them, and the report
// comes last so that it is destroyed before the services it uses.
struct Report {
    GameManagerForGame session;
    test::InMemoryPreferences preferences;
    test::VirtualScheduler clock;
    test::RecordingAudio audio;
    test::RecordingAnalytics client;
    SegmentAnalytics analytics{client, session, clock};
    test::RecordingUi ui{clock};
    std::unique_ptr<PerformanceController> report;

    Report() {
        session.currentUserData.user_mobile = "9800000001";
        session.currentUserData.id = "u-1";
        session.subjectID = "sub-maths";
        session.currentChapterID = "ch-frac";
        session.currentChapterSlug = "fractions-basics";
        session.currentTopicID = "tp-1";
        session.currentTopicSlug = "what-is-a-fraction";
        // Long on purpose: the report's title keeps the first 24 characters and adds dots.
        session.currentTopicName = "What is a fraction, and why halves matter";
        auto& topic = session.currentTopicData;
        for (int c = 0; c < 4; ++c) {
            ContentHandler::Concept k;
            k.concept_id = "cn-" + std::to_string(c);
            k.name = "Concept " + std::to_string(c);
            // Ids read q-concept-question, and the right answer alternates: T for even question
            // numbers, F for odd ones. The statement below has to agree with this.
            for (int q = 0; q < 4; ++q) {
                ContentHandler::Question question;
                question.questionId = "q-" + std::to_string(c) + "-" + std::to_string(q);
                question.answer = q % 2 ? "F" : "T";
                question.concept_id = k.concept_id;
                k.question.push_back(question);
            }
            topic.concept_.push_back(k);
        }
    }

    // A round: concept 0 right, concept 1 wrong twice (two replays), then all right.
    void StoreStatement(std::vector<std::string> corrected = {}) {
        MainSavedData::Root s;
        s.actor.mobile_number = "9800000001";
        // The three lists run in parallel, one position for each answer given. Positions 1 and 3
        // (q-1-0 and q-1-2) are T answered with F. Position 5 (q-1-1) is F answered with F, so it
        // is right.
        s.learn_object.mappedChildObjectIds = {"q-0-0", "q-1-0", "q-0-2", "q-1-2", "q-0-0",
                                               "q-1-1", "q-2-0", "q-3-1"};
        s.learn_object.correct_response = {"T", "T", "T", "T", "T", "F", "T", "F"};
        s.result.user_response = {"T", "F", "T", "F", "T", "F", "T", "F"};
        s.result.time_per_question = std::vector<int32_t>(8, 14000);
        // Kept equal to the sum of the eight question times, 112000.
        s.result.duration = 8 * 14000;
        s.result.score.learning_currency = 85;
        s.result.corrected_mistake = std::move(corrected);
        preferences.SetString(kKey, ToJson(s));
    }

    // The mode travels through the preferences, so it is written before the controller opens.
    // "Win" is the report right after a round, "Performance" the one for an island already played.
    void Open(const char* mode) {
        preferences.SetString(PerformanceController::kPerformanceOrWinKey, mode);
        // The one ui recorder fills three of the services. The score lookup gives 85 whatever it
        // is asked, the same as the statement's learning_currency, so a shown 85% does not tell
        // which of the two it came from.
        report = std::make_unique<PerformanceController>(PerformanceServices{
            session, preferences, audio, clock, analytics, ui, ui, ui,
            [](const std::string&, const std::string&, const std::string&) { return 85; }});
        report->Open();
    }
    const PerformanceView& view() { return report->view(); }
};

}  // namespace

TEST(IslandReport, JustPlayedShowsTheFiguresAndTheMistakesAndNextReturnsToTheMap) {
    Report r;
    r.StoreStatement();
    r.Open("Win");
    const auto& v = r.view();
    EXPECT_EQ(v.mode, 1);
    EXPECT_EQ(v.islandName, "What is a fraction, and ...");
    // The currency 85 divided by 10 is 8.5, which is shown as 8.
    EXPECT_EQ(v.performanceScore.knowledgeCurrencyText, "8/10");
    EXPECT_EQ(v.performanceScore.totalScore, "85%");
    EXPECT_EQ(v.performanceScore.allTimeBest, "85%");
    // Six of the eight answers match, which would be 75%, so this figure is not the plain share of
    // right answers.
    EXPECT_EQ(v.performanceScore.correctAccuracyText, "80%");  // two wrong, the last right
    // The leading spaces are part of the text. Two wrong answers count as one mistake because both
    // belong to concept 1.
    EXPECT_EQ(v.numOfMistakes, "      1 mistake(s) on this island!");
    EXPECT_TRUE(v.numOfMistakesWarning);
    ASSERT_EQ(v.mistakeButtons.size(), 1u);
    EXPECT_EQ(v.mistakeButtons[0].conceptName, "Concept 1");
    EXPECT_EQ(v.mistakeButtons[0].questionId, "q-1-2");  // the later wrong question
    EXPECT_EQ(v.bottomButton1Label, "RELEARN");
    EXPECT_EQ(v.bottomButton2Label, "NEXT");
    EXPECT_FALSE(v.closeButtonVisible);
    EXPECT_TRUE(r.audio.MusicPaused());
    EXPECT_TRUE(r.audio.LoopPlaying(PerformanceController::kWinSound));
    EXPECT_EQ(r.client.Calls().back().kind, "screen");
    EXPECT_EQ(r.client.Calls().back().name, "kriv_island_progress_report_load");

    // No handler is set yet, so the press reports its event, with the concept id as slide_id, and
    // shows a banner instead of opening the mistake.
    r.report->PressMistake(0);
    const auto& mistake = r.client.Last("kriv_island_progress_report_mistake_cta");
    EXPECT_EQ(RecordingAnalytics::Value(mistake.properties, "slide_id"), "cn-1");
    EXPECT_EQ(r.ui.events.back(),
              std::string("banner ") + PerformanceController::kMistakeReviewSoon + " | 2s light");
    std::vector<std::string> opened;
    // Once a handler is set, the same press hands it the button's data.
    r.report->OnOpenMistake([&](const MistakeButtonView& m) { opened.push_back(m.questionId); });
    r.report->PressMistake(0);
    EXPECT_EQ(opened, std::vector<std::string>{"q-1-2"});

    // The close button is not visible after a round, and calling its handler anyway must not
    // change the scene.
    r.report->ClosePerformanaceScreen();  // hidden in this mode
    EXPECT_TRUE(r.ui.scenes.empty());
    r.report->PressBottomButton2();
    EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
    EXPECT_EQ(r.client.Calls().back().name, "kriv_island_progress_report_next_button_cta");
    // Leaving the report has to stop the win loop that Open started.
    EXPECT_FALSE(r.audio.LoopPlaying(PerformanceController::kWinSound));
}

TEST(IslandReport, AlreadyPlayedOffersReplayAndTheCloseButton) {
    Report r;
    // The corrected list holds concept ids, so this marks the one mistake of the round as put
    // right.
    r.StoreStatement({"cn-1"});
    // Starts from another value, so that the change to GameScreen made by REPLAY can be seen.
    r.session.screenNameForGameScreen = Screens::TreasureScreen;
    r.Open("Performance");
    EXPECT_EQ(r.view().bottomButton2Label, "REPLAY");
    EXPECT_TRUE(r.view().closeButtonVisible);
    EXPECT_EQ(r.view().numOfMistakes, "      No mistake(s) on this island!");
    // A corrected mistake no longer counts in the text above, yet its button stays in the list,
    // marked as corrected.
    ASSERT_EQ(r.view().mistakeButtons.size(), 1u);
    EXPECT_TRUE(r.view().mistakeButtons[0].corrected);
    EXPECT_EQ(r.client.Calls().back().name, "already_played_kriv_island_progress_report_load");

    r.report->PressBottomButton2();
    EXPECT_EQ(r.session.screenNameForGameScreen, Screens::GameScreen);
    EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::GameScene});

    // A second report is needed because the first has already left through REPLAY.
    Report closing;
    closing.StoreStatement();
    closing.Open("Performance");
    closing.report->ClosePerformanaceScreen();
    EXPECT_EQ(closing.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
}

TEST(IslandReport, AStatementThatCannotBeReadLeavesTheFiguresEmptyButTheWayOut) {
    // The empty string means that nothing is stored under the key; the other is stored text that
    // does not parse.
    for (const char* stored : {"", "{not json"}) {
        // Created before the report, so the capture covers its whole life, including the message
        // logged while opening.
        test::ScopedLogCapture log;
        Report r;
        if (*stored) r.preferences.SetString(kKey, stored);
        r.Open("Win");
        EXPECT_TRUE(r.view().performanceScore.totalScore.empty());
        EXPECT_FALSE(r.view().mistakesListed);
        EXPECT_EQ(r.view().bottomButton2Label, "NEXT");
        EXPECT_TRUE(log->Contains("Exception in perfromance"));
        // The stored text is left as it was.
        if (*stored) {
            // A statement that cannot be read must not be overwritten or removed by opening the
            // report.
            EXPECT_EQ(r.preferences.GetString(kKey, ""), stored);
        }
        r.report->PressBottomButton2();
        EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
    }

    // An unknown mode fills nothing, sends no view, but can still be closed.
    Report r;
    // The statement is readable here, so the empty result comes from the mode alone.
    r.StoreStatement();
    r.Open("Treasure");
    EXPECT_EQ(r.view().mode, -1);
    EXPECT_TRUE(r.client.Calls().empty());
    r.report->ClosePerformanaceScreen();
    EXPECT_EQ(r.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
}

TEST(FormulaPopUp, SlidesInWithItsEventsAndAReopenShowsNothingOfTheLastValue) {
    Report r;
    r.StoreStatement();
    r.Open("Win");
    // Drops the events of opening the report, leaving those of the pop-up.
    r.client.Clear();

    r.report->OpenFormulaPopUp(2);
    const auto& f = r.view().formula;
    EXPECT_TRUE(f.visible);
    EXPECT_TRUE(f.panelShown);
    EXPECT_DOUBLE_EQ(f.slideSeconds, 0.3);
    EXPECT_TRUE(f.content.formulaPattern1);
    EXPECT_TRUE(f.content.notesContainer);
    // The number passed to OpenFormulaPopUp picks both the content and the info_of name; 2 stands
    // for time_efficiency.
    const auto& open = r.client.Last("kriv_island_progress_report_info_click");
    // The order is checked too: info_of comes after the island's keys and before login_code and
    // user_id.
    EXPECT_EQ(RecordingAnalytics::Keys(open.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "chapter_name", "chapter_id", "chapter_slug",
                                        "subject_slug", "island_name", "island_slug", "island_id",
                                        "info_of", "login_code", "user_id"}));
    EXPECT_EQ(RecordingAnalytics::Value(open.properties, "info_of"), "time_efficiency");

    r.report->PressFormulaDone();
    // Closing has two steps: panelShown drops at once to start the slide, and visible follows when
    // the 0.3 seconds are over.
    EXPECT_FALSE(r.view().formula.panelShown);
    EXPECT_TRUE(r.view().formula.visible);  // sliding out
    r.clock.Advance(0.3);
    EXPECT_FALSE(r.view().formula.visible);
    EXPECT_EQ(RecordingAnalytics::Value(
                  r.client.Last("kriv_island_report_page_info_done_click").properties, "info_of"),
              "time_efficiency");

    // Cleared again so that the check for no calls covers both the opening and the closing of
    // value 3.
    r.client.Clear();
    r.report->OpenFormulaPopUp(3);
    // Value 2 had turned formulaPattern1 on, so it being off shows that the content is reset on
    // each of these openings.
    EXPECT_FALSE(r.view().formula.content.formulaPattern1);
    EXPECT_TRUE(r.view().formula.content.formulaUpperText.empty());
    r.report->PressFormulaDone();
    r.clock.Advance(0.3);
    EXPECT_TRUE(r.client.Calls().empty());  // value 3 reports nothing

    // Reopened while sliding out: it stays open.
    r.report->OpenFormulaPopUp(1);
    r.report->PressFormulaDone();
    r.report->OpenFormulaPopUp(6);
    // Goes well past the 0.3 seconds at which the hiding begun by the earlier Done would have
    // fallen due. That hiding must not close the pop-up opened since.
    r.clock.Advance(1);
    EXPECT_TRUE(r.view().formula.visible);
    EXPECT_EQ(r.view().formula.content.formulaNotesText, "Round of  Total Score / 10");
}
