#pragma once

// The store in a PostgreSQL database (through libpq), shared by every
// process of a school. Nothing a rule depends on is kept in one process:
// a statement's identity is a unique key, code requests are counted in the
// database under a lock of their number, and the leaderboard's totals are
// written by whoever stores a student's statements.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Store.h"

struct pg_conn;

namespace zr::devserver {

class PgStore final : public Store {
  public:
    // Connects (`connections` at most at once) and makes the tables when
    // missing; throws with a message on failure.
    explicit PgStore(const std::string& address, size_t connections = 16);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    bool Shared() const override { return true; }
    std::string Kind() const override { return "PostgreSQL"; }
    void Atomically(const std::function<void()>& work) override;
    void Exclusively(const std::function<void()>& work) override;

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
    std::vector<Learner> StaleTotals(int64_t school, const std::string& board,
                                     const std::string& grade) override;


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

    // For copying a school in: true when no table holds a row.
    bool Empty();
    // Loads rows with COPY: `columns` of `table`, each row's values as text
    // (absent for NULL); within Atomically.
    void Load(const std::string& table, const std::vector<std::string>& columns,
              const std::function<bool(std::vector<std::optional<std::string>>& row)>& next);
    // The rows of one of the store's tables (named by this program).
    int64_t Rows(const std::string& table);
    // After loading rows with their own ids: the next id follows the largest,
    // and what is kept of each student's statements follows them.
    void FinishLoad();

    class Connection;

  private:
    Connection& Take();
    void Give(Connection& c);
    friend class Lease;

    std::string address_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<Connection*> idle_;
    std::vector<Connection*> all_;
    size_t most_;
};

}  // namespace zr::devserver
