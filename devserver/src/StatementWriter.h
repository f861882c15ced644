#pragma once

// Stores statements for the request threads with group commit: the requests
// that arrive while a commit is under way are written together in the next
// transaction, by whichever of their threads comes first (no hand-over to a
// thread of its own, whose wake-up would add to every request's wait). Each
// request is answered only after its own statements are committed, and a
// request's statements are stored all together or not at all.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Lrs.h"

namespace zr::devserver {

class StatementStore;

class StatementWriter {
  public:
    StatementWriter(Database& db, StatementStore& store, ProgressCache& progress,
                    std::function<int64_t()> now)
        : db_(db), store_(store), progress_(progress), now_(std::move(now)) {}

    // Blocks until the statements are committed; the number newly stored
    // (the others were stored before). Throws when they could not be stored.
    size_t Store(const std::vector<CheckedStatement>& statements);

  private:
    struct Job {
        const std::vector<CheckedStatement>* statements = nullptr;
        size_t stored = 0;
        bool done = false;
        bool lead = false;  // this job's thread commits the next group
        std::string failure;
        std::condition_variable wake;  // only this job's thread waits on it
    };
    void Commit(const std::vector<Job*>& jobs);
    // Writes the jobs in one transaction; false (rolled back) on a failure.
    bool Write(const std::vector<Job*>& jobs, std::string& failure);

    Database& db_;
    StatementStore& store_;
    ProgressCache& progress_;
    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::deque<Job*> queue_;
    bool committing_ = false;  // a thread is leading a group commit
};

}  // namespace zr::devserver
