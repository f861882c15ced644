/*
 * Records a support tap as an analytics event, then opens an external link. Calls and e-mails
 * share a delayed path that blocks input, schedules a task and lifts the block inside it; the
 * store page opens at once.
 */
#include "core/SupportActions.h"

#include "core/SegmentAnalytics.h"
#include "platform/Log.h"

namespace zr {

SupportActions::SupportActions(SupportSettings settings, SegmentAnalytics& analytics,
                               IOverlays& overlays, IScheduler& scheduler, ILinkOpener& links)
    : settings_(std::move(settings)),
      analytics_(analytics),
      overlays_(overlays),
      scheduler_(scheduler),
      links_(links) {}

SupportActions::~SupportActions() {
    // The pending task captures this, so it must not run once the object is gone.
    scheduler_.Cancel(pending_);
}

void SupportActions::OpenAfterBlock(const char* eventName, std::string link) {
    analytics_.TrackEvent(eventName, analytics_.CommonWithUser());
    overlays_.ShowRaycastBlocker();
    // A second tap within the delay replaces the first task, so only the later link opens.
    scheduler_.Cancel(pending_);
    pending_ = scheduler_.After(kLinkDelaySeconds, [this, link = std::move(link)] {
        // Cleared first, so that a later Cancel is not given the id of a task that has already
        // run.
        pending_ = kNoTask;
        overlays_.HideRaycastBlocker();
        if (!links_.Open(link)) Log::Warning("No application could open the support link");
    });
}

void SupportActions::ConnectToCustomerCareWithNumber() {
    OpenAfterBlock("kriv_profile_page_call_us_cta", "tel:" + settings_.supportPhone);
}

void SupportActions::ConnectToCustomerCareWithEmail() {
    OpenAfterBlock("kriv_profile_page_email_cta", "mailto:" + settings_.supportEmail);
}

void SupportActions::RateButton() {
    analytics_.TrackEvent("kriv_profile_page_rate_us_cta", analytics_.CommonWithUser());
    if (!links_.Open(settings_.storePageUrl + settings_.packageId)) {
        Log::Warning("No application could open the store page");
    }
}

}  // namespace zr
