#pragma once

#include <functional>
#include <vector>

#include "platform/Connectivity.h"
#include "platform/Scheduler.h"

namespace zr::test {

// A connectivity probe whose answer the test sets. With a scheduler the
// answer arrives after `Delay()` seconds; without one, or while held, probes
// wait for Complete().
class FakeConnectivityProbe : public IConnectivityProbe {
  public:
    explicit FakeConnectivityProbe(IScheduler* scheduler = nullptr) : scheduler_(scheduler) {}

    void Probe(std::function<void(bool)> done) override {
        ++probes_;
        if (!scheduler_ || hold_) {
            waiting_.push_back(std::move(done));
            return;
        }
        scheduler_->After(delaySeconds_,
                          [done = std::move(done), reachable = reachable_] { done(reachable); });
    }

    void SetReachable(bool reachable) { reachable_ = reachable; }
    void SetDelay(double seconds) { delaySeconds_ = seconds; }
    double Delay() const { return delaySeconds_; }
    void Hold(bool hold) { hold_ = hold; }
    // Answers every waiting probe; returns how many.
    size_t Complete(bool reachable) {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& d : waiting) d(reachable);
        return waiting.size();
    }
    size_t Waiting() const { return waiting_.size(); }
    int Probes() const { return probes_; }

  private:
    IScheduler* scheduler_;
    bool reachable_ = true;
    bool hold_ = false;
    double delaySeconds_ = 0;
    int probes_ = 0;
    std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace zr::test
