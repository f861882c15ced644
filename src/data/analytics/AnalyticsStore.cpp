/*
 * Keeps the message queue and the settings in one SQLite connection. The constructor tries the
 * file first and then an in-memory database; if both fail db_ stays null and reads come back
 * empty. The queue and settings methods prepare a Statement, test it, bind and step it once. seq
 * gives the queue its order: Oldest reads the lowest, TrimTo deletes from the low end and Remove
 * takes the number that Oldest handed out.
 */
#include "data/analytics/AnalyticsStore.h"

#include <sqlite3.h>

#include "platform/Log.h"

namespace zr {

namespace {

// Prepared statement that finalizes itself.
class Statement {
  public:
    // A null connection or a failed prepare leaves stmt_ null, so callers test the statement
    // before they bind or step.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    // The explicit length keeps any embedded NUL, and SQLITE_TRANSIENT makes SQLite take its own
    // copy, so the text may go away before Step. Parameters count from 1, result columns from 0.
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    int Step() { return sqlite3_step(stmt_); }
    int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) {
        // The text is fetched first because that call may convert the value, and the byte count
        // has to describe the converted form. An SQL NULL gives an empty string.
        const auto* p = sqlite3_column_text(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n))
                 : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// AUTOINCREMENT never reuses a seq, so removing a message that has already been trimmed cannot hit
// a newer one.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS messages("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

}  // namespace

AnalyticsStore::AnalyticsStore(const std::string& path) {
    if (!path.empty() && Open(path)) {
        persistent_ = true;
        return;
    }
    if (!path.empty()) {
        Log::Error("Analytics store could not be opened; unsent analytics are kept in memory only");
    }
    if (!Open(":memory:")) Log::Error("Analytics store unavailable; analytics are not recorded");
}

AnalyticsStore::~AnalyticsStore() {
    sqlite3_close(db_);
}

bool AnalyticsStore::Open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 200);
    // Exec works on db_, so the new handle is put there first; the old one comes back if the setup
    // fails. SQLite reads the file lazily, so one that is not a database fails in these
    // statements, not in the open above.
    sqlite3* previous = db_;
    db_ = db;
    // WAL keeps a crash from corrupting the file; NORMAL syncs at checkpoints,
    // which is enough for analytics and keeps an fsync off every event.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") ||
        !Exec(kSchema)) {
        db_ = previous;
        sqlite3_close(db);
        return false;
    }
    sqlite3_close(previous);
    return true;
}

bool AnalyticsStore::Exec(const char* sql) {
    if (!db_) return false;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// sqlite3_errmsg describes the latest call on the connection, so this has to run before any other
// SQLite call.
void AnalyticsStore::LogFailure(const char* what) {
    Log::Error(std::string("Analytics store: ") + what +
               " failed: " + (db_ ? sqlite3_errmsg(db_) : "no database"));
}

bool AnalyticsStore::Append(const std::string& kind, const std::string& body) {
    Statement s(db_, "INSERT INTO messages(kind, body) VALUES(?1, ?2)");
    if (!s) {
        LogFailure("recording a message");
        return false;
    }
    s.Bind(1, kind);
    s.Bind(2, body);
    if (s.Step() != SQLITE_DONE) {
        LogFailure("recording a message");
        return false;
    }
    return true;
}

std::optional<StoredAnalyticsMessage> AnalyticsStore::Oldest() {
    Statement s(db_, "SELECT seq, kind, body FROM messages ORDER BY seq LIMIT 1");
    if (!s) return std::nullopt;
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return StoredAnalyticsMessage{s.Int(0), s.Text(1), s.Text(2)};
}

void AnalyticsStore::Remove(int64_t seq) {
    Statement s(db_, "DELETE FROM messages WHERE seq = ?1");
    if (!s) return;
    s.Bind(1, seq);
    if (s.Step() != SQLITE_DONE) LogFailure("removing a delivered message");
}

// With 1003 messages and a limit of 1000 the excess is 3, and the three lowest seq values go. A
// failed Count reads as 0, so nothing is deleted then.
int64_t AnalyticsStore::TrimTo(int64_t limit) {
    const int64_t excess = Count() - limit;
    if (excess <= 0) return 0;
    Statement s(
        db_, "DELETE FROM messages WHERE seq IN (SELECT seq FROM messages ORDER BY seq LIMIT ?1)");
    if (!s) return 0;
    s.Bind(1, excess);
    if (s.Step() != SQLITE_DONE) {
        LogFailure("dropping old messages");
        return 0;
    }
    return sqlite3_changes(db_);
}

int64_t AnalyticsStore::Count() {
    Statement s(db_, "SELECT COUNT(*) FROM messages");
    if (!s || s.Step() != SQLITE_ROW) return 0;
    return s.Int(0);
}

std::optional<std::string> AnalyticsStore::GetSetting(const std::string& key) {
    Statement s(db_, "SELECT value FROM settings WHERE key = ?1");
    if (!s) return std::nullopt;
    s.Bind(1, key);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

void AnalyticsStore::SetSetting(const std::string& key, const std::string& value) {
    // key is the primary key, so REPLACE swaps the old row out and one value per key remains.
    Statement s(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    if (!s) return;
    s.Bind(1, key);
    s.Bind(2, value);
    if (s.Step() != SQLITE_DONE) LogFailure("saving a setting");
}

}  // namespace zr
