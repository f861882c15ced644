// The reference backend's check of a /user body: any text gets a verdict
// without a crash; a change it accepts leaves a record the school offers, and
// that record sent back whole (as the application sends every member) is
// accepted and changes nothing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "Json.h"
#include "School.h"
#include "Users.h"

namespace {

using zr::devserver::UserRow;

// The tuple holds references into `u`, so the row must outlive it; Check compares two such tuples
// within one expression. A field left out here could change unnoticed.
auto Fields(const UserRow& u) {
    return std::tie(u.user_mobile, u.country_code, u.first_name, u.last_name, u.username, u.avatar,
                    u.user_email, u.lang_pref, u.board_name, u.grade_name, u.grade_id, u.school_id);
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// Leaves out username and grade_id, which Fields does compare: applying this body must therefore
// keep both or arrive at the same values again.
std::string Body(const UserRow& u) {
    using zr::devserver::Quote;
    return "{\"user_mobile\":" + Quote(u.user_mobile) +
           ",\"country_code\":" + Quote(u.country_code) + ",\"first_name\":" + Quote(u.first_name) +
           ",\"last_name\":" + Quote(u.last_name) + ",\"avatar\":" + Quote(u.avatar) +
           ",\"user_email\":" + Quote(u.user_email) + ",\"lang_pref\":" + Quote(u.lang_pref) +
           ",\"board_name\":" + Quote(u.board_name) + ",\"grade_name\":" + Quote(u.grade_name) +
           ",\"school_id\":" + std::to_string(u.school_id) + "}";
}

// `u` is a copy, so the caller can go on using its own row as it was before the change.
void Check(const zr::devserver::UserChange& change, const zr::MainUserData::School& school,
           UserRow u, const std::string& body) {
    std::string error;
    // Changes `u` in place. A refusal is a valid outcome as long as it gives a reason, and the row
    // is not looked at afterwards.
    if (!zr::devserver::ApplyUserChange(change, school, u, error)) {
        if (error.empty()) Fail("a refusal without a reason", body);
        return;
    }
    // An empty language, board or grade means none is chosen yet and passes; only a value that is
    // set has to be one the school offers.
    if (!u.lang_pref.empty() && !zr::devserver::OffersLanguage(school, u.lang_pref)) {
        Fail("a language the school does not offer was kept", body);
    }
    const auto* board = zr::devserver::FindBoard(school, u.board_name);
    if (!u.board_name.empty() && board == nullptr) {
        Fail("a board the school does not offer was kept", body);
    }
    // Grades belong to a board, so without one there is no list to hold the grade against and it
    // is not checked.
    if (board != nullptr && !u.grade_name.empty() &&
        !zr::devserver::OffersGrade(*board, u.grade_name)) {
        Fail("a grade the board does not offer was kept", body);
    }
    const std::string again = Body(u);
    const auto resent = zr::devserver::CheckUserChange(again, error);
    if (!resent) Fail(("the record sent back is refused (" + error + ")").c_str(), again);
    // Applied to a second copy, so that `u` stays as the record to compare with.
    UserRow same = u;
    if (!zr::devserver::ApplyUserChange(*resent, school, same, error)) {
        Fail(("the record sent back does not apply (" + error + ")").c_str(), again);
    }
    if (Fields(same) != Fields(u)) Fail("the record sent back changed the record", again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and shared by all inputs; being const, it cannot carry anything from one input
    // into the next.
    static const auto school = zr::devserver::GreenValleySchool("https://assets.test/");
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Judges the body without the school; whether the school offers what it asks for is left to
    // ApplyUserChange.
    const auto change = zr::devserver::CheckUserChange(body, error);
    if (!change) {
        if (error.empty()) Fail("a refusal without a reason", body);
        return 0;
    }
    // A student seen for the first time, and one registered already.
    UserRow fresh;
    // The row takes its number and dialling code from the change itself, so both belong to the
    // same student. A missing dialling code becomes empty text.
    fresh.user_mobile = change->mobile;
    fresh.country_code = change->dialling.value_or("");
    fresh.school_id = zr::devserver::kSchoolId;
    Check(*change, school, fresh, body);
    UserRow registered = fresh;
    registered.first_name = "Asha";
    registered.username = "Asha";
    // Language, board and grade come from the school's own lists, so the row starts out valid and
    // a failure in Check points to the change. front() and back() need those lists to be
    // non-empty.
    registered.lang_pref = school.activatedLanguages.front();
    registered.board_name = school.activatedBoards.front().name;
    registered.grade_name = school.activatedBoards.front().activatedGrades.back();
    // Derived from the name just set, so that id and name agree before the change is applied.
    registered.grade_id = zr::devserver::GradeIdOf(registered.grade_name);
    Check(*change, school, registered, body);
    return 0;
}
