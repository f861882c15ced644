#pragma once

// The one school this server knows, with its boards, grades and languages,
// and small helpers about grades and time shared by the services.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/records/MainUserData.h"

namespace zr::devserver {

inline constexpr int32_t kSchoolId = 1;
inline constexpr std::string_view kSchoolName = "Green Valley School";

// The school record; `assetsBase` gives the logo's address.
MainUserData::School GreenValleySchool(const std::string& assetsBase);

// The activated board of that name, or null.
const MainUserData::ActivatedBoard* FindBoard(const MainUserData::School& school,
                                              std::string_view board);
bool OffersGrade(const MainUserData::ActivatedBoard& board, std::string_view grade);
bool OffersLanguage(const MainUserData::School& school, std::string_view lang);

// The grade's number: "5" gives 5, "VI" gives 6; 0 for other names.
int32_t GradeIdOf(std::string_view gradeName);

// Unix seconds as UTC text in a strftime pattern.
std::string FormatUtc(int64_t unixSeconds, const char* pattern);

}  // namespace zr::devserver
