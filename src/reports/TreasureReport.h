#pragma once

// The figures of the treasure report (TreasureCompletionUI) and the pages of
// its answer review (DisplayTreasureRevisionScreen), from the stored treasure
// statement and the chapter's treasure questions.

#include <string>
#include <string_view>
#include <vector>

#include "data/records/ContentHandler.h"
#include "data/records/MainSavedData.h"
#include "reports/PerformanceScores.h"

namespace zr {

struct TreasureScoreBoard {
    int questions = 0;
    int right = 0;
    int wrong = 0;
    std::vector<float> secondsOfQuestions;
    TreasureScore lastTreasureScreen;  // allTimeBest stays empty

    // islands: the number of topics of the chapter in the content.
    static TreasureScoreBoard OpenTreasureScoreBoard(const MainSavedData::Root& treasureData,
                                                     int islands);
};

// The review is offered only when the statement's first question is one of
// the chapter's treasure questions.
bool CheckForEnableTreasureReview(const MainSavedData::Root& treasureData,
                                  const std::vector<ContentHandler::Treasure>& treasure);

// Position of the question in the treasure list, or -1.
int ReturnQuestionIndexFromQuestionid(const std::vector<ContentHandler::Treasure>& treasure,
                                      std::string_view questionId);

// One page of the review.
struct TreasureReviewPage {
    bool prevTreasureReview = true;
    bool nextTreasureReview = true;
    std::string questionId;
    std::string commonDataForQuestionSolution;  // the question as JSON; empty when missing
    std::string yourAnswerText;
    std::string correctAnswerText;
    int currentDot = 0;
};

inline constexpr int kTreasureReviewPages = 10;

// The page of question k (0 to 9). A question or answer missing from the
// chapter or the statement shows as a wrong "False" answer.
TreasureReviewPage DisplayTreasureReview(const MainSavedData::Root& treasureData,
                                         const std::vector<ContentHandler::Treasure>& treasure,
                                         int k);

}  // namespace zr
