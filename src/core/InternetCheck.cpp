/*
 * Answers whether the network is reachable, either by a GET request to a configured URL or by a
 * probe raced against a timer. The callbacks hold a weak reference to a liveness flag that the
 * destructor clears, so replies arriving after destruction are dropped without touching the
 * object.
 */
#include "core/InternetCheck.h"

#include "platform/Log.h"

namespace zr {

InternetCheck::InternetCheck(IHttpClient& http, IConnectivityProbe& probe, IScheduler& scheduler,
                             std::string reachabilityUrl, double probeLimitSeconds)
    : http_(http),
      probe_(probe),
      scheduler_(scheduler),
      reachabilityUrl_(std::move(reachabilityUrl)),
      probeLimitSeconds_(probeLimitSeconds) {}

InternetCheck::~InternetCheck() {
    *alive_ = false;
}

void InternetCheck::CheckInternetConnection(std::function<void(bool)> action) {
    std::weak_ptr<bool> alive = alive_;
    http_.Send({"GET", reachabilityUrl_, {}, ""},
               [alive, action = std::move(action)](HttpResponse response) {
                   if (auto a = alive.lock(); !a || !*a) return;
                   Log::Debug(response.ok ? "Success" : "Error");
                   if (action) action(response.ok);
               });
}

void InternetCheck::CheckForInternetConnection(std::function<void(bool)> action) {
    // Whichever comes first, the probe's answer or the limit, answers.
    struct Pending {
        std::function<void(bool)> action;
        TaskId limit = kNoTask;
    };
    // Shared by the timer and the probe, so whichever finishes first can disarm the other.
    auto pending = std::make_shared<Pending>();
    pending->action = std::move(action);
    std::weak_ptr<bool> alive = alive_;
    auto answer = [this, alive, pending](bool reachable) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!pending->action) return;
        // The action is taken out and cleared before it runs, so a late second reply finds nothing
        // to call.
        auto act = std::move(pending->action);
        pending->action = nullptr;
        scheduler_.Cancel(pending->limit);
        act(reachable);
    };
    // The timer is set first, so that even an immediate probe answer has a task id to cancel.
    pending->limit = scheduler_.After(probeLimitSeconds_, [answer] { answer(false); });
    probe_.Probe(answer);
}

}  // namespace zr
