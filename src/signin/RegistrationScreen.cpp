// The sign-in screen: opening, the introduction, the login page, the
// dialling-code sheet and the terms page.

#include "signin/RegistrationScreen.h"

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "data/json/JsonObject.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

constexpr int kIntroductionPages = 3;
// Indexed by the introduction page, so the order and count must follow the pages.
constexpr const char* kScrolledTo[kIntroductionPages] = {"play", "learn", "earn"};
constexpr float kCurrentDotWidth = 67;
constexpr float kOtherDotWidth = 15;
constexpr size_t kLoginCodeLength = 14;
constexpr int32_t kIndiaLength = 10;

// Cuts UTF-8 text to at most `count` characters without splitting one. Continuation bytes are
// skipped, and the cut falls at the first byte of the character after the last one kept: "é12"
// with a count of 2 gives "é1", three bytes long. Shorter text comes back whole.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

}  // namespace

// The base class takes its services from the parameter because bases are initialised before
// members. The dial reads gradeSlots from settings_, as the parameter has been moved from by then,
// so settings_ must be declared ahead of dial_.
RegistrationScreen::RegistrationScreen(GameManagerForGame& session, RegistrationServices services,
                                       RegistrationSettings settings)
    : SilentlyLogin(session, services.prefs, services.navigator, services.api),
      session_(session),
      services_(services),
      settings_(std::move(settings)),
      resend_(services.scheduler),
      dial_(services.audio, settings_.gradeSlots),
      dots_(services.scheduler),
      details_([this](const ProfileChange& details) { OnDetailsAccepted(details); }) {
    // Minus the panel's height is the closed position and 0 the open one.
    view_.countryCodeTemplate.panelY = -settings_.countrySheetPanelHeight;
    countries_.OnCountryChosen = [this](const CountryTemplateHandler& row) {
        OnCountryChosen(row);
    };
}

RegistrationScreen::~RegistrationScreen() {
    *alive_ = false;
    // The delayed close captures this without Guard, so it must not run once the screen is gone.
    services_.scheduler.Cancel(sheetClose_);
}

void RegistrationScreen::Changed() {
    if (listener_) listener_();
}

// ---- opening and introduction -------------------------------------------------

void RegistrationScreen::Start() {
    services_.sounds.HandleMusicPrefs();
    view_.OTPScreenRegistration.visible = false;
    view_.introductionScreen.visible = true;
    services_.analytics.TrackScreen("kriv_get_started", services_.analytics.Common());
    // Also empties the session's user and removes the stored token, so starting this screen ends
    // any earlier sign-in on the device.
    ResetSignUpFields();
    session_.screenNameForSubjectChapter = "Default";
    view_.introductionScreen.statusDots.assign(kIntroductionPages, StatusDotView{});
    view_.introductionScreen.page = 0;
    // The first dot is marked by hand, because HandlingStatusBarForIntroductionScreen() would also
    // track a scroll that did not happen.
    view_.introductionScreen.statusDots[0] = {kCurrentDotWidth, true};
    Changed();
}

// Clears what was typed, hides the later sign-in pages and forgets the user. The dialling code and
// the terms tick are left alone. It does not announce the change, so the caller has to call
// Changed().
void RegistrationScreen::ResetSignUpFields() {
    auto& login = view_.OTPScreenRegistration;
    login.mobileNumber.clear();
    login.getOtpInteractable = false;
    login.loginCode.clear();
    login.loginInteractable = false;
    auto& otp = view_.validateOTPScreenRegistration;
    otp.visible = false;
    otp.code.clear();
    otp.redOutline = false;
    otp.invalidMessageVisible = false;
    view_.boardScreen.visible = false;
    view_.gradeScreen.visible = false;
    session_.currentUserData = {};
    // Nobody is signed in here: no earlier student's token goes with the sign-in.
    services_.prefs.DeleteKey(SilentlyLogin::kUserTokenKey);
}

void RegistrationScreen::HandlingStatusBarForIntroductionScreen(int cellIndex) {
    // The index is used on both the dots and kScrolledTo, so a value outside 0 to 2 is dropped
    // before anything changes or is tracked.
    if (cellIndex < 0 || cellIndex >= kIntroductionPages) return;
    auto& intro = view_.introductionScreen;
    intro.page = cellIndex;
    intro.statusDots.assign(kIntroductionPages, StatusDotView{kOtherDotWidth, false});
    intro.statusDots[static_cast<size_t>(cellIndex)] = {kCurrentDotWidth, true};
    services_.analytics.TrackEvent(
        "kriv_get_started_scroll",
        services_.analytics.Common().Add("Scrolled_to", kScrolledTo[cellIndex]));
    Changed();
}

void RegistrationScreen::ResetTheAnchorIntroductionScreen(float safeAreaHeight, float screenWidth) {
    // Written as a negation so that NaN is refused along with zero and negative widths; the
    // division below needs a positive one.
    if (!(screenWidth > 0)) return;  // not laid out yet
    // Converts the height to a scale on which the screen is 800 wide: 2000 on a screen 1000 wide
    // becomes 1600.
    const float height = safeAreaHeight * 800 / screenWidth;
    view_.introductionScreen.containerHeight = height;
    view_.introductionScreen.cellHeight = height;
    Changed();
}

void RegistrationScreen::GetStartedBtnClick() {
    // The list is built on the first press and kept. If it could not be read, built() stays false
    // and the next press tries again. This comes before ActivateGetOtpButton(), which looks the
    // country up in it.
    if (!countries_.built()) countries_.Build(settings_.countryCodeJsonFile);
    view_.OTPScreenRegistration.visible = true;
    view_.introductionScreen.visible = false;
    services_.analytics.TrackEvent("kriv_get_started_cta", services_.analytics.Common());
    // Besides setting the button, this announces the page switch made above, since it ends in
    // Changed().
    ActivateGetOtpButton();
}

// ---- login page ---------------------------------------------------------------

void RegistrationScreen::LoginTypeDifferentiator(bool loginViaMobile) {
    auto& login = view_.OTPScreenRegistration;
    login.loginViaMobile = loginViaMobile;
    login.mobileRowVisible = loginViaMobile;
    login.codeRowVisible = !loginViaMobile;
    Changed();
}

void RegistrationScreen::SetMobileNumber(const std::string& text) {
    // The text is stored as typed; ActivateGetOtpButton() then cuts it to the country's limit and
    // announces it.
    view_.OTPScreenRegistration.mobileNumber = text;
    ActivateGetOtpButton();
}

void RegistrationScreen::SetLoginCode(const std::string& text) {
    view_.OTPScreenRegistration.loginCode = text;
    ActivateLoginButton();
}

void RegistrationScreen::SetTermsAccepted(bool accepted) {
    view_.OTPScreenRegistration.termsAccepted = accepted;
    // The terms tick is a condition of both buttons, so both are worked out again whichever row is
    // on show.
    ActivateGetOtpButton();
    ActivateLoginButton();
}

// Works in a fixed order: settle the limit, cut the number to it, then count what is left.
// Counting first could judge characters that the field does not keep.
void RegistrationScreen::ActivateGetOtpButton() {
    auto& login = view_.OTPScreenRegistration;
    // Sets 10 for India even when no country has been picked from the sheet. Other codes keep the
    // limit that OnCountryChosen() set, and a limit of 0 or less means no cut.
    if (login.diallingCode == "+91") login.mobileMaxLength = kIndiaLength;
    // The field keeps no more than its limit, as the shell's field does.
    if (login.mobileMaxLength > 0) {
        login.mobileNumber =
            FirstCharacters(login.mobileNumber, static_cast<size_t>(login.mobileMaxLength));
    }
    // A label that matches no record (the list could not be read) takes the
    // fallback minimum; the OTP service judges the number.
    const auto* country = countries_.ByDialCode(login.diallingCode);
    const size_t minimum = static_cast<size_t>(country ? country->MinLength() : kFallbackMinLength);
    login.getOtpInteractable = CharacterCount(login.mobileNumber) >= minimum && login.termsAccepted;
    Changed();
}

void RegistrationScreen::ActivateLoginButton() {
    auto& login = view_.OTPScreenRegistration;
    // Fourteen characters or more are accepted here, as a longer code is not cut.
    login.loginInteractable =
        CharacterCount(login.loginCode) >= kLoginCodeLength && login.termsAccepted;
    Changed();
}

void RegistrationScreen::LoadWebViewForRegistration() {
    services_.analytics.TrackEvent("kriv_term_n_condition_click", services_.analytics.Common());
    // The answer comes through a callback, by which time the page may have changed or the screen
    // may be gone. Hence the Guard wrapper and the fresh look at what is visible.
    services_.internet.CheckForInternetConnection(Guard([this](bool connected) {
        if (!connected) {
            services_.messages.ShowErrorPopup(kNoConnection, false, 3, true);
            return;
        }
        // The login page was left meanwhile (or the link pressed twice).
        if (!view_.OTPScreenRegistration.visible) return;
        // Hiding the login page also makes a second pending answer return at the test above, so a
        // double press opens the terms once.
        view_.OTPScreenRegistration.visible = false;
        view_.webViewScreen.visible = true;
        services_.termsWebView.SetVisible(true);
        // The address is loaded from the ready callback, and the page load is tracked there, so
        // leaving early records no load.
        services_.termsWebView.OnReady(Guard([this] {
            if (!view_.webViewScreen.visible) return;  // left before the view was ready
            services_.termsWebView.LoadUrl(settings_.termsPageUrl);
            services_.analytics.TrackScreen("kriv_terms_n_condition_page_load",
                                            services_.analytics.Common());
        }));
        Changed();
    }));
}

void RegistrationScreen::CloseWebViewForRegistration() {
    // Without this test, a stray close would bring the login page up over another page. Clearing
    // the flag also stops a ready callback that is still pending from loading the address.
    if (!view_.webViewScreen.visible) return;
    view_.webViewScreen.visible = false;
    services_.termsWebView.SetVisible(false);
    view_.OTPScreenRegistration.visible = true;
    Changed();
}

void RegistrationScreen::OpenCountryCodeBottomSheet(bool canOpen) {
    auto& sheet = view_.countryCodeTemplate;
    // A close that is still waiting is cancelled first; otherwise reopening the sheet during its
    // slide would let the old task hide it again.
    services_.scheduler.Cancel(sheetClose_);
    sheetClose_ = kNoTask;
    sheet.panelSeconds = static_cast<float>(kSheetSlideSeconds);
    if (canOpen) {
        sheet.visible = true;
        sheet.panelY = 0;
    } else {
        sheet.panelY = -settings_.countrySheetPanelHeight;
        // The sheet stays visible while the panel slides out and is hidden when the slide time has
        // passed.
        sheetClose_ = services_.scheduler.After(kSheetSlideSeconds, [this] {
            // The task has run, so its id is forgotten and later calls do not cancel a finished
            // one.
            sheetClose_ = kNoTask;
            view_.countryCodeTemplate.visible = false;
            Changed();
        });
    }
    Changed();
}

void RegistrationScreen::SetCountrySheetPanelHeight(float height) {
    settings_.countrySheetPanelHeight = height;
    // An open panel stays at 0. A hidden one, or one sliding shut, moves to the closed position
    // for the new height, so it does not stop part way.
    if (!view_.countryCodeTemplate.visible || view_.countryCodeTemplate.panelY != 0) {
        view_.countryCodeTemplate.panelY = -height;
        Changed();
    }
}

void RegistrationScreen::OnCountryChosen(const CountryTemplateHandler& row) {
    auto& login = view_.OTPScreenRegistration;
    login.diallingCode = row.dialCode;
    // The limit is looked up by name because countries can share a code: +1 serves both the United
    // States and Canada. If the name is not found, the limit in force stays.
    if (const auto* country = countries_.ByName(row.name)) {
        login.mobileMaxLength = country->MaxLength();
    }
    OpenCountryCodeBottomSheet(false);
    // Comes after the code and limit are set, so a number already typed is cut and judged by the
    // new country's rules: 12 digits become 10 on a change to +91.
    ActivateGetOtpButton();
}

void RegistrationScreen::TrackWithUser(const std::string& name, const JsonObject& extra) {
    // The properties are joined in a fixed order: common ones, the caller's extras, then the
    // user's.
    services_.analytics.TrackEvent(
        name, services_.analytics.Common().Append(extra).Append(services_.analytics.User()));
}

}  // namespace zr
