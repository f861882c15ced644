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
// page cache. Failures never throw: reads answer absent, writes answer false,
// and both are logged. Deleting a key that is not there succeeds. A read-only
// file can still be read.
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

    using IPreferences::GetFloat;
    using IPreferences::GetInt;
    using IPreferences::GetString;

  private:
    enum class Opened { Ok, Unusable, Failed };
    Opened TryOpen();
    bool Prepare();
    void Close(bool keepLog = false);
    bool MoveAside();
    bool Step(sqlite3_stmt* stmt, const char* what);
    sqlite3_stmt* Find(std::string_view key, int kind);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* getString_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace zr
