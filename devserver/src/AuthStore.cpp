/*
 * Keeps one-time codes, login codes, tokens and used signatures in SQLite tables, with one
 * connection shared by all the calls. Each store method takes the database mutex first, and the
 * two that read, decide and then write also open a transaction, so nothing can slip in between.
 * TakeCodeRequest puts a number's code in place, and UseCode later loads that row, lets JudgeCode
 * change it in memory and writes the result back. JudgeCode itself touches no database.
 */
#include "AuthStore.h"

#include <mutex>

#include "Database.h"

namespace zr::devserver {

namespace {

// Run at every construction, hence IF NOT EXISTS throughout. otp_codes has one row per number, so
// a number has at most one current code, while otp_requests has a row per request for the limits
// to count.
constexpr const char* kAuthSchema = R"sql(
CREATE TABLE IF NOT EXISTS login_codes(
  code TEXT PRIMARY KEY,
  school_id INTEGER NOT NULL,
  issued_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS otp_codes(
  number TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  issued_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0,
  wrong INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS otp_requests(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  number TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS otp_requests_by_number ON otp_requests(number, at);
CREATE INDEX IF NOT EXISTS otp_requests_by_time ON otp_requests(at);
CREATE TABLE IF NOT EXISTS user_tokens(
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  issued_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE TABLE IF NOT EXISTS used_signatures(
  signature TEXT PRIMARY KEY,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS used_signatures_by_expiry ON used_signatures(expires_at);
)sql";

class SqliteAuthStore final : public AuthStore {
  public:
    explicit SqliteAuthStore(Database& db) : db_(db) {
        std::lock_guard lock(db_.Mutex());
        db_.Exec(kAuthSchema);
    }

    // Each early return leaves the transaction uncommitted, so its destructor rolls back, the
    // clean-up below included. A refused request is therefore not counted and the earlier code
    // stays valid.
    CodeRequest TakeCodeRequest(std::string_view number, std::string_view codeHash, int64_t now,
                                const CodeRules& rules) override {
        std::lock_guard lock(db_.Mutex());
        Transaction tx(db_);
        const int64_t since = now - rules.windowSeconds;
        {
            // Must come before the counts, which have no time condition of their own. With a
            // window of 600 at time 1000, a request made at 400 is dropped and one made at 401
            // still counts.
            Statement forget(db_, "DELETE FROM otp_requests WHERE at <= ?1");
            forget.Bind(1, since).Run();
        }
        {
            Statement q(db_, "SELECT locked_until FROM otp_codes WHERE number = ?1");
            q.Bind(1, number);
            if (q.Step() && q.Int(0) > now) return CodeRequest::Locked;
        }
        {
            Statement q(db_, "SELECT count(*) FROM otp_requests WHERE number = ?1");
            q.Bind(1, number);
            // The current request is not in the table yet, so with perNumber at 5 the fifth is
            // taken and the sixth refused.
            if (q.Step() && q.Int(0) >= rules.perNumber) return CodeRequest::NumberLimit;
        }
        {
            Statement q(db_, "SELECT count(*) FROM otp_requests");
            if (q.Step() && q.Int(0) >= rules.overall) return CodeRequest::OverallLimit;
        }
        Statement add(db_, "INSERT INTO otp_requests(number, at) VALUES(?1, ?2)");
        add.Bind(1, number).Bind(2, now).Run();
        // A newer code replaces the older one; the wrong attempts stay counted.
        Statement put(db_,
                      "INSERT INTO otp_codes(number, code_hash, issued_at) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(number) DO UPDATE SET code_hash = ?2, issued_at = ?3, used = 0");
        // A passed locked_until is left in the row as well: JudgeCode needs to see it to know that
        // the wrong count starts afresh.
        put.Bind(1, number).Bind(2, codeHash).Bind(3, now).Run();
        tx.Commit();
        return CodeRequest::Taken;
    }

    CodeVerdict UseCode(std::string_view number, std::string_view codeHash, int64_t now,
                        const CodeRules& rules) override {
        std::lock_guard lock(db_.Mutex());
        Transaction tx(db_);
        Statement q(db_,
                    "SELECT code_hash, issued_at, used, wrong, locked_until FROM otp_codes "
                    "WHERE number = ?1");
        q.Bind(1, number);
        if (!q.Step()) return CodeVerdict::NoCode;
        CodeState state{q.Text(0), q.Int(1), q.Int(2) != 0, q.Int(3), q.Int(4)};
        q.Reset();
        const CodeVerdict verdict = JudgeCode(state, codeHash, now, rules);
        // A locked number's state is unchanged, so there is nothing to save. Every other verdict
        // goes on to the update, even Expired, because JudgeCode may have lifted an old lock.
        if (verdict == CodeVerdict::Locked) return verdict;
        Statement save(db_,
                       "UPDATE otp_codes SET used = ?2, wrong = ?3, locked_until = ?4 "
                       "WHERE number = ?1");
        save.Bind(1, number).Bind(2, int64_t{state.used ? 1 : 0});
        save.Bind(3, state.wrong).Bind(4, state.lockedUntil).Run();
        // Without this commit the wrong attempt would be forgotten and an accepted code could be
        // used again.
        tx.Commit();
        return verdict;
    }

    void IssueLoginCode(std::string_view code, int64_t schoolId, int64_t now) override {
        std::lock_guard lock(db_.Mutex());
        // Issuing a code twice is harmless: the first row stays, with its school and time.
        Statement q(db_,
                    "INSERT OR IGNORE INTO login_codes(code, school_id, issued_at) "
                    "VALUES(?1, ?2, ?3)");
        q.Bind(1, code).Bind(2, schoolId).Bind(3, now).Run();
    }

    bool LoginCodeIssued(std::string_view code) override {
        std::lock_guard lock(db_.Mutex());
        Statement q(db_, "SELECT 1 FROM login_codes WHERE code = ?1");
        q.Bind(1, code);
        return q.Step();
    }

    void AddToken(std::string_view tokenHash, int64_t userId, int64_t now) override {
        std::lock_guard lock(db_.Mutex());
        // A plain INSERT, unlike the login codes: a hash that is already present breaks the
        // primary key and throws.
        Statement q(db_,
                    "INSERT INTO user_tokens(token_hash, user_id, issued_at) VALUES(?1, ?2, ?3)");
        q.Bind(1, tokenHash).Bind(2, userId).Bind(3, now).Run();
    }

    std::optional<int64_t> TokenUser(std::string_view tokenHash) override {
        std::lock_guard lock(db_.Mutex());
        Statement q(db_,
                    "SELECT user_id FROM user_tokens WHERE token_hash = ?1 AND revoked_at IS NULL");
        q.Bind(1, tokenHash);
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
    }

    void RevokeToken(std::string_view tokenHash, int64_t now) override {
        std::lock_guard lock(db_.Mutex());
        // The condition on revoked_at keeps the time of the first revocation; an unknown token
        // changes no row.
        Statement q(db_,
                    "UPDATE user_tokens SET revoked_at = ?2 WHERE token_hash = ?1 AND "
                    "revoked_at IS NULL");
        q.Bind(1, tokenHash).Bind(2, now).Run();
    }

    // The primary key decides who is first. Insert and row count stay under one lock, so two
    // requests with the same signature cannot both get true.
    bool FirstUse(std::string_view signature, int64_t expiresAt, int64_t now) override {
        std::lock_guard lock(db_.Mutex());
        // Sweeps at most once a minute, to spare most calls the delete. A row past its expiry may
        // thus linger, which only means that its signature is still refused.
        if (now - lastSweep_ >= 60) {
            lastSweep_ = now;
            Statement forget(db_, "DELETE FROM used_signatures WHERE expires_at < ?1");
            forget.Bind(1, now).Run();
        }
        Statement q(db_,
                    "INSERT OR IGNORE INTO used_signatures(signature, expires_at) VALUES(?1, ?2)");
        q.Bind(1, signature).Bind(2, expiresAt).Run();
        // An ignored duplicate changes no row and gives 0. This has to follow the insert directly,
        // since the count is that of the latest statement.
        return db_.Changes() == 1;
    }

  private:
    Database& db_;
    int64_t lastSweep_ = 0;  // under the database mutex
};

}  // namespace

// Works on `state` alone, so the caller must save it afterwards. A lock still running returns at
// once with the state untouched, and even the right code is refused.
CodeVerdict JudgeCode(CodeState& state, std::string_view codeHash, int64_t now,
                      const CodeRules& rules) {
    if (state.lockedUntil > now) return CodeVerdict::Locked;
    if (state.lockedUntil != 0) state.wrong = 0;  // the lock has passed: a fresh count
    CodeVerdict verdict;
    if (state.used) {
        // Tested before the age, so a used code gives NoCode however old it is.
        verdict = CodeVerdict::NoCode;
    } else if (now - state.issuedAt >= rules.lifetimeSeconds) {
        // With a lifetime of 300, a code issued at 1000 is good at 1299 and expired at 1300.
        verdict = CodeVerdict::Expired;
    } else if (state.hash == codeHash) {
        verdict = CodeVerdict::Accepted;
    } else {
        verdict = CodeVerdict::Wrong;
    }
    // Only a wrong code counts: a stale one says nothing about guessing.
    if (verdict == CodeVerdict::Wrong) ++state.wrong;
    if (verdict == CodeVerdict::Accepted) {
        state.wrong = 0;
        state.used = true;
    }
    // With four wrong attempts counted and a limit of 5, another at time 1000 locks the number
    // until 1900. That attempt still returns Wrong; Locked is the answer from the next one on, and
    // at 1900 codes are judged again.
    state.lockedUntil = state.wrong >= rules.wrongBeforeLock ? now + rules.lockSeconds : 0;
    if (state.lockedUntil != 0) state.wrong = 0;
    return verdict;
}

// The store keeps a reference to `db`, which must outlive it.
std::unique_ptr<AuthStore> OpenSqliteAuthStore(Database& db) {
    return std::make_unique<SqliteAuthStore>(db);
}

}  // namespace zr::devserver
