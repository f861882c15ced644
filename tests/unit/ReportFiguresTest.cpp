/*
 * Checks the figures and texts of the island and treasure reports against saved statements built
 * in memory. Helpers make a topic or a treasure list and a matching statement whose lists run in
 * parallel, one entry per answer. The island figures go through JSON and
 * PerformanceScores::Calculate, while the treasure functions take the statement directly. The two
 * reports differ in their rules for accuracy and rounding, so an expected value from one can't be
 * carried over to the other.
 */
#include <gtest/gtest.h>

#include "core/StringManager.h"
#include "reports/FormulaExplanations.h"
#include "reports/PerformanceScores.h"
#include "reports/TreasureReport.h"

using namespace zr;

namespace {

// Four concepts c0..c3 with questions q<c><k>; answers alternate T, F.
ContentHandler::Topic IslandTopic() {
    ContentHandler::Topic topic;
    for (int c = 0; c < 4; ++c) {
        ContentHandler::Concept concept_;
        concept_.concept_id = "c" + std::to_string(c);
        for (int k = 0; k < 4; ++k) {
            ContentHandler::Question q;
            q.questionId = "q" + std::to_string(c) + std::to_string(k);
            q.concept_id = concept_.concept_id;
            // Questions 0 and 2 are true, 1 and 3 false. The mistakes panel test relies on this to
            // tell the topic's answer from the one in the statement.
            q.answer = k % 2 ? "F" : "T";
            concept_.question.push_back(q);
        }
        topic.concept_.push_back(concept_);
    }
    return topic;
}

// One played question: its ID, whether the player got it right, and the time taken in
// milliseconds.
struct Answer {
    std::string questionId;
    bool right;
    int32_t ms;
};

// A negative duration means the sum of the answer times is used; passing one lets a test set the
// total apart from the single times.
MainSavedData::Root Statement(const std::vector<Answer>& answers, int learningCurrency,
                              int32_t duration = -1) {
    MainSavedData::Root s;
    int32_t total = 0;
    for (const auto& a : answers) {
        s.learn_object.mappedChildObjectIds.push_back(a.questionId);
        // The right answer is T throughout, even where the topic says F, so a wrong response is
        // simply F.
        s.learn_object.correct_response.push_back("T");
        s.result.user_response.push_back(a.right ? "T" : "F");
        s.result.time_per_question.push_back(a.ms);
        total += a.ms;
    }
    s.result.duration = duration >= 0 ? duration : total;
    s.result.score.learning_currency = learningCurrency;
    return s;
}

// Passes the statement as JSON, the form Calculate reads, with 77 as the earlier best. A failed
// calculation is reported and the test goes on with empty figures, because a function that returns
// a value can't use ASSERT.
PerformanceScores Report(const MainSavedData::Root& s, std::string_view name = "Fractions") {
    auto r = PerformanceScores::Calculate(ToJson(s), IslandTopic(), name, 77);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.value_or({});
}

// Makes n answers of equal time; wrongAt holds zero-based positions in that list, not question
// numbers.
std::vector<Answer> Answers(int n, std::vector<int> wrongAt, int32_t ms = 20000) {
    std::vector<Answer> a;
    for (int i = 0; i < n; ++i) {
        const bool wrong = std::find(wrongAt.begin(), wrongAt.end(), i) != wrongAt.end();
        // The IDs cycle through the first question of each concept: position 5 gives q10, so IDs
        // repeat once n exceeds four.
        a.push_back({"q" + std::to_string(i % 4) + "0", !wrong, ms});
    }
    return a;
}

}  // namespace

TEST(ReportFigures, IslandScoreTexts) {
    struct Case {
        int learningCurrency;
        const char* outOfTen;
    };
    // The score is divided by ten and ties go to the even number: 85 gives 8.5 and shows 8, while
    // 75 gives 7.5 and also shows 8.
    for (const Case& c : {Case{85, "8/10"}, Case{75, "8/10"}, Case{100, "10/10"}, Case{0, "0/10"},
                          Case{43, "4/10"}}) {
        const auto r = Report(Statement(Answers(4, {}), c.learningCurrency));
        EXPECT_EQ(r.performanceScore.knowledgeCurrencyText, c.outOfTen) << c.learningCurrency;
        EXPECT_EQ(r.performanceScore.totalScore, std::to_string(c.learningCurrency) + "%");
        EXPECT_EQ(r.performanceScore.allTimeBest, "77%");
    }

    struct Accuracy {
        std::vector<int> wrongAt;
        const char* text;
    };
    // A wrong last answer brings nine right out of ten down to 40%. In the third case eight wrong
    // answers count as six, leaving 4 of 10 rather than 2.
    for (const Accuracy& c : {Accuracy{{9}, "40%"},        // last wrong
                              Accuracy{{0, 4, 7}, "70%"},  // three wrong, last right
                              Accuracy{{0, 1, 2, 3, 4, 5, 6, 7}, "40%"}}) {  // the limit of 6
        EXPECT_EQ(
            Report(Statement(Answers(10, c.wrongAt), 50)).performanceScore.correctAccuracyText,
            c.text);
    }

    // Time efficiency is computed even with nothing right: all wrong at 20 s -> 8 -> 80%.
    EXPECT_EQ(Report(Statement(Answers(3, {0, 1, 2}), 40)).performanceScore.timeAccuracyText,
              "80%");
    // 30 + 30 + 30 + 25 s: average 28.75, efficiency 6.25, 62.5% shown as 62% (ties to even).
    auto uneven = Answers(4, {});
    // Efficiency is (60 - average seconds) / 5, on a scale of ten. Keeping the 999 ms would give
    // an average of about 29.5 s and 61%, so the expected 62% shows that each time is cut before
    // averaging.
    uneven[0].ms = uneven[1].ms = uneven[2].ms = 30999;  // milliseconds are cut to whole seconds
    uneven[3].ms = 25000;
    EXPECT_EQ(Report(Statement(uneven, 80)).performanceScore.timeAccuracyText, "62%");
}

TEST(ReportFigures, ConceptClarityRemarks) {
    // The remark depends on the number of wrong answers (zero, one, two, or a shared default
    // beyond that) and on the seconds per question. The bands are 0 to 20, 21 to 40 and 41 to 60,
    // upper ends included, whatever the numbers in the constants' names. Outside them the text is
    // empty.
    EXPECT_EQ(ConceptClarity(0, 0), StringManager::zeroWrongScoreBetween0To10);
    EXPECT_EQ(ConceptClarity(0, 20), StringManager::zeroWrongScoreBetween0To10);
    EXPECT_EQ(ConceptClarity(0, 21), StringManager::zeroWrongScoreBetween10To20);
    EXPECT_EQ(ConceptClarity(1, 40), StringManager::oneWrongScoreBetween10To20);
    EXPECT_EQ(ConceptClarity(1, 41), StringManager::oneWrongScoreBetween20To30);
    EXPECT_EQ(ConceptClarity(2, 60), StringManager::twoWrongScoreBetween20To30);
    EXPECT_EQ(ConceptClarity(2, 5), StringManager::twoWrongScoreBetween0To10);
    EXPECT_EQ(ConceptClarity(3, 30), StringManager::defaultWrongScoreBetween10To20);
    EXPECT_EQ(ConceptClarity(7, 59), StringManager::defaultWrongScoreBetween20To30);
    EXPECT_EQ(ConceptClarity(0, 61), "");
    EXPECT_EQ(ConceptClarity(0, -1), "");

    // Ten questions in 215 s: t = 21 whole seconds, no wrong answer: second remark.
    const auto r = Report(Statement(Answers(10, {}), 90, 215000));
    // The given duration decides this figure: 215 s over ten questions is 21.5, cut to 21. The
    // single times add up to 200 s and would give 20, which belongs to the first band.
    EXPECT_EQ(r.secondsPerQuestion, 21);
    EXPECT_EQ(r.conceptClarity, StringManager::zeroWrongScoreBetween10To20);
    // 61 s per question is just past the last band, so there is no remark.
    EXPECT_EQ(Report(Statement(Answers(4, {}), 90, 4 * 61000)).conceptClarity, "");
}

TEST(ReportFigures, MistakesPanel) {
    // Two wrong answers in concept c1 (q10 then q12) and one in c3.
    std::vector<Answer> answers = {{"q00", true, 9000},  {"q10", false, 9000}, {"q20", true, 9000},
                                   {"q12", false, 9000}, {"q31", false, 9000}, {"q01", true, 9000}};
    // Three wrong answers fall in two concepts, and the panel makes one button per concept, hence
    // two buttons and a count of 2.
    auto s = Statement(answers, 60);
    auto r = Report(s);
    ASSERT_EQ(r.mistakeButtons.size(), 2u);
    EXPECT_EQ(r.mistakeButtons[0], (MistakeButton{"c1", "q12", "T", false}));  // the later question
    // The third value is the topic's own answer: q31 is F there, although this statement lists T
    // as its correct response.
    EXPECT_EQ(r.mistakeButtons[1], (MistakeButton{"c3", "q31", "F", false}));
    EXPECT_EQ(r.numOfMistakes, "      2 mistake(s) on this island!");
    EXPECT_TRUE(r.numOfMistakesWarning);

    // The list holds concept IDs, not question IDs. A corrected concept keeps its button but
    // leaves the count, so 2 becomes 1.
    s.result.corrected_mistake = {"c3"};
    r = Report(s);
    EXPECT_TRUE(r.mistakeButtons[1].corrected);
    EXPECT_EQ(r.numOfMistakes, "      1 mistake(s) on this island!");

    // Every listed concept retested: still listed, green, and no mistakes counted.
    s.result.corrected_mistake = {"c3", "c1"};
    r = Report(s);
    EXPECT_EQ(r.mistakeButtons.size(), 2u);
    EXPECT_TRUE(r.mistakeButtons[0].corrected && r.mistakeButtons[1].corrected);
    EXPECT_EQ(r.numOfMistakes, "      No mistake(s) on this island!");
    EXPECT_FALSE(r.numOfMistakesWarning);

    // With no wrong answer there are no buttons, yet the text is the same as when all mistakes
    // have been corrected.
    r = Report(Statement(Answers(4, {}), 99));
    EXPECT_TRUE(r.mistakeButtons.empty());
    EXPECT_EQ(r.numOfMistakes, "      No mistake(s) on this island!");
}

TEST(ReportFigures, IslandNameButtonsAndUnreadableStatement) {
    // The first name below holds two backslashes and an n. Eight letters, those three characters
    // and the 13 of \"and subtracti\" make 24; the escape then becomes a space and the dots are
    // added.
    const auto s = Statement(Answers(4, {}), 99);
    // Cut to 24 characters first (the escape counts as three), then cleaned.
    EXPECT_EQ(Report(s, "Addition\\\\nand subtraction of fractions").islandName,
              "Addition and subtracti...");
    // Nine characters are under the limit, so the name stays whole and gets no dots.
    EXPECT_EQ(Report(s, "Fractions").islandName, "Fractions");

    // The buttons follow from the mode alone; no statement is needed.
    const auto justPlayed = PerformanceScores::ButtonsFor(PerformanceScores::Mode::JustPlayed);
    EXPECT_EQ(justPlayed.bottomButton2Label, "NEXT");
    EXPECT_FALSE(justPlayed.closeButtonVisible);
    const auto already = PerformanceScores::ButtonsFor(PerformanceScores::Mode::AlreadyPlayed);
    EXPECT_EQ(already.bottomButton2Label, "REPLAY");
    EXPECT_EQ(already.bottomButton1Event,
              "already_played_kriv_island_progress_report_relearn_button_cta");
    EXPECT_TRUE(already.closeButtonVisible && already.replays);

    // Empty text, JSON that breaks off and an array in place of an object must each come back as
    // an error, not as a report full of zeros.
    for (const char* bad : {"", "{\"result\":", "[1]"}) {
        EXPECT_FALSE(PerformanceScores::Calculate(bad, IslandTopic(), "x", 0).ok()) << bad;
    }
}

TEST(ReportFigures, FormulaExplanations) {
    // The first argument picks the figure to explain and the second says whether it is an island
    // or a treasure report. For value 1 they choose between two accuracy panels as well as between
    // the event names.
    const auto islandAccuracy = OpenFormulaPopUp(1, true);
    EXPECT_TRUE(islandAccuracy.formulaaccuracyIsland);
    EXPECT_FALSE(islandAccuracy.formulaaccuracyTreasure);
    EXPECT_EQ(islandAccuracy.openEvent, "kriv_island_progress_report_info_click");
    EXPECT_EQ(islandAccuracy.doneEvent, "kriv_island_report_page_info_done_click");
    const auto treasureAccuracy = OpenFormulaPopUp(1, false);
    EXPECT_FALSE(treasureAccuracy.formulaaccuracyIsland);
    EXPECT_TRUE(treasureAccuracy.formulaaccuracyTreasure);
    EXPECT_EQ(treasureAccuracy.openEvent, "kriv_treasure_island_report_page_info_click");
    EXPECT_EQ(treasureAccuracy.doneEvent, "kriv_treasure_island_report_page_info_done_click");
    EXPECT_EQ(treasureAccuracy.infoOf, "accuracy");

    // These values have a description but no events, so a caller has to expect empty event names.
    for (int value : {3, 4, 5}) {
        for (bool island : {true, false}) {
            const auto f = OpenFormulaPopUp(value, island);
            EXPECT_TRUE(f.openEvent.empty() && f.doneEvent.empty() && f.infoOf.empty()) << value;
            EXPECT_FALSE(f.formulaTitleDescription.empty());
        }
    }
    // Value 6 has a separate formula for each report; the treasure one is worked through with
    // numbers in the score board test.
    EXPECT_EQ(OpenFormulaPopUp(6, true).formulaNotesText, "Round of  Total Score / 10");
    EXPECT_EQ(OpenFormulaPopUp(6, false).formulaNotesText,
              "Round off ( (score*4*(10*(No. of Islands)))/100 )");
    EXPECT_EQ(OpenFormulaPopUp(6, false).infoOf, "knowledge_wealth");

    const auto time = OpenFormulaPopUp(2, true);
    EXPECT_TRUE(time.formulaPattern1 && time.factorContainer && time.notesContainer);
    EXPECT_EQ(time.formulaNotesText,
              "Note:\nTime allotted to read a question = 10 s \nTime allotted to answer a question "
              "= 60 - 10 = 50 s");
    // Each call returns a new explanation, so fields filled for value 2 can't show up here.
    const auto wealth = OpenFormulaPopUp(5, true);  // after value 2: nothing of it remains
    EXPECT_TRUE(wealth.formulaPattern2);
    EXPECT_FALSE(wealth.formulaPattern1 || wealth.factorContainer || wealth.notesContainer);
    EXPECT_TRUE(wealth.formulaUpperText.empty() && wealth.formulaNotesText.empty());
    // A value with no explanation gives the default object, with every field at its initial state.
    EXPECT_EQ(OpenFormulaPopUp(7, true), FormulaExplanation{});
}

namespace {

// Ten questions, true at even positions and false at odd ones, so the expected answer can be read
// off the index.
std::vector<ContentHandler::Treasure> TreasureList() {
    std::vector<ContentHandler::Treasure> list(10);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].questionId = "tq" + std::to_string(i);
        list[i].answer = i % 2 ? "F" : "T";
    }
    return list;
}

// Ten answers to TreasureList(); the positions in wrongAt answered wrongly.
MainSavedData::Root TreasureStatement(std::vector<size_t> wrongAt, int32_t ms, int kc) {
    MainSavedData::Root s;
    for (const auto& q : TreasureList()) {
        // Nothing has been added for this question yet, so the number of responses so far is its
        // own position.
        const size_t i = s.result.user_response.size();
        const bool wrong = std::find(wrongAt.begin(), wrongAt.end(), i) != wrongAt.end();
        s.learn_object.mappedChildObjectIds.push_back(q.questionId);
        s.learn_object.correct_response.push_back(q.answer);
        // A wrong answer is the opposite of the stored one, which keeps each response a valid T or
        // F.
        s.result.user_response.push_back(wrong ? (q.answer == "T" ? "F" : "T") : q.answer);
        s.result.time_per_question.push_back(ms);
    }
    // The treasure board reads its score from knowledge_currency, where the island report uses
    // learning_currency.
    s.result.score.knowledge_currency = kc;
    return s;
}

}  // namespace

TEST(ReportFigures, TreasureScoreBoard) {
    auto board =
        TreasureScoreBoard::OpenTreasureScoreBoard(TreasureStatement({2, 5, 9}, 20000, 70), 4);
    EXPECT_EQ(board.lastTreasureScreen.correctAccuracyText, "70%");  // last wrong: no special rule
    EXPECT_EQ(board.lastTreasureScreen.timeAccuracyText, "80%");
    EXPECT_EQ(board.lastTreasureScreen.totalScore, "70%");
    // Each island is worth 40, so four make 160. The score follows score * 4 * (10 * islands) /
    // 100, here 70 * 4 * 40 / 100 = 112.
    EXPECT_EQ(board.lastTreasureScreen.knowledgeCurrencyText, "112/160");
    EXPECT_TRUE(board.lastTreasureScreen.allTimeBest.empty());

    // With five islands the maximum is 200, and a score of 80 gives 80 * 4 * 50 / 100 = 160.
    board = TreasureScoreBoard::OpenTreasureScoreBoard(TreasureStatement({}, 11700, 80), 5);
    EXPECT_EQ(board.lastTreasureScreen.knowledgeCurrencyText, "160/200");
    // Average 11 s (11.7 s cut to whole seconds): efficiency 9.8 -> 98%.
    EXPECT_EQ(board.lastTreasureScreen.timeAccuracyText, "98%");

    // Nothing right: 0% however fast; 0% accuracy.
    board = TreasureScoreBoard::OpenTreasureScoreBoard(
        TreasureStatement({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2000, 0), 4);
    // At 2 s the efficiency formula alone would give 11.6 out of ten, so the case with nothing
    // right has to be handled before it counts.
    EXPECT_EQ(board.lastTreasureScreen.timeAccuracyText, "0%");
    // The island report's limit of six wrong answers doesn't apply here; with it this would read
    // 40%.
    EXPECT_EQ(board.lastTreasureScreen.correctAccuracyText, "0%");
}

TEST(ReportFigures, TreasureTimeEfficiencyIsFloored) {
    // Seconds summing to 117 (avg 11.7): efficiency 9.66, shown 96% (rounding would give 97%).
    auto s = TreasureStatement({}, 11000, 100);
    // Seven answers of 12 s and three of 11 s add up to 84 + 33 = 117 seconds.
    for (size_t i = 0; i < 7; ++i) s.result.time_per_question[i] = 12000;
    EXPECT_EQ(TreasureScoreBoard::OpenTreasureScoreBoard(s, 4).lastTreasureScreen.timeAccuracyText,
              "96%");
}

TEST(ReportFigures, TreasureReview) {
    const auto list = TreasureList();
    const auto s = TreasureStatement({3}, 10000, 90);
    // Review is offered when the statement's question IDs match the chapter's current list. One
    // replaced ID is enough to turn it off, and so is a statement with no answers.
    EXPECT_TRUE(CheckForEnableTreasureReview(s, list));
    auto other = s;
    other.learn_object.mappedChildObjectIds[0] = "old-question";
    EXPECT_FALSE(CheckForEnableTreasureReview(other, list));
    EXPECT_FALSE(CheckForEnableTreasureReview(MainSavedData::Root{}, list));
    EXPECT_EQ(ReturnQuestionIndexFromQuestionid(list, "tq7"), 7);
    // An unknown ID gives -1, so the result has to be checked before it is used as an index.
    EXPECT_EQ(ReturnQuestionIndexFromQuestionid(list, "nope"), -1);

    // The index is zero-based; the first page has no previous button and page 9 of ten no next
    // one.
    auto first = DisplayTreasureReview(s, list, 0);
    EXPECT_FALSE(first.prevTreasureReview);
    EXPECT_TRUE(first.nextTreasureReview);
    EXPECT_EQ(first.yourAnswerText, "True");
    EXPECT_EQ(first.correctAnswerText, "<color=#89C5A1>Your Answer was Correct!</color>");
    // The page data is the whole question as JSON, taken from the list and not from the statement.
    EXPECT_EQ(first.commonDataForQuestionSolution, ToJson(list[0]));

    auto wrong = DisplayTreasureReview(s, list, 3);  // answer F, given T
    EXPECT_TRUE(wrong.prevTreasureReview && wrong.nextTreasureReview);
    EXPECT_EQ(wrong.yourAnswerText, "True");
    EXPECT_EQ(wrong.correctAnswerText, "<color=#D84A41>Your Answer was Incorrect!</color>");
    EXPECT_EQ(wrong.currentDot, 3);

    auto last = DisplayTreasureReview(s, list, 9);
    EXPECT_FALSE(last.nextTreasureReview);
    EXPECT_TRUE(last.prevTreasureReview);
    // Question 9 is F and was answered correctly, so the text shows the player's answer, not
    // whether it was right.
    EXPECT_EQ(last.yourAnswerText, "False");

    // A chapter with fewer questions than answers: the page shows no question, as incorrect.
    auto missing = DisplayTreasureReview(s, {list.begin(), list.begin() + 5}, 7);
    // Just five questions are passed in, so index 7 has none. The statement has that answer as
    // correct, but without its question the page can't confirm it.
    EXPECT_TRUE(missing.commonDataForQuestionSolution.empty());
    EXPECT_EQ(missing.correctAnswerText, "<color=#D84A41>Your Answer was Incorrect!</color>");
}
