/*
 * Keeps the server's data in PostgreSQL through a pool of libpq connections. A method takes a
 * Lease, which is either the connection of the transaction this thread has open or one borrowed
 * from the pool, and runs its commands on it. Atomically opens the transaction and notes it in a
 * thread-local, so calls made inside the work join it without being told. Work that met a deadlock
 * or a serialization failure is run again, so it must bear running more than once. Bulk loading
 * goes through COPY and needs FinishLoad afterwards.
 */
#include "PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "AuthStore.h"
#include "Keys.h"
#include "Lrs.h"
#include "School.h"

namespace zr::devserver {

namespace {

// Run each time a store is opened. IF NOT EXISTS leaves a table that is there as it is, so a
// column added here does not reach a database made earlier. The unique keys on digest, message_id
// and signature are what the inserts below rely on to keep one copy across processes. A table
// added here also belongs in the list in Empty, or a database with this schema would count as
// foreign.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
  id BIGSERIAL PRIMARY KEY,
  user_mobile TEXT NOT NULL UNIQUE,
  country_code TEXT NOT NULL DEFAULT '',
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  username TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  user_email TEXT NOT NULL DEFAULT '',
  lang_pref TEXT NOT NULL DEFAULT '',
  board_name TEXT NOT NULL DEFAULT '',
  grade_name TEXT NOT NULL DEFAULT '',
  grade_id BIGINT NOT NULL DEFAULT 0,
  school_id BIGINT NOT NULL,
  user_token TEXT NOT NULL,
  seeded BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  knowledge_wealth BIGINT NOT NULL DEFAULT 0,
  played_seconds BIGINT NOT NULL DEFAULT 0,
  totals_statements BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS users_by_rank ON users(school_id, board_name, grade_name,
  knowledge_wealth DESC, played_seconds, id);
CREATE TABLE IF NOT EXISTS statements(
  id BIGSERIAL PRIMARY KEY,
  digest TEXT NOT NULL UNIQUE,
  actor_id TEXT NOT NULL,
  verb TEXT NOT NULL,
  kind TEXT NOT NULL,
  board_name TEXT NOT NULL,
  grade_name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS statements_by_actor ON statements(actor_id, id);
-- How many statements each student has and the last one's row, kept with
-- every insert: what a process checks its summaries against.
CREATE TABLE IF NOT EXISTS statement_heads(
  actor_id TEXT PRIMARY KEY,
  count BIGINT NOT NULL,
  last BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS analytics(
  seq BIGSERIAL PRIMARY KEY,
  message_id TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL,
  user_id TEXT NOT NULL,
  anonymous_id TEXT NOT NULL,
  event TEXT NOT NULL,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS login_codes(
  code TEXT PRIMARY KEY,
  school_id BIGINT NOT NULL,
  issued_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS otp_codes(
  number TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  issued_at BIGINT NOT NULL,
  used BIGINT NOT NULL DEFAULT 0,
  wrong BIGINT NOT NULL DEFAULT 0,
  locked_until BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS otp_requests(
  id BIGSERIAL PRIMARY KEY,
  number TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS otp_requests_by_number ON otp_requests(number, at);
CREATE INDEX IF NOT EXISTS otp_requests_by_time ON otp_requests(at);
CREATE TABLE IF NOT EXISTS user_tokens(
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL,
  issued_at BIGINT NOT NULL,
  revoked_at BIGINT
);
CREATE TABLE IF NOT EXISTS used_signatures(
  signature TEXT PRIMARY KEY,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS used_signatures_by_expiry ON used_signatures(expires_at);
)sql";

// Advisory lock keys of this program: the schema, the exclusive transactions
// and the code requests (their limits count every number together).
constexpr int64_t kSchemaLock = 7243001;
// This key and the next are held until the transaction ends, not by the session. The keys must
// differ from one another, or unrelated work would wait, and must be equal in the processes that
// share a database.
constexpr int64_t kExclusiveLock = 7243002;
constexpr int64_t kCodeRequestLock = 7243003;

// Read by position in ReadUser: a change of order here needs the same change there. The list
// serves the SELECTs as well as the RETURNING of an insert.
constexpr const char* kUserColumns =
    "id, user_mobile, country_code, first_name, last_name, username, avatar, user_email, "
    "lang_pref, board_name, grade_name, grade_id, school_id, user_token, seeded";

// A failed command with the server's SQLSTATE; 40P01 is a deadlock and 40001 a serialization
// failure. The code is empty when the failure carries none, and such an error is not retried.
struct PgError : std::runtime_error {
    PgError(const std::string& message, std::string code)
        : std::runtime_error(message), sqlstate(std::move(code)) {}
    std::string sqlstate;
    // Another transaction got in the way: running it again succeeds.
    bool Retryable() const { return sqlstate == "40P01" || sqlstate == "40001"; }
};

// Owns one PGresult and clears it. Moving leaves null behind, which PQclear accepts, so the result
// is freed once.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return PQntuples(r_); }
    // The length comes from libpq. SQL NULL comes out as an empty string.
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(r_, row, column),
                           static_cast<size_t>(PQgetlength(r_, row, column)));
    }
    // NULL reads as 0, which the code request counts on for a number that has no row yet.
    int64_t Int(int row, int column) const {
        return PQgetisnull(r_, row, column) ? 0 : std::stoll(PQgetvalue(r_, row, column));
    }

  private:
    PGresult* r_;
};

// Parameters as text, kept alive while the call runs.
class Params {
  public:
    Params& Add(std::string_view text) {
        values_.emplace_back(text);
        return *this;
    }
    Params& Add(int64_t value) { return Add(std::to_string(value)); }
    // Adds an empty value to hold the place and remembers its index, so that later parameters keep
    // their numbers.
    Params& Null() {
        values_.emplace_back();
        nulls_.push_back(values_.size() - 1);
        return *this;
    }
    // The pointers lead into values_ and are good while this object lives and nothing is added.
    // The callers pass no format array, so libpq reads the values as NUL-terminated text, which
    // std::string's data provides, and does not look at the lengths.
    void Fill(std::vector<const char*>& values, std::vector<int>& lengths) const {
        values.clear();
        lengths.clear();
        for (size_t i = 0; i < values_.size(); ++i) {
            const bool null = std::find(nulls_.begin(), nulls_.end(), i) != nulls_.end();
            values.push_back(null ? nullptr : values_[i].data());
            lengths.push_back(static_cast<int>(values_[i].size()));
        }
    }

  private:
    std::deque<std::string> values_;
    std::vector<size_t> nulls_;
};

// A text[] value: every element quoted, with its quotes and backslashes escaped.
std::string TextArray(const std::vector<std::string_view>& items) {
    // Two braces, then two quotes and a comma for each element; the sixteenth added below leaves
    // room for escapes.
    size_t size = 2;
    for (const auto& i : items) size += i.size() + 3;
    std::string out;
    out.reserve(size + size / 16);
    out += '{';
    for (size_t n = 0; n < items.size(); ++n) {
        if (n > 0) out += ',';
        // The elements a"b and x,y become {"a\"b","x,y"}. The quotes also keep an empty string and
        // the word NULL as text; without them PostgreSQL would reject the first and read the
        // second as a null.
        out += '"';
        for (const char c : items[n]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

// Numbers need no quotes: 3 and -1 give {3,-1}, and an empty list gives {}.
std::string IntArray(const std::vector<int64_t>& items) {
    std::string out = "{";
    for (size_t n = 0; n < items.size(); ++n) {
        if (n > 0) out += ',';
        out += std::to_string(items[n]);
    }
    return out + "}";
}

// A value in COPY's text form.
void CopyValue(std::string& out, const std::optional<std::string>& value) {
    // Null is written as backslash N. A text that itself reads \N has its backslash doubled, so
    // the two stay apart.
    if (!value) {
        out += "\\N";
        return;
    }
    for (const char c : *value) {
        // Tab and newline separate fields and rows in this form, so they must not stand raw inside
        // a value.
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

// The numbers are places in kUserColumns, from id at 0 to seeded at 14.
UserRow ReadUser(const Result& r, int row) {
    UserRow u;
    u.id = r.Int(row, 0);
    u.user_mobile = r.Text(row, 1);
    u.country_code = r.Text(row, 2);
    u.first_name = r.Text(row, 3);
    u.last_name = r.Text(row, 4);
    u.username = r.Text(row, 5);
    u.avatar = r.Text(row, 6);
    u.user_email = r.Text(row, 7);
    u.lang_pref = r.Text(row, 8);
    u.board_name = r.Text(row, 9);
    u.grade_name = r.Text(row, 10);
    u.grade_id = static_cast<int32_t>(r.Int(row, 11));
    u.school_id = static_cast<int32_t>(r.Int(row, 12));
    u.user_token = r.Text(row, 13);
    u.seeded = r.Int(row, 14) != 0;
    return u;
}

// Expects id, username, avatar, wealth and seconds in that order, as Class and StandingOf select
// them.
Standing ReadStanding(const Result& r, int row) {
    return {r.Int(row, 0), r.Text(row, 1), r.Text(row, 2), r.Int(row, 3), r.Int(row, 4)};
}

}  // namespace

// One connection; its statements are prepared on first use.
class PgStore::Connection {
  public:
    // PQconnectdb gives null when memory runs out, and PQstatus reports that as not OK too. The
    // message is copied before PQfinish frees it. A constructor that throws gets no destructor
    // call, so the connection is closed by hand here and below.
    explicit Connection(const std::string& address) : pg_(PQconnectdb(address.c_str())) {
        if (PQstatus(pg_) != CONNECTION_OK) {
            const std::string message = pg_ ? PQerrorMessage(pg_) : "out of memory";
            PQfinish(pg_);
            pg_ = nullptr;
            throw std::runtime_error("cannot connect to the PostgreSQL database: " + Trim(message));
        }
        try {
            // Keeps the server from sending a notice for each table that IF NOT EXISTS finds in
            // place.
            Exec("SET client_min_messages = warning");
        } catch (...) {
            PQfinish(pg_);
            throw;
        }
    }
    ~Connection() { PQfinish(pg_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* Pg() { return pg_; }

    // libpq ends its messages with a newline, which would break up the error text they are put
    // into.
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }

    // Throws PgError unless the result is a success.
    Result Check(PGresult* raw, const char* what) {
        // Owned from the start, so the result is freed on the throw as well, after its message has
        // been copied. A null result counts as a fatal error, and its message is then taken from
        // the connection.
        Result r(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN) {
            return r;
        }
        const char* code = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        throw PgError(std::string("database ") + what + ": " +
                          Trim(raw ? PQresultErrorMessage(raw) : PQerrorMessage(pg_)),
                      code ? code : "");
    }

    // Commands without parameters (more than one allowed).
    void Exec(const char* sql) { Check(PQexec(pg_, sql), "command"); }

    // A name stands for one SQL text per connection: a second text under a known name would be
    // ignored and the first one run. A rollback does not undo a prepared statement, so the set
    // stays true after one.
    void Prepare(const char* name, const char* sql) {
        if (prepared_.count(name)) return;
        Check(PQprepare(pg_, name, sql, 0, nullptr), "prepare");
        prepared_.insert(name);
    }

    // The name also serves as the label in the error message, so a failure tells which statement
    // it was.
    Result Run(const char* name, const char* sql, const Params& params) {
        Prepare(name, sql);
        std::vector<const char*> values;
        std::vector<int> lengths;
        params.Fill(values, lengths);
        return Check(PQexecPrepared(pg_, name, static_cast<int>(values.size()), values.data(),
                                    lengths.data(), nullptr, 0),
                     name);
    }

    // The same, each row given to `row` as it arrives.
    void Stream(const char* name, const char* sql, const Params& params,
                const std::function<void(const Result&)>& row) {
        Prepare(name, sql);
        std::vector<const char*> values;
        std::vector<int> lengths;
        params.Fill(values, lengths);
        // Single-row mode must be asked for right after sending and before the first result is
        // fetched; without it libpq would gather the whole answer in memory.
        if (PQsendQueryPrepared(pg_, name, static_cast<int>(values.size()), values.data(),
                                lengths.data(), nullptr, 0) != 1 ||
            PQsetSingleRowMode(pg_) != 1) {
            throw PgError("database " + std::string(name) + ": " + Trim(PQerrorMessage(pg_)), "");
        }
        // Every result is taken, whatever happens, so that the connection can go on.
        std::exception_ptr failure;
        while (PGresult* raw = PQgetResult(pg_)) {
            if (failure) {
                PQclear(raw);
                continue;
            }
            // Each row comes as a result of its own; the last result has no rows and only says
            // whether the command succeeded, which Check looks at. An error can therefore follow
            // rows already handed on.
            if (PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
                Result r(raw);
                try {
                    row(r);
                } catch (...) {
                    failure = std::current_exception();
                }
                continue;
            }
            try {
                Check(raw, name);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

    bool Broken() const { return PQstatus(pg_) != CONNECTION_OK; }
    // A reset opens a new session that knows none of the prepared names or settings, so both are
    // started over. If the server is still away, the connection stays broken and Give tries again
    // after its next use.
    void Reset() {
        PQreset(pg_);
        prepared_.clear();
        if (!Broken()) Exec("SET client_min_messages = warning");
    }

  private:
    PGconn* pg_ = nullptr;
    std::unordered_set<std::string> prepared_;
};

namespace {

// The transaction this thread has open, inside Atomically.
struct Current {
    const PgStore* store = nullptr;
    PgStore::Connection* connection = nullptr;
};
// One per thread: a thread started inside the work does not join the transaction, gets its own
// connection from the pool and does not see uncommitted changes.
thread_local Current tCurrent;

}  // namespace

// The connection of this thread's transaction, or one of the pool's for one call.
class Lease {
  public:
    explicit Lease(PgStore& store) : store_(store) {
        if (tCurrent.store == &store) {
            c_ = tCurrent.connection;
        } else {
            // May wait until a connection is free. A thread that already holds a lease outside a
            // transaction takes a second connection here.
            c_ = &store.Take();
            own_ = true;
        }
    }
    ~Lease() {
        if (own_) store_.Give(*c_);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgStore::Connection* operator->() { return c_; }
    PgStore::Connection& operator*() { return *c_; }
    // A call alone (not in a transaction) may be run again when another
    // transaction got in the way.
    bool Alone() const { return own_; }

  private:
    PgStore& store_;
    PgStore::Connection* c_ = nullptr;
    bool own_ = false;
};

namespace {

// Runs f up to five times: retryable failures of attempts 0 to 3 are tried again, that of attempt
// 4 is thrown. Inside a transaction nothing is repeated here, because PostgreSQL refuses further
// commands after an error until the rollback; Atomically repeats the whole work instead.
template <class F>
auto Retrying(Lease& lease, F&& f) {
    for (int attempt = 0;; ++attempt) {
        try {
            return f();
        } catch (const PgError& e) {
            if (!lease.Alone() || !e.Retryable() || attempt >= 4) throw;
        }
    }
}

}  // namespace

// Makes one connection and the tables before a caller gets the store, so an unreachable database
// shows at once. The pool may grow to at least two connections, whatever is asked for; Take makes
// the others when they are needed.
PgStore::PgStore(const std::string& address, size_t connections)
    : address_(address), most_(std::max<size_t>(connections, 2)) {
    Connection& c = Take();
    try {
        // Processes starting together make the tables once.
        c.Exec(("SELECT pg_advisory_lock(" + std::to_string(kSchemaLock) + ")").c_str());
        // The lock belongs to the session, and the session lives on in the pool, so it is released
        // also when the schema fails. Without the lock, two processes could collide in spite of IF
        // NOT EXISTS.
        try {
            c.Exec(kSchema);
        } catch (...) {
            c.Exec(("SELECT pg_advisory_unlock(" + std::to_string(kSchemaLock) + ")").c_str());
            throw;
        }
        c.Exec(("SELECT pg_advisory_unlock(" + std::to_string(kSchemaLock) + ")").c_str());
    } catch (...) {
        Give(c);
        throw;
    }
    Give(c);
}

// No lease may be out any more, since the connections are deleted whether idle or not.
PgStore::~PgStore() {
    for (Connection* c : all_) delete c;
}

// Prefers the connection given back last, then makes a new one while fewer than most_ exist, and
// otherwise waits for Give. The wait sits in a loop because another thread may get to the returned
// connection first.
PgStore::Connection& PgStore::Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            Connection* c = idle_.back();
            idle_.pop_back();
            return *c;
        }
        if (all_.size() < most_) {
            all_.push_back(nullptr);  // a place held while connecting
            // Connecting can take long, so other threads may take and give meanwhile. With several
            // threads connecting there are several null places, and it does not matter which of
            // them each one fills.
            lock.unlock();
            try {
                auto* c = new Connection(address_);
                lock.lock();
                *std::find(all_.begin(), all_.end(), nullptr) = c;
                return *c;
            } catch (...) {
                lock.lock();
                // Gives up the place, so that a later call can try to connect again.
                all_.erase(std::find(all_.begin(), all_.end(), nullptr));
                throw;
            }
        }
        available_.wait(lock);
    }
}

void PgStore::Give(Connection& c) {
    // A connection the server dropped is made again before its next use.
    if (c.Broken() || PQtransactionStatus(c.Pg()) != PQTRANS_IDLE) {
        // A transaction left open would take in the next borrower's commands, so it is rolled back
        // before the connection returns to the pool.
        if (PQtransactionStatus(c.Pg()) == PQTRANS_INERROR ||
            PQtransactionStatus(c.Pg()) == PQTRANS_INTRANS) {
            PQclear(PQexec(c.Pg(), "ROLLBACK"));
        }
        if (c.Broken()) c.Reset();
    }
    {
        // Held for the list alone: the rollback and reset above wait for the server without
        // keeping other threads out of the pool.
        std::lock_guard lock(mutex_);
        idle_.push_back(&c);
    }
    available_.notify_one();
}

// Commits when the work returns and rolls back when it throws. Inside an open transaction of this
// store the work simply becomes part of it: nothing is committed until the outermost call ends,
// and an Abandon or an error that passes through undoes the outer work as well.
void PgStore::Atomically(const std::function<void()>& work) {
    if (tCurrent.store == this) return work();
    Lease lease(*this);
    for (int attempt = 0;; ++attempt) {
        lease->Exec("BEGIN");
        // Set after BEGIN, so that a failed BEGIN leaves no transaction noted. From here on a
        // Lease for this store on this thread gets this connection.
        tCurrent = {this, &*lease};
        try {
            work();
            lease->Exec("COMMIT");
            tCurrent = {};
            return;
        } catch (const Abandon&) {
            // Abandon asks for a rollback without an error: the caller sees a normal return and
            // has to learn the outcome some other way.
            tCurrent = {};
            PQclear(PQexec(lease->Pg(), "ROLLBACK"));
            return;
        } catch (const PgError& e) {
            tCurrent = {};
            // Sent with PQexec rather than Exec, so that a failing rollback does not throw over
            // the error being handled. A retry starts again from BEGIN on the same connection,
            // five attempts in all.
            PQclear(PQexec(lease->Pg(), "ROLLBACK"));
            if (!e.Retryable() || attempt >= 4) throw;
        } catch (...) {
            tCurrent = {};
            PQclear(PQexec(lease->Pg(), "ROLLBACK"));
            throw;
        }
    }
}

// The commit or rollback lets the lock go, so there is no unlock to call. Inside an open
// transaction it is held until that outer one ends. It keeps out other callers of Exclusively, not
// plain transactions.
void PgStore::Exclusively(const std::function<void()>& work) {
    Atomically([&] {
        Lease lease(*this);
        lease->Run("exclusive", "SELECT pg_advisory_xact_lock($1::bigint)",
                   Params().Add(kExclusiveLock));
        work();
    });
}

std::optional<UserRow> PgStore::UserByMobile(std::string_view mobile) {
    Lease c(*this);
    static const std::string sql =
        std::string("SELECT ") + kUserColumns + " FROM users WHERE user_mobile = $1";
    Result r = c->Run("user_by_mobile", sql.c_str(), Params().Add(mobile));
    if (r.Rows() == 0) return std::nullopt;
    return ReadUser(r, 0);
}

std::optional<UserRow> PgStore::UserById(int64_t id) {
    Lease c(*this);
    static const std::string sql =
        std::string("SELECT ") + kUserColumns + " FROM users WHERE id = $1::bigint";
    Result r = c->Run("user_by_id", sql.c_str(), Params().Add(id));
    if (r.Rows() == 0) return std::nullopt;
    return ReadUser(r, 0);
}

UserRow PgStore::FindOrCreateUser(std::string_view mobile, std::string_view countryCode,
                                  int64_t now, bool seeded) {
    // Without an open transaction the row lock ends with the SELECT, so a caller that goes on to
    // SaveUser needs Atomically around both calls.
    Lease c(*this);
    // Locked for the rest of the caller's transaction: two processes changing
    // one student take turns instead of writing over each other's change.
    static const std::string find =
        std::string("SELECT ") + kUserColumns + " FROM users WHERE user_mobile = $1 FOR UPDATE";
    static const std::string add =
        "INSERT INTO users(user_mobile, country_code, school_id, user_token, seeded, created_at) "
        "VALUES($1, $2, $3::bigint, $4, $5::bigint, $6::bigint) ON CONFLICT (user_mobile) DO "
        "NOTHING RETURNING " +
        std::string(kUserColumns);
    return Retrying(c, [&] {
        // Looked for first: an insert that meets the number takes an id all the same.
        Result found = c->Run("user_find_locked", find.c_str(), Params().Add(mobile));
        if (found.Rows() > 0) return ReadUser(found, 0);
        // ON CONFLICT DO NOTHING returns no row when the number exists, so an empty result means
        // that another process was faster. If that process has not committed yet, the insert waits
        // for it, and the search that follows sees its row.
        Result made = c->Run("user_add", add.c_str(),
                             Params()
                                 .Add(mobile)
                                 .Add(countryCode)
                                 .Add(int64_t{kSchoolId})
                                 .Add(RandomText(32))
                                 .Add(int64_t{seeded ? 1 : 0})
                                 .Add(now));
        if (made.Rows() > 0) return ReadUser(made, 0);
        // Another process made them meanwhile.
        Result again = c->Run("user_find_locked", find.c_str(), Params().Add(mobile));
        if (again.Rows() == 0) throw std::runtime_error("database: the new student went missing");
        return ReadUser(again, 0);
    });
}

// Leaves out the number, the token, the seeded mark and the totals, so saving a row read earlier
// cannot put old totals back. An id without a row changes nothing and raises no error.
void PgStore::SaveUser(const UserRow& u) {
    Lease c(*this);
    Retrying(c, [&] {
        c->Run("user_save",
               "UPDATE users SET country_code = $2, first_name = $3, last_name = $4, "
               "username = $5, avatar = $6, user_email = $7, lang_pref = $8, board_name = $9, "
               "grade_name = $10, grade_id = $11::bigint, school_id = $12::bigint "
               "WHERE id = $1::bigint",
               Params()
                   .Add(u.id)
                   .Add(u.country_code)
                   .Add(u.first_name)
                   .Add(u.last_name)
                   .Add(u.username)
                   .Add(u.avatar)
                   .Add(u.user_email)
                   .Add(u.lang_pref)
                   .Add(u.board_name)
                   .Add(u.grade_name)
                   .Add(int64_t{u.grade_id})
                   .Add(int64_t{u.school_id}));
    });
}

// Streamed, so libpq does not hold a second copy of the whole table. The id is given as text, the
// form in which statements name their actor.
std::vector<Learner> PgStore::Learners() {
    Lease c(*this);
    std::vector<Learner> out;
    c->Stream("learners",
              "SELECT id::text, board_name, grade_name, lang_pref FROM users ORDER BY id",
              Params(), [&](const Result& r) {
                  out.push_back({r.Text(0, 0), r.Text(0, 1), r.Text(0, 2), r.Text(0, 3)});
              });
    return out;
}

void PgStore::WriteTotals(const std::vector<Totals>& totals) {
    if (totals.empty()) return;
    // Sorted by id so that groups written at the same moment tend to lock the rows in one order,
    // which makes deadlocks rarer; Retrying takes care of those that still happen.
    std::vector<Totals> sorted = totals;
    std::sort(sorted.begin(), sorted.end(),
              [](const Totals& a, const Totals& b) { return a.id < b.id; });
    // Four lists in step: entry n of each belongs to the same student, and unnest joins them into
    // rows again.
    std::vector<int64_t> ids, wealth, seconds, counts;
    for (const Totals& t : sorted) {
        ids.push_back(t.id);
        wealth.push_back(t.wealth);
        seconds.push_back(t.seconds);
        counts.push_back(t.statements);
    }
    Lease c(*this);
    Retrying(c, [&] {
        // The last condition keeps an older sum from replacing a newer one: totals over 5
        // statements do not overwrite totals over 7, while equal counts are written again. Ids
        // without a student are passed over.
        c->Run("totals",
               "UPDATE users AS u SET knowledge_wealth = t.w, played_seconds = t.s, "
               "totals_statements = t.n FROM unnest($1::bigint[], $2::bigint[], $3::bigint[], "
               "$4::bigint[]) AS t(id, w, s, n) WHERE u.id = t.id AND u.totals_statements <= t.n",
               Params().Add(IntArray(ids)).Add(IntArray(wealth)).Add(IntArray(seconds)).Add(
                   IntArray(counts)));
    });
}

// The order is that of the index users_by_rank, so the first places can be read from it without
// sorting the class. Equal wealth is ordered by less time played, then by lower id.
std::vector<Standing> PgStore::Class(int64_t school, const std::string& board,
                                     const std::string& grade, int64_t limit) {
    Lease c(*this);
    Result r = c->Run("class",
                      "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                      "WHERE school_id = $1::bigint AND board_name = $2 AND grade_name = $3 "
                      "ORDER BY knowledge_wealth DESC, played_seconds, id LIMIT $4::bigint",
                      Params().Add(school).Add(board).Add(grade).Add(limit));
    std::vector<Standing> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadStanding(r, i));
    return out;
}

// Absent also when the student exists but belongs to another school, board or grade.
std::optional<Standing> PgStore::StandingOf(int64_t id, int64_t school, const std::string& board,
                                            const std::string& grade) {
    Lease c(*this);
    Result r = c->Run("standing",
                      "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                      "WHERE id = $1::bigint AND school_id = $2::bigint AND board_name = $3 AND "
                      "grade_name = $4",
                      Params().Add(id).Add(school).Add(board).Add(grade));
    if (r.Rows() == 0) return std::nullopt;
    return ReadStanding(r, 0);
}

// Strictly above, so students with equal wealth share a place: with wealth 50, 30, 30 and 10 the
// count is 1 for both 30s and 3 for the 10.
int64_t PgStore::CountAbove(int64_t school, const std::string& board, const std::string& grade,
                            int64_t wealth) {
    Lease c(*this);
    Result r = c->Run("above",
                      "SELECT count(*) FROM users WHERE school_id = $1::bigint AND board_name = $2 "
                      "AND grade_name = $3 AND knowledge_wealth > $4::bigint",
                      Params().Add(school).Add(board).Add(grade).Add(wealth));
    return r.Int(0, 0);
}

// Compares the count kept with each insert to the count the totals were made from: with 12 in the
// head and 10 in the student's row, the student is listed. The join leaves out students who have
// no head yet. Heads hold the id as text, hence the cast.
std::vector<Learner> PgStore::StaleTotals(int64_t school, const std::string& board,
                                          const std::string& grade) {
    Lease c(*this);
    Result r = c->Run("stale_totals",
                      "SELECT u.id::text, u.board_name, u.grade_name, u.lang_pref FROM users u "
                      "JOIN statement_heads h ON h.actor_id = u.id::text WHERE u.school_id = "
                      "$1::bigint AND u.board_name = $2 AND u.grade_name = $3 AND h.count <> "
                      "u.totals_statements",
                      Params().Add(school).Add(board).Add(grade));
    std::vector<Learner> out;
    for (int i = 0; i < r.Rows(); ++i) {
        out.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3)});
    }
    return out;
}

std::vector<int64_t> PgStore::InsertStatements(
    const std::vector<const CheckedStatement*>& statements, int64_t now) {
    // 0 marks a statement that was not stored; ids from the sequence start at 1.
    std::vector<int64_t> rows(statements.size(), 0);
    if (statements.empty()) return rows;
    // One command for the whole group: alone it is its own transaction, and
    // one round trip. The unique digest keeps each statement once, also
    // against other processes.
    std::vector<std::string_view> columns[7];
    // The order of the columns must match d, a, v, k, b, g, y in the SQL. The views point into the
    // caller's statements, and TextArray copies them before the command runs.
    for (const CheckedStatement* s : statements) {
        columns[0].push_back(s->digest);
        columns[1].push_back(s->actorId);
        columns[2].push_back(s->verb);
        columns[3].push_back(s->kind);
        columns[4].push_back(s->board);
        columns[5].push_back(s->grade);
        columns[6].push_back(s->body);
    }
    Params params;
    for (const auto& column : columns) params.Add(TextArray(column));
    params.Add(now);
    Lease c(*this);
    Result r = Retrying(c, [&] {
        // made holds just the rows really inserted, so the heads grow by new statements only.
        // Sorting by n hands out ids in the order of the group, and sorting by actor_id lets two
        // groups lock the heads in the same order. Both tables change in one command, so neither
        // can get ahead of the other.
        return c->Run(
            "insert_statements",
            "WITH made AS (INSERT INTO statements(digest, actor_id, verb, kind, board_name, "
            "grade_name, body, received_at) SELECT d, a, v, k, b, g, y, $8::bigint FROM "
            "unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::text[], $6::text[], "
            "$7::text[]) WITH ORDINALITY AS t(d, a, v, k, b, g, y, n) ORDER BY n ON CONFLICT "
            "(digest) DO NOTHING RETURNING id, digest, actor_id), heads AS (INSERT INTO "
            "statement_heads(actor_id, count, last) SELECT actor_id, count(*), max(id) FROM made "
            "GROUP BY actor_id ORDER BY actor_id ON CONFLICT (actor_id) DO UPDATE SET count = "
            "statement_heads.count + excluded.count, last = greatest(statement_heads.last, "
            "excluded.last)) SELECT id, digest FROM made",
            params);
    });
    std::unordered_map<std::string, int64_t> made;
    for (int i = 0; i < r.Rows(); ++i) made.emplace(r.Text(i, 1), r.Int(i, 0));
    for (size_t i = 0; i < statements.size(); ++i) {
        // The first of equal statements is the one stored.
        const auto it = made.find(statements[i]->digest);
        // A digest is taken off the map once used, so a second copy in the group gets 0. For the
        // digests A, B, A with B already stored, the answer is the id of A, then 0, then 0.
        if (it == made.end()) continue;
        rows[i] = it->second;
        made.erase(it);
    }
    return rows;
}

// Gives the rows with an id above `after`; 0 gives the student's whole list. One view is filled
// again for each row, so the callback copies what it keeps. Inside a transaction the callback must
// not call the store, as that would use the connection still delivering these rows.
void PgStore::ForEachStatement(const std::string& actorId, int64_t after, bool withBody,
                               const std::function<void(const StatementView&)>& each) {
    Lease c(*this);
    StatementView view;
    const auto row = [&](const Result& r) {
        view.id = r.Int(0, 0);
        view.kind = r.Text(0, 1);
        view.verb = r.Text(0, 2);
        view.board = r.Text(0, 3);
        view.grade = r.Text(0, 4);
        view.receivedAt = r.Int(0, 5);
        if (withBody) view.body = r.Text(0, 6);
        each(view);
    };
    // Two names, since each stands for one SQL text. Without the body the column is not sent and
    // view.body stays empty.
    if (withBody) {
        c->Stream("statements_of",
                  "SELECT id, kind, verb, board_name, grade_name, received_at, body FROM "
                  "statements WHERE actor_id = $1 AND id > $2::bigint ORDER BY id",
                  Params().Add(actorId).Add(after), row);
    } else {
        c->Stream("statement_rows_of",
                  "SELECT id, kind, verb, board_name, grade_name, received_at FROM statements "
                  "WHERE actor_id = $1 AND id > $2::bigint ORDER BY id",
                  Params().Add(actorId).Add(after), row);
    }
}

// Students without statements are missing from the answer rather than present with zeros.
StatementHeads PgStore::Heads(const std::vector<std::string>& actorIds) {
    StatementHeads heads;
    if (actorIds.empty()) return heads;
    std::vector<std::string_view> ids(actorIds.begin(), actorIds.end());
    Lease c(*this);
    Result r = c->Run("heads",
                      "SELECT actor_id, count, last FROM statement_heads WHERE actor_id = "
                      "ANY($1::text[])",
                      Params().Add(TextArray(ids)));
    for (int i = 0; i < r.Rows(); ++i) heads[r.Text(i, 0)] = {r.Int(i, 1), r.Int(i, 2)};
    return heads;
}

// A message_id met before, in the table or earlier in this group, is dropped without an error, so
// a batch can be sent again. SELECT * takes the arrays by position, so their order must follow the
// column list.
void PgStore::AddMessages(const std::vector<AnalyticsMessage>& messages) {
    if (messages.empty()) return;
    std::vector<std::string_view> columns[7];
    std::vector<int64_t> at;
    for (const auto& m : messages) {
        columns[0].push_back(m.messageId);
        columns[1].push_back(m.type);
        columns[2].push_back(m.userId);
        columns[3].push_back(m.anonymousId);
        columns[4].push_back(m.event);
        columns[5].push_back(m.name);
        columns[6].push_back(m.body);
        at.push_back(m.receivedAt);
    }
    Params params;
    for (const auto& column : columns) params.Add(TextArray(column));
    params.Add(IntArray(at));
    Lease c(*this);
    Retrying(c, [&] {
        c->Run("add_messages",
               "INSERT INTO analytics(message_id, type, user_id, anonymous_id, event, name, body, "
               "received_at) SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], "
               "$5::text[], $6::text[], $7::text[], $8::bigint[]) ON CONFLICT (message_id) DO "
               "NOTHING",
               params);
    });
}

void PgStore::ForEachMessage(const std::optional<std::string>& userId,
                             const std::optional<std::string>& type,
                             const std::optional<std::string>& event,
                             const std::function<void(const AnalyticsMessage&)>& each) {
    // An absent filter goes in as NULL, and the SQL then lets each row pass it, so one prepared
    // statement serves every combination of filters.
    Params params;
    for (const auto* filter : {&userId, &type, &event}) {
        *filter ? params.Add(**filter) : params.Null();
    }
    Lease c(*this);
    // Filled again for each row, so the callback copies what it keeps. The places below follow the
    // SELECT, not the table.
    AnalyticsMessage m;
    c->Stream("messages",
              "SELECT type, user_id, anonymous_id, event, name, message_id, received_at, body "
              "FROM analytics WHERE ($1::text IS NULL OR user_id = $1) AND ($2::text IS NULL OR "
              "type = $2) AND ($3::text IS NULL OR event = $3) ORDER BY seq",
              params, [&](const Result& r) {
                  m.type = r.Text(0, 0);
                  m.userId = r.Text(0, 1);
                  m.anonymousId = r.Text(0, 2);
                  m.event = r.Text(0, 3);
                  m.name = r.Text(0, 4);
                  m.messageId = r.Text(0, 5);
                  m.receivedAt = r.Int(0, 6);
                  m.body = r.Text(0, 7);
                  each(m);
              });
}

namespace {

// Sign-in data on the same pool. Methods with several dependent steps use Atomically, and the
// Lease taken inside gets that transaction's connection. Called within a caller's transaction,
// they become part of it and are undone with it.
class PgAuthStore final : public AuthStore {
  public:
    explicit PgAuthStore(PgStore& store) : store_(store) {}

    CodeRequest TakeCodeRequest(std::string_view number, std::string_view codeHash, int64_t now,
                                const CodeRules& rules) override {
        CodeRequest outcome = CodeRequest::Taken;
        // The work may run again after a conflict, so each branch sets the outcome afresh instead
        // of trusting what an earlier run left.
        store_.Atomically([&] {
            Lease c(store_);
            // One process at a time decides on a request, also for the limit
            // over all numbers.
            c->Run("otp_lock", "SELECT pg_advisory_xact_lock($1::bigint)",
                   Params().Add(kCodeRequestLock));
            // Done before counting, since the counts have no condition on time. With a window of
            // 600 seconds and now at 1000, requests made at 400 or earlier go.
            c->Run("otp_forget", "DELETE FROM otp_requests WHERE at <= $1::bigint",
                   Params().Add(now - rules.windowSeconds));
            Result r = c->Run(
                "otp_state",
                "SELECT (SELECT locked_until FROM otp_codes WHERE number = $1), "
                "(SELECT count(*) FROM otp_requests WHERE number = $1), "
                "(SELECT count(*) FROM otp_requests)",
                Params().Add(number));
            // A lock is reported ahead of the limits. A refused request is not recorded, so asking
            // again does not lengthen the wait. With perNumber at 3, the third request in the
            // window sees 2 and passes; the fourth sees 3 and is refused.
            if (r.Int(0, 0) > now) {
                outcome = CodeRequest::Locked;
            } else if (r.Int(0, 1) >= rules.perNumber) {
                outcome = CodeRequest::NumberLimit;
            } else if (r.Int(0, 2) >= rules.overall) {
                outcome = CodeRequest::OverallLimit;
            } else {
                outcome = CodeRequest::Taken;
                c->Run("otp_request", "INSERT INTO otp_requests(number, at) VALUES($1, $2::bigint)",
                       Params().Add(number).Add(now));
                // A newer code replaces the older one; the wrong attempts stay counted.
                c->Run("otp_put",
                       "INSERT INTO otp_codes(number, code_hash, issued_at) VALUES($1, $2, "
                       "$3::bigint) ON CONFLICT (number) DO UPDATE SET code_hash = $2, "
                       "issued_at = $3::bigint, used = 0",
                       Params().Add(number).Add(codeHash).Add(now));
            }
        });
        return outcome;
    }

    CodeVerdict UseCode(std::string_view number, std::string_view codeHash, int64_t now,
                        const CodeRules& rules) override {
        CodeVerdict verdict = CodeVerdict::NoCode;
        // The row lock covers both the reading and the writing back of the state, so two attempts
        // cannot start from the same count. If an outer transaction is rolled back, the recorded
        // attempt goes with it.
        store_.Atomically([&] {
            Lease c(store_);
            // Locked: the same code offered to two processes is accepted once.
            Result r = c->Run("otp_code",
                              "SELECT code_hash, issued_at, used, wrong, locked_until FROM "
                              "otp_codes WHERE number = $1 FOR UPDATE",
                              Params().Add(number));
            if (r.Rows() == 0) {
                verdict = CodeVerdict::NoCode;
                return;
            }
            // Filled by position, in the order of the SELECT above.
            CodeState state{r.Text(0, 0), r.Int(0, 1), r.Int(0, 2) != 0, r.Int(0, 3), r.Int(0, 4)};
            verdict = JudgeCode(state, codeHash, now, rules);
            // With this verdict the row stays as it was, so tries made during a lock neither add
            // to the stored count nor move the end of the lock.
            if (verdict == CodeVerdict::Locked) return;
            c->Run("otp_save",
                   "UPDATE otp_codes SET used = $2::bigint, wrong = $3::bigint, "
                   "locked_until = $4::bigint WHERE number = $1",
                   Params()
                       .Add(number)
                       .Add(int64_t{state.used ? 1 : 0})
                       .Add(state.wrong)
                       .Add(state.lockedUntil));
        });
        return verdict;
    }

    // Issuing a code again keeps its first school and time.
    void IssueLoginCode(std::string_view code, int64_t schoolId, int64_t now) override {
        Lease c(store_);
        c->Run("login_code_issue",
               "INSERT INTO login_codes(code, school_id, issued_at) VALUES($1, $2::bigint, "
               "$3::bigint) ON CONFLICT (code) DO NOTHING",
               Params().Add(code).Add(schoolId).Add(now));
    }

    bool LoginCodeIssued(std::string_view code) override {
        Lease c(store_);
        return c->Run("login_code", "SELECT 1 FROM login_codes WHERE code = $1",
                      Params().Add(code))
                   .Rows() > 0;
    }

    // A hash that is already stored breaks the primary key and raises an error.
    void AddToken(std::string_view tokenHash, int64_t userId, int64_t now) override {
        Lease c(store_);
        c->Run("token_add",
               "INSERT INTO user_tokens(token_hash, user_id, issued_at) VALUES($1, $2::bigint, "
               "$3::bigint)",
               Params().Add(tokenHash).Add(userId).Add(now));
    }

    // A revoked token gives the same answer as an unknown one.
    std::optional<int64_t> TokenUser(std::string_view tokenHash) override {
        Lease c(store_);
        Result r = c->Run("token_user",
                          "SELECT user_id FROM user_tokens WHERE token_hash = $1 AND "
                          "revoked_at IS NULL",
                          Params().Add(tokenHash));
        if (r.Rows() == 0) return std::nullopt;
        return r.Int(0, 0);
    }

    // Revoking again keeps the first time, and an unknown token is no error.
    void RevokeToken(std::string_view tokenHash, int64_t now) override {
        Lease c(store_);
        c->Run("token_revoke",
               "UPDATE user_tokens SET revoked_at = $2::bigint WHERE token_hash = $1 AND "
               "revoked_at IS NULL",
               Params().Add(tokenHash).Add(now));
    }

    bool FirstUse(std::string_view signature, int64_t expiresAt, int64_t now) override {
        Lease c(store_);
        // Expired signatures are cleared at most once in 60 seconds per object: after a sweep at
        // 100, a call at 159 skips it and one at 160 does it. The exchange succeeds for one thread
        // only, so others arriving with it go on without sweeping. A signature that was swept
        // would count as new, so the answer holds only for one that has not expired.
        int64_t last = lastSweep_.load();
        if (now - last >= 60 && lastSweep_.compare_exchange_strong(last, now)) {
            c->Run("signatures_forget", "DELETE FROM used_signatures WHERE expires_at < $1::bigint",
                   Params().Add(now));
        }
        // The unique key decides, whichever process was offered it first.
        return c->Run("signature_use",
                      "INSERT INTO used_signatures(signature, expires_at) VALUES($1, $2::bigint) "
                      "ON CONFLICT (signature) DO NOTHING RETURNING 1",
                      Params().Add(signature).Add(expiresAt))
                   .Rows() == 1;
    }

  private:
    PgStore& store_;
    std::atomic<int64_t> lastSweep_{0};
};

}  // namespace

// The object keeps a reference to this store and must not outlive it.
std::unique_ptr<AuthStore> PgStore::OpenAuth() {
    return std::make_unique<PgAuthStore>(*this);
}

// One statement, so the three counts are of the same moment.
StoreCounts PgStore::Counts() {
    Lease c(*this);
    Result r = c->Run("counts",
                      "SELECT (SELECT count(*) FROM users), (SELECT count(*) FROM statements), "
                      "(SELECT count(*) FROM analytics)",
                      Params());
    return {r.Int(0, 0), r.Int(0, 1), r.Int(0, 2)};
}

// The program's own tables may exist, since the constructor makes them, but users, statements,
// analytics and user_tokens must have no rows; the other tables of the schema are not looked into.
// PostgreSQL sends a boolean as t or f, hence the comparison with text.
bool PgStore::Empty() {
    Lease c(*this);
    // Tables of anything else count too: a database in use is never filled.
    Result r = c->Run("empty",
                      "SELECT (SELECT count(*) FROM pg_tables WHERE schemaname NOT IN "
                      "('pg_catalog', 'information_schema') AND tablename NOT IN ('users', "
                      "'statements', 'statement_heads', 'analytics', 'login_codes', 'otp_codes', 'otp_requests', 'user_tokens', "
                      "'used_signatures')), EXISTS(SELECT 1 FROM users), "
                      "EXISTS(SELECT 1 FROM statements), EXISTS(SELECT 1 FROM analytics), "
                      "EXISTS(SELECT 1 FROM user_tokens)",
                      Params());
    return r.Int(0, 0) == 0 && r.Text(0, 1) == "f" && r.Text(0, 2) == "f" &&
           r.Text(0, 3) == "f" && r.Text(0, 4) == "f";
}

// Table and column names go into the command as they are, so they must be the program's own. The
// callback fills the row with one value per column, in the order of `columns`, and returns false
// at the end; the row is reused, so it sets each value every time. Outside a transaction the COPY
// is one of its own, so a row the server rejects means that none are kept.
void PgStore::Load(const std::string& table, const std::vector<std::string>& columns,
                   const std::function<bool(std::vector<std::optional<std::string>>&)>& next) {
    Lease c(*this);
    std::string sql = "COPY " + table + "(";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") FROM STDIN";
    c->Check(PQexec(c->Pg(), sql.c_str()), "copy");
    std::string chunk;
    std::vector<std::optional<std::string>> row;
    const auto send = [&] {
        if (PQputCopyData(c->Pg(), chunk.data(), static_cast<int>(chunk.size())) != 1) {
            throw std::runtime_error("database copy: " +
                                     Connection::Trim(PQerrorMessage(c->Pg())));
        }
        chunk.clear();
    };
    while (next(row)) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) chunk += '\t';
            CopyValue(chunk, row[i]);
        }
        chunk += '\n';
        // A piece is sent once it is past 1048576 bytes, so the buffer holds at most that and one
        // more row, however long the table is.
        if (chunk.size() > (1u << 20)) send();
    }
    if (!chunk.empty()) send();
    // The server reports a rejected row in the results that follow the end of the data, so they
    // are read to the last; that also makes the connection ready for its next command.
    if (PQputCopyEnd(c->Pg(), nullptr) != 1) {
        throw std::runtime_error("database copy: " + Connection::Trim(PQerrorMessage(c->Pg())));
    }
    while (PGresult* raw = PQgetResult(c->Pg())) c->Check(raw, "copy");
}

// The name goes into the SQL as it is, as in Load.
int64_t PgStore::Rows(const std::string& table) {
    Lease c(*this);
    return c->Check(PQexec(c->Pg(), ("SELECT count(*) FROM " + table).c_str()), "count").Int(0, 0);
}

// Run once after loading, while statement_heads is empty: there is no ON CONFLICT, so a student
// who already has a head breaks the primary key. Rows loaded with their own ids do not move the
// sequences, so each is set to the next free number: with a highest id of 41 the next insert gets
// 42, and an empty table starts at 1. Sent as one string outside a transaction, the commands take
// effect together or not at all.
void PgStore::FinishLoad() {
    Lease c(*this);
    c->Exec(
        "INSERT INTO statement_heads(actor_id, count, last) SELECT actor_id, count(*), max(id) "
        "FROM statements GROUP BY actor_id;"
        "SELECT setval(pg_get_serial_sequence('users', 'id'), coalesce(max(id), 0) + 1, false) "
        "FROM users;"
        "SELECT setval(pg_get_serial_sequence('statements', 'id'), coalesce(max(id), 0) + 1, "
        "false) FROM statements;"
        "SELECT setval(pg_get_serial_sequence('analytics', 'seq'), coalesce(max(seq), 0) + 1, "
        "false) FROM analytics;"
        "SELECT setval(pg_get_serial_sequence('otp_requests', 'id'), coalesce(max(id), 0) + 1, "
        "false) FROM otp_requests;");
}

}  // namespace zr::devserver
