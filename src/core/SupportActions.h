#pragma once

#include <string>

#include "core/UiServices.h"
#include "platform/LinkOpener.h"
#include "platform/Scheduler.h"

namespace zr {

class SegmentAnalytics;

struct SupportSettings {
    std::string supportPhone;
    std::string supportEmail;
    std::string storePageUrl;  // ends in "?id="
    std::string packageId;
};

// Help and support (call us, e-mail us) and rate us.
class SupportActions {
  public:
    static constexpr double kLinkDelaySeconds = 0.25;

    SupportActions(SupportSettings settings, SegmentAnalytics& analytics, IOverlays& overlays,
                   IScheduler& scheduler, ILinkOpener& links);
    ~SupportActions();
    SupportActions(const SupportActions&) = delete;
    SupportActions& operator=(const SupportActions&) = delete;

    // Input is blocked for a moment, then the "tel:" link opens.
    void ConnectToCustomerCareWithNumber();
    // The same with the "mailto:" link.
    void ConnectToCustomerCareWithEmail();
    // Opens the store page of this application.
    void RateButton();

  private:
    void OpenAfterBlock(const char* eventName, std::string link);

    SupportSettings settings_;
    SegmentAnalytics& analytics_;
    IOverlays& overlays_;
    IScheduler& scheduler_;
    ILinkOpener& links_;
    TaskId pending_ = kNoTask;
};

}  // namespace zr
