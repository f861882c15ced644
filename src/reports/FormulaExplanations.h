#pragma once

// The fixed explanations of the formula pop-up (FormulaPopUpHandler) and the
// events it reports, per information button value 0 to 6.

#include <string>

#include "data/json/Record.h"

namespace zr {

struct FormulaExplanation {
    std::string formulaTitleDescription;
    bool formulaPattern1 = false;
    bool formulaPattern2 = false;
    bool formulaaccuracyIsland = false;
    bool formulaaccuracyTreasure = false;
    bool factorContainer = false;
    bool notesContainer = false;
    std::string formulaUpperText;
    std::string formulaLowerText;
    std::string formulaAddtionParameter;
    std::string formulaNotesText;
    // The info_of property; empty when the value reports no event.
    std::string infoOf;
    // Reported at opening and at done; empty when there is no event.
    std::string openEvent;
    std::string doneEvent;
    bool operator==(const FormulaExplanation&) const = default;
    ZR_FIELDS(FormulaExplanation, ZR_F(formulaTitleDescription), ZR_F(formulaPattern1),
              ZR_F(formulaPattern2), ZR_F(formulaaccuracyIsland), ZR_F(formulaaccuracyTreasure),
              ZR_F(factorContainer), ZR_F(notesContainer), ZR_F(formulaUpperText),
              ZR_F(formulaLowerText), ZR_F(formulaAddtionParameter), ZR_F(formulaNotesText),
              ZR_F(infoOf), ZR_F(openEvent), ZR_F(doneEvent))
};

// The pop-up for `formulaDecider` on the island report (PerformanceScreen)
// or on another screen. A value outside 0 to 6 gives the reset state: every
// panel hidden, every text empty, no event.
FormulaExplanation OpenFormulaPopUp(int formulaDecider, bool onIslandReport);

}  // namespace zr
