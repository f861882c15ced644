/*
 * Describes the server's school as fixed data, answers what it offers by exact comparison of
 * names, and holds two conversions, of grade names to numbers and of times to text.
 */
#include "School.h"

#include <algorithm>
#include <ctime>

#include "core/RomanNumber.h"

namespace zr::devserver {

MainUserData::School GreenValleySchool(const std::string& assetsBase) {
    MainUserData::School s;
    s.id = std::to_string(kSchoolId);
    s.name = std::string(kSchoolName);
    s.schoolChainId = 1;
    s.whitelabelling_enabled = "false";
    // Joined without a separator, so assetsBase has to end with a slash.
    s.logo = assetsBase + "school/logo.svg";
    s.activatedBoards = {{"Sunrise Board", {"5", "VI"}}, {"Lotus Board", {"VI"}}};
    s.openRegistration = "true";
    s.activatedLanguages = {"en", "hi"};
    s.activatedProducts = {"learning", "quiz", "homework", "leaderboard"};
    s.unlockedProducts = {"learning", "quiz", "homework", "leaderboard"};
    s.implementationModel = "self-paced";
    return s;
}

// The result points into the given school and is valid only as long as its list of boards; null
// means the board is not offered.
const MainUserData::ActivatedBoard* FindBoard(const MainUserData::School& school,
                                              std::string_view board) {
    for (const auto& b : school.activatedBoards) {
        if (b.name == board) return &b;
    }
    return nullptr;
}

bool OffersGrade(const MainUserData::ActivatedBoard& board, std::string_view grade) {
    return std::find(board.activatedGrades.begin(), board.activatedGrades.end(), grade) !=
           board.activatedGrades.end();
}

bool OffersLanguage(const MainUserData::School& school, std::string_view lang) {
    return std::find(school.activatedLanguages.begin(), school.activatedLanguages.end(), lang) !=
           school.activatedLanguages.end();
}

// 0 means no valid grade. "5" gives 5 and "VI" gives 6; Roman numerals count up to 20. More than
// two digits give 0, which also keeps std::stoi within range.
int32_t GradeIdOf(std::string_view gradeName) {
    if (gradeName.empty()) return 0;
    if (std::all_of(gradeName.begin(), gradeName.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        return gradeName.size() <= 2 ? std::stoi(std::string(gradeName)) : 0;
    }
    const auto roman = RomanNumber::RomanNumberToInt(gradeName);
    return roman && *roman > 0 && *roman <= 20 ? *roman : 0;
}

// A result that does not fit in the buffer with its terminator comes back empty, since strftime
// then returns 0.
std::string FormatUtc(int64_t unixSeconds, const char* pattern) {
    const time_t t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, n);
}

}  // namespace zr::devserver
