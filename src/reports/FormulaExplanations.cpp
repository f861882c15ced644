/*
 * Maps a formula number and the kind of report to the content of an explanation popup: title,
 * texts, flags for the parts to show, and analytics event names. The function keeps no state and
 * calculates no scores; the numbers in the texts are fixed wording, so a change to the real
 * calculation has to be repeated here by hand.
 */
#include "reports/FormulaExplanations.h"

namespace zr {

FormulaExplanation OpenFormulaPopUp(int formulaDecider, bool onIslandReport) {
    FormulaExplanation f;
    switch (formulaDecider) {
        case 0:
            f.formulaTitleDescription = "How is Score Calculated?";
            f.formulaPattern1 = true;
            // With accuracy and time efficiency both at 1, the upper text comes to 100 + 10 = 110,
            // the divisor in the lower text.
            f.formulaUpperText = "Accuracy x 100+ Time Efficiency x 10";
            f.formulaLowerText = "110";
            f.infoOf = "total_score";
            break;
        case 1:
            f.formulaTitleDescription = "How is Accuracy Calculated?";
            // Exactly one of the two accuracy layouts is switched on, depending on the report.
            f.formulaaccuracyIsland = onIslandReport;
            f.formulaaccuracyTreasure = !onIslandReport;
            f.infoOf = "accuracy";
            break;
        case 2:
            f.formulaTitleDescription = "How is Time Efficiency Calculated?";
            f.formulaPattern1 = true;
            f.factorContainer = true;
            f.notesContainer = true;
            // With the note's figures, an average of 30 s per question gives (50 - (30 - 10)) /
            // 50, or 60%.
            f.formulaUpperText =
                "Time allotted to answer a question - (Average time spent per question - Time "
                "allotted to read a question)";
            f.formulaLowerText = "Time allotted to answer a question";
            f.formulaAddtionParameter = "x 100%";
            f.formulaNotesText =
                "Note:\nTime allotted to read a question = 10 s \nTime allotted to answer a "
                "question = 60 - 10 = 50 s";
            f.infoOf = "time_efficiency";
            break;
        case 3:
            f.formulaTitleDescription = "How is Total Learning Currency Calculated?";
            f.notesContainer = true;
            f.formulaNotesText =
                "This is the sum of your learning currency earned in all the islands of this "
                "chapter that you have played so far.";
            break;
        case 4:
            f.formulaTitleDescription = "How is Knowledge Currency Calculated?";
            f.notesContainer = true;
            f.formulaNotesText =
                "This is the currency earned playing the treasure of this chapter.";
            break;
        case 5:
            f.formulaTitleDescription = "How is Knowledge Wealth Calculated?";
            // This case sets no texts beyond the title, which it shares with case 6.
            f.formulaPattern2 = true;
            break;
        case 6:
            f.formulaTitleDescription = "How is Knowledge Wealth Calculated?";
            f.notesContainer = true;
            // The treasure wording for a score of 50 and 5 islands gives 50 * 4 * 50 / 100 = 100.
            f.formulaNotesText = onIslandReport
                                     ? "Round of  Total Score / 10"
                                     : "Round off ( (score*4*(10*(No. of Islands)))/100 )";
            f.infoOf = "knowledge_wealth";
            break;
        default:
            // An unknown number returns at once, with nothing filled in and no events.
            return f;
    }
    // Events are named only for popups that set infoOf; cases 3, 4 and 5 do not, so a new case
    // needs it to be tracked.
    if (!f.infoOf.empty()) {
        f.openEvent = onIslandReport ? "kriv_island_progress_report_info_click"
                                     : "kriv_treasure_island_report_page_info_click";
        f.doneEvent = onIslandReport ? "kriv_island_report_page_info_done_click"
                                     : "kriv_treasure_island_report_page_info_done_click";
    }
    return f;
}

}  // namespace zr
