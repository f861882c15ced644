#pragma once

// The resend timer of the one-time code page: after a code has been sent the
// resend button stays disabled for 30 seconds while the timer counts down.

#include <cstdint>
#include <functional>
#include <string>

#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

struct ResendOTPView {
    bool resendInteractable = false;
    std::string timerText = "30s";
    bool operator==(const ResendOTPView&) const = default;
    ZR_FIELDS(ResendOTPView, ZR_F(resendInteractable), ZR_F(timerText))
};

class ResendOTP {
  public:
    static constexpr int32_t kSeconds = 30;

    explicit ResendOTP(IScheduler& scheduler) : scheduler_(scheduler) {}
    ~ResendOTP() { scheduler_.Cancel(tick_); }
    ResendOTP(const ResendOTP&) = delete;
    ResendOTP& operator=(const ResendOTP&) = delete;

    int32_t countDown = kSeconds;

    // Cancels, disables the resend button, then ticks every second from one
    // second on.
    void ResendTimerStart();
    // One tick: 29s ... 1s, then back to 30s with the resend button enabled.
    void ReduceResendTimer();
    // Stops the ticks and shows 30s again; the button stays as it is.
    void CancelResendTimerInvoke();
    void SetResendInteractable(bool interactable);

    bool running() const { return tick_ != kNoTask; }
    const ResendOTPView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void ShowCountDown();

    IScheduler& scheduler_;
    TaskId tick_ = kNoTask;
    ResendOTPView view_;
    std::function<void()> listener_;
};

}  // namespace zr
