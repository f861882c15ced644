#pragma once

// Where the server keeps its data: users, statements, analytics messages and
// the one-time-code limits. Two kinds: SQLite, one file for one process (the
// default), and PostgreSQL, one database shared by as many processes as a
// school runs (`Shared()`): there every rule that spans requests is checked
// in the database, never in one process's memory.
//
// Every call may be made from any thread, with no lock of the caller held.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zr::devserver {

class AuthStore;
struct CheckedStatement;

// Who the statements are replayed for: their syllabus gives the chapter and
// subject sizes when the statements do not name a known chapter.
struct Learner {
    std::string id;
    std::string board;
    std::string grade;
    std::string lang;
    bool operator==(const Learner&) const = default;
};

struct UserRow {
    int64_t id = 0;
    std::string user_mobile;
    std::string country_code;
    std::string first_name;
    std::string last_name;
    std::string username;
    std::string avatar;
    std::string user_email;
    std::string lang_pref;
    std::string board_name;
    std::string grade_name;
    int32_t grade_id = 0;
    int32_t school_id = 0;
    std::string user_token;
    bool seeded = false;

    Learner AsLearner() const { return {std::to_string(id), board_name, grade_name, lang_pref}; }
};

// One stored statement; `body` is empty unless asked for.
struct StatementView {
    int64_t id = 0;
    std::string kind;
    std::string verb;
    std::string board;
    std::string grade;
    int64_t receivedAt = 0;
    std::string body;
};

// A student's place in the leaderboard's order.
struct Standing {
    int64_t id = 0;
    std::string username;
    std::string avatar;
    int64_t wealth = 0;
    int64_t seconds = 0;
};

// What the leaderboard ranks by, as followed from `statements` statements.
struct Totals {
    int64_t id = 0;
    int64_t wealth = 0;
    int64_t seconds = 0;
    int64_t statements = 0;
};

struct AnalyticsMessage {
    std::string type, userId, anonymousId, event, name, messageId, body;
    int64_t receivedAt = 0;
};

// How many statements a student has and the row id of the last one.
struct StatementHead {
    int64_t count = 0;
    int64_t last = 0;
    bool operator==(const StatementHead&) const = default;
};
using StatementHeads = std::unordered_map<std::string, StatementHead>;

struct StoreCounts {
    int64_t users = 0;
    int64_t statements = 0;
    int64_t analytics = 0;
    bool operator==(const StoreCounts&) const = default;
};

// Thrown inside Atomically to roll back what was done there, as no error.
struct Abandon {};

class Store {
  public:
    virtual ~Store() = default;

    // True when other processes write to the same data, so that what a
    // process keeps in memory must be checked against the store.
    virtual bool Shared() const = 0;
    // "SQLite" or "PostgreSQL", for messages.
    virtual std::string Kind() const = 0;

    // Runs `work` as one transaction: the calls it makes on this thread are
    // part of it. Rolled back when `work` throws (and the exception passed on,
    // except Abandon). Inside another call of Atomically it is part of that one.
    virtual void Atomically(const std::function<void()>& work) = 0;
    // The same, and no other process or thread runs an exclusive transaction
    // meanwhile (the sample school is made once, whoever starts first).
    virtual void Exclusively(const std::function<void()>& work) = 0;

    // Users.
    virtual std::optional<UserRow> UserByMobile(std::string_view mobile) = 0;
    virtual std::optional<UserRow> UserById(int64_t id) = 0;
    // The student of `mobile`, made with empty choices when not known yet.
    virtual UserRow FindOrCreateUser(std::string_view mobile, std::string_view countryCode,
                                     int64_t now, bool seeded) = 0;
    virtual void SaveUser(const UserRow& user) = 0;
    virtual std::vector<Learner> Learners() = 0;

    // The leaderboard's totals; where the store is shared a row keeps the
    // totals of the most statements, so a process that knows less cannot
    // write over what another knows.
    virtual void WriteTotals(const std::vector<Totals>& totals) = 0;
    // The first `limit` of a class by wealth (more first), then less time, then id.
    virtual std::vector<Standing> Class(int64_t school, const std::string& board,
                                        const std::string& grade, int64_t limit) = 0;
    virtual std::optional<Standing> StandingOf(int64_t id, int64_t school,
                                               const std::string& board,
                                               const std::string& grade) = 0;
    // Where the store is shared: the students of the class whose row holds
    // totals of fewer statements than they have (another process stored
    // them), to be brought up to date before ranking. Empty otherwise.
    virtual std::vector<Learner> StaleTotals(int64_t school, const std::string& board,
                                             const std::string& grade) = 0;
    // Students of the class with more wealth than `wealth`.
    virtual int64_t CountAbove(int64_t school, const std::string& board,
                               const std::string& grade, int64_t wealth) = 0;

    // Statements. Per statement its new row id, or 0 when the same statement
    // was stored before (also earlier in `statements`). Within Atomically or
    // as a transaction of its own.
    virtual std::vector<int64_t> InsertStatements(
        const std::vector<const CheckedStatement*>& statements, int64_t now) = 0;
    // A student's statements with a row id after `after`, in arrival order,
    // one at a time (a long history is never held whole).
    virtual void ForEachStatement(const std::string& actorId, int64_t after, bool withBody,
                                  const std::function<void(const StatementView&)>& each) = 0;
    // Of each student named who has statements.
    virtual StatementHeads Heads(const std::vector<std::string>& actorIds) = 0;

    // Analytics messages, each kept once per message id.
    virtual void AddMessages(const std::vector<AnalyticsMessage>& messages) = 0;
    // Filters left empty match every message.
    virtual void ForEachMessage(const std::optional<std::string>& userId,
                                const std::optional<std::string>& type,
                                const std::optional<std::string>& event,
                                const std::function<void(const AnalyticsMessage&)>& each) = 0;

    // The accounts' state (codes, tokens, signatures) in the same place.
    virtual std::unique_ptr<AuthStore> OpenAuth() = 0;

    virtual StoreCounts Counts() = 0;
};

// A `postgresql://` (or `postgres://`) address: PostgreSQL; anything else is
// refused. An empty one: the SQLite file `sqlitePath`.
std::unique_ptr<Store> OpenStore(const std::string& database, const std::string& sqlitePath);
bool IsPostgresAddress(std::string_view address);

}  // namespace zr::devserver
