/*
 * Turns one stored island statement into the numbers and texts of the report. Calculate parses the
 * JSON, counts right and wrong answers, builds the score texts from learning currency, accuracy
 * and time, then makes a button for each concept with a mistake, up to four. ConceptClarity picks
 * a remark from a table of wrong answers against seconds, and ButtonsFor depends on the mode
 * alone. Nothing is kept between calls.
 */
#include "reports/PerformanceScores.h"

#include <algorithm>

#include "core/HelperScript.h"
#include "core/StringManager.h"
#include "platform/Log.h"

namespace zr {

std::string_view ConceptClarity(int wrong, int secondsPerQuestion) {
    const int t = secondsPerQuestion;
    if (t < 0 || t > 60) return {};
    // Upper limits are inclusive: 20 falls in the first column, 21 and 40 in the second, 41 and 60
    // in the third.
    const int column = t <= 20 ? 0 : (t <= 40 ? 1 : 2);
    static constexpr std::string_view kRemarks[4][3] = {
        {StringManager::zeroWrongScoreBetween0To10, StringManager::zeroWrongScoreBetween10To20,
         StringManager::zeroWrongScoreBetween20To30},
        {StringManager::oneWrongScoreBetween0To10, StringManager::oneWrongScoreBetween10To20,
         StringManager::oneWrongScoreBetween20To30},
        {StringManager::twoWrongScoreBetween0To10, StringManager::twoWrongScoreBetween10To20,
         StringManager::twoWrongScoreBetween20To30},
        {StringManager::defaultWrongScoreBetween0To10,
         StringManager::defaultWrongScoreBetween10To20,
         StringManager::defaultWrongScoreBetween20To30},
    };
    // Rows 0 to 2 match the number wrong; three or more, and a negative count, share the last row.
    const int row = wrong >= 0 && wrong <= 2 ? wrong : 3;
    return kRemarks[row][column];
}

Result<PerformanceScores> PerformanceScores::Calculate(std::string_view statementJson,
                                                       const ContentHandler::Topic& topic,
                                                       std::string_view topicName,
                                                       int recordedScore) {
    auto read = FromJson<MainSavedData::Root>(statementJson);
    if (!read) {
        Log::Error("Exception in perfromance " + read.error());
        return Result<PerformanceScores>::Fail(read.error());
    }
    const MainSavedData::Root& statement = *read;
    const auto& correct = statement.learn_object.correct_response;
    const auto& given = statement.result.user_response;
    const auto& mapped = statement.learn_object.mappedChildObjectIds;
    const int learningCurrency = statement.result.score.learning_currency;

    PerformanceScores s;
    s.questions = static_cast<int>(correct.size());
    s.right = HelperScript::CalculateRightAttempted(correct, given);
    // Whatever is not counted as right is wrong, so the two add up to the number of questions.
    s.wrong = s.questions - s.right;
    for (int32_t ms : statement.result.time_per_question) {
        // The integer division drops the fraction before the cast: 1999 ms counts as 1.0 second.
        s.secondsOfQuestions.push_back(static_cast<float>(ms / 1000));
    }
    s.mistakeConcepts = HelperScript::CalculateAllConceptMistakeLst(correct, given, mapped, topic);
    s.questionOfConcept =
        HelperScript::CalculateConceptLstWithQuestionIDs(correct, given, mapped, topic);

    s.islandName = HelperScript::CreateGenericText(
        HelperScript::TakeFirstGivenNumberOfCharacterFromString(topicName, 24));

    TreasureScore& score = s.performanceScore;
    // A learning currency of 80 gives "8/10" here and "80%" as the total.
    score.knowledgeCurrencyText =
        std::to_string(HelperScript::RoundToEven(static_cast<float>(learningCurrency) / 10.0f)) +
        "/10";
    score.totalScore = std::to_string(learningCurrency) + "%";
    const float accuracy =
        HelperScript::CalculateCorrectionaccuracy(s.wrong, 6, given, correct, true);
    score.correctAccuracyText = std::to_string(HelperScript::RoundToEven(accuracy)) + "%";
    const float efficiency =
        HelperScript::CalculateTimeEfficiency(s.right, s.secondsOfQuestions, true);
    score.timeAccuracyText = std::to_string(HelperScript::RoundToEven(10.0f * efficiency)) + "%";
    // The divisor turns a total in milliseconds into seconds per question: 150000 over 5 questions
    // is 150000 / 5000 = 30, the middle column of the remarks. int64_t keeps the product from
    // overflowing int.
    s.secondsPerQuestion =
        HelperScript::Divide(statement.result.duration, int64_t{s.questions} * 1000);
    s.conceptClarity = std::string(ConceptClarity(s.wrong, s.secondsPerQuestion));
    score.allTimeBest = std::to_string(recordedScore) + "%";

    const auto& corrected = statement.result.corrected_mistake;
    int uncorrected = 0;
    // uncorrected counts concepts, not questions, and includes those past the button limit: six
    // concepts with one corrected give four buttons and a count of 5.
    for (const auto& conceptId : s.mistakeConcepts) {
        MistakeButton button;
        button.conceptId = conceptId;
        button.corrected =
            std::find(corrected.begin(), corrected.end(), conceptId) != corrected.end();
        if (!button.corrected) ++uncorrected;
        if (auto it = s.questionOfConcept.find(conceptId); it != s.questionOfConcept.end()) {
            button.questionId = it->second;
        }
        for (const auto& concept_ : topic.concept_) {
            if (concept_.concept_id != conceptId) continue;
            for (const auto& question : concept_.question) {
                if (question.questionId == button.questionId) {
                    button.answer = question.answer;
                    break;
                }
            }
            break;
        }
        // The screen has one button per concept of an island.
        if (s.mistakeButtons.size() < kMistakeButtonCount) {
            s.mistakeButtons.push_back(std::move(button));
        }
    }
    // With every concept corrected the text says "No" and the warning is off, though the buttons
    // remain listed.
    s.numOfMistakes = "      " + (uncorrected > 0 ? std::to_string(uncorrected) : "No") +
                      " mistake(s) on this island!";
    s.numOfMistakesWarning = uncorrected > 0;
    return s;
}

// After a just-played round there is no close button, so the way on is through the two bottom
// buttons; the already-played report can also be closed.
PerformanceButtons PerformanceScores::ButtonsFor(Mode mode) {
    if (mode == Mode::JustPlayed) {
        return {"RELEARN", "kriv_island_progress_report_relearn_button_cta",
                "NEXT",    "kriv_island_progress_report_next_button_cta",
                false,     false};
    }
    return {"RELEARN", "already_played_kriv_island_progress_report_relearn_button_cta",
            "REPLAY",  "already_played_kriv_island_progress_report_replayed_button_cta",
            true,      true};
}

}  // namespace zr
