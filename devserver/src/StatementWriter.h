#pragma once

// Stores statements for the request threads with group commit: one thread of
// its own writes everything queued while it was busy in one transaction, and
// then the next group. It keeps the database work on one warm core and never
// waits for a request thread to be scheduled before the next commit can
// start. Each request is answered only after its own statements are
// committed, and a request's statements are stored all together or not at all.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Lrs.h"

namespace zr::devserver {

class Store;

class StatementWriter {
  public:
    StatementWriter(Store& store, ProgressCache& progress, std::function<int64_t()> now);
    // Commits what is still queued, then ends the writing thread.
    ~StatementWriter();
    StatementWriter(const StatementWriter&) = delete;
    StatementWriter& operator=(const StatementWriter&) = delete;

    // Blocks until the statements are committed; the number newly stored
    // (the others were stored before). Throws when they could not be stored.
    size_t StoreNow(const std::vector<CheckedStatement>& statements);
    // The same without waiting: `done` is called on the writing thread once
    // they are committed, with the number newly stored, or with what failed.
    using Done = std::function<void(size_t stored, const std::string& failure)>;
    void Submit(std::vector<CheckedStatement> statements, Done done);

  private:
    struct Job {
        const std::vector<CheckedStatement>* statements = nullptr;
        size_t stored = 0;
        std::vector<int64_t> rows;  // per statement: its new row, 0 when stored before
        int64_t at = 0;             // when they were stored
        std::string failure;
        // A submitted job owns its statements and is answered through `done`.
        std::vector<CheckedStatement> owned;
        Done done;
    };
    void Queue(Job* job);
    void Run();

    void Commit(const std::vector<Job*>& jobs);
    // Writes the jobs as one transaction; false (rolled back) on a failure.
    bool Write(const std::vector<Job*>& jobs, std::string& failure);

    Store& store_;
    ProgressCache& progress_;
    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::condition_variable work_;  // the writer waits here for a job
    std::vector<Job*> queue_;
    uint32_t filling_ = 1;  // the group that a job queued now is committed in
    bool idle_ = false;     // the writer is waiting on work_
    // The last group committed of each parity. A request thread waits on the
    // one of its group's parity, so that one wake-up call ends the wait of
    // the whole group, and the group being filled meanwhile sleeps on.
    std::atomic<uint32_t> committed_[2] = {static_cast<uint32_t>(-2), static_cast<uint32_t>(-1)};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zr::devserver
