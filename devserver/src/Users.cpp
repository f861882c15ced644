/*
 * Answers the user service's two paths, changing a profile and signing out. A posted change runs
 * through fixed steps: the body is parsed and checked without the store, the sender's right to the
 * named number is decided, and the change is applied to the row inside a transaction. The answer
 * is then built from the saved row and the learner's progress. Sign-in has to come after the body
 * check, because number and code are read from the body, and before the transaction, which may
 * create the student. In compat mode the token and code checks are skipped and sign-out answers
 * 404.
 */
#include "Users.h"

#include <algorithm>
#include <array>

#include "Auth.h"
#include "Json.h"
#include "School.h"
#include "data/RequestSigning.h"

namespace zr::devserver {

namespace {

// The match is exact, case included: "II" is accepted and "ii" is refused.
constexpr std::array<std::string_view, 11> kAvatars = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "Doctor", "Scientist", "Engineer"};

// The limit counts bytes, not characters: a name of 60 two-byte UTF-8 letters is 120 bytes long
// and fails a limit of 100.
bool PlainText(const std::string& s, size_t maxBytes) {
    if (s.size() > maxBytes) return false;
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up are negative. Without the cast they would
        // compare below 0x20 and every non-ASCII name would be refused.
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// Tests the shape only: one "@" with something on each side and no space. "a@b" passes; "@b", "a@"
// and "a@b@c" do not. The npos test stands before the arithmetic on `at`, since npos + 1 wraps
// round to 0.
bool LooksLikeEmail(const std::string& s) {
    const size_t at = s.find('@');
    return s.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < s.size() &&
           s.find('@', at + 1) == std::string::npos && s.find(' ') == std::string::npos &&
           PlainText(s, 254);
}

// Removes spaces at both ends and keeps those inside. An all-space text becomes empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

}  // namespace

void Users::Register(Router& router) {
    // The handlers capture `this`, so this object must outlive the router's use of them.
    router.Add("POST", "/user",
               Signed(context_, [this](const auto& req, auto& res) { Post(req, res); }));
    router.Add("POST", "/user/sign-out",
               Signed(context_, [this](const auto& req, auto& res) { SignOut(req, res); }));
}

void Users::SignOut(const Request& req, Response& res) {
    if (context_.compat) return SendError(res, 404, "no such path: " + req.path);
    if (!AllowFor(context_, req, res, {})) return;
    // The token is hashed the same way as when Post adds it. Both places must keep the same hash,
    // or a revocation would name a token that was never added.
    context_.auth->RevokeToken(Sha256Hex(req.get_header_value(kUserTokenHeader)),
                               context_.rulesNow());
    SendJson(res, 200, "{\"message\":\"signed out\"}");
}

std::optional<Users::Refusal> Users::CheckSignIn(const Request& req, const std::string& mobile,
                                                 const std::string& dialling,
                                                 const std::optional<std::string>& otp,
                                                 bool& signIn) {
    // Cleared first, so each return except the accepted code leaves it false and Post issues no
    // token.
    signIn = false;
    if (context_.compat) return std::nullopt;
    // A code makes the request a sign-in, whatever token it carries.
    const bool withCode = otp && !otp->empty();
    if (const auto student = withCode ? std::nullopt : TokenStudent(context_, req)) {
        // A signed-in student reads and changes their own record only.
        const auto found = context_.store->UserByMobile(mobile);
        // A number without a record is refused as well, so a signed-in student cannot have Post
        // create a record for another number.
        if (!found || found->id != *student) return Refusal{403, "the token is not this student's"};
        return std::nullopt;
    }
    if (!withCode) return Refusal{401, "sign in with the one-time code first"};
    // A login code the school never issued: refused as a wrong code, and
    // nobody is made for it.
    if (IsLoginCode(mobile) && !context_.auth->LoginCodeIssued(mobile)) {
        return Refusal{401, "the code is not correct"};
    }
    // The one normalised form is both the number the code is looked up under and an input of its
    // hash, so the two always agree.
    const std::string number = NormalisedNumber(mobile, dialling);
    switch (context_.auth->UseCode(number, CodeHash(number, *otp), context_.rulesNow(),
                                   context_.codeRules)) {
        case CodeVerdict::Accepted:
            signIn = true;
            return std::nullopt;
        case CodeVerdict::Wrong:
            return Refusal{401, "the code is not correct"};
        case CodeVerdict::NoCode:
            return Refusal{401, "no code is waiting for this number (ask for a new one)"};
        case CodeVerdict::Expired:
            return Refusal{401, "the code has expired (ask for a new one)"};
        case CodeVerdict::Locked:
            return Refusal{429, "too many wrong codes for this number; wait and try again"};
    }
    // Reached only by a verdict without a case above. It refuses, so a verdict added later does
    // not let a request through by omission.
    return Refusal{401, "the code is not correct"};
}

// Joins the stored row, fixed settings, the school and the learner's progress, and saves nothing.
// The row's user_token is copied as it stands; Post clears it outside compat mode, and another
// caller that must not show it has to do the same.
MainUserData::Root Users::Record(const UserRow& u) {
    MainUserData::Root r;
    r.id = std::to_string(u.id);
    r.user_token = u.user_token;
    r.user_batch = "A";
    r.editor_lang = "en";
    r.user_type = "student";
    r.username = u.username;
    r.avatar = u.avatar;
    r.first_name = u.first_name;
    r.last_name = u.last_name;
    r.user_email = u.user_email;
    r.country_code = u.country_code;
    r.user_mobile = u.user_mobile;
    r.lang_pref = u.lang_pref;
    r.school_id = u.school_id;
    r.grade_name = u.grade_name;
    r.grade_id = u.grade_id;
    r.board_name = u.board_name;
    r.school = GreenValleySchool(context_.assetsBase);
    r.config.allowUsage = "true";
    r.config.searchEnable = "true";
    r.config.searchText = "Search chapters and islands";
    r.config.cta = {"none", "", ""};
    r.config.reverseLayout = "false";
    r.config.islandBehaviour = "sequential";
    r.config.tabSequence = {"home", "quiz", "profile"};
    r.version_code = "1";
    const Summary s = progress_.Get(u.AsLearner());
    r.knowledge_wealth = s.knowledge_wealth;
    r.knowledge_currency = s.knowledge_currency;
    r.learning_currency = s.learning_currency;
    r.subjectDetails = s.subjectDetails;
    // Taken from the list sent with it, so number and list cannot disagree: three assessments give
    // 3.
    r.totalAssessments = static_cast<int32_t>(s.assessmentDetails.size());
    r.assessmentDetails = s.assessmentDetails;
    r.can_change_grade = r.can_change_board = r.can_change_language = true;
    return r;
}

// Reads the members first and looks at their errors once, at m.ok(). The checks on values come
// after that, and the first one to fail sets `error`.
std::optional<UserChange> CheckUserChange(std::string_view body, std::string& error) {
    JsonDocument doc;
    dom::object object;
    if (!doc.ParseObject(body, object, error)) return std::nullopt;
    Members m(object, "body");
    UserChange c;
    const auto mobile = m.String("user_mobile", true);
    c.dialling = m.String("country_code");
    c.avatar = m.String("avatar");
    const auto schoolId = m.Integer("school_id");
    c.board = m.String("board_name");
    c.lang = m.String("lang_pref");
    // The grade comes in two forms, so it is fetched without a type: "Grade 8" in quotes fills
    // gradeName, a bare 3 fills gradeIndex.
    const auto gradeElement = m.Any("grade_name");
    c.firstName = m.String("first_name");
    c.lastName = m.String("last_name");
    c.email = m.String("user_email");
    c.otp = m.String("otp");
    if (gradeElement) {
        if (gradeElement->is_string()) {
            // The is_string() test above is what permits value_unsafe(). The text is copied
            // because it lives in `doc`, which ends with this function.
            c.gradeName = std::string(gradeElement->get_string().value_unsafe());
        } else {
            c.gradeIndex = m.Integer("grade_name");
        }
    }
    const auto refuse = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    // Must precede the use of *mobile: without the required member there is nothing to
    // dereference.
    if (!m.ok()) return refuse(m.error());
    c.mobile = *mobile;
    if (!ValidIdentity(c.mobile)) return refuse("user_mobile must be 1 to 32 letters or digits");
    if (c.dialling && !PlainText(*c.dialling, 8)) return refuse("country_code is not valid");
    // Zero counts as not given. The number is only checked here; it is not carried into the
    // change.
    if (schoolId && *schoolId != 0 && *schoolId != kSchoolId) {
        return refuse("school_id " + std::to_string(*schoolId) + " is not known");
    }
    for (const auto* name : {&c.firstName, &c.lastName}) {
        if (*name && !PlainText(**name, 100)) {
            return refuse("a name must be plain text of at most 100 bytes");
        }
    }
    // An empty address passes, as an empty avatar does below, because ApplyUserChange takes empty
    // text as "leave it alone".
    if (c.email && !c.email->empty() && !LooksLikeEmail(*c.email)) {
        return refuse("user_email is not an e-mail address");
    }
    if (c.avatar && !c.avatar->empty() &&
        std::find(kAvatars.begin(), kAvatars.end(), *c.avatar) == kAvatars.end()) {
        return refuse("avatar \"" + *c.avatar + "\" is not one of the avatars");
    }
    return c;
}

// The board is settled before the grade, since grades are judged against the board the student
// will have afterwards. Fields are written as the checks go along, so on false the caller must
// throw the row away.
bool ApplyUserChange(const UserChange& c, const MainUserData::School& school, UserRow& u,
                     std::string& error) {
    const auto refuse = [&error](std::string message) {
        error = std::move(message);
        return false;
    };
    // Empty texts leave a field as it is: the application sends every member.
    const auto given = [](const std::optional<std::string>& v) { return v && !v->empty(); };
    if (given(c.dialling)) u.country_code = *c.dialling;
    if (given(c.avatar)) u.avatar = *c.avatar;
    if (given(c.firstName)) u.first_name = *c.firstName;
    if (given(c.lastName)) u.last_name = *c.lastName;
    if (given(c.email)) u.user_email = *c.email;
    if (given(c.lang)) {
        if (!OffersLanguage(school, *c.lang)) {
            return refuse("language \"" + *c.lang + "\" is not offered by the school");
        }
        u.lang_pref = *c.lang;
    }
    // Compared before board_name is overwritten below; afterwards the two would always be equal.
    const bool boardChanged = given(c.board) && *c.board != u.board_name;
    if (given(c.board)) {
        if (FindBoard(school, *c.board) == nullptr) {
            return refuse("board \"" + *c.board + "\" is not offered by the school");
        }
        u.board_name = *c.board;
    }
    // Finds the new board or, if none was sent, the stored one. Null means that the student has no
    // board the school offers.
    const MainUserData::ActivatedBoard* activated = FindBoard(school, u.board_name);
    if (c.gradeIndex) {
        // Registration sends the grade's place in the board's list, from 1.
        if (activated == nullptr) return refuse("a grade given by number needs a board");
        // Checked at full 64-bit width before the cast to an index. With five grades, 1 to 5 pass
        // and become 0 to 4, while 0 and 6 are refused.
        if (*c.gradeIndex < 1 ||
            *c.gradeIndex > static_cast<int64_t>(activated->activatedGrades.size())) {
            return refuse("grade number " + std::to_string(*c.gradeIndex) +
                          " is not in the list of " + activated->name);
        }
        u.grade_name = activated->activatedGrades[static_cast<size_t>(*c.gradeIndex - 1)];
    } else if (given(c.gradeName)) {
        // Without a known board there is no list to compare with, so the name is taken as sent.
        if (activated != nullptr && !OffersGrade(*activated, *c.gradeName)) {
            return refuse("grade \"" + *c.gradeName + "\" is not offered under " + activated->name);
        }
        u.grade_name = *c.gradeName;
    } else if (boardChanged && !u.grade_name.empty() && !OffersGrade(*activated, u.grade_name)) {
        // A new board sent without a grade must also offer the stored grade; otherwise the student
        // has to send both together. `activated` is not null here, because the new board was found
        // above.
        return refuse("grade \"" + u.grade_name + "\" is not offered under " + activated->name);
    }
    // Derived anew on each change, so the id follows the name even when only the board or language
    // was sent.
    u.grade_id = GradeIdOf(u.grade_name);
    if (given(c.firstName) || given(c.lastName)) {
        // Built from the row, so sending only a first name keeps the stored last name. With no
        // last name, "Asha " is trimmed to "Asha".
        u.username = Trimmed(u.first_name + " " + u.last_name);
    }
    return true;
}

void Users::Post(const Request& req, Response& res) {
    if (req.get_header_value("Authorization") != "1") {
        return SendError(res, 401, "the Authorization header must be 1");
    }
    std::string error;
    const auto change = CheckUserChange(req.body, error);
    if (!change) return SendError(res, 400, error);
    bool signIn = false;
    if (const auto refusal =
            CheckSignIn(req, change->mobile, change->dialling.value_or(""), change->otp, signIn)) {
        return SendError(res, refusal->status, refusal->message);
    }

    const auto school = GreenValleySchool(context_.assetsBase);
    // Found or made, changed and saved as one transaction: a refused change
    // rolls it all back, even the making.
    Store& store = *context_.store;
    // Declared outside the transaction because the answer and the token need the saved row,
    // including the id of a new student.
    UserRow u;
    bool refused = false;
    store.Atomically([&] {
        u = store.FindOrCreateUser(change->mobile, change->dialling.value_or(""), context_.now(),
                                   false);
        refused = !ApplyUserChange(*change, school, u, error);
        // The exception is what makes Atomically roll back. It does not come out of the call, so
        // `refused` carries the outcome to the answer below.
        if (refused) throw Abandon{};
        store.SaveUser(u);
    });
    if (refused) return SendError(res, 400, error);
    // The progress is kept by its own cache, outside the transaction.
    auto record = Record(u);
    if (!context_.compat) {
        // Only the hash is kept, so the token is shown once, at sign-in.
        record.user_token.clear();
        // A change made with an existing token gets an empty user_token back; the application goes
        // on using the one it has.
        if (signIn) {
            record.user_token = RandomText(32);
            // Dated by rulesNow(), the clock the code check uses, while the student's row is made
            // with now().
            context_.auth->AddToken(Sha256Hex(record.user_token), u.id, context_.rulesNow());
        }
    }
    SendJson(res, 200, ToJson(record));
}

}  // namespace zr::devserver
