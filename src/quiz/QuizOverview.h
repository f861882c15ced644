#pragma once

// The figures of the quiz list cards (QuizButtonSetter), the quiz overview
// (QuizOverview) and its outcome cards (OutcomeSetter).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"

namespace zr {

// Whole minutes of a duration in seconds: a remainder above 30 s counts as a minute.
int QuizMinutes(int totalSeconds);

// The first letter in upper case (ASCII letters only; other text unchanged).
std::string FirstLetterUpper(std::string_view text);

// The accuracy of the first result recorded for the quiz, or 0.
float FirstAssessmentAccuracy(const MainUserData::Root& user, std::string_view quizId);

// One quiz card.
struct QuizButton {
    std::string subjectTitle;
    std::string questionNumber;
    std::string durationField;
    bool accuracyHolder = false;  // shown once taken; otherwise the attempt-now image
    std::string accuracyField;
    float progressBar = 0;

    // accuracy in percent (0 when never taken), duration in whole minutes.
    static QuizButton SetQuizButton(std::string_view title, int numberOfQuestions, float accuracy,
                                    int minutes);
    // The card of one quiz of the list for the signed-in student.
    static QuizButton ForQuiz(const QuizPreviewData::Data& quiz, const MainUserData::Root& user);
};

// One learning outcome with its thinking skills, both in order of first appearance.
struct QuizOutcome {
    std::string lout;
    std::vector<std::string> skills;
    bool operator==(const QuizOutcome&) const = default;
};

// One skill chip of an outcome card.
struct BloomChip {
    std::string text;   // the skill, first letter in upper case
    std::string color;  // "#RRGGBB"
    bool operator==(const BloomChip&) const = default;
};

struct OutcomeCard {
    std::string outcomeDescription;
    bool large = false;  // more than four skills: 500 x 275 with a second chip row
    std::vector<BloomChip> row1;
    std::vector<BloomChip> row2;

    static OutcomeCard SetOutcome(const QuizOutcome& outcome);
};

// The colour of a skill chip; an unknown skill is pure red.
std::string GetBloomColors(std::string_view skill);

struct QuizOverview {
    std::string subjectNameField;
    std::string quizNameField;
    std::string questionNumberField;
    std::string durationField;
    std::string marksField;
    int32_t marks = 0;     // total positive marks
    int32_t duration = 0;  // total seconds
    // Questions without a learning outcome belong to no card.
    std::vector<QuizOutcome> outcomeData;

    static QuizOverview SetOverview(const QuizData::Root& quizData);
};

}  // namespace zr
