#pragma once

// TreasureQuestionController: the chapter's treasure round. This part holds
// where the round stands and resumes it from the statement stored after
// every answer; the round itself is added to the class elsewhere.

#include <optional>

#include "data/records/MainSavedData.h"
#include "play/QuestionHandler.h"

namespace zr {

class TreasureQuestionController : public QuestionHandler {
  public:
    using QuestionHandler::QuestionHandler;

    int numberOfQuestionPerTreasure = kAnswersPerTreasure;
    // The question being asked, 0 to 10 (10 and above: finished).
    int currentTreasureQuestionCounter = 0;
    // Right answers so far minus 1; drives the growth picture.
    int conceptNumber = -1;
    std::optional<MainSavedData::Root> treasureData;

    // The data part of ResetTreasureQuestionController: clears the round and,
    // when a treasure statement is stored, resumes after its answers with
    // their times in whole seconds. Returns whether a statement was resumed;
    // one that cannot be read is logged and the treasure starts afresh.
    bool ResetTreasureProgress();
};

}  // namespace zr
