#pragma once

// What the sign-in screen shows, page by page. Animations are described by
// their target and duration; the screen schedules what follows them.

#include <cstdint>
#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr {

struct StatusDotView {
    float width = 15;
    bool innerImageVisible = false;
    bool operator==(const StatusDotView&) const = default;
    ZR_FIELDS(StatusDotView, ZR_F(width), ZR_F(innerImageVisible))
};

// The introduction carousel of three pages.
struct IntroductionView {
    bool visible = false;
    int32_t page = 0;
    std::vector<StatusDotView> statusDots;
    float containerHeight = 0;
    float cellHeight = 0;
    bool operator==(const IntroductionView&) const = default;
    ZR_FIELDS(IntroductionView, ZR_F(visible), ZR_F(page), ZR_F(statusDots), ZR_F(containerHeight),
              ZR_F(cellHeight))
};

// The login page in its two modes: mobile number with its dialling code, or
// the 14-character login code.
struct LoginPageView {
    bool visible = false;
    bool loginViaMobile = true;
    bool mobileRowVisible = true;  // dialling code, number field, Get OTP
    bool codeRowVisible = false;   // code field, login button
    std::string diallingCode = "+91";
    std::string mobileNumber;
    int32_t mobileMaxLength = 10;
    bool getOtpInteractable = false;
    std::string loginCode;
    bool loginInteractable = false;
    bool termsAccepted = false;  // iAcceptCheckRegistration
    bool operator==(const LoginPageView&) const = default;
    ZR_FIELDS(LoginPageView, ZR_F(visible), ZR_F(loginViaMobile), ZR_F(mobileRowVisible),
              ZR_F(codeRowVisible), ZR_F(diallingCode), ZR_F(mobileNumber), ZR_F(mobileMaxLength),
              ZR_F(getOtpInteractable), ZR_F(loginCode), ZR_F(loginInteractable),
              ZR_F(termsAccepted))
};

// The dialling-code bottom sheet; its panel slides to `panelY` over
// `panelSeconds` (0 when open, minus its height when closed).
struct CountrySheetView {
    bool visible = false;
    float panelY = 0;
    float panelSeconds = 0;
    bool operator==(const CountrySheetView&) const = default;
    ZR_FIELDS(CountrySheetView, ZR_F(visible), ZR_F(panelY), ZR_F(panelSeconds))
};

// The one-time code page. The resend button's state and the timer text are
// the resend timer's own view.
struct OtpPageView {
    bool visible = false;
    std::string header = "Enter 4 digit OTP";  // OTPHeader
    std::string placeholder = "Enter 4 digit OTP...";
    std::string code;  // OTPInputTexts
    bool redOutline = false;
    std::string invalidMessage = "Incorrect OTP";  // invalideOTPMessage
    bool invalidMessageVisible = false;
    bool continueInteractable = false;  // continueButtonForOtpConfirmation
    bool continueTextVisible = true;    // continueTextValidateScreen
    bool loadingDotsVisible = false;    // loadingForValidateScreen
    bool resendVisible = true;          // resend button and timer
    bool operator==(const OtpPageView&) const = default;
    ZR_FIELDS(OtpPageView, ZR_F(visible), ZR_F(header), ZR_F(placeholder), ZR_F(code),
              ZR_F(redOutline), ZR_F(invalidMessage), ZR_F(invalidMessageVisible),
              ZR_F(continueInteractable), ZR_F(continueTextVisible), ZR_F(loadingDotsVisible),
              ZR_F(resendVisible))
};

// The details form's page; its fields and markers are the shared form's view.
struct DetailsPageView {
    bool visible = false;
    bool operator==(const DetailsPageView&) const = default;
    ZR_FIELDS(DetailsPageView, ZR_F(visible))
};

struct TermsPageView {
    bool visible = false;
    bool operator==(const TermsPageView&) const = default;
    ZR_FIELDS(TermsPageView, ZR_F(visible))
};

// A language or board toggle: languages are named by their code, boards by
// their name; `label` is what the toggle shows.
struct ChoiceToggleView {
    std::string name;
    std::string label;
    bool isOn = false;
    bool operator==(const ChoiceToggleView&) const = default;
    ZR_FIELDS(ChoiceToggleView, ZR_F(name), ZR_F(label), ZR_F(isOn))
};

struct ChoicePageView {
    bool visible = false;
    std::vector<ChoiceToggleView> toggles;
    bool nextInteractable = false;
    bool operator==(const ChoicePageView&) const = default;
    ZR_FIELDS(ChoicePageView, ZR_F(visible), ZR_F(toggles), ZR_F(nextInteractable))
};

// The grade page; the dial is the grade dial's own view.
struct GradePageView {
    bool visible = false;
    bool submitInteractable = false;
    bool operator==(const GradePageView&) const = default;
    ZR_FIELDS(GradePageView, ZR_F(visible), ZR_F(submitInteractable))
};

struct RegistrationView {
    IntroductionView introductionScreen;
    LoginPageView OTPScreenRegistration;
    CountrySheetView countryCodeTemplate;
    OtpPageView validateOTPScreenRegistration;
    TermsPageView webViewScreen;
    DetailsPageView detailForm;
    ChoicePageView langScreen;
    ChoicePageView boardScreen;
    GradePageView gradeScreen;
    bool operator==(const RegistrationView&) const = default;
    ZR_FIELDS(RegistrationView, ZR_F(introductionScreen), ZR_F(OTPScreenRegistration),
              ZR_F(countryCodeTemplate), ZR_F(validateOTPScreenRegistration), ZR_F(webViewScreen),
              ZR_F(detailForm), ZR_F(langScreen), ZR_F(boardScreen), ZR_F(gradeScreen))
};

}  // namespace zr
