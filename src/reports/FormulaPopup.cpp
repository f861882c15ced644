/*
 * Fills the caller's view with one explanation and slides the panel in, then slides it out on done
 * and hides the pop-up from a scheduled task, so the view stays visible until the slide ends.
 */
#include "reports/FormulaPopup.h"

namespace zr {

FormulaPopUpHandler::FormulaPopUpHandler(FormulaPopupView& view, IScheduler& scheduler,
                                         bool onIslandReport, Track track,
                                         std::function<void()> changed)
    : view_(view),
      scheduler_(scheduler),
      onIslandReport_(onIslandReport),
      track_(std::move(track)),
      changed_(std::move(changed)) {}

FormulaPopUpHandler::~FormulaPopUpHandler() {
    // The pending task captures this and must not outlive it.
    Leave();
}

void FormulaPopUpHandler::OpenFormulaPopUp(int formulaDecider) {
    // A hide left pending by an earlier done would otherwise close the newly opened pop-up within
    // 0.3 seconds.
    Leave();
    view_.content = zr::OpenFormulaPopUp(formulaDecider, onIslandReport_);
    if (!view_.content.openEvent.empty() && track_) {
        track_(view_.content.openEvent, view_.content.infoOf);
    }
    view_.visible = true;
    view_.panelShown = true;
    view_.slideSeconds = kSlideSeconds;
    if (changed_) changed_();
}

void FormulaPopUpHandler::PressFormulaDone() {
    // panelShown falls at the first press, so a second press during the slide reports nothing and
    // schedules nothing.
    if (!view_.visible || !view_.panelShown) return;
    if (!view_.content.doneEvent.empty() && track_) {
        track_(view_.content.doneEvent, view_.content.infoOf);
    }
    view_.panelShown = false;
    view_.slideSeconds = kSlideSeconds;
    if (changed_) changed_();
    closing_ = scheduler_.After(kSlideSeconds, [this] {
        closing_ = kNoTask;
        view_.visible = false;
        if (changed_) changed_();
    });
}

void FormulaPopUpHandler::Leave() {
    scheduler_.Cancel(closing_);
    closing_ = kNoTask;
}

}  // namespace zr
