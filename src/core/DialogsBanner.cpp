/*
 * Runs a message banner as a timed sequence: slide in, hold, slide out, clear. The steps change
 * view_, notify the listener and schedule what follows, with the waiting task kept in pending_. A
 * new message or a close cancels that task first, so the timer of an old message cannot close a
 * new one.
 */
#include "core/DialogsBanner.h"

namespace zr {

MessageBanner::MessageBanner(IScheduler& scheduler) : scheduler_(scheduler) {}

MessageBanner::~MessageBanner() {
    // Waiting tasks capture `this` and must not run after destruction.
    CancelPending();
}

void MessageBanner::Changed() {
    if (listener_) listener_();
}

void MessageBanner::CancelPending() {
    if (pending_ != kNoTask) scheduler_.Cancel(pending_);
    pending_ = kNoTask;
}

void MessageBanner::ShowErrorPopup(const std::string& errorMessage, bool /*isSuccess*/, float time,
                                   bool colorBlackOrWhite) {
    CancelPending();
    view_.panelColor = colorBlackOrWhite ? kDarkColor : "#FFFFFF";
    view_.textColor = colorBlackOrWhite ? "#FFFFFF" : "#000000";
    view_.iconVisible = !colorBlackOrWhite;
    view_.backdropVisible = true;
    view_.backdropInteractable = false;
    view_.text = errorMessage;
    view_.panelY = kShownY;
    view_.animationSeconds = static_cast<float>(kSlideSeconds);
    state_ = State::SlidingIn;
    Changed();

    // A zero or negative time gives no hold. With the 3 seconds of APIResponseErrorHandler, the
    // banner is gone after 0.5 + 3 + 0.5 = 4 seconds.
    const double hold = time > 0 ? time : 0;
    pending_ = scheduler_.After(kSlideSeconds, [this, hold] {
        view_.backdropInteractable = true;
        state_ = State::Held;
        Changed();
        pending_ = scheduler_.After(hold, [this] {
            pending_ = kNoTask;
            view_.backdropInteractable = false;
            ErrorAndSuccessMessageCloser();
        });
    });
}

void MessageBanner::ErrorAndSuccessMessageCloser() {
    // A second close during the slide-out would otherwise restart its timer.
    if (state_ == State::Hidden || state_ == State::SlidingOut) return;
    CancelPending();
    view_.backdropInteractable = false;
    view_.panelY = kHiddenY;
    view_.animationSeconds = static_cast<float>(kSlideSeconds);
    state_ = State::SlidingOut;
    Changed();
    pending_ = scheduler_.After(kSlideSeconds, [this] {
        pending_ = kNoTask;
        // Cleared only now, so the panel keeps its text while it slides away.
        view_.text.clear();
        view_.backdropVisible = false;
        state_ = State::Hidden;
        Changed();
    });
}

void MessageBanner::PressBackdrop() {
    if (view_.backdropVisible && view_.backdropInteractable) ErrorAndSuccessMessageCloser();
}

std::string MessageBanner::ConnectionAwareMessage(const std::string& message) {
    if (message.find("Unknown Error") != std::string::npos ||
        message.find("Cannot resolve destination host") != std::string::npos) {
        return "Please check your internet connection";
    }
    return message;
}

void MessageBanner::APIResponseErrorHandler(const std::string& message) {
    ShowErrorPopup(ConnectionAwareMessage(message), false, 3, true);
}

}  // namespace zr
