#include "Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zr::devserver {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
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
  grade_id INTEGER NOT NULL DEFAULT 0,
  school_id INTEGER NOT NULL,
  user_token TEXT NOT NULL,
  seeded INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  knowledge_wealth INTEGER NOT NULL DEFAULT 0,
  played_seconds INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS statements(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  digest TEXT NOT NULL,
  actor_id TEXT NOT NULL,
  verb TEXT NOT NULL,
  kind TEXT NOT NULL,
  board_name TEXT NOT NULL,
  grade_name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS analytics(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  message_id TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL,
  user_id TEXT NOT NULL,
  anonymous_id TEXT NOT NULL,
  event TEXT NOT NULL,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at INTEGER NOT NULL
);
)sql";

}  // namespace

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_,
                           nullptr) != SQLITE_OK) {
        db.Fail("prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        db_.Fail("bind");
    }
    return *this;
}

Statement& Statement::BindUncopied(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC) != SQLITE_OK) {
        db_.Fail("bind");
    }
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail("bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) db_.Fail("bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.Fail("step");
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) {
    // A new school is made only where there is no database at all: a file
    // that is empty or unreadable holds (or held) someone's records, and
    // starting over on it would lose them without a word.
    struct stat st{};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && st.st_size == 0) {
        throw std::runtime_error("the database " + path +
                                 " is empty; it is not replaced by a new school (move it away "
                                 "to start with a new one)");
    }
    if (!exists) {
        // Made here so that it is private from the start; SQLite gives its
        // journal files the database file's mode.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw std::runtime_error("cannot create the database " + path + ": " +
                                     std::strerror(errno));
        }
        ::close(fd);
    }
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        ::chmod(file.c_str(), 0600);  // also the files of older runs, made with the umask
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open the database " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        if (exists && sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
            throw std::runtime_error("the database " + path + " cannot be read (" +
                                     sqlite3_errmsg(db_) +
                                     "); it is not replaced by a new school (move it away to "
                                     "start with a new one)");
        }
        // WAL with NORMAL sync: a commit survives a crash of this process; only
        // a power cut can lose the last few commits, which is fine for a test server.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // Checkpoints (copying the log into the database, with its syncs) run on
        // a thread of their own, so that no commit waits for one.
        Exec("PRAGMA wal_autocheckpoint=0");
        Exec("PRAGMA journal_size_limit=67108864");
        Exec(kSchema);
        // Databases of older runs: the leaderboard's totals (made again from
        // the statements at every start) and the index it reads them by.
        bool hasTotals = false;
        {
            Statement columns(*this, "SELECT name FROM pragma_table_info('users')");
            while (columns.Step()) hasTotals = hasTotals || columns.Text(0) == "knowledge_wealth";
        }
        if (!hasTotals) {
            Exec("ALTER TABLE users ADD COLUMN knowledge_wealth INTEGER NOT NULL DEFAULT 0");
            Exec("ALTER TABLE users ADD COLUMN played_seconds INTEGER NOT NULL DEFAULT 0");
        }
        Exec("CREATE INDEX IF NOT EXISTS users_by_rank ON users(school_id, board_name, "
             "grade_name, knowledge_wealth DESC, played_seconds, id)");
        // Prepared once: a group commit runs them every time, and preparing
        // them anew was a tenth of its work.
        for (auto [statement, sql] :
             {std::pair{&begin_, "BEGIN IMMEDIATE"}, std::pair{&commit_, "COMMIT"},
              std::pair{&rollback_, "ROLLBACK"}}) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
                SQLITE_OK) {
                Fail("prepare");
            }
        }
        if (sqlite3_open_v2(path.c_str(), &checkpointDb_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the database " + path + " a second time");
        }
        sqlite3_busy_timeout(checkpointDb_, 1000);
        // A connection learns that the file is in write-ahead-log mode only
        // when it first reads it; until then its checkpoints do nothing at all.
        if (sqlite3_exec(checkpointDb_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error("cannot read the database " + path +
                                     " a second time: " + sqlite3_errmsg(checkpointDb_));
        }
    } catch (...) {
        Close();
        throw;
    }
    checkpointer_ = std::thread([this] { Checkpoints(); });
}

void Database::Close() {
    sqlite3_close(checkpointDb_);
    checkpointDb_ = nullptr;
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

Database::~Database() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    checkpointer_.join();
    // Leave a folded-in database behind, with an empty log.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    Close();
}

void Database::Checkpoints() {
    std::unique_lock lock(stopMutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping_; })) {
        lock.unlock();
        // Passive: copies what it can without waiting for, or blocking, a writer.
        sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
    }
}

void Database::Exec(std::string_view sql) {
    char* error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + message);
    }
}

void Database::RunOnce(sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        throw std::runtime_error(std::string("database ") + what + ": " + message);
    }
    sqlite3_reset(statement);
}

void Database::Begin() {
    RunOnce(begin_, "BEGIN");
}

void Database::Commit() {
    RunOnce(commit_, "COMMIT");
}

void Database::Rollback() {
    RunOnce(rollback_, "ROLLBACK");
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::Changes() const {
    return sqlite3_changes(db_);
}

void Database::Fail(std::string_view what) const {
    throw std::runtime_error("database " + std::string(what) + ": " + sqlite3_errmsg(db_));
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Begin();
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.Rollback();
        } catch (...) {
            // The connection already rolled back (for example after a full disk).
        }
    }
}

void Transaction::Commit() {
    db_.Commit();
    done_ = true;
}

}  // namespace zr::devserver
