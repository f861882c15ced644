#pragma once

// The ranges of the numbers in a statement that the server adds up into a
// student's progress and the leaderboard. A statement outside them is refused
// on arrival; one stored before these checks is left out of the replay.

#include <cstdint>
#include <limits>
#include <string>

#include "data/records/MainSavedData.h"
#include "data/records/QuizData.h"

namespace zr::devserver {

struct ValueRange {
    int64_t low;
    int64_t high;
};

inline constexpr ValueRange kRoundCurrency{0, 100};       // an island's or a treasure's currency
inline constexpr ValueRange kChapterWealth{0, 100};       // a chapter's knowledge wealth
inline constexpr ValueRange kChapterCurrency{0, 100000};  // a treasure's sum over the islands
inline constexpr ValueRange kRewardCount{0, 1000000};     // diamonds, experience points
inline constexpr ValueRange kMilliseconds{0, 86400000};   // one question or one round: a day
inline constexpr ValueRange kQuizCount{0, 100000};        // a quiz's score and answer counts
inline constexpr size_t kMostQuestions = 1000;

// Empty when every number is in its range, else what is wrong ("statement."
// and the member's path, as the other checks say it).
std::string ValueProblem(const MainSavedData::Root& statement);
std::string ValueProblem(const QuizSaveData::Root& statement);

// An int64 total as the 32-bit member it is written to, held at its bounds.
inline int32_t Saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace zr::devserver
