#pragma once

#include <string>

#include "platform/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zr {

// The preferences store in one SQLite database file (WAL journal, full
// synchronous commits: a set is on disk when it returns).
//
// A file that is not a usable database is renamed to
// "<path>.corrupt-<unix time>" (its WAL beside it), logged, and replaced by an
// empty store; the check reads the whole file, about 0.4 ms per MB from the
// page cache. Damage the check cannot see (an index that no longer matches
// its table) shows later as a failed read or write: the file is then moved
// aside the same way, every row that can still be read is copied into the
// fresh store, and the call is made again once. Failures never throw: reads answer absent, writes
// answer false, and both are logged. Deleting a key that is not there succeeds. A read-only file
// can still be read.
class SqlitePreferences : public IPreferences {
  public:
    explicit SqlitePreferences(std::string path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // False when not even a fresh store could be opened (every call fails).
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    std::optional<std::string> GetString(std::string_view key) override;
    bool GetStringInto(std::string_view key, std::string& out, size_t spareCapacity) override;
    std::optional<int32_t> GetInt(std::string_view key) override;
    std::optional<float> GetFloat(std::string_view key) override;

    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;

    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() override;
    bool DeleteAllExcept(const std::set<std::string, std::less<>>& keep) override;

    using IPreferences::GetFloat;
    using IPreferences::GetInt;
    using IPreferences::GetString;

  private:
    enum class Opened { Ok, Unusable, Failed };
    Opened TryOpen();
    bool Prepare();
    void Close(bool keepLog = false);
    // The name the file was moved to; empty when it could not be moved.
    std::string MoveAside();
    bool Step(sqlite3_stmt* stmt, const char* what);
    // Notes a result code that says the file is damaged.
    void Note(int rc);
    // Runs `op`; when it met a damaged file, recovers and runs it again once.
    template <class Op>
    auto Retried(Op op) -> decltype(op());
    bool Recover();
    void Salvage(const std::string& aside);
    sqlite3_stmt* Find(std::string_view key, int kind);
    bool GetStringOnce(std::string_view key, std::string& out, size_t spareCapacity);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool damaged_ = false;  // the call in progress met a damaged file
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* getString_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace zr
