#pragma once

// The sign-in screen: introduction, login by mobile number or login code,
// the one-time code, and for a new student the details, language, board and
// grade pages and the registration. It ends, like start-up, with the content
// check that opens the home screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "home/DetailsForm.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/WebView.h"
#include "signin/CountryCode.h"
#include "signin/MagicCircle.h"
#include "signin/RegistrationView.h"
#include "signin/ResendOTP.h"
#include "sync/SilentlyLogin.h"
#include "ui/LoadingDots.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class JsonObject;
struct ProfileChange;
class SegmentAnalytics;
class SoundPrefs;

// The terms-and-conditions page packaged with the application.
inline constexpr const char* kTermsPageUrl = "streaming-assets://terms/index.html";

struct RegistrationSettings {
    std::string otpHashKey;  // 16 ASCII characters, provisioned
    std::string termsPageUrl = kTermsPageUrl;
    // The packaged dialling-code list (CountryCodeJsonFile), as text.
    std::string countryCodeJsonFile;
    int32_t gradeSlots = MagicCircle::kDefaultSlots;
    float countrySheetPanelHeight = 900;
};

// The ports and services the screen calls; all outlive it.
struct RegistrationServices {
    IPreferences& prefs;
    IScheduler& scheduler;
    IAudio& audio;
    INavigator& navigator;
    IOverlays& overlays;
    IMessages& messages;
    IInternetCheck& internet;
    IWebView& termsWebView;
    SoundPrefs& sounds;
    SegmentAnalytics& analytics;
    APIHandler& api;
};

class RegistrationScreen : public SilentlyLogin {
  public:
    static constexpr double kSheetSlideSeconds = 0.3;
    static constexpr float kOtpSentBannerSeconds = 2.5f;
    static constexpr const char* kNoConnection = "Please check your internet connection";
    static constexpr const char* kRegistered = "user is registered successfully";
    // Shown when the OTP service answers without sending a code.
    static constexpr const char* kOtpNotSent = "The code could not be sent, please try again";
    // Shown when the server has locked the number after too many wrong codes.
    static constexpr const char* kTooManyWrongCodes =
        "Too many wrong codes, please wait and try again";

    RegistrationScreen(GameManagerForGame& session, RegistrationServices services,
                       RegistrationSettings settings);
    ~RegistrationScreen();
    RegistrationScreen(const RegistrationScreen&) = delete;
    RegistrationScreen& operator=(const RegistrationScreen&) = delete;

    // ---- opening and introduction ---------------------------------------

    // Music settings, the introduction, "kriv_get_started", empty fields and a
    // new empty user record in the session.
    void Start();
    // The carousel came to rest on page `cellIndex`.
    void HandlingStatusBarForIntroductionScreen(int cellIndex);
    // The carousel's container and cell height: safe-area height x 800 / width.
    void ResetTheAnchorIntroductionScreen(float safeAreaHeight, float screenWidth);
    void GetStartedBtnClick();

    // ---- login page -----------------------------------------------------

    void LoginTypeDifferentiator(bool loginViaMobile);
    // The fields as typed; each runs its button's rule.
    void SetMobileNumber(const std::string& text);
    void SetLoginCode(const std::string& text);
    void SetTermsAccepted(bool accepted);
    // Get OTP: at least the country's minimum length, with the terms accepted.
    void ActivateGetOtpButton();
    // Login: 14 or more characters, with the terms accepted.
    void ActivateLoginButton();
    // The terms link: the terms page when there is a connection.
    void LoadWebViewForRegistration();
    // Leaves the terms page for the login page.
    void CloseWebViewForRegistration();
    void OpenCountryCodeBottomSheet(bool canOpen);
    // The laid-out height of the sheet's panel; closing slides it down by this.
    void SetCountrySheetPanelHeight(float height);

    // ---- one-time code ----------------------------------------------------

    // Get OTP and login (false), resend (true).
    void SendOTPOnRegistration(bool isResendClick);
    void SetOtpCode(const std::string& text);
    // Exactly 4 characters make Continue usable.
    void ActivateVerifyOTPButton();
    // Continue.
    void VerifyOTPOnRegistration();
    bool VerifyOTPHash() const;
    // Back from the code page to the login page, to correct the number or
    // ask again (the code mode has no resend).
    void OTPbackBtnClick();
    // Run by the user refresh once the record has arrived.
    void CheckUserData();

    // ---- registration pages -----------------------------------------------

    void SetFirstName(const std::string& text);
    void SetLastName(const std::string& text);
    void SetEmail(const std::string& text);
    void CheckuserName(bool canCheckEmail);
    void ActivateButtonAfterDetailFilled();
    // A language or board toggle by name; switching one on switches the
    // others of its page off.
    void SetLanguageToggle(const std::string& name, bool isOn);
    void SetBoardToggle(const std::string& name, bool isOn);
    void LanguageButtonClick();
    void BoardButtonClick();
    void GradeButtonClick();
    void DetailsbackBtnClick();
    void LanguagebackBtnClick();
    void BoardbackBtnClick();
    void GradebackBtnClick();

    // ---- state ------------------------------------------------------------------

    bool loginViaMobile() const { return view_.OTPScreenRegistration.loginViaMobile; }
    const std::optional<std::string>& otpJSONObj() const { return otpJSONObj_; }
    std::string selectedLang;
    std::string selectedBoard;
    // The chosen grade's place in the board's list, from 1.
    int32_t selectedGrade = 0;
    // The chosen grade's name, as the board lists it: what is registered.
    std::string selectedGradeName;
    std::string firstName;
    std::string lastName;
    std::string email;

    const RegistrationView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }
    ResendOTP& resendOTP() { return resend_; }
    MagicCircle& magicCircle() { return dial_; }
    CountryCode& countryCode() { return countries_; }
    LoadingDots& validateLoadingDots() { return dots_; }
    // The name-and-e-mail form, shared with the home screen.
    DetailsForm& detailsForm() { return details_; }

  private:
    template <class F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
            const auto token = alive.lock();
            if (token && *token) f(std::forward<decltype(args)>(args)...);
        };
    }
    void Changed();
    void ResetSignUpFields();
    // The login or code being proved: the number in mobile mode, else the code.
    const std::string& LoginIdentity() const;
    void ShowLoadingDots();
    void HideLoadingDots();
    void OnOtpAnswer(uint64_t request, bool ok, const std::string& textOrError);
    // The server that checks the code itself did not sign the student in.
    void OnSignInFailed(int status);
    void OnCountryChosen(const CountryTemplateHandler& row);
    // The language and board toggles for the record that has just arrived.
    void BuildChoiceToggles();
    // The form's check passed: the details are taken on to the language page.
    void OnDetailsAccepted(const ProfileChange& details);
    void Register();
    void OnRegistered(bool ok, const std::string& error);
    // `platform`, `timestamp`, then `extra`, then `login_code`, `user_id`.
    void TrackWithUser(const std::string& name, const JsonObject& extra);

    GameManagerForGame& session_;
    RegistrationServices services_;
    RegistrationSettings settings_;
    RegistrationView view_;
    ResendOTP resend_;
    MagicCircle dial_;
    CountryCode countries_;
    LoadingDots dots_;
    DetailsForm details_;
    // The code's hash from the OTP service; empty text when the answer carried
    // none, which means the server checks the code at sign-in.
    std::optional<std::string> otpJSONObj_;
    uint64_t otpRequest_ = 0;  // the latest code request; older answers are stale
    bool registering_ = false;
    TaskId sheetClose_ = kNoTask;
    std::function<void()> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
