#pragma once

// The sample students of the school: a few with progress, so that the
// leaderboard and the reports have something to show, and one ready-made
// student who signs in with a login code. Their progress is made of real
// statements over the sample syllabus, written once the syllabus has
// chapters for their board, grade and language.

#include <cstdint>
#include <string_view>

namespace zr::devserver {

class Store;
class Syllabus;
class ProgressCache;

// The ready-made student's 14-character login code.
inline constexpr std::string_view kReadyLoginCode = "GVS2024READY01";
// The login codes the school has issued: the ready-made student's and codes
// handed out to new students, who register on first sign-in.
inline constexpr std::string_view kIssuedLoginCodes[] = {
    kReadyLoginCode,  "GVS2024CLASS01", "GVS2024CLASS02", "GVS2024CLASS03",
    "GVS2024CLASS04", "GVS2024CLASS05", "GVS2024CLASS06"};

// Adds the students to a database without them and the statements of those
// who have none yet. Safe to run at every start.
void SeedSchool(Store& store, const Syllabus& syllabus, int64_t now);

class AuthStore;
// Records the issued login codes (again at every start: it keeps what is there).
void IssueLoginCodes(AuthStore& auth, int64_t now);

}  // namespace zr::devserver
