#include "platform/sqlite/SqlitePreferences.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace zr {

namespace {

// The stored kind of a value; a read of another kind answers absent. Floats
// are kept as their bit pattern: SQLite's REAL would turn NaN into NULL and
// may store -0.0 as the integer 0.
enum Kind : int { kString = 1, kInt = 2, kFloat = 3 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";

// The schema's text without spaces and case, as SQLite keeps it.
std::string Squeezed(std::string_view sql) {
    std::string out;
    for (char c : sql) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string_view ifNotExists = "ifnotexists";
    if (const size_t at = out.find(ifNotExists); at != std::string::npos) {
        out.erase(at, ifNotExists.size());
    }
    return out;
}

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement to its end; the first column of the first row goes to
// *firstRow. Returns the SQLite result code.
int Exec(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const auto* text = sqlite3_column_text(stmt, 0);
            firstRow->assign(text ? reinterpret_cast<const char*>(text) : "");
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The prefs table exactly as this store makes it, with nothing attached.
bool HasOurShape(sqlite3* db) {
    std::string sql;
    std::string others;
    if (Exec(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &sql) !=
            SQLITE_OK ||
        Exec(db,
             "SELECT count(*) FROM sqlite_master WHERE NOT (type = 'table' AND name = 'prefs') "
             "AND NOT (type = 'index' AND name = 'sqlite_autoindex_prefs_1')",
             &others) != SQLITE_OK) {
        return false;
    }
    return Squeezed(sql) == Squeezed(kSchema) && others == "0";
}

// Resets a statement when the call using it ends, and drops the bindings,
// which point into the caller's buffers.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text64(stmt, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    std::string name = base;
    for (int n = 1; std::filesystem::exists(name, ec); ++n) name = base + "." + std::to_string(n);
    return name;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string path) : path_(std::move(path)) {
    const Opened first = TryOpen();
    if (first == Opened::Ok) return;
    Close(first == Opened::Unusable);
    if (first == Opened::Failed) {
        Log::Error("preferences: cannot open " + path_ + "; every read and write will fail");
        return;
    }
    if (MoveAside().empty()) return;
    if (TryOpen() != Opened::Ok) {
        Close(true);
        Log::Error("preferences: cannot create a fresh store at " + path_ +
                   "; every read and write will fail");
    }
}

SqlitePreferences::~SqlitePreferences() {
    Close();
}

SqlitePreferences::Opened SqlitePreferences::TryOpen() {
    // The student's record and token are kept here: the owner's alone, like
    // the configuration with the provisioned secrets. SQLite gives its
    // journal files the mode of the database file.
    if (!path_.empty() && path_.front() != ':' && !path_.starts_with("file:")) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::exists(path_, ec)) std::ofstream(path_, std::ios::app);
        for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm"}) {
            if (fs::exists(file, ec)) {
                // Taken away from others only: a file made read-only stays so.
                fs::permissions(file, fs::perms::group_all | fs::perms::others_all,
                                fs::perm_options::remove, ec);
            }
        }
    }
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const char* step, int code) {
        Log::Warning(std::string("preferences: ") + step + " of " + path_ +
                     " failed: " + sqlite3_errstr(code));
        return IsCorruption(code) ? Opened::Unusable : Opened::Failed;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);

    // Everything up to the verdict only reads, so that a file moved aside is
    // kept exactly as it was found.
    std::string check;
    if ((rc = Exec(db_, "PRAGMA quick_check(1)", &check)) != SQLITE_OK) {
        return fail("checking", rc);
    }
    if (check != "ok") {
        Log::Warning("preferences: " + path_ + " fails its check: " + check);
        return Opened::Unusable;
    }
    std::string found;
    rc =
        Exec(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &found);
    if (rc != SQLITE_OK) return fail("reading the schema", rc);
    const bool existing = !found.empty();
    if (existing && !HasOurShape(db_)) {
        // Statements may prepare on a look-alike table whose constraints or
        // triggers then refuse every write: only the exact table is ours.
        Log::Warning("preferences: " + path_ + " is not a preferences store: its table differs");
        return Opened::Unusable;
    }
    if (existing && !Prepare()) {
        // A database of another shape is not ours to use, but not ours to
        // break either: it is moved aside like a damaged one.
        Log::Warning(std::string("preferences: ") + path_ +
                     " is not a preferences store: " + sqlite3_errmsg(db_));
        return Opened::Unusable;
    }

    std::string mode;
    rc = Exec(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_READONLY) return fail("switching to WAL", rc);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Still worth reading; every write will answer false.
        Log::Warning("preferences: " + path_ + " is read-only");
    } else if (mode != "wal") {
        Log::Warning("preferences: journal mode is " + mode + ", not WAL");
    }
    // WAL with NORMAL survives a crash of the process but may lose the last
    // commits on power loss; a set must be on disk when it returns.
    if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail("setup", rc);
    // A large value grows the WAL; give the space back after a checkpoint.
    if ((rc = Exec(db_, "PRAGMA journal_size_limit=8388608")) != SQLITE_OK) {
        return fail("setup", rc);
    }
    if (!existing) {
        if ((rc = Exec(db_, kSchema)) != SQLITE_OK) return fail("creating the table", rc);
        if (!Prepare()) {
            Log::Error(std::string("preferences: ") + sqlite3_errmsg(db_));
            return Opened::Failed;
        }
    }
    return Opened::Ok;
}

bool SqlitePreferences::Prepare() {
    struct Statement {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Statement statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2"},
        // typeof() and rowid come from the record header, not the value.
        {&getString_,
         "SELECT kind, rowid, typeof(value) IN ('blob', 'text') FROM prefs WHERE key = ?1"},
        {&set_,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
            SQLITE_OK) {
            return false;
        }
    }
    return true;
}

void SqlitePreferences::Close(bool keepLog) {
    // Closing normally checkpoints the WAL into the file and deletes it (and
    // deletes a WAL beside a file shorter than a page): not for a file that is
    // about to be moved aside with its WAL.
    if (db_ && keepLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (sqlite3_stmt** stmt : {&get_, &getString_, &set_, &has_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string SqlitePreferences::MoveAside() {
    namespace fs = std::filesystem;
    const std::string aside = AsideName(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::Error("preferences: cannot move the unusable " + path_ + " aside: " + ec.message() +
                   "; every read and write will fail");
        return {};
    }
    // The journals belong to the damaged file: replaying them into the fresh
    // store would corrupt it. They go with it (an empty one is only what the
    // check created); the shared-memory index is derived data.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string log = path_ + suffix;
        if (!fs::exists(log, ec)) continue;
        if (fs::file_size(log, ec) == 0) {
            fs::remove(log, ec);
        } else {
            fs::rename(log, aside + suffix, ec);
        }
    }
    fs::remove(path_ + "-shm", ec);
    Log::Warning("preferences: " + path_ + " was not a usable database; moved aside to " + aside +
                 " and started an empty store");
    return aside;
}

void SqlitePreferences::Note(int rc) {
    if (IsCorruption(rc)) damaged_ = true;
}

template <class Op>
auto SqlitePreferences::Retried(Op op) -> decltype(op()) {
    damaged_ = false;
    auto result = op();
    if (!damaged_) return result;
    damaged_ = false;
    if (!Recover()) return result;
    return op();
}

bool SqlitePreferences::Recover() {
    Log::Warning("preferences: " + path_ + " is damaged; recovering what can be read");
    Close(true);
    const std::string aside = MoveAside();
    if (aside.empty()) return false;
    if (TryOpen() != Opened::Ok) {
        Close(true);
        Log::Error("preferences: cannot create a fresh store at " + path_ +
                   "; every read and write will fail");
        return false;
    }
    Salvage(aside);
    return true;
}

void SqlitePreferences::Salvage(const std::string& aside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hadLog = fs::exists(aside + "-wal", ec);
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(aside.c_str(), &old, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(old);
        Log::Warning("preferences: nothing could be read back from " + aside);
        return;
    }
    // The damaged file stays as it was found.
    sqlite3_db_config(old, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A plain scan of the table, not through its (possibly damaged) index.
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* copy = nullptr;
    int copied = 0;
    if (sqlite3_prepare_v2(old, "SELECT key, kind, value FROM prefs NOT INDEXED", -1, &rows,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                           -1, &copy, nullptr) == SQLITE_OK &&
        Exec(db_, "BEGIN") == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (sqlite3_column_type(rows, 0) != SQLITE_TEXT) continue;
            for (int i = 0; i < 3; ++i)
                sqlite3_bind_value(copy, i + 1, sqlite3_column_value(rows, i));
            if (sqlite3_step(copy) == SQLITE_DONE) ++copied;
            sqlite3_reset(copy);
        }
        Exec(db_, "COMMIT");
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(copy);
    sqlite3_close_v2(old);
    // Reading made an index and perhaps an empty log beside the damaged file.
    fs::remove(aside + "-shm", ec);
    if (!hadLog && fs::file_size(aside + "-wal", ec) == 0) fs::remove(aside + "-wal", ec);
    Log::Warning("preferences: " + std::to_string(copied) + " values recovered from " + aside);
}

bool SqlitePreferences::Step(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Note(rc);
    Log::Error(std::string("preferences: ") + what + " failed: " + sqlite3_errmsg(db_));
    return false;
}

sqlite3_stmt* SqlitePreferences::Find(std::string_view key, int kind) {
    BindKey(get_, key);
    sqlite3_bind_int(get_, 2, kind);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return get_;
    if (rc != SQLITE_DONE) {
        Note(rc);
        Log::Error(std::string("preferences: read failed: ") + sqlite3_errmsg(db_));
    }
    return nullptr;
}

std::optional<std::string> SqlitePreferences::GetString(std::string_view key) {
    std::string value;
    if (!GetStringInto(key, value, 0)) return std::nullopt;
    return value;
}

bool SqlitePreferences::GetStringInto(std::string_view key, std::string& value,
                                      size_t spareCapacity) {
    return Retried([&] { return GetStringOnce(key, value, spareCapacity); });
}

bool SqlitePreferences::GetStringOnce(std::string_view key, std::string& value,
                                      size_t spareCapacity) {
    if (!db_) return false;
    // The row is found without loading the value; the value is then copied
    // straight into the result through the blob interface. Selecting it
    // would assemble a multi-megabyte value in a buffer of SQLite's first
    // and cost several times as much.
    StatementUse use{getString_};
    BindKey(getString_, key);
    const int rc = sqlite3_step(getString_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            Note(rc);
            Log::Error(std::string("preferences: read failed: ") + sqlite3_errmsg(db_));
        }
        return false;
    }
    if (sqlite3_column_int(getString_, 0) != kString) return false;
    if (sqlite3_column_int(getString_, 2) == 0) return false;
    // Still inside the statement's read transaction: the row cannot change.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", "prefs", "value", sqlite3_column_int64(getString_, 1), 0,
                          &blob) != SQLITE_OK) {
        Note(sqlite3_errcode(db_));
        Log::Error(std::string("preferences: read failed: ") + sqlite3_errmsg(db_));
        sqlite3_blob_close(blob);
        return false;
    }
    const auto bytes = static_cast<size_t>(sqlite3_blob_bytes(blob));
    if (value.capacity() < bytes + spareCapacity) value.reserve(bytes + spareCapacity);
    value.resize(bytes);
    const int read = sqlite3_blob_read(blob, value.data(), static_cast<int>(value.size()), 0);
    sqlite3_blob_close(blob);
    if (read != SQLITE_OK) {
        Note(read);
        Log::Error(std::string("preferences: read failed: ") + sqlite3_errstr(read));
        return false;
    }
    return true;
}

std::optional<int32_t> SqlitePreferences::GetInt(std::string_view key) {
    return Retried([&]() -> std::optional<int32_t> {
        if (!db_) return std::nullopt;
        StatementUse use{get_};
        sqlite3_stmt* row = Find(key, kInt);
        if (!row || sqlite3_column_type(row, 0) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(row, 0);
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(v);
    });
}

std::optional<float> SqlitePreferences::GetFloat(std::string_view key) {
    return Retried([&]() -> std::optional<float> {
        if (!db_) return std::nullopt;
        StatementUse use{get_};
        sqlite3_stmt* row = Find(key, kFloat);
        if (!row || sqlite3_column_type(row, 0) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(row, 0);
        if (v < 0 || v > UINT32_MAX) return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(v));
    });
}

bool SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{set_};
        BindKey(set_, key);
        sqlite3_bind_int(set_, 2, kString);
        // A non-null pointer keeps an empty value an empty blob rather than NULL.
        sqlite3_bind_blob64(set_, 3, value.empty() ? "" : value.data(), value.size(),
                            SQLITE_STATIC);
        return Step(set_, "write");
    });
}

bool SqlitePreferences::SetInt(std::string_view key, int32_t value) {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{set_};
        BindKey(set_, key);
        sqlite3_bind_int(set_, 2, kInt);
        sqlite3_bind_int64(set_, 3, value);
        return Step(set_, "write");
    });
}

bool SqlitePreferences::SetFloat(std::string_view key, float value) {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{set_};
        BindKey(set_, key);
        sqlite3_bind_int(set_, 2, kFloat);
        sqlite3_bind_int64(set_, 3, std::bit_cast<uint32_t>(value));
        return Step(set_, "write");
    });
}

bool SqlitePreferences::HasKey(std::string_view key) {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{has_};
        BindKey(has_, key);
        const int rc = sqlite3_step(has_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) {
            Note(rc);
            Log::Error(std::string("preferences: read failed: ") + sqlite3_errmsg(db_));
        }
        return false;
    });
}

bool SqlitePreferences::DeleteKey(std::string_view key) {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{delete_};
        BindKey(delete_, key);
        return Step(delete_, "delete");
    });
}

bool SqlitePreferences::DeleteAll() {
    return Retried([&]() -> bool {
        if (!db_) return false;
        StatementUse use{deleteAll_};
        return Step(deleteAll_, "delete all");
    });
}

std::vector<std::string> SqlitePreferences::Keys() {
    std::vector<std::string> keys;
    if (!db_) return keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error(std::string("preferences: listing the keys failed: ") + sqlite3_errmsg(db_));
        return keys;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("preferences: listing the keys failed: ") + sqlite3_errmsg(db_));
        keys.clear();
    }
    sqlite3_finalize(stmt);
    return keys;
}

bool SqlitePreferences::DeleteAllExcept(const std::set<std::string, std::less<>>& keep) {
    if (!db_) return false;
    // One transaction: a crash half-way deletes nothing.
    if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        Log::Error(std::string("preferences: delete failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    bool ok = true;
    for (const std::string& key : Keys()) {
        if (keep.contains(key)) continue;
        StatementUse use{delete_};
        BindKey(delete_, key);
        if (!Step(delete_, "delete")) {
            ok = false;
            break;
        }
    }
    if (ok && Exec(db_, "COMMIT") == SQLITE_OK) return true;
    Log::Error(std::string("preferences: delete failed: ") + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
}

}  // namespace zr
