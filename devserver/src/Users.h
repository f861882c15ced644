#pragma once

// The user service (/user): the record of a mobile number or login code,
// created on first sight; registration and profile changes; the full record
// with the school and the progress derived from the stored statements.

#include <cstdint>
#include <optional>
#include <string>

#include "Context.h"
#include "Progress.h"
#include "Store.h"
#include "data/records/MainUserData.h"

namespace zr::devserver {

// A /user body whose members passed the checks that need no stored record.
struct UserChange {
    std::string mobile;
    std::optional<std::string> dialling, avatar, board, lang, firstName, lastName, email;
    std::optional<std::string> gradeName;  // the grade by name ...
    std::optional<int64_t> gradeIndex;     // ... or by its place in the board's list, from 1
    std::optional<std::string> otp;        // the one-time code of a sign-in
};

// Absent with `error` set when the body is not an acceptable change.
std::optional<UserChange> CheckUserChange(std::string_view body, std::string& error);

// Applies a checked change to a student's record against what the school
// offers; false with `error` set (and the record partly changed) when the
// school does not offer the choice.
bool ApplyUserChange(const UserChange& change, const MainUserData::School& school, UserRow& user,
                     std::string& error);

class Users {
  public:
    Users(const Context& context, ProgressCache& progress)
        : context_(context), progress_(progress) {}
    void Register(Router& router);

    // The full record.
    MainUserData::Root Record(const UserRow& user);

  private:
    void Post(const Request& req, Response& res);
    void SignOut(const Request& req, Response& res);
    // Outside compat mode: the request's token must be the named student's,
    // or, without a token, the one-time code must be right (`signIn` set).
    // The refusal, or nothing when it may go on.
    struct Refusal {
        int status;
        std::string message;
    };
    std::optional<Refusal> CheckSignIn(const Request& req, const std::string& mobile,
                                       const std::string& dialling,
                                       const std::optional<std::string>& otp, bool& signIn);

    const Context& context_;
    ProgressCache& progress_;
};

}  // namespace zr::devserver
