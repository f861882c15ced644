/*
 * Turns a stored treasure statement into ready-to-show values: one board of score texts, and one
 * page of the answer review per call. The figures come from the statement's correct and given
 * answers, its times and its stored score, while the review pairs the chapter's questions with the
 * given answers by position. Nothing is kept between calls, so a caller can build pages in any
 * order.
 */
#include "reports/TreasureReport.h"

#include <cctype>
#include <cmath>

#include "core/HelperScript.h"

namespace zr {

TreasureScoreBoard TreasureScoreBoard::OpenTreasureScoreBoard(
    const MainSavedData::Root& treasureData, int islands) {
    const auto& correct = treasureData.learn_object.correct_response;
    const auto& given = treasureData.result.user_response;
    const int knowledgeCurrency = treasureData.result.score.knowledge_currency;

    TreasureScoreBoard b;
    // The size of the correct answers, not of the given ones, sets the total. What is not counted
    // as right is wrong, so right + wrong equals questions.
    b.questions = static_cast<int>(correct.size());
    b.right = HelperScript::CalculateRightAttempted(correct, given);
    b.wrong = b.questions - b.right;
    for (int32_t ms : treasureData.result.time_per_question) {
        // Whole-number division comes before the cast, so part seconds are dropped: 1999 ms counts
        // as 1 second.
        b.secondsOfQuestions.push_back(static_cast<float>(ms / 1000));
    }

    TreasureScore& s = b.lastTreasureScreen;
    s.totalScore = std::to_string(knowledgeCurrency) + "%";
    const int outOf = islands * 40;
    // The stored percentage is applied to 40 points per island. With 5 islands and 75, 0.75 * 5 *
    // 40 gives "150/200".
    s.knowledgeCurrencyText =
        std::to_string(HelperScript::RoundToEven(static_cast<float>(knowledgeCurrency) / 100.0f *
                                                 static_cast<float>(islands) * 40.0f)) +
        "/" + std::to_string(outOf);
    const float efficiency =
        HelperScript::CalculateTimeEfficiency(b.right, b.secondsOfQuestions, false);
    s.timeAccuracyText =
        std::to_string(HelperScript::Truncate(std::floor(10.0f * efficiency))) + "%";
    const float accuracy =
        HelperScript::CalculateCorrectionaccuracy(b.wrong, 10, given, correct, false);
    s.correctAccuracyText = std::to_string(HelperScript::Truncate(std::floor(accuracy))) + "%";
    return b;
}

bool CheckForEnableTreasureReview(const MainSavedData::Root& treasureData,
                                  const std::vector<ContentHandler::Treasure>& treasure) {
    const auto& ids = treasureData.learn_object.mappedChildObjectIds;
    // The empty test must come first, because front() on an empty vector is undefined.
    return !ids.empty() && ReturnQuestionIndexFromQuestionid(treasure, ids.front()) >= 0;
}

int ReturnQuestionIndexFromQuestionid(const std::vector<ContentHandler::Treasure>& treasure,
                                      std::string_view questionId) {
    // The first match wins, so a repeated id gives its lowest position.
    for (size_t i = 0; i < treasure.size(); ++i) {
        if (treasure[i].questionId == questionId) return static_cast<int>(i);
    }
    return -1;
}

TreasureReviewPage DisplayTreasureReview(const MainSavedData::Root& treasureData,
                                         const std::vector<ContentHandler::Treasure>& treasure,
                                         int k) {
    TreasureReviewPage page;
    // Both flags start as true, so just the two end pages switch one off: k = 9 has no next, k = 0
    // no previous.
    if (k == kTreasureReviewPages - 1) {
        page.nextTreasureReview = false;
    } else if (k == 0) {
        page.prevTreasureReview = false;
    }
    page.currentDot = k;

    const auto& given = treasureData.result.user_response;
    // Questions and answers are bounded separately, since the two lists may differ in length.
    const bool hasQuestion = k >= 0 && static_cast<size_t>(k) < treasure.size();
    const bool hasAnswer = k >= 0 && static_cast<size_t>(k) < given.size();
    const std::string answer = hasAnswer ? given[static_cast<size_t>(k)] : std::string();
    if (hasQuestion) {
        const auto& question = treasure[static_cast<size_t>(k)];
        page.questionId = question.questionId;
        page.commonDataForQuestionSolution = ToJson(question);
    }
    page.yourAnswerText = answer == "T" ? "True" : "False";
    // The content's answer may come in lower case; the round reads it as upper.
    std::string expected;
    if (hasQuestion) {
        for (char c : treasure[static_cast<size_t>(k)].answer) {
            // The casts to unsigned char are needed: isspace and toupper are undefined for
            // negative char values, which non-ASCII bytes can be.
            if (!std::isspace(static_cast<unsigned char>(c)))
                expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // Without hasAnswer, a blank expected answer would equal the empty string that stands in for a
    // missing one and count as right.
    const bool right = hasQuestion && hasAnswer && expected == answer;
    // TreasureCompletionUI looks for the word "Incorrect" in this text to tell the cases apart, so
    // a change of wording must be made there too.
    page.correctAnswerText = right ? "<color=#89C5A1>Your Answer was Correct!</color>"
                                   : "<color=#D84A41>Your Answer was Incorrect!</color>";
    return page;
}

}  // namespace zr
