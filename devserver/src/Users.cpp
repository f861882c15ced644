#include "Users.h"

#include <algorithm>
#include <array>

#include "Auth.h"
#include "Database.h"
#include "Json.h"
#include "School.h"
#include "data/RequestSigning.h"

namespace zr::devserver {

namespace {

constexpr const char* kColumns =
    "id, user_mobile, country_code, first_name, last_name, username, avatar, user_email, "
    "lang_pref, board_name, grade_name, grade_id, school_id, user_token, seeded";

constexpr std::array<std::string_view, 11> kAvatars = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "Doctor", "Scientist", "Engineer"};

UserRow ReadRow(const Statement& q) {
    UserRow u;
    u.id = q.Int(0);
    u.user_mobile = q.Text(1);
    u.country_code = q.Text(2);
    u.first_name = q.Text(3);
    u.last_name = q.Text(4);
    u.username = q.Text(5);
    u.avatar = q.Text(6);
    u.user_email = q.Text(7);
    u.lang_pref = q.Text(8);
    u.board_name = q.Text(9);
    u.grade_name = q.Text(10);
    u.grade_id = static_cast<int32_t>(q.Int(11));
    u.school_id = static_cast<int32_t>(q.Int(12));
    u.user_token = q.Text(13);
    u.seeded = q.Int(14) != 0;
    return u;
}

bool PlainText(const std::string& s, size_t maxBytes) {
    if (s.size() > maxBytes) return false;
    for (const char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

bool LooksLikeEmail(const std::string& s) {
    const size_t at = s.find('@');
    return s.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < s.size() &&
           s.find('@', at + 1) == std::string::npos && s.find(' ') == std::string::npos &&
           PlainText(s, 254);
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

}  // namespace

std::optional<UserRow> FindUserByMobile(Database& db, std::string_view mobile) {
    Statement q(db, std::string("SELECT ") + kColumns + " FROM users WHERE user_mobile = ?1");
    q.Bind(1, mobile);
    if (!q.Step()) return std::nullopt;
    return ReadRow(q);
}

std::optional<UserRow> FindUserById(Database& db, std::string_view id) {
    int64_t value = 0;
    for (const char c : id) {
        if (c < '0' || c > '9' || value > 1'000'000'000'000) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (id.empty()) return std::nullopt;
    Statement q(db, std::string("SELECT ") + kColumns + " FROM users WHERE id = ?1");
    q.Bind(1, value);
    if (!q.Step()) return std::nullopt;
    return ReadRow(q);
}

UserRow CreateUser(Database& db, std::string_view mobile, std::string_view countryCode, int64_t now,
                   bool seeded) {
    Statement q(db,
                "INSERT INTO users(user_mobile, country_code, school_id, user_token, seeded, "
                "created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    q.Bind(1, mobile).Bind(2, countryCode).Bind(3, int64_t{kSchoolId});
    q.Bind(4, RandomText(32)).Bind(5, int64_t{seeded ? 1 : 0}).Bind(6, now);
    q.Run();
    return *FindUserById(db, std::to_string(db.LastInsertId()));
}

void SaveUser(Database& db, const UserRow& u) {
    Statement q(db,
                "UPDATE users SET country_code = ?2, first_name = ?3, last_name = ?4, "
                "username = ?5, avatar = ?6, user_email = ?7, lang_pref = ?8, board_name = ?9, "
                "grade_name = ?10, grade_id = ?11, school_id = ?12 WHERE id = ?1");
    q.Bind(1, u.id).Bind(2, u.country_code).Bind(3, u.first_name).Bind(4, u.last_name);
    q.Bind(5, u.username).Bind(6, u.avatar).Bind(7, u.user_email).Bind(8, u.lang_pref);
    q.Bind(9, u.board_name).Bind(10, u.grade_name).Bind(11, int64_t{u.grade_id});
    q.Bind(12, int64_t{u.school_id});
    q.Run();
}

void Users::Register(Router& router) {
    router.Add("POST", "/user",
               Signed(context_, [this](const auto& req, auto& res) { Post(req, res); }));
    router.Add("POST", "/user/sign-out",
               Signed(context_, [this](const auto& req, auto& res) { SignOut(req, res); }));
}

void Users::SignOut(const Request& req, Response& res) {
    if (context_.compat) return SendError(res, 404, "no such path: " + req.path);
    if (!AllowFor(context_, req, res, {})) return;
    context_.auth->RevokeToken(Sha256Hex(req.get_header_value(kUserTokenHeader)),
                               context_.rulesNow());
    SendJson(res, 200, "{\"message\":\"signed out\"}");
}

std::optional<Users::Refusal> Users::CheckSignIn(const Request& req, const std::string& mobile,
                                                 const std::string& dialling,
                                                 const std::optional<std::string>& otp,
                                                 bool& signIn) {
    signIn = false;
    if (context_.compat) return std::nullopt;
    if (const auto student = TokenStudent(context_, req)) {
        // A signed-in student reads and changes their own record only.
        std::lock_guard lock(context_.db->Mutex());
        const auto found = FindUserByMobile(*context_.db, mobile);
        if (!found || found->id != *student) return Refusal{403, "the token is not this student's"};
        return std::nullopt;
    }
    if (!otp || otp->empty()) return Refusal{401, "sign in with the one-time code first"};
    // A login code the school never issued: refused as a wrong code, and
    // nobody is made for it.
    if (IsLoginCode(mobile) && !context_.auth->LoginCodeIssued(mobile)) {
        return Refusal{401, "the code is not correct"};
    }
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
    return Refusal{401, "the code is not correct"};
}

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
    r.totalAssessments = static_cast<int32_t>(s.assessmentDetails.size());
    r.assessmentDetails = s.assessmentDetails;
    r.can_change_grade = r.can_change_board = r.can_change_language = true;
    return r;
}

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
    const auto gradeElement = m.Any("grade_name");
    c.firstName = m.String("first_name");
    c.lastName = m.String("last_name");
    c.email = m.String("user_email");
    c.otp = m.String("otp");
    if (gradeElement) {
        if (gradeElement->is_string()) {
            c.gradeName = std::string(gradeElement->get_string().value_unsafe());
        } else {
            c.gradeIndex = m.Integer("grade_name");
        }
    }
    const auto refuse = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    if (!m.ok()) return refuse(m.error());
    c.mobile = *mobile;
    if (!ValidIdentity(c.mobile)) return refuse("user_mobile must be 1 to 32 letters or digits");
    if (c.dialling && !PlainText(*c.dialling, 8)) return refuse("country_code is not valid");
    if (schoolId && *schoolId != 0 && *schoolId != kSchoolId) {
        return refuse("school_id " + std::to_string(*schoolId) + " is not known");
    }
    for (const auto* name : {&c.firstName, &c.lastName}) {
        if (*name && !PlainText(**name, 100)) {
            return refuse("a name must be plain text of at most 100 bytes");
        }
    }
    if (c.email && !c.email->empty() && !LooksLikeEmail(*c.email)) {
        return refuse("user_email is not an e-mail address");
    }
    if (c.avatar && !c.avatar->empty() &&
        std::find(kAvatars.begin(), kAvatars.end(), *c.avatar) == kAvatars.end()) {
        return refuse("avatar \"" + *c.avatar + "\" is not one of the avatars");
    }
    return c;
}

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
    const bool boardChanged = given(c.board) && *c.board != u.board_name;
    if (given(c.board)) {
        if (FindBoard(school, *c.board) == nullptr) {
            return refuse("board \"" + *c.board + "\" is not offered by the school");
        }
        u.board_name = *c.board;
    }
    const MainUserData::ActivatedBoard* activated = FindBoard(school, u.board_name);
    if (c.gradeIndex) {
        // Registration sends the grade's place in the board's list, from 1.
        if (activated == nullptr) return refuse("a grade given by number needs a board");
        if (*c.gradeIndex < 1 ||
            *c.gradeIndex > static_cast<int64_t>(activated->activatedGrades.size())) {
            return refuse("grade number " + std::to_string(*c.gradeIndex) +
                          " is not in the list of " + activated->name);
        }
        u.grade_name = activated->activatedGrades[static_cast<size_t>(*c.gradeIndex - 1)];
    } else if (given(c.gradeName)) {
        if (activated != nullptr && !OffersGrade(*activated, *c.gradeName)) {
            return refuse("grade \"" + *c.gradeName + "\" is not offered under " +
                          activated->name);
        }
        u.grade_name = *c.gradeName;
    } else if (boardChanged && !u.grade_name.empty() && !OffersGrade(*activated, u.grade_name)) {
        return refuse("grade \"" + u.grade_name + "\" is not offered under " + activated->name);
    }
    u.grade_id = GradeIdOf(u.grade_name);
    if (given(c.firstName) || given(c.lastName)) {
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
    std::unique_lock lock(context_.db->Mutex());
    Transaction tx(*context_.db);
    auto found = FindUserByMobile(*context_.db, change->mobile);
    UserRow u = found ? *found
                      : CreateUser(*context_.db, change->mobile, change->dialling.value_or(""),
                                   context_.now());
    if (!ApplyUserChange(*change, school, u, error)) return SendError(res, 400, error);
    SaveUser(*context_.db, u);
    tx.Commit();
    lock.unlock();
    // The progress is kept by its own cache, which takes the database's lock
    // only briefly when it must read a history.
    auto record = Record(u);
    if (!context_.compat) {
        // Only the hash is kept, so the token is shown once, at sign-in.
        record.user_token.clear();
        if (signIn) {
            record.user_token = RandomText(32);
            context_.auth->AddToken(Sha256Hex(record.user_token), u.id, context_.rulesNow());
        }
    }
    SendJson(res, 200, ToJson(record));
}

}  // namespace zr::devserver
