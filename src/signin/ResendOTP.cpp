/*
 * Runs the 30-second wait from one repeating scheduler task and tells a single listener of each
 * change to the text or button.
 */
#include "signin/ResendOTP.h"

namespace zr {

void ResendOTP::ResendTimerStart() {
    CancelResendTimerInvoke();
    SetResendInteractable(false);
    tick_ = scheduler_.Every(1.0, [this] { ReduceResendTimer(); });
}

void ResendOTP::ReduceResendTimer() {
    const bool last = countDown == 1;
    --countDown;
    if (last) {
        CancelResendTimerInvoke();
        // Set without a notice of its own: the ShowCountDown below reports it, together with the
        // count that CancelResendTimerInvoke has just put back to 30.
        view_.resendInteractable = true;
    }
    ShowCountDown();
}

void ResendOTP::CancelResendTimerInvoke() {
    scheduler_.Cancel(tick_);
    tick_ = kNoTask;
    countDown = kSeconds;
    ShowCountDown();
}

void ResendOTP::SetResendInteractable(bool interactable) {
    if (view_.resendInteractable == interactable) return;
    view_.resendInteractable = interactable;
    if (listener_) listener_();
}

void ResendOTP::ShowCountDown() {
    view_.timerText = std::to_string(countDown) + "s";
    if (listener_) listener_();
}

}  // namespace zr
