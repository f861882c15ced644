/*
 * Turns quiz data into display text for the quiz list's buttons and for a quiz's overview with its
 * learning outcomes. Buttons combine a quiz preview with the user's stored accuracy, while the
 * overview sums time and marks over the questions and groups their skills by outcome. Each such
 * group can then be laid out as a card of coloured chips. The functions keep no state and return
 * new values.
 */
#include "quiz/QuizOverview.h"

#include <algorithm>
#include <cstdio>

namespace zr {

// Rounds to the nearest minute, with an exact half going down: 90 seconds give 1 and 91 give 2.
int QuizMinutes(int totalSeconds) {
    return totalSeconds / 60 + (totalSeconds % 60 > 30 ? 1 : 0);
}

// Changes ASCII letters only, so text starting with a digit or an accented letter comes back as it
// was.
std::string FirstLetterUpper(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// The first entry for the quiz wins when there are several. Without one the result is 0, which the
// button shows as no accuracy at all.
float FirstAssessmentAccuracy(const MainUserData::Root& user, std::string_view quizId) {
    for (const auto& result : user.assessmentDetails) {
        if (result.assessementId == quizId) return static_cast<float>(result.accuracy);
    }
    return 0;
}

QuizButton QuizButton::SetQuizButton(std::string_view title, int numberOfQuestions, float accuracy,
                                     int minutes) {
    QuizButton b;
    b.subjectTitle = std::string(title);
    b.questionNumber = "No. of questions - " + std::to_string(numberOfQuestions);
    b.durationField = "Time: " + std::to_string(minutes) + " minutes";
    // An accuracy of 72.5 gives the text "72.5%" and a bar of 0.725; at 0 the text, the bar and
    // the holder keep their defaults.
    if (accuracy > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(accuracy));
        b.accuracyField = text;
        b.progressBar = accuracy / 100.0f;
        b.accuracyHolder = true;
    }
    return b;
}

QuizButton QuizButton::ForQuiz(const QuizPreviewData::Data& quiz, const MainUserData::Root& user) {
    const int count = static_cast<int>(quiz.questions.size());
    // The duration is per question: 10 questions of 45 seconds make 450 seconds, shown as 7
    // minutes.
    return SetQuizButton(quiz.name, count, FirstAssessmentAccuracy(user, quiz._id),
                         QuizMinutes(quiz.q_question_duration * count));
}

// Matches lower case names only, so callers must convert first; any other name gets red.
std::string GetBloomColors(std::string_view skill) {
    if (skill == "recall") return "#879EE7";
    if (skill == "understand") return "#49C5CC";
    if (skill == "apply") return "#5CCD9B";
    if (skill == "analyze") return "#FFD54F";
    if (skill == "evaluate") return "#FF9933";
    if (skill == "create") return "#FF6B73";
    return "#FF0000";
}

OutcomeCard OutcomeCard::SetOutcome(const QuizOutcome& outcome) {
    OutcomeCard card;
    card.outcomeDescription = outcome.lout;
    card.large = outcome.skills.size() > 4;
    for (size_t i = 0; i < outcome.skills.size(); ++i) {
        // The lower case copy serves the colour lookup alone; the chip's label keeps the original
        // spelling apart from its first letter.
        std::string lower = outcome.skills[i];
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        BloomChip chip{FirstLetterUpper(outcome.skills[i]), GetBloomColors(lower)};
        (i < 4 ? card.row1 : card.row2).push_back(std::move(chip));
    }
    return card;
}

QuizOverview QuizOverview::SetOverview(const QuizData::Root& quizData) {
    QuizOverview o;
    o.subjectNameField = FirstLetterUpper(quizData.subject);
    o.quizNameField = FirstLetterUpper(quizData.name);
    o.questionNumberField = std::to_string(quizData.questions.size());
    for (const auto& q : quizData.questions) {
        o.duration += q.q_question_duration;
        o.marks += q.q_question_marks.positive;
        // A question without an outcome still counts towards time and marks, but forms no group.
        if (q.lout.empty()) continue;
        // Outcomes keep the order in which they first appear, and a skill is listed once per
        // outcome. The comparison is case-sensitive, so "Apply" and "apply" would be two skills.
        auto it = std::find_if(o.outcomeData.begin(), o.outcomeData.end(),
                               [&](const QuizOutcome& x) { return x.lout == q.lout; });
        if (it == o.outcomeData.end()) {
            o.outcomeData.push_back({q.lout, {}});
            it = std::prev(o.outcomeData.end());
        }
        if (std::find(it->skills.begin(), it->skills.end(), q.bloomLevel) == it->skills.end()) {
            it->skills.push_back(q.bloomLevel);
        }
    }
    o.durationField = std::to_string(QuizMinutes(o.duration)) + "m";
    o.marksField = std::to_string(o.marks);
    return o;
}

}  // namespace zr
