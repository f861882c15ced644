#pragma once

#include <memory>
#include <string>

#include "core/UiServices.h"
#include "platform/Connectivity.h"
#include "platform/Http.h"
#include "platform/Scheduler.h"

namespace zr {

// The two internet checks. Neither blocks: both answer through the callback,
// once. The probe check also has a time limit of its own, so that it answers
// false in time even if the probe never does.
class InternetCheck : public IInternetCheck {
  public:
    static constexpr double kProbeLimitSeconds = 10;

    InternetCheck(IHttpClient& http, IConnectivityProbe& probe, IScheduler& scheduler,
                  std::string reachabilityUrl, double probeLimitSeconds = kProbeLimitSeconds);
    ~InternetCheck() override;
    InternetCheck(const InternetCheck&) = delete;
    InternetCheck& operator=(const InternetCheck&) = delete;

    void CheckInternetConnection(std::function<void(bool)> action) override;
    void CheckForInternetConnection(std::function<void(bool)> action) override;

  private:
    IHttpClient& http_;
    IConnectivityProbe& probe_;
    IScheduler& scheduler_;
    std::string reachabilityUrl_;
    double probeLimitSeconds_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
