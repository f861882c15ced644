/*
 * Checks the numbers of a statement against the ranges in the header and describes the first one
 * that is outside. Each ValueProblem runs its checks through one Checker, which keeps the first
 * problem and ignores later ones, so the order of the calls decides which is reported.
 */
#include "StatementValues.h"

namespace zr::devserver {

namespace {

class Checker {
  public:
    // Both bounds are allowed. A duration of 86400001 gives "statement.result.duration is
    // 86400001, outside 0 to 86400000".
    void Check(const char* path, int64_t value, ValueRange range) {
        if (!problem_.empty() || (value >= range.low && value <= range.high)) return;
        problem_ = std::string("statement.") + path + " is " + std::to_string(value) +
                   ", outside " + std::to_string(range.low) + " to " + std::to_string(range.high);
    }
    void Times(const std::vector<int32_t>& list) {
        if (!problem_.empty()) return;
        // The length comes first, so an overlong list is refused without checking its items;
        // exactly 1000 still passes.
        if (list.size() > kMostQuestions) {
            problem_ = "statement.result.time_per_question has more than " +
                       std::to_string(kMostQuestions) + " items";
            return;
        }
        for (const int32_t ms : list) Check("result.time_per_question[]", ms, kMilliseconds);
    }
    std::string Problem() const { return problem_; }

  private:
    std::string problem_;
};

}  // namespace

std::string ValueProblem(const MainSavedData::Root& s) {
    Checker c;
    const auto& score = s.result.score;
    // An "Exam" may carry learning currency up to 100000, so 250 passes there but is refused for
    // other types, whose limit is 100.
    const bool treasure = s.learn_object_type == "Exam";
    c.Check("result.score.knowledge_wealth", score.knowledge_wealth, kChapterWealth);
    c.Check("result.score.knowledge_currency", score.knowledge_currency, kRoundCurrency);
    c.Check("result.score.learning_currency", score.learning_currency,
            treasure ? kChapterCurrency : kRoundCurrency);
    c.Check("result.score.diamonds", score.diamonds, kRewardCount);
    c.Check("result.score.xp_points", score.xp_points, kRewardCount);
    c.Check("result.duration", s.result.duration, kMilliseconds);
    c.Times(s.result.time_per_question);
    return c.Problem();
}

std::string ValueProblem(const QuizSaveData::Root& s) {
    Checker c;
    c.Check("result.score", s.result.score, kQuizCount);
    c.Check("result.correct_responses", s.result.correct_responses, kQuizCount);
    c.Check("result.incorrect_responses", s.result.incorrect_responses, kQuizCount);
    c.Times(s.result.time_per_question);
    // Asked only when nothing was found before, to keep the first problem as the answer.
    if (c.Problem().empty() && s.learn_object.mappedChildObjectIds.size() > kMostQuestions) {
        return "statement.learn_object.mappedChildObjectIds has more than " +
               std::to_string(kMostQuestions) + " items";
    }
    return c.Problem();
}

}  // namespace zr::devserver
