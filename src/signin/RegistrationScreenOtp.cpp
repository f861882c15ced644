// The sign-in screen: the one-time code request and check.

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/json/JsonObject.h"
#include "data/json/RecordRead.h"
#include "platform/Log.h"
#include "signin/OtpHash.h"
#include "signin/RegistrationScreen.h"
#include "sync/APIHandler.h"

namespace zr::otp_service {

// The OTP service's answer: `statusCode` as a number or as text, `body` the
// code's hash.
struct Answer {
    // Kept as raw JSON text, because the service may write the status as a number or as a string;
    // IsSent tells the two apart by the quotes.
    RawJson statusCode;
    std::string body;
    bool operator==(const Answer&) const = default;
    ZR_FIELDS(Answer, ZR_F(statusCode), ZR_F(body))
};

}  // namespace zr::otp_service

ZR_INSTANTIATE_FROM_JSON(zr::otp_service::Answer);

namespace zr {

namespace {

constexpr size_t kOtpLength = 4;

// Compares the raw text exactly: the number 200 arrives as three characters, the string as five
// with its quotes. A status in another form counts as not sent, even when the request itself
// succeeded.
bool IsSent(const otp_service::Answer& answer) {
    return answer.statusCode.text == "200" || answer.statusCode.text == "\"200\"";
}

}  // namespace

// Returns a reference into the view, not a copy, so the result follows the login page's fields and
// mode. Requesting a code, checking it and signing in all read it afresh.
const std::string& RegistrationScreen::LoginIdentity() const {
    const auto& login = view_.OTPScreenRegistration;
    return login.loginViaMobile ? login.mobileNumber : login.loginCode;
}

// Swaps the Continue text for the dots. HideLoadingDots is the exact reverse, and a path that
// leaves the code page in view has to call it to bring the text back.
void RegistrationScreen::ShowLoadingDots() {
    auto& otp = view_.validateOTPScreenRegistration;
    otp.continueTextVisible = false;
    otp.loadingDotsVisible = true;
    dots_.Start();  // each dot from full size
}

void RegistrationScreen::HideLoadingDots() {
    auto& otp = view_.validateOTPScreenRegistration;
    otp.continueTextVisible = true;
    otp.loadingDotsVisible = false;
    dots_.Stop();
}

void RegistrationScreen::SendOTPOnRegistration(bool isResendClick) {
    // A reference, so the test of `login.visible` has to come before the page is hidden further
    // down.
    const auto& login = view_.OTPScreenRegistration;
    const bool mobile = login.loginViaMobile;
    // Presses of a disabled button (or of resend where there is none) do nothing.
    if (isResendClick) {
        // Resend exists in mobile mode only, and only from the code page once `resend_` has made
        // it usable.
        if (!mobile || !view_.validateOTPScreenRegistration.visible ||
            !resend_.view().resendInteractable) {
            return;
        }
    } else if (!login.visible || !(mobile ? login.getOtpInteractable : login.loginInteractable)) {
        return;
    }

    auto& otp = view_.validateOTPScreenRegistration;
    // A resend also starts from an empty field, since digits typed for the earlier code should not
    // be checked against the new one.
    otp.code.clear();
    otp.redOutline = false;
    otp.invalidMessageVisible = false;
    otp.continueInteractable = false;
    view_.OTPScreenRegistration.visible = false;
    otp.visible = true;

    if (isResendClick) {
        services_.analytics.TrackEvent(
            "kriv_otp_resend_otp", services_.analytics.Common().Add("Login_code", LoginIdentity()));
    } else {
        services_.analytics.TrackEvent(
            mobile ? "kriv_get_otp_button_click" : "kriv_login_button_click",
            services_.analytics.Common());
        // Set on the first request only. A resend stays in mobile mode, so the texts from Get OTP
        // still fit.
        otp.header = mobile ? "Enter 4 digit OTP" : "Enter code";
        otp.invalidMessage = mobile ? "Incorrect OTP" : "Incorrect code";
        otp.placeholder = mobile ? "Enter 4 digit OTP..." : "Enter code...";
        otp.resendVisible = mobile;
    }

    // Ends the countdown of the previous code. A new one starts in OnOtpAnswer, once a mobile code
    // has been sent.
    resend_.CancelResendTimerInvoke();
    ShowLoadingDots();
    resend_.SetResendInteractable(false);
    Changed();

    // Numbers the request so that late answers can be told apart. The first request is 1, going
    // back makes the counter 2 and asking again makes it 3, so an answer to request 1 is then
    // ignored.
    const uint64_t request = ++otpRequest_;
    services_.api.SendOtpRequest(LoginIdentity(), view_.OTPScreenRegistration.diallingCode,
                                 Guard([this, request](bool ok, const std::string& textOrError) {
                                     OnOtpAnswer(request, ok, textOrError);
                                 }));
}

void RegistrationScreen::OnOtpAnswer(uint64_t request, bool ok, const std::string& textOrError) {
    // A later request (after going back and asking again) has replaced this one.
    if (request != otpRequest_) return;
    const auto& login = view_.OTPScreenRegistration;
    const bool mobile = login.loginViaMobile;
    std::optional<std::string> hash;
    // Holds the error text when the call failed; an answer that arrived but is unreadable or not
    // sent replaces it with kOtpNotSent.
    std::string failure = textOrError;
    if (ok) {
        auto answer = FromJson<otp_service::Answer>(textOrError);
        if (!answer) {
            Log::Error("The OTP answer cannot be read: " + answer.error());
            failure = kOtpNotSent;
        } else if (!IsSent(*answer)) {
            Log::Error("The OTP service did not send a code (statusCode " +
                       answer->statusCode.text + ")");
            failure = kOtpNotSent;
        } else {
            hash = answer->body;
        }
    }
    // Tests whether a hash was taken, not whether it has text: an empty body still counts as sent
    // and is stored, which later selects the check by the server.
    if (hash) {
        otpJSONObj_ = std::move(hash);
        if (mobile) {
            resend_.ResendTimerStart();
            services_.messages.ShowErrorPopup(
                "OTP has been sent on " + login.diallingCode + "-" + login.mobileNumber, true,
                kOtpSentBannerSeconds, false);
        }
    } else {
        // No code is on its way: say so, and let the student ask again.
        services_.messages.APIResponseErrorHandler(failure);
        resend_.SetResendInteractable(true);
    }
    HideLoadingDots();
    Changed();
}

void RegistrationScreen::SetOtpCode(const std::string& text) {
    // The code is digits only: anything else typed or pasted is dropped.
    std::string digits;
    // "12 3a4" becomes "1234". The length is not cut, so "12345" stays five digits and leaves
    // Continue disabled.
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    view_.validateOTPScreenRegistration.code = std::move(digits);
    ActivateVerifyOTPButton();
}

void RegistrationScreen::ActivateVerifyOTPButton() {
    auto& otp = view_.validateOTPScreenRegistration;
    if (CharacterCount(otp.code) == kOtpLength) {
        otp.continueInteractable = true;
    } else {
        // Changing the length also clears the marks of a wrong code. With four digits they are
        // left as they are.
        otp.continueInteractable = false;
        otp.redOutline = false;
        otp.invalidMessageVisible = false;
    }
    Changed();
}

bool RegistrationScreen::VerifyOTPHash() const {
    // Without a stored hash there is nothing to compare with, so the check fails.
    if (!otpJSONObj_) return false;
    return OtpHashMatches(settings_.otpHashKey, view_.validateOTPScreenRegistration.code,
                          *otpJSONObj_);
}

void RegistrationScreen::VerifyOTPOnRegistration() {
    auto& otp = view_.validateOTPScreenRegistration;
    if (!otp.visible || !otp.continueInteractable) return;
    const bool mobile = view_.OTPScreenRegistration.loginViaMobile;
    services_.analytics.TrackEvent(mobile ? "kriv_otp_login" : "kriv_14digit_code_login",
                                   services_.analytics.Common().Add("Login_code", LoginIdentity()));
    ShowLoadingDots();
    services_.overlays.ShowRaycastBlocker();
    // Blocks a second press while this one is handled. After a mismatch it stays off until
    // SetOtpCode runs again with four digits.
    otp.continueInteractable = false;
    // An empty hash differs from an absent one. This is tested first, so an empty hash never
    // reaches VerifyOTPHash.
    const bool serverChecks = otpJSONObj_ && otpJSONObj_->empty();
    if (serverChecks || VerifyOTPHash()) {
        // Only for this page: going back and asking again makes it stale.
        services_.api.OnDataGetEvent = Guard([this, request = otpRequest_] {
            if (request == otpRequest_) CheckUserData();
        });
        if (serverChecks) {
            services_.api.SignInWithCode(LoginIdentity(), view_.OTPScreenRegistration.diallingCode,
                                         otp.code, Guard([this, request = otpRequest_](int status) {
                                             if (request == otpRequest_) OnSignInFailed(status);
                                         }));
        } else {
            services_.api.GetAndUpdateUserData(LoginIdentity(),
                                               view_.OTPScreenRegistration.diallingCode);
        }
    } else {
        // The mismatch is settled here without a call to the server. On the other branch the dots
        // keep running until CheckUserData, OnSignInFailed or the back button ends them.
        otp.redOutline = true;
        otp.invalidMessageVisible = true;
        HideLoadingDots();
    }
    services_.overlays.HideRaycastBlocker();
    Changed();
}

void RegistrationScreen::OnSignInFailed(int status) {
    auto& otp = view_.validateOTPScreenRegistration;
    if (!otp.visible) return;
    // For these statuses Continue stays disabled, as VerifyOTPOnRegistration left it, until the
    // code is edited.
    if (status == 401 || status == 403 || status == 429) {
        // As a code that did not match its hash: edited, it can be tried again.
        otp.redOutline = true;
        otp.invalidMessageVisible = true;
        if (status == 429) {
            services_.messages.ShowErrorPopup(kTooManyWrongCodes, false, 3, true);
        }
    } else {
        otp.continueInteractable = true;  // the failure was shown; the same code may be sent again
    }
    HideLoadingDots();
    Changed();
}

void RegistrationScreen::OTPbackBtnClick() {
    auto& otp = view_.validateOTPScreenRegistration;
    if (!otp.visible) return;
    ++otpRequest_;  // an answer still on its way is for a page no longer shown
    resend_.CancelResendTimerInvoke();
    // Restores the Continue text as well, so the page is ready for its next visit.
    HideLoadingDots();
    otp.visible = false;
    otp.code.clear();
    otp.redOutline = false;
    otp.invalidMessageVisible = false;
    otp.continueInteractable = false;
    view_.OTPScreenRegistration.visible = true;
    Changed();
}

void RegistrationScreen::CheckUserData() {
    resend_.CancelResendTimerInvoke();
    dots_.Stop();
    view_.validateOTPScreenRegistration.visible = false;
    const auto& u = session_.currentUserData;
    // All four must be filled to skip the registration pages. A record with language, board and
    // grade but no e-mail still opens the details form.
    if (!u.lang_pref.empty() && !u.board_name.empty() && !u.grade_name.empty() &&
        !u.user_email.empty()) {
        Changed();
        return;
    }
    // Needs the record that has just arrived, as the choices come from its school and its saved
    // language and board.
    BuildChoiceToggles();
    view_.detailForm.visible = true;
    services_.analytics.TrackScreen(
        "kriv_registration_enter_details_page_load",
        services_.analytics.Common().Add("user_id", session_.currentUserData.id));
    Changed();
}

}  // namespace zr
