/*
 * Turns answers, times and currencies into the scores and diamonds shown to the player. A topic
 * score joins two parts, up to 10 points for speed and up to 100 for accuracy, and scales their
 * sum to 100. Wealth and diamonds are computed from currencies alone. Conversions to whole numbers
 * pass through one saturating helper, and the overloads that take no settings or user fetch them
 * from the session and forward to the full versions.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"

namespace zr {

namespace {

int32_t Saturate(double v) {
    // NaN fails every comparison, so it has to be caught before the range tests. Those in turn
    // must precede the cast, because converting an out-of-range double to an integer is undefined.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t HelperScript::RoundToEven(double v) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return Saturate(std::nearbyint(v));
}

int32_t HelperScript::Truncate(double v) {
    return Saturate(std::trunc(v));
}

int32_t HelperScript::Divide(int64_t a, int64_t b) {
    if (b == 0) return 0;
    // The quotient has already lost its fraction toward zero (7 / 2 gives 3, -7 / 2 gives -3);
    // going through double only serves the saturation.
    return Saturate(static_cast<double>(a / b));
}

QuestionTimeSettings HelperScript::SessionTimeSettings() {
    const auto& session = GameManagerForGame::Instance();
    return {session.timePerQuestion, session.timeToReadTheQuestion};
}

float HelperScript::CalculateCorrectionaccuracy(int wrongAttemptedQuestionsPerTopic, int limit,
                                                const std::vector<std::string>& userResponses,
                                                const std::vector<std::string>& correctResponses,
                                                bool isConcept) {
    // An island ended on a wrong answer (a skip) scores the floor at once.
    if (isConcept && !userResponses.empty() && !correctResponses.empty() &&
        userResponses.back() != correctResponses.back()) {
        return 40.0f;
    }
    // The limit caps the deduction: with a limit of 4, two wrong answers give 80, while nine count
    // as four and give 60.
    const int counted = std::min(limit, wrongAttemptedQuestionsPerTopic);
    return 100.0f - 10.0f * static_cast<float>(counted);
}

float HelperScript::CalculateTimeEfficiency(int rightAttemptedQuestionsPerTopic,
                                            const std::vector<float>& questionDataPerTopic,
                                            bool isConcept, QuestionTimeSettings settings) {
    // In concept mode speed still earns points when no answer is right.
    if (rightAttemptedQuestionsPerTopic == 0 && !isConcept) return 0.0f;
    // No answers have no average; they earn nothing rather than NaN.
    if (questionDataPerTopic.empty()) return 0.0f;
    float sum = 0.0f;
    for (float seconds : questionDataPerTopic) sum += seconds;
    // The total is rounded, not the average, so the average can keep a fraction: times adding up
    // to 30.7 over three answers become 31 / 3.
    sum = std::nearbyint(sum);
    const float avg = sum / static_cast<float>(questionDataPerTopic.size());
    const float read = settings.timeToReadTheQuestion;
    const float answer = settings.timePerQuestion - read;
    // With 60 seconds per question and 10 for reading, 50 remain for answering. Times of 20 and 30
    // average 25, which is 15 beyond the reading time, giving 10 * (50 - 15) / 50 = 7. Averages
    // under the reading time would exceed 10, hence the cap below.
    const float efficiency = 10.0f * (answer - (avg - read)) / answer;
    return std::min(10.0f, efficiency);
}

float HelperScript::CalculateTimeEfficiency(int rightAttemptedQuestionsPerTopic,
                                            const std::vector<float>& questionDataPerTopic,
                                            bool isConcept) {
    return CalculateTimeEfficiency(rightAttemptedQuestionsPerTopic, questionDataPerTopic, isConcept,
                                   SessionTimeSettings());
}

float HelperScript::CalculateScoreForTopicScreen(int rightAttemptedQuestionsPerTopic,
                                                 int wrongAttemptedQuestionsPerTopic,
                                                 const std::vector<float>& questionDataPerTopic,
                                                 int limit, bool isConcept,
                                                 const std::vector<std::string>& userResponses,
                                                 const std::vector<std::string>& correctResponses,
                                                 QuestionTimeSettings settings) {
    const float efficiency = CalculateTimeEfficiency(rightAttemptedQuestionsPerTopic,
                                                     questionDataPerTopic, isConcept, settings);
    const float accuracy = CalculateCorrectionaccuracy(wrongAttemptedQuestionsPerTopic, limit,
                                                       userResponses, correctResponses, isConcept);
    // 110 is the best possible sum, 10 for speed plus 100 for accuracy, so a perfect round gives
    // 100. A speed of 7 with an accuracy of 80 gives about 79.1.
    return (efficiency + accuracy) / 110.0f * 100.0f;
}

float HelperScript::CalculateScoreForTopicScreen(int rightAttemptedQuestionsPerTopic,
                                                 int wrongAttemptedQuestionsPerTopic,
                                                 const std::vector<float>& questionDataPerTopic,
                                                 int limit, bool isConcept,
                                                 const std::vector<std::string>& userResponses,
                                                 const std::vector<std::string>& correctResponses) {
    return CalculateScoreForTopicScreen(
        rightAttemptedQuestionsPerTopic, wrongAttemptedQuestionsPerTopic, questionDataPerTopic,
        limit, isConcept, userResponses, correctResponses, SessionTimeSettings());
}

int HelperScript::CalculateKnowledgeWealth(int knowledge_currency, int learning_currency,
                                           int noOfIsland, int chapterCompletion) {
    if (knowledge_currency == 0 && chapterCompletion != 100) return 0;
    // The share per island is cut to a whole number before weighting. With 80 knowledge, 250
    // learning and 3 islands it is 83, so the result is 64 + 16.6 = 80.6, returned as 80. No
    // islands give a share of 0.
    const int perIsland = Divide(learning_currency, noOfIsland);
    return Truncate(static_cast<double>(knowledge_currency) * 0.8 +
                    static_cast<double>(perIsland) * 0.2);
}

int HelperScript::calculateDiamonds(const MainUserData::Root& user) {
    int64_t diamonds = 0;
    for (const auto& subject : user.subjectDetails) {
        for (const auto& chapter : subject.chapter) {
            // Fractions are dropped topic by topic, not on the total: 95 and 87 give 9 + 8 = 17.
            for (const auto& topic : chapter.topic) diamonds += topic.learning_currency / 10;
            if (chapter.knowledge_currency >= 1) {
                // Widened to 64 bits before multiplying so that the product does not overflow int,
                // and divided last to lose as little as possible: 90 knowledge over 2 topics gives
                // 720 / 10 = 72.
                diamonds += int64_t{chapter.knowledge_currency} *
                            static_cast<int64_t>(chapter.topic.size()) * 4 / 10;
            }
        }
    }
    return Saturate(static_cast<double>(diamonds));
}

int HelperScript::calculateDiamonds() {
    return calculateDiamonds(GameManagerForGame::Instance().currentUserData);
}

}  // namespace zr
