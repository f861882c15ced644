#pragma once

// The store in one SQLite file, for one process. The statements table is
// append-only and has no SQLite index: the lookups by identity and by student
// are kept in memory and rebuilt from the table at start-up, since each index
// would cost a write at a random place of the file for every statement, which
// is most of what a commit costs. Histories are read on a connection of their
// own, so that a long one never holds up the inserts of others.

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Database.h"
#include "Store.h"

namespace zr::devserver {

class SqliteStore final : public Store {
  public:
    // Opens (creating if needed) the file; throws with a message on failure.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    bool Shared() const override { return false; }
    std::string Kind() const override { return "SQLite"; }
    void Atomically(const std::function<void()>& work) override;
    void Exclusively(const std::function<void()>& work) override { Atomically(work); }

    std::optional<UserRow> UserByMobile(std::string_view mobile) override;
    std::optional<UserRow> UserById(int64_t id) override;
    UserRow FindOrCreateUser(std::string_view mobile, std::string_view countryCode, int64_t now,
                             bool seeded) override;
    void SaveUser(const UserRow& user) override;
    std::vector<Learner> Learners() override;
    void WriteTotals(const std::vector<Totals>& totals) override;
    std::vector<Standing> Class(int64_t school, const std::string& board,
                                const std::string& grade, int64_t limit) override;
    std::optional<Standing> StandingOf(int64_t id, int64_t school, const std::string& board,
                                       const std::string& grade) override;
    int64_t CountAbove(int64_t school, const std::string& board, const std::string& grade,
                       int64_t wealth) override;
    std::vector<Learner> StaleTotals(int64_t, const std::string&, const std::string&) override {
        return {};
    }


    std::vector<int64_t> InsertStatements(const std::vector<const CheckedStatement*>& statements,
                                          int64_t now) override;
    void ForEachStatement(const std::string& actorId, int64_t after, bool withBody,
                          const std::function<void(const StatementView&)>& each) override;
    StatementHeads Heads(const std::vector<std::string>& actorIds) override;

    void AddMessages(const std::vector<AnalyticsMessage>& messages) override;
    void ForEachMessage(const std::optional<std::string>& userId,
                        const std::optional<std::string>& type,
                        const std::optional<std::string>& event,
                        const std::function<void(const AnalyticsMessage&)>& each) override;

    std::unique_ptr<AuthStore> OpenAuth() override;

    StoreCounts Counts() override;

    // The file's own connection, for copying it elsewhere (the caller holds no lock).
    Database& Db() { return db_; }

  private:
    using Row = StatementView;  // kept without the body
    // Runs `f` with the database mutex held (already held inside Atomically).
    template <class F>
    auto Locked(F&& f);
    bool Holding() const;
    std::string ReadBody(sqlite3_stmt* statement, int64_t id);

    Database db_;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> body_;
    std::unordered_set<std::string> digests_;
    std::unordered_map<std::string, std::vector<Row>> byActor_;
    std::vector<std::pair<std::string, std::string>> provisional_;  // digest, actor
    std::mutex readerMutex_;  // the reading connection; taken after the database mutex
    sqlite3* reader_ = nullptr;
    sqlite3_stmt* readBody_ = nullptr;
};

}  // namespace zr::devserver
