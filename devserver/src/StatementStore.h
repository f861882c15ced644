#pragma once

// The stored statements. Their rows (the body as received) are in the
// statements table, appended in arrival order; the two lookups, by identity
// and by student, are kept in memory and rebuilt from the table at start-up.
// SQLite indexes would do the same, but each one costs a write at a random
// place of the file for every statement, which is most of what a commit costs.
//
// Every call is made with the database mutex held.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Lrs.h"

namespace zr::devserver {

class Database;
class Statement;
class Transaction;

struct StatementRow {
    int64_t id = 0;
    std::string kind;
    std::string verb;
    std::string board;
    std::string grade;
    int64_t receivedAt = 0;
};

class StatementStore {
  public:
    explicit StatementStore(Database& db);
    ~StatementStore();

    // Inside a transaction of the caller: the new row's id, 0 when the
    // statement was stored before.
    // What is added stays provisional until Confirm (the transaction committed)
    // or Discard (it rolled back).
    int64_t Insert(const CheckedStatement& s, int64_t now);
    void Confirm();
    void Discard();

    // The student's statements in arrival order.
    const std::vector<StatementRow>& RowsOf(const std::string& actorId) const;
    std::string Body(int64_t id);

  private:
    Database& db_;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> body_;
    std::unordered_set<std::string> digests_;
    std::unordered_map<std::string, std::vector<StatementRow>> byActor_;
    std::vector<std::pair<std::string, std::string>> provisional_;  // digest, actor
};

// A transaction of the database and the store together: rolled back and
// forgotten unless committed.
class StoreTransaction {
  public:
    StoreTransaction(Database& db, StatementStore& store);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;
    void Commit();

  private:
    std::unique_ptr<Transaction> tx_;
    StatementStore& store_;
    bool done_ = false;
};

}  // namespace zr::devserver
