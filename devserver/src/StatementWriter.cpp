#include "StatementWriter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "Context.h"
#include "Store.h"

namespace zr::devserver {

StatementWriter::StatementWriter(Store& store, ProgressCache& progress,
                                 std::function<int64_t()> now)
    : store_(store), progress_(progress), now_(std::move(now)) {
    thread_ = std::thread([this] { Run(); });
}

StatementWriter::~StatementWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

size_t StatementWriter::StoreNow(const std::vector<CheckedStatement>& statements) {
    Job job;
    job.statements = &statements;
    bool wake = false;
    uint32_t group = 0;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&job);
        group = filling_;
        wake = idle_;
        idle_ = false;
    }
    if (wake) work_.notify_one();
    std::atomic<uint32_t>& committed = committed_[group & 1];
    bool waited = false;
    for (;;) {
        const uint32_t last = committed.load(std::memory_order_acquire);
        if (static_cast<int32_t>(last - group) >= 0) break;
        committed.wait(last, std::memory_order_acquire);
        waited = true;
    }
    // The writer woke one thread of the group; the first awake wakes the rest.
    if (waited) committed.notify_all();
    if (!job.failure.empty()) throw std::runtime_error(job.failure);
    return job.stored;
}

void StatementWriter::Submit(std::vector<CheckedStatement> statements, Done done) {
    auto job = std::make_unique<Job>();
    job->owned = std::move(statements);
    job->statements = &job->owned;
    job->done = std::move(done);
    Queue(job.release());  // deleted by the writing thread once answered
}

void StatementWriter::Queue(Job* job) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        wake = idle_;
        idle_ = false;
    }
    if (wake) work_.notify_one();
}

void StatementWriter::Run() {
    std::vector<Job*> jobs;
    for (;;) {
        uint32_t group = 0;
        {
            std::unique_lock lock(mutex_);
            while (queue_.empty() && !stopping_) {
                idle_ = true;
                work_.wait(lock);
            }
            if (queue_.empty()) return;  // stopping, and nothing left to write
            idle_ = false;
            jobs.swap(queue_);
            group = filling_++;
        }
        try {
            Commit(jobs);
        } catch (const std::exception& e) {
            // Whatever went wrong, the group ends and the next one is written.
            for (Job* j : jobs) j->failure = e.what();
        }
        // The submitted jobs are answered here and let go; the others belong
        // to their waiting threads.
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (!(*it)->done) {
                ++it;
                continue;
            }
            std::unique_ptr<Job> owned(*it);
            it = jobs.erase(it);
            try {
                owned->done(owned->stored, owned->failure);
            } catch (const std::exception& e) {
                LogWarning(std::string("an insert could not be answered: ") + e.what());
            }
        }
        jobs.clear();
        // From here on the jobs may be gone: their threads can leave.
        committed_[group & 1].store(group, std::memory_order_release);
        // One thread of the group is woken here, and it wakes the others: each
        // wake-up costs the waker a few microseconds, and this thread's time
        // is what every queued request waits for.
        committed_[group & 1].notify_one();
    }
}

void StatementWriter::Commit(const std::vector<Job*>& jobs) {
    std::string failure;
    if (!Write(jobs, failure)) {
        // One request's statements must not fail the others': each on its own.
        for (Job* job : jobs) {
            std::string own;
            if (!Write({job}, own)) job->failure = own.empty() ? failure : own;
        }
    }
    // The summaries kept for the students take the new statements.
    for (Job* job : jobs) {
        if (!job->failure.empty()) continue;
        for (size_t i = 0; i < job->rows.size(); ++i) {
            const CheckedStatement& s = (*job->statements)[i];
            if (job->rows[i] != 0) {
                progress_.Arrived(s.actorId, s.kind, s.verb, job->rows[i], job->at, s.main.get(),
                                  s.quiz.get());
            }
        }
    }
}

bool StatementWriter::Write(const std::vector<Job*>& jobs, std::string& failure) {
    try {
        // All the group's statements in one call, which is one transaction.
        std::vector<const CheckedStatement*> all;
        for (Job* job : jobs) {
            for (const auto& s : *job->statements) all.push_back(&s);
        }
        const int64_t now = now_();
        const std::vector<int64_t> rows = store_.InsertStatements(all, now);
        size_t at = 0;
        for (Job* job : jobs) {
            job->stored = 0;
            job->rows.clear();
            job->at = now;
            for (size_t i = 0; i < job->statements->size(); ++i) {
                job->rows.push_back(rows[at++]);
                if (job->rows.back() != 0) ++job->stored;
            }
        }
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
}

}  // namespace zr::devserver
