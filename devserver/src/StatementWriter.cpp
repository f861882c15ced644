#include "StatementWriter.h"

#include <exception>
#include <stdexcept>

#include "Database.h"
#include "StatementStore.h"

namespace zr::devserver {

size_t StatementWriter::Store(const std::vector<CheckedStatement>& statements) {
    Job job;
    job.statements = &statements;
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    if (committing_) {
        job.wake.wait(lock, [&] { return job.done || job.lead; });
    } else {
        committing_ = true;
        job.lead = true;
    }
    if (!job.done) {
        // This thread commits everything queued so far, its own job included.
        std::vector<Job*> jobs(queue_.begin(), queue_.end());
        queue_.clear();
        lock.unlock();
        try {
            Commit(jobs);
        } catch (const std::exception& e) {
            // Whatever went wrong, the group ends and the next one can lead.
            for (Job* j : jobs) j->failure = e.what();
        }
        lock.lock();
        for (Job* j : jobs) {
            j->done = true;
            if (j != &job) j->wake.notify_one();
        }
        // Only the threads that have something to do are woken: those just
        // committed, and the first of those that queued meanwhile, to lead.
        if (queue_.empty()) {
            committing_ = false;
        } else {
            queue_.front()->lead = true;
            queue_.front()->wake.notify_one();
        }
    }
    if (!job.failure.empty()) throw std::runtime_error(job.failure);
    return job.stored;
}

void StatementWriter::Commit(const std::vector<Job*>& jobs) {
    std::lock_guard dbLock(db_.Mutex());
    std::string failure;
    if (!Write(jobs, failure)) {
        // One request's statements must not fail the others': each on its own.
        for (Job* job : jobs) {
            std::string own;
            if (!Write({job}, own)) job->failure = own.empty() ? failure : own;
        }
    }
    for (Job* job : jobs) {
        for (const auto& s : *job->statements) progress_.Invalidate(s.actorId);
    }
}

bool StatementWriter::Write(const std::vector<Job*>& jobs, std::string& failure) {
    try {
        StoreTransaction tx(db_, store_);
        const int64_t now = now_();
        for (Job* job : jobs) {
            job->stored = 0;
            for (const auto& s : *job->statements) {
                if (store_.Insert(s, now)) ++job->stored;
            }
        }
        tx.Commit();
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
}

}  // namespace zr::devserver
