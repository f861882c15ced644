/*
 * Keeps users, statements and analytics messages in one SQLite file, plus two in-memory lookups
 * for statements: the digests already stored and each student's rows without their bodies. Calls
 * reach the main connection through Locked, which takes the database mutex for one call, or
 * Atomically, which holds it for a whole transaction and marks the thread in tHolding so that
 * nested calls do not lock again. InsertStatements changes the lookups before the commit and notes
 * each change in provisional_, so that a rollback can undo it. Histories are read through a
 * second, read-only connection under readerMutex_, except inside a transaction.
 */
#include "SqliteStore.h"

#include <stdexcept>

#include "AuthStore.h"
#include "Lrs.h"
#include "School.h"

namespace zr::devserver {

namespace {

// ReadUser reads these columns by position, so the two must be changed together.
constexpr const char* kUserColumns =
    "id, user_mobile, country_code, first_name, last_name, username, avatar, user_email, "
    "lang_pref, board_name, grade_name, grade_id, school_id, user_token, seeded";

UserRow ReadUser(const Statement& q) {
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

// Expects exactly the column order that Class and StandingOf select: id, username, avatar,
// knowledge_wealth, played_seconds.
Standing ReadStanding(const Statement& q) {
    return {q.Int(0), q.Text(1), q.Text(2), q.Int(3), q.Int(4)};
}

// The store whose database mutex this thread holds, inside Atomically.
thread_local const SqliteStore* tHolding = nullptr;

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : db_(path) {
    insert_ = std::make_unique<Statement>(
        db_,
        "INSERT INTO statements(digest, actor_id, verb, kind, board_name, grade_name, body, "
        "received_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    body_ = std::make_unique<Statement>(db_, "SELECT body FROM statements WHERE id = ?1");
    {
        // Going through the table by id leaves each student's list ascending, which Heads relies
        // on when it takes the last entry as the newest.
        Statement q(db_,
                    "SELECT id, digest, actor_id, kind, verb, board_name, grade_name, received_at "
                    "FROM statements ORDER BY id");
        while (q.Step()) {
            digests_.insert(q.Text(1));
            byActor_[q.Text(2)].push_back(
                {q.Int(0), q.Text(3), q.Text(4), q.Text(5), q.Text(6), q.Int(7), {}});
        }
    }
    // Opened after db_, because a read-only connection cannot create the file or the table its
    // query is prepared against. NOMUTEX turns off SQLite's own locking of the connection, so each
    // use of readBody_ has to hold readerMutex_.
    if (sqlite3_open_v2(path.c_str(), &reader_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, "SELECT body FROM statements WHERE id = ?1", -1, &readBody_,
                           nullptr) != SQLITE_OK) {
        // Copied before the close, since the text belongs to the connection. A constructor that
        // throws gets no destructor call, so both handles are released by hand here; SQLite
        // accepts null for either.
        const std::string message = reader_ ? sqlite3_errmsg(reader_) : "out of memory";
        sqlite3_finalize(readBody_);
        sqlite3_close(reader_);
        throw std::runtime_error("cannot open the database " + path + " for reading: " + message);
    }
    sqlite3_busy_timeout(reader_, 5000);
}

SqliteStore::~SqliteStore() {
    // The statement goes first: sqlite3_close refuses a connection that still has unfinalized
    // statements.
    sqlite3_finalize(readBody_);
    sqlite3_close(reader_);
    body_.reset();
    insert_.reset();
}

bool SqliteStore::Holding() const {
    return tHolding == this;
}

// Inside Atomically this thread has the mutex already and f runs directly; otherwise it is held
// just for f. The mark in tHolding is not set here, so an f that called another locking method of
// the store would take the mutex a second time.
template <class F>
auto SqliteStore::Locked(F&& f) {
    if (Holding()) return f();
    std::lock_guard lock(db_.Mutex());
    return f();
}

// Only the outermost call opens and commits a transaction; an inner one just runs its work as part
// of it. Any exception that reaches the outermost call undoes everything, including what inner
// calls did. Abandon then ends that call normally, while other exceptions are passed on to the
// caller.
void SqliteStore::Atomically(const std::function<void()>& work) {
    if (Holding()) return work();  // part of the transaction already open
    std::lock_guard lock(db_.Mutex());
    tHolding = this;
    // Puts the lookups back as they were before the transaction. If it added row 7 for A, 8 for B
    // and 9 for A, then 9, 8 and 7 are taken off, each being the last of its student's list at
    // that moment. A student whose only rows were these keeps an empty list.
    const auto forget = [&] {
        // Newest first: the rows of one student were appended in this order.
        for (auto it = provisional_.rbegin(); it != provisional_.rend(); ++it) {
            digests_.erase(it->first);
            auto& rows = byActor_[it->second];
            if (!rows.empty()) rows.pop_back();
        }
        provisional_.clear();
        tHolding = nullptr;
    };
    try {
        Transaction tx(db_);
        try {
            work();
        } catch (const Abandon&) {
            // The transaction is still open here, but the mutex was locked before it began and is
            // released after it ends, so no other thread finds the lookups and the table out of
            // step.
            forget();
            return;  // the transaction rolls back as it ends
        }
        // The additions stop being provisional only after the commit has succeeded. If it throws,
        // the outer handler still finds them in provisional_ and undoes them.
        tx.Commit();
        provisional_.clear();
    } catch (...) {
        forget();
        throw;
    }
    tHolding = nullptr;
}

std::optional<UserRow> SqliteStore::UserByMobile(std::string_view mobile) {
    return Locked([&]() -> std::optional<UserRow> {
        Statement q(db_, std::string("SELECT ") + kUserColumns + " FROM users WHERE user_mobile = ?1");
        q.Bind(1, mobile);
        if (!q.Step()) return std::nullopt;
        return ReadUser(q);
    });
}

std::optional<UserRow> SqliteStore::UserById(int64_t id) {
    return Locked([&]() -> std::optional<UserRow> {
        Statement q(db_, std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?1");
        q.Bind(1, id);
        if (!q.Step()) return std::nullopt;
        return ReadUser(q);
    });
}

// Looking up and inserting in one transaction keeps two threads from both finding the number
// missing and both creating it. For an existing user, countryCode, now and seeded are ignored.
UserRow SqliteStore::FindOrCreateUser(std::string_view mobile, std::string_view countryCode,
                                      int64_t now, bool seeded) {
    std::optional<UserRow> user;
    Atomically([&] {
        user = UserByMobile(mobile);
        if (user) return;
        Statement q(db_,
                    "INSERT INTO users(user_mobile, country_code, school_id, user_token, seeded, "
                    "created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        q.Bind(1, mobile).Bind(2, countryCode).Bind(3, int64_t{kSchoolId});
        q.Bind(4, RandomText(32)).Bind(5, int64_t{seeded ? 1 : 0}).Bind(6, now);
        q.Run();
        // Read back rather than built here, so that the columns the insert left out come with the
        // values the table gave them.
        user = UserById(db_.LastInsertId());
    });
    return *user;
}

// Leaves the mobile number, token and seeded flag as they are, even if they differ in u. An id
// without a row matches nothing and changes nothing.
void SqliteStore::SaveUser(const UserRow& u) {
    Locked([&] {
        Statement q(db_,
                    "UPDATE users SET country_code = ?2, first_name = ?3, last_name = ?4, "
                    "username = ?5, avatar = ?6, user_email = ?7, lang_pref = ?8, board_name = ?9, "
                    "grade_name = ?10, grade_id = ?11, school_id = ?12 WHERE id = ?1");
        q.Bind(1, u.id).Bind(2, u.country_code).Bind(3, u.first_name).Bind(4, u.last_name);
        q.Bind(5, u.username).Bind(6, u.avatar).Bind(7, u.user_email).Bind(8, u.lang_pref);
        q.Bind(9, u.board_name).Bind(10, u.grade_name).Bind(11, int64_t{u.grade_id});
        q.Bind(12, int64_t{u.school_id});
        q.Run();
    });
}

std::vector<Learner> SqliteStore::Learners() {
    return Locked([&] {
        std::vector<Learner> learners;
        Statement q(db_, "SELECT id, board_name, grade_name, lang_pref FROM users ORDER BY id");
        while (q.Step()) learners.push_back({q.Text(0), q.Text(1), q.Text(2), q.Text(3)});
        return learners;
    });
}

void SqliteStore::WriteTotals(const std::vector<Totals>& totals) {
    if (totals.empty()) return;
    Atomically([&] {
        Statement q(db_, "UPDATE users SET knowledge_wealth = ?1, played_seconds = ?2 WHERE id = ?3");
        for (const Totals& t : totals) {
            // A statement that has run must be reset before SQLite accepts new values for it.
            q.Reset();
            q.Bind(1, t.wealth).Bind(2, t.seconds).Bind(3, t.id);
            q.Run();
        }
    });
}

// Richest first; equal wealth is ordered by less time played, then by lower id, so the order is
// the same on each call. With 500 points each, 90 seconds comes before 120. SQLite takes a
// negative limit as no limit.
std::vector<Standing> SqliteStore::Class(int64_t school, const std::string& board,
                                         const std::string& grade, int64_t limit) {
    return Locked([&] {
        std::vector<Standing> out;
        Statement q(db_,
                    "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                    "WHERE school_id = ?1 AND board_name = ?2 AND grade_name = ?3 "
                    "ORDER BY knowledge_wealth DESC, played_seconds, id LIMIT ?4");
        q.Bind(1, school).Bind(2, board).Bind(3, grade).Bind(4, limit);
        while (q.Step()) out.push_back(ReadStanding(q));
        return out;
    });
}

// The class is part of the condition, so a user who exists but belongs to another school, board or
// grade gives nullopt.
std::optional<Standing> SqliteStore::StandingOf(int64_t id, int64_t school,
                                                const std::string& board,
                                                const std::string& grade) {
    return Locked([&]() -> std::optional<Standing> {
        Statement q(db_,
                    "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                    "WHERE id = ?1 AND school_id = ?2 AND board_name = ?3 AND grade_name = ?4");
        q.Bind(1, id).Bind(2, school).Bind(3, board).Bind(4, grade);
        if (!q.Step()) return std::nullopt;
        return ReadStanding(q);
    });
}

// Counts strictly greater wealth, so equals do not count against each other: among 50, 40, 40 and
// 30, the result for 40 is 1.
int64_t SqliteStore::CountAbove(int64_t school, const std::string& board,
                                const std::string& grade, int64_t wealth) {
    return Locked([&] {
        Statement q(db_,
                    "SELECT count(*) FROM users WHERE school_id = ?1 AND board_name = ?2 AND "
                    "grade_name = ?3 AND knowledge_wealth > ?4");
        q.Bind(1, school).Bind(2, board).Bind(3, grade).Bind(4, wealth);
        return q.Step() ? q.Int(0) : int64_t{0};
    });
}

// Returns one entry per statement, in the order given: its new row id, or 0 if its digest is
// known. Digests are remembered as they are inserted, so a repeat within the batch counts too: new
// statements A, B, A might give 11, 12, 0. Inside a caller's transaction the ids hold only if that
// one commits.
std::vector<int64_t> SqliteStore::InsertStatements(
    const std::vector<const CheckedStatement*>& statements, int64_t now) {
    std::vector<int64_t> rows;
    Atomically([&] {
        rows.clear();
        for (const CheckedStatement* s : statements) {
            if (digests_.count(s->digest)) {
                rows.push_back(0);
                continue;
            }
            insert_->Reset();
            // The texts are bound without a copy, so the statements must stay unchanged until the
            // reset below.
            insert_->BindUncopied(1, s->digest).BindUncopied(2, s->actorId).BindUncopied(3, s->verb);
            insert_->BindUncopied(4, s->kind).BindUncopied(5, s->board).BindUncopied(6, s->grade);
            insert_->BindUncopied(7, s->body).Bind(8, now);
            insert_->Run();
            insert_->Reset();  // lets go of the texts bound
            const int64_t id = db_.LastInsertId();
            // Recorded only after the insert has run, so one that throws leaves no trace of its
            // own; the earlier ones of the batch are undone through provisional_.
            digests_.insert(s->digest);
            byActor_[s->actorId].push_back({id, s->kind, s->verb, s->board, s->grade, now, {}});
            provisional_.emplace_back(s->digest, s->actorId);
            rows.push_back(id);
        }
    });
    return rows;
}

// Gives an empty string when the row is missing or its body is NULL. The caller must hold the lock
// of the connection that the statement belongs to.
std::string SqliteStore::ReadBody(sqlite3_stmt* statement, int64_t id) {
    sqlite3_reset(statement);
    sqlite3_bind_int64(statement, 1, id);
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        if (const auto* bytes = sqlite3_column_text(statement, 0)) {
            // Copied before the reset, which makes SQLite's pointer invalid.
            text.assign(reinterpret_cast<const char*>(bytes),
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
    }
    // At once: a statement left stepped keeps a read transaction open, which
    // holds checkpoints back and keeps the write-ahead log from starting over.
    sqlite3_reset(statement);
    return text;
}

// Passes on the rows with an id above `after`: of 7, 12 and 15, an `after` of 12 leaves 15. The
// list is copied under the database mutex and the callback runs after Locked has let go, so a long
// history does not block inserts. With bodies, outside a transaction, readerMutex_ stays held
// during the callbacks, so they must not start another such read.
void SqliteStore::ForEachStatement(const std::string& actorId, int64_t after, bool withBody,
                                   const std::function<void(const StatementView&)>& each) {
    std::vector<Row> rows;
    Locked([&] {
        const auto it = byActor_.find(actorId);
        if (it == byActor_.end()) return;
        for (const Row& r : it->second) {
            if (r.id > after) rows.push_back(r);
        }
    });
    // Inside a transaction its own rows are read on its connection; otherwise
    // on the reading one, which sees what is committed and waits for no insert.
    const bool own = Holding();
    std::unique_lock reading(readerMutex_, std::defer_lock);
    if (withBody && !own) reading.lock();
    for (Row& r : rows) {
        if (withBody) r.body = own ? ReadBody(body_->Raw(), r.id) : ReadBody(readBody_, r.id);
        each(r);
        r.body = std::string();  // one body held at a time
    }
}

// Rows 7, 12 and 15 give a count of 3 and a last id of 15. Students without rows are left out of
// the result, including those whose list a rollback emptied.
StatementHeads SqliteStore::Heads(const std::vector<std::string>& actorIds) {
    return Locked([&] {
        StatementHeads heads;
        for (const std::string& id : actorIds) {
            const auto it = byActor_.find(id);
            if (it == byActor_.end() || it->second.empty()) continue;
            heads[id] = {static_cast<int64_t>(it->second.size()), it->second.back().id};
        }
        return heads;
    });
}

// A message that would break a uniqueness constraint of the table is skipped without an error, and
// the rest of the batch is still stored.
void SqliteStore::AddMessages(const std::vector<AnalyticsMessage>& messages) {
    Atomically([&] {
        Statement q(db_,
                    "INSERT OR IGNORE INTO analytics(message_id, type, user_id, anonymous_id, "
                    "event, name, body, received_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (const auto& m : messages) {
            q.Reset();
            q.Bind(1, m.messageId).Bind(2, m.type).Bind(3, m.userId);
            q.Bind(4, m.anonymousId).Bind(5, m.event).Bind(6, m.name);
            q.Bind(7, m.body).Bind(8, m.receivedAt);
            q.Run();
        }
    });
}

// A filter that is not given is bound as NULL, which makes its condition true for every row; an
// empty string still filters. The callback runs with the database mutex held, so a slow one holds
// up other users of the connection, and m is reused for the next row.
void SqliteStore::ForEachMessage(const std::optional<std::string>& userId,
                                 const std::optional<std::string>& type,
                                 const std::optional<std::string>& event,
                                 const std::function<void(const AnalyticsMessage&)>& each) {
    Locked([&] {
        Statement q(db_,
                    "SELECT type, user_id, anonymous_id, event, name, message_id, received_at, "
                    "body FROM analytics WHERE (?1 IS NULL OR user_id = ?1) AND (?2 IS NULL OR "
                    "type = ?2) AND (?3 IS NULL OR event = ?3) ORDER BY seq");
        userId ? q.Bind(1, *userId) : q.BindNull(1);
        type ? q.Bind(2, *type) : q.BindNull(2);
        event ? q.Bind(3, *event) : q.BindNull(3);
        AnalyticsMessage m;
        while (q.Step()) {
            m.type = q.Text(0);
            m.userId = q.Text(1);
            m.anonymousId = q.Text(2);
            m.event = q.Text(3);
            m.name = q.Text(4);
            m.messageId = q.Text(5);
            m.receivedAt = q.Int(6);
            m.body = q.Text(7);
            each(m);
        }
    });
}

std::unique_ptr<AuthStore> SqliteStore::OpenAuth() {
    return OpenSqliteAuthStore(db_);
}

StoreCounts SqliteStore::Counts() {
    return Locked([&] {
        StoreCounts c;
        // A table name cannot be a bound parameter, so it is joined into the text from these fixed
        // names. One lock spans the three counts, so they belong to the same moment.
        for (auto [table, out] : {std::pair{"users", &c.users}, std::pair{"statements", &c.statements},
                                  std::pair{"analytics", &c.analytics}}) {
            Statement q(db_, std::string("SELECT count(*) FROM ") + table);
            *out = q.Step() ? q.Int(0) : 0;
        }
        return c;
    });
}

}  // namespace zr::devserver
