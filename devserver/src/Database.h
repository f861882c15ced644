#pragma once

// The server's own data in one SQLite file: users, statements and analytics
// messages. One connection behind one mutex; every multi-row change runs in
// a transaction, so a failed request never leaves half a record behind.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zr::devserver {

class Database;

// One prepared statement; values are bound from 1 and columns read from 0.
class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    // Without a copy: `text` must stay as it is until the next Reset.
    Statement& BindUncopied(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    Statement& BindNull(int index);
    // True while a row is available; throws on an error.
    bool Step();
    // Runs to completion, ignoring rows.
    void Run();
    void Reset();

    std::string Text(int column) const;
    int64_t Int(int column) const;
    bool IsNull(int column) const;
    sqlite3_stmt* Raw() { return stmt_; }

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
  public:
    // Opens (creating if needed) the file and its tables; throws on failure.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Held by every caller for the whole of its work on the database.
    std::mutex& Mutex() { return mutex_; }
    sqlite3* Handle() { return db_; }

    void Exec(std::string_view sql);
    void Begin();  // BEGIN IMMEDIATE
    void Commit();
    void Rollback();
    int64_t LastInsertId() const;
    int Changes() const;
    [[noreturn]] void Fail(std::string_view what) const;

  private:
    void Checkpoints();
    void Close();
    void RunOnce(sqlite3_stmt* statement, const char* what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::mutex mutex_;
    sqlite3* checkpointDb_ = nullptr;  // used by the checkpoint thread only
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};

// Begins on construction; rolls back unless Commit was called.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace zr::devserver
