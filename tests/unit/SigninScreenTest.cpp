// The sign-in screen driven through its controls, with the API client on
// scripted HTTP and virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/SoundPrefs.h"
#include "signin/RegistrationScreen.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"

using namespace zr;
using namespace zr::test;

namespace {

// kHashOf1234 belongs to this key; change both together.
constexpr const char* kKey = "0123456789abcdef";
// HMAC-MD5(kKey, "'1234'"), computed outside this code base.
constexpr const char* kHashOf1234 = "de7e48d334bf2d1b5fd2ad041543e36c";
// Used as a prefix for scripting answers and for counting requests, apart from the user address
// below.
constexpr const char* kOtpUrl = "https://otp.test/send/otp-to-verify-mobile";
constexpr const char* kUserUrl = "https://api.test/user";
// Fourteen characters, the shortest login code that makes the Login button usable.
constexpr const char* kLoginCode = "AB12CD34EF56GH";

// The order matters to the tests: the first row supplies the dialling code at the start, rows are
// chosen by index, and the United States has to precede Canada, which shares its +1 with a
// different range.
constexpr const char* kCountries =
    R"({"countryCodes":[)"
    R"({"country_code":"IN","country_name":"India","dialling_code":"+91","digits":"10-10"},)"
    R"({"country_code":"SE","country_name":"Sweden","dialling_code":"+46","digits":"7-10"},)"
    R"({"country_code":"US","country_name":"United States","dialling_code":"+1","digits":"10-10"},)"
    R"({"country_code":"CA","country_name":"Canada","dialling_code":"+1","digits":"8-12"}]})";

// The banners as the screen asks for them, with their exact times.
class BannerRecorder : public IMessages {
  public:
    // The defaulted comparison lets a test check a whole list of banners at once, times included.
    struct Shown {
        std::string text;
        float seconds = 0;
        bool dark = false;
        bool operator==(const Shown&) const = default;
    };
    // The unnamed flag is not recorded, so no test can depend on it.
    void ShowErrorPopup(const std::string& text, bool, float time, bool dark) override {
        shown.push_back({text, time, dark});
    }
    void ErrorAndSuccessMessageCloser() override {}
    // Kept apart from the banners, so a test can tell a failed request from an ordinary message.
    void APIResponseErrorHandler(const std::string& message) override {
        apiErrors.push_back(message);
    }
    std::vector<Shown> shown;
    std::vector<std::string> apiErrors;
};

// The hash goes into the JSON as it is, so it must hold nothing that needs escaping. An empty one
// stands for an answer in which the server keeps the check to itself.
std::string OtpAnswer(const std::string& hash) {
    return R"({"statusCode":200,"message":null,"body":")" + hash + R"("})";
}

// A record without name, board, language or grade, which is what leads to the details form instead
// of the home scene.
MainUserData::Root NewStudent() {
    MainUserData::Root u;
    u.id = "u-77";
    u.user_mobile = kMobile;
    u.country_code = "+91";
    u.school_id = 12;
    // Two boards with different grade lists, so the chosen board decides what the dial shows.
    u.school.activatedBoards = {{"CBSE", {"5", "VI", "VII"}}, {"ICSE", {"VI"}}};
    u.school.activatedLanguages = {"en", "hi"};
    return u;
}

// A whole sign-in screen on test services. The base class and the members above the screen are
// built before it and destroyed after it, so what it refers to outlives it. Tests act through s()
// and read the result through v(), login() and otp().
struct Signin : ApiHarness {
    RecordingAudio audio;
    FakeWebView web;
    BannerRecorder banners;
    // Takes audio from the line above and the rest from the base class, so it has to be declared
    // after audio.
    SoundPrefs sounds{audio, prefs, session};
    // Held by pointer so that a test can destroy the screen early while the services live on.
    std::unique_ptr<RegistrationScreen> screen;

    // The country list can be replaced, which one test uses to pass a text that is not JSON.
    explicit Signin(std::string countries = kCountries) {
        RegistrationSettings settings;
        settings.otpHashKey = kKey;
        settings.countryCodeJsonFile = std::move(countries);
        screen = std::make_unique<RegistrationScreen>(
            session,
            RegistrationServices{prefs, clock, audio, ui, ui, banners, ui, web, sounds, analytics,
                                 api()},
            settings);
        // Start has run by the time a test gets the harness, so each one begins on the
        // introduction page.
        screen->Start();
    }
    RegistrationScreen& s() { return *screen; }
    const RegistrationView& v() const { return screen->view(); }
    const LoginPageView& login() const { return v().OTPScreenRegistration; }
    const OtpPageView& otp() const { return v().validateOTPScreenRegistration; }

    // The terms are accepted already, so from here the length of the number or code decides
    // whether a button is usable.
    void ToLogin() {
        s().GetStartedBtnClick();
        s().SetTermsAccepted(true);
    }
    // Mobile mode, up to the code page with a code sent.
    void CodeSent(const std::string& answer = OtpAnswer(kHashOf1234)) {
        // The order counts: number and terms make the button usable, and the answer is scripted
        // before the press that asks for it. Run then delivers it, which starts the resend timer.
        ToLogin();
        s().SetMobileNumber(kMobile);
        http.OnPrefix(kOtpUrl, ScriptedHttpClient::Ok(answer), 1);
        // false is the first request; true is the Resend button.
        s().SendOTPOnRegistration(false);
        Run();
    }
    // On to the details form of a student the service does not know yet.
    void SignedInAsNew() {
        CodeSent();
        // Scripted before the check, because a right code sends the user request at once. "1234"
        // matches the default answer of CodeSent.
        http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(ToJson(NewStudent())), 1);
        s().SetOtpCode("1234");
        s().VerifyOTPOnRegistration();
        Run();
    }
    void FillDetails() {
        s().SetFirstName("Asha");
        s().SetLastName("Rao");
        s().SetEmail("asha@example.org");
        // true stands for pressing Next and false for leaving a name field, so this line moves on
        // from the form and has to come last.
        s().CheckuserName(true);
    }
    std::vector<std::string> Names() const { return analyticsClient.Names(); }
};

// ---- login page ---------------------------------------------------------------

TEST(SigninScreen, OpensOnTheIntroductionWithEverythingEmpty) {
    Signin h;
    EXPECT_TRUE(h.v().introductionScreen.visible);
    EXPECT_FALSE(h.login().visible);
    // The session is compared with a default record: nobody is signed in when the screen opens.
    EXPECT_EQ(h.session.currentUserData, MainUserData::Root{});
    EXPECT_EQ(h.session.screenNameForSubjectChapter, "Default");
    EXPECT_EQ(h.prefs.GetInt("GameMusic"), 0);  // music settings applied
    EXPECT_EQ(h.Names(), std::vector<std::string>{"kriv_get_started"});
    EXPECT_EQ(h.analyticsClient.Calls()[0].kind, "screen");

    // Pages 1, 2 and 0 are reported as "learn", "earn" and "play"; 3 and -1 do not exist and
    // report nothing. They do not move the dots either, so page 0 stays current.
    for (int page : {1, 2, 0, 3, -1}) h.s().HandlingStatusBarForIntroductionScreen(page);
    std::vector<std::string> scrolled;
    for (const auto& c : h.analyticsClient.Calls()) {
        if (c.name == "kriv_get_started_scroll") {
            scrolled.push_back(RecordingAnalytics::Value(c.properties, "Scrolled_to"));
        }
    }
    EXPECT_EQ(scrolled, (std::vector<std::string>{"learn", "earn", "play"}));
    const auto& dots = h.v().introductionScreen.statusDots;
    ASSERT_EQ(dots.size(), 3u);
    // The dot of the current page is the wide one, 67 against 15.
    EXPECT_EQ(dots[0], (StatusDotView{67, true}));
    EXPECT_EQ(dots[1], (StatusDotView{15, false}));

    h.s().ResetTheAnchorIntroductionScreen(1800, 1080);
    // The height is scaled by 800 over the given width: 1800 * 800 / 1080 is about 1333.3.
    EXPECT_FLOAT_EQ(h.v().introductionScreen.cellHeight, 1800.0f * 800 / 1080);
    h.s().GetStartedBtnClick();
    EXPECT_TRUE(h.login().visible);
    EXPECT_FALSE(h.v().introductionScreen.visible);
    EXPECT_EQ(h.Names().back(), "kriv_get_started_cta");
}

TEST(SigninScreen, GetOtpAndLoginNeedTheLengthAndTheTerms) {
    struct Case {
        const char* name;
        bool mobile;
        std::string typed;
        bool terms;
        bool usable;
    };
    // With +91 the number needs ten digits. A login code needs at least 14 characters, and 15 will
    // also do.
    const Case cases[] = {
        {"9 digits", true, "987654321", true, false},
        {"10 digits", true, "9876543210", true, true},
        {"10 digits, terms off", true, "9876543210", false, false},
        {"13 characters", false, "AB12CD34EF56G", true, false},
        {"14 characters", false, kLoginCode, true, true},
        {"15 characters", false, "AB12CD34EF56GHI", true, true},
        {"14 characters, terms off", false, kLoginCode, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each row, so that neither text nor terms carry over from the row
        // before.
        Signin h;
        h.s().GetStartedBtnClick();
        h.s().LoginTypeDifferentiator(c.mobile);
        EXPECT_EQ(h.login().mobileRowVisible, c.mobile);
        EXPECT_EQ(h.login().codeRowVisible, !c.mobile);
        // Accepted before typing and set to the row's value afterwards. The rows with terms off
        // therefore show that taking the consent back disables a button that was already usable.
        h.s().SetTermsAccepted(true);
        if (c.mobile) {
            h.s().SetMobileNumber(c.typed);
        } else {
            h.s().SetLoginCode(c.typed);
        }
        h.s().SetTermsAccepted(c.terms);
        EXPECT_EQ(c.mobile ? h.login().getOtpInteractable : h.login().loginInteractable, c.usable);
        // The other mode's button never follows.
        EXPECT_FALSE(c.mobile ? h.login().loginInteractable : h.login().getOtpInteractable);
        // A press of a disabled button sends nothing.
        h.s().SendOTPOnRegistration(false);
        // No answer is scripted: a request counts once it is sent.
        EXPECT_EQ(h.http.CountTo(kOtpUrl), c.usable ? 1u : 0u);
    }
}

TEST(SigninScreen, DiallingCodeSetsTheLengths) {
    Signin h;
    h.ToLogin();
    // India is first in the list, so its code stands there before anything is chosen.
    EXPECT_EQ(h.login().diallingCode, "+91");
    EXPECT_EQ(h.login().mobileMaxLength, 10);
    // Fourteen digits are typed and the first ten are kept.
    h.s().SetMobileNumber("98765432101234");
    EXPECT_EQ(h.login().mobileNumber, "9876543210");  // "+91" holds 10

    // Sweden, 7-10: up to 10 characters, Get OTP from 7.
    h.s().OpenCountryCodeBottomSheet(true);
    // Row 1 is Sweden. The new code brings both its lengths, so six digits are too few and seven
    // are enough.
    h.s().countryCode().TaskOnClick(1);
    EXPECT_EQ(h.login().diallingCode, "+46");
    EXPECT_EQ(h.login().mobileMaxLength, 10);
    h.s().SetMobileNumber("123456");
    EXPECT_FALSE(h.login().getOtpInteractable);
    h.s().SetMobileNumber("1234567");
    EXPECT_TRUE(h.login().getOtpInteractable);

    // Canada shares +1 with the United States, listed first: the maximum is
    // Canada's, the minimum the United States'.
    h.s().countryCode().TaskOnClick(3);
    EXPECT_EQ(h.login().diallingCode, "+1");
    EXPECT_EQ(h.login().mobileMaxLength, 12);
    // Nine digits lie within Canada's 8-12 but below the 10 of the United States, so the button
    // stays off.
    h.s().SetMobileNumber("123456789");
    EXPECT_FALSE(h.login().getOtpInteractable);
    // Of fifteen digits twelve are kept, Canada's maximum, and twelve also satisfy the minimum of
    // 10.
    h.s().SetMobileNumber("123456789012345");
    EXPECT_EQ(h.login().mobileNumber, "123456789012");
    EXPECT_TRUE(h.login().getOtpInteractable);

    // A list that cannot be read: "+91" still holds 10, any length from 1 goes.
    Signin broken("not json");
    // An unreadable list leaves the sheet without rows, yet the student can still sign in with the
    // code that is shown.
    broken.ToLogin();
    EXPECT_TRUE(broken.s().countryCode().rows().empty());
    broken.s().SetMobileNumber("98");
    EXPECT_TRUE(broken.login().getOtpInteractable);
    EXPECT_EQ(broken.login().mobileMaxLength, 10);
}

TEST(SigninScreen, CountrySheetSlidesInAndHidesAfterSlidingOut) {
    Signin h;
    h.ToLogin();
    // The closed panel waits one panel height below, so its position follows the height set here.
    h.s().SetCountrySheetPanelHeight(700);
    EXPECT_FALSE(h.v().countryCodeTemplate.visible);
    EXPECT_EQ(h.v().countryCodeTemplate.panelY, -700);
    h.s().OpenCountryCodeBottomSheet(true);
    EXPECT_EQ(h.v().countryCodeTemplate, (CountrySheetView{true, 0, 0.3f}));
    h.s().countryCode().TaskOnClick(0);  // a choice closes it
    // The position changes at once but the sheet stays visible, or the slide of 0.3 seconds could
    // not be seen.
    EXPECT_EQ(h.v().countryCodeTemplate, (CountrySheetView{true, -700, 0.3f}));
    // The two steps stand on either side of the 0.3 seconds, at 0.29 and 0.31, which pins the
    // moment of hiding.
    h.clock.Advance(0.29);
    EXPECT_TRUE(h.v().countryCodeTemplate.visible);
    h.clock.Advance(0.02);
    EXPECT_FALSE(h.v().countryCodeTemplate.visible);

    // Opened again while sliding out: it stays.
    h.s().OpenCountryCodeBottomSheet(true);
    h.s().OpenCountryCodeBottomSheet(false);
    h.clock.Advance(0.1);
    // Opened 0.1 seconds into the slide. The hiding set up by the close would come due 0.2 seconds
    // later, so it has to be dropped here.
    h.s().OpenCountryCodeBottomSheet(true);
    h.clock.Advance(1);
    EXPECT_TRUE(h.v().countryCodeTemplate.visible);
}

TEST(SigninScreen, TermsPageNeedsAConnection) {
    Signin h;
    h.ToLogin();
    h.ui.connected = false;
    h.s().LoadWebViewForRegistration();
    // The answer about the connection arrives during Run; the page changes or the banner appears
    // after that.
    h.Run();
    EXPECT_EQ(
        h.banners.shown,
        (std::vector<BannerRecorder::Shown>{{"Please check your internet connection", 3, true}}));
    EXPECT_TRUE(h.login().visible);
    EXPECT_FALSE(h.v().webViewScreen.visible);
    // The click is reported even though the page did not open; the page load is reported later,
    // once it does.
    EXPECT_EQ(h.Names().back(), "kriv_term_n_condition_click");

    h.ui.connected = true;
    h.s().LoadWebViewForRegistration();
    h.Run();
    EXPECT_TRUE(h.v().webViewScreen.visible);
    EXPECT_FALSE(h.login().visible);
    EXPECT_TRUE(h.web.Loads().empty());  // waits for the view
    // The address is handed over once the view says it is ready; a load before that would be
    // missing from the check above.
    h.web.BecomeReady();
    EXPECT_EQ(h.web.Loads(), (std::vector<FakeWebView::Load>{{true, kTermsPageUrl}}));
    EXPECT_EQ(h.analyticsClient.Calls().back().kind, "screen");
    EXPECT_EQ(h.Names().back(), "kriv_terms_n_condition_page_load");

    h.s().CloseWebViewForRegistration();
    EXPECT_TRUE(h.login().visible);
    // Closing hides the web view itself as well as the page around it.
    EXPECT_FALSE(h.web.Visible());
}

// ---- one-time code --------------------------------------------------------------

TEST(SigninScreen, MobileCodeRequestAndCheck) {
    Signin h;
    h.ToLogin();
    h.s().SetMobileNumber(kMobile);
    // Holding the answer back leaves the screen waiting, so the state between request and answer
    // can be checked.
    h.http.Hold(true);
    h.http.OnPrefix(kOtpUrl, ScriptedHttpClient::Ok(OtpAnswer(kHashOf1234)), 1);
    h.s().SendOTPOnRegistration(false);

    const auto& sent = h.http.Last();
    EXPECT_EQ(sent.url, kOtpUrl);
    // The whole text is compared, so names, order and the quoted "true" are part of the contract
    // with the service.
    EXPECT_EQ(sent.body,
              R"({"user_mobile":"9876543210","country_code":"+91","native_app_call":"true"})");
    // The page changes when the request goes out and does not wait for the answer; dots stand in
    // for the Continue text meanwhile.
    EXPECT_FALSE(h.login().visible);
    EXPECT_TRUE(h.otp().visible);
    EXPECT_EQ(h.otp().header, "Enter 4 digit OTP");
    EXPECT_EQ(h.otp().placeholder, "Enter 4 digit OTP...");
    EXPECT_TRUE(h.otp().resendVisible);
    EXPECT_TRUE(h.otp().loadingDotsVisible);
    EXPECT_FALSE(h.otp().continueTextVisible);
    EXPECT_TRUE(h.s().validateLoadingDots().view().running);
    EXPECT_FALSE(h.s().resendOTP().view().resendInteractable);
    EXPECT_FALSE(h.s().VerifyOTPHash());  // nothing received yet

    h.http.DeliverAll();
    h.http.Hold(false);
    // The sent banner comes with the answer, not with the press, and joins dialling code and
    // number with a dash.
    EXPECT_EQ(
        h.banners.shown,
        (std::vector<BannerRecorder::Shown>{{"OTP has been sent on +91-9876543210", 2.5f, false}}));
    // Empty before an answer, the hash after it, and an empty text when the server sends no hash:
    // three states that the code check tells apart.
    EXPECT_EQ(h.s().otpJSONObj(), std::optional<std::string>(kHashOf1234));
    EXPECT_TRUE(h.otp().continueTextVisible);
    EXPECT_FALSE(h.otp().loadingDotsVisible);
    EXPECT_TRUE(h.s().resendOTP().running());

    // Only exactly four digits make Continue usable; letters are dropped.
    const struct {
        std::string typed;
        std::string kept;
        bool usable;
    } typing[] = {{"123", "123", false},     {"12345", "12345", false}, {"12a4", "124", false},
                  {"abcd", "", false},       {"4 3-2", "432", false},   {"x4y3z2w1", "4321", true},
                  {"\xd9\xa4" "321", "321", false}, {"4321", "4321", true}};
    // Characters are dropped before the length is judged, so "12a4" is three digits and "x4y3z2w1"
    // is four. A fifth digit is kept but makes Continue unusable. The bytes d9 a4 are a digit four
    // from outside ASCII and are dropped too; that literal is split because the hex escape would
    // otherwise take in the 3, 2 and 1.
    for (const auto& t : typing) {
        h.s().SetOtpCode(t.typed);
        EXPECT_EQ(h.otp().code, t.kept) << t.typed;
        EXPECT_EQ(h.otp().continueInteractable, t.usable) << t.typed;
    }
    // The last text typed was "4321", which has the right length but not the received hash. The
    // code is refused on the device and no user request goes out.
    h.s().VerifyOTPOnRegistration();
    EXPECT_TRUE(h.otp().redOutline);
    EXPECT_TRUE(h.otp().invalidMessageVisible);
    EXPECT_EQ(h.otp().invalidMessage, "Incorrect OTP");
    EXPECT_TRUE(h.otp().continueTextVisible);
    // Continue stays off after a wrong code until the text is edited, so the same code is not
    // tried twice.
    EXPECT_FALSE(h.otp().continueInteractable);
    EXPECT_EQ(h.http.CountTo(kUserUrl), 0u);
    std::vector<std::string> blocker;
    // The interface records other events as well, so the ones about the blocker are picked out. It
    // has to go on once and off once, or the screen would stay blocked.
    for (const auto& e : h.ui.events) {
        if (e.rfind("blocker", 0) == 0) blocker.push_back(e);
    }
    EXPECT_EQ(blocker, (std::vector<std::string>{"blocker on", "blocker off"}));
    const auto& check = h.analyticsClient.Last("kriv_otp_login");
    EXPECT_EQ(RecordingAnalytics::Keys(check.properties),
              (std::vector<std::string>{"platform", "timestamp", "Login_code"}));
    // Login_code carries the mobile number in this mode.
    EXPECT_EQ(RecordingAnalytics::Value(check.properties, "Login_code"), kMobile);

    // Editing takes the marks down; the right code asks for the user record.
    h.s().SetOtpCode("12");
    EXPECT_FALSE(h.otp().redOutline);
    EXPECT_FALSE(h.otp().invalidMessageVisible);
    h.s().SetOtpCode("1234");
    // No answer is scripted for the user request, so it stays outstanding and the waiting state
    // can be checked.
    h.s().VerifyOTPOnRegistration();
    EXPECT_TRUE(h.otp().loadingDotsVisible);  // until the page changes
    EXPECT_FALSE(h.otp().redOutline);
    ASSERT_EQ(h.http.CountTo(kUserUrl), 1u);
    // A code checked on the device is not sent along; compare the "otp" member in the test that
    // receives no hash.
    EXPECT_EQ(h.http.Last().body, R"({"user_mobile":"9876543210","country_code":"+91"})");
    EXPECT_TRUE(static_cast<bool>(h.api().OnDataGetEvent));
    // kriv_otp_login appears twice, once for the wrong code and once for the right one.
    EXPECT_EQ(h.Names(), (std::vector<std::string>{"kriv_get_started", "kriv_get_started_cta",
                                                   "kriv_get_otp_button_click", "kriv_otp_login",
                                                   "kriv_otp_login"}));
}

// An answer without a hash: the server checks the code at sign-in, and its
// refusal is shown as a wrong code.
TEST(SigninScreen, WithoutAHashTheCodeGoesToTheServerWhichMayRefuseIt) {
    const struct {
        const char* what;
        HttpResponse answer;
        bool marked;     // red outline and "Incorrect OTP"
        bool retryAsIs;  // Continue usable again without an edit
        std::vector<std::string> banners;
    } cases[] = {
        {"wrong code", ScriptedHttpClient::Status(401, R"({"error":"no"})"), true, false, {}},
        {"locked number",
         ScriptedHttpClient::Status(429, R"({"error":"wait"})"),
         true,
         false,
         {RegistrationScreen::kTooManyWrongCodes}},
        {"no connection",
         ScriptedHttpClient::Failure("Cannot resolve destination host"),
         false,
         true,
         {}},
    };
    // A refusal by the server marks the code, and a 429 adds a banner. A failed connection says
    // nothing about the code, so there is no mark and Continue stays usable for the same digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Signin h;
        h.CodeSent(OtpAnswer(""));
        // An empty text, not a missing value: a code was sent, but there is no hash to check it
        // with.
        ASSERT_EQ(h.s().otpJSONObj(), std::optional<std::string>(""));
        // Removes the banner about the sent code, so what is left at the end comes from the check
        // alone.
        h.banners.shown.clear();
        h.http.OnPrefix(kUserUrl, c.answer, 1);
        h.s().SetOtpCode("4821");
        h.s().VerifyOTPOnRegistration();
        // Without a hash the typed code travels with the user request.
        EXPECT_EQ(h.http.Last().body,
                  R"({"user_mobile":"9876543210","country_code":"+91","otp":"4821"})");
        h.Run();
        EXPECT_EQ(h.otp().redOutline, c.marked);
        EXPECT_EQ(h.otp().invalidMessageVisible, c.marked);
        EXPECT_EQ(h.otp().continueInteractable, c.retryAsIs);
        EXPECT_TRUE(h.otp().continueTextVisible);
        // The student stays on the code page in all three cases.
        EXPECT_TRUE(h.otp().visible);
        std::vector<std::string> shown;
        for (const auto& b : h.banners.shown) shown.push_back(b.text);
        EXPECT_EQ(shown, c.banners);
    }
}

// The sign-in's token is kept on its own (later answers do not repeat it) and
// forgotten at sign-out.
TEST(SigninScreen, TheSignInsTokenIsKeptAndForgottenAtSignOut) {
    Signin h;
    h.CodeSent(OtpAnswer(""));
    auto record = NewStudent();
    // The first answer carries the token and the later one does not, as the order of the two
    // scripted answers shows.
    record.user_token = "tok-123";
    h.http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(ToJson(record)), 1);
    h.s().SetOtpCode("4821");
    h.s().VerifyOTPOnRegistration();
    h.Run();
    // Stored under a key of its own, so replacing the stored user record does not take it away.
    EXPECT_EQ(h.Stored(SilentlyLogin::kUserTokenKey), "tok-123");
    record.user_token.clear();
    h.http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(ToJson(record)), 1);
    // The answer to this update has an empty token. The kept one has to survive it and be filled
    // into the session's record again.
    h.api().GetAndUpdateUserData(kMobile, "+91");
    h.Run();
    EXPECT_EQ(h.api().UserToken(), "tok-123");
    EXPECT_EQ(h.session.currentUserData.user_token, "tok-123");
    // Sign-out removes the key itself and does not leave an empty text behind.
    SilentlyLogin::SignOut(h.prefs, h.ui);
    EXPECT_FALSE(h.prefs.HasKey(SilentlyLogin::kUserTokenKey));
}

TEST(SigninScreen, LoginCodeModeHasNoResendAndNoSentBanner) {
    Signin h;
    h.ToLogin();
    // false switches to login-code mode, in which the same button handler sends the code instead
    // of a number.
    h.s().LoginTypeDifferentiator(false);
    h.s().SetLoginCode(kLoginCode);
    // The null of the answer is read as an empty text, not as a failure.
    h.http.OnPrefix(kOtpUrl,
                    ScriptedHttpClient::Ok(R"({"statusCode":"200","body":")" +
                                           std::string("e0891d619068dd50e4035df4175bf941") +
                                           R"(","extra":null})"),
                    1);
    // This answer writes statusCode as the text "200" where the others use a number; both count as
    // success.
    h.s().SendOTPOnRegistration(false);
    // The login code travels in the member that otherwise holds the mobile number.
    EXPECT_EQ(RecordingAnalytics::Value(h.http.Last().body, "user_mobile"), kLoginCode);
    h.Run();
    EXPECT_EQ(h.otp().header, "Enter code");
    EXPECT_EQ(h.otp().placeholder, "Enter code...");
    EXPECT_FALSE(h.otp().resendVisible);
    EXPECT_TRUE(h.banners.shown.empty());
    // There is no resend in this mode, so no count is started.
    EXPECT_FALSE(h.s().resendOTP().running());
    EXPECT_TRUE(h.otp().continueTextVisible);
    EXPECT_EQ(h.Names().back(), "kriv_login_button_click");

    h.s().SendOTPOnRegistration(true);  // no resend in this mode
    EXPECT_EQ(h.http.CountTo(kOtpUrl), 1u);

    // "9999" does not have the hash that was received. The refusal speaks of a code, not of an
    // OTP, and is reported under another event name.
    h.s().SetOtpCode("9999");
    h.s().VerifyOTPOnRegistration();
    EXPECT_EQ(h.otp().invalidMessage, "Incorrect code");
    EXPECT_TRUE(h.otp().invalidMessageVisible);
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_14digit_code_login").properties, "Login_code"),
              kLoginCode);
}

TEST(SigninScreen, ResendIsDisabledDuringTheCountDown) {
    Signin h;
    // The count has started by now, because the answer has been delivered.
    h.CodeSent();
    EXPECT_EQ(h.s().resendOTP().view().timerText, "30s");
    std::vector<std::string> texts;
    for (int s = 0; s < 30; ++s) {
        // Pressed before each tick, so the last press comes while "1s" is shown and Resend is
        // still off.
        h.s().SendOTPOnRegistration(true);  // disabled: nothing is sent
        h.clock.Advance(1.0);
        texts.push_back(h.s().resendOTP().view().timerText);
    }
    EXPECT_EQ(texts.front(), "29s");
    // Index 28 is the 29th second: 30 - 29 = 1.
    EXPECT_EQ(texts[28], "1s");
    EXPECT_EQ(texts.back(), "30s");
    EXPECT_EQ(h.http.CountTo(kOtpUrl), 1u);
    EXPECT_TRUE(h.s().resendOTP().view().resendInteractable);

    // Half a code is typed first, so that its clearing by the resend can be seen.
    h.s().SetOtpCode("12");
    h.http.OnPrefix(kOtpUrl, ScriptedHttpClient::Ok(OtpAnswer("0e472eef9ac9806023304b9a42c8bcff")),
                    1);
    h.s().SendOTPOnRegistration(true);
    EXPECT_EQ(h.http.CountTo(kOtpUrl), 2u);
    // The old digits go when the request is sent, before its answer arrives, and Resend is
    // disabled at the same moment.
    EXPECT_EQ(h.otp().code, "");
    EXPECT_FALSE(h.s().resendOTP().view().resendInteractable);
    const auto& resend = h.analyticsClient.Last("kriv_otp_resend_otp");
    EXPECT_EQ(RecordingAnalytics::Keys(resend.properties),
              (std::vector<std::string>{"platform", "timestamp", "Login_code"}));
    h.Run();
    h.s().SetOtpCode("4321");  // the new code's hash replaced the old one
    EXPECT_TRUE(h.s().VerifyOTPHash());
    h.s().SetOtpCode("1234");
    EXPECT_FALSE(h.s().VerifyOTPHash());
}

TEST(SigninScreen, CodeNotSentLetsTheStudentAskAgain) {
    struct Case {
        const char* name;
        HttpResponse answer;
        std::string shown;
    };
    // A network failure shows its own message. A reply that arrives but reports another statusCode
    // or cannot be read shows the fixed text. The second row is a successful HTTP answer whose
    // body holds the 500.
    const Case cases[] = {
        {"network failure", ScriptedHttpClient::Failure("Cannot resolve destination host"),
         "Cannot resolve destination host"},
        {"another statusCode", ScriptedHttpClient::Ok(R"({"statusCode":500,"body":"oops"})"),
         RegistrationScreen::kOtpNotSent},
        {"unreadable answer", ScriptedHttpClient::Ok("<html>"), RegistrationScreen::kOtpNotSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Signin h;
        h.ToLogin();
        h.s().SetMobileNumber(kMobile);
        h.http.OnPrefix(kOtpUrl, c.answer, 1);
        h.s().SendOTPOnRegistration(false);
        h.Run();
        EXPECT_EQ(h.banners.apiErrors, std::vector<std::string>{c.shown});
        EXPECT_FALSE(h.s().otpJSONObj().has_value());
        // Nothing was sent, so Resend is usable at once and no count is started.
        EXPECT_TRUE(h.s().resendOTP().view().resendInteractable);
        EXPECT_FALSE(h.s().resendOTP().running());
        EXPECT_TRUE(h.otp().continueTextVisible);
        EXPECT_FALSE(h.otp().loadingDotsVisible);
        h.s().SetOtpCode("1234");
        // Without an answer there is no hash to compare and no sign that the server expects a
        // code, so four good digits are marked wrong and no user request is made.
        h.s().VerifyOTPOnRegistration();
        EXPECT_TRUE(h.otp().invalidMessageVisible);
        EXPECT_EQ(h.http.CountTo(kUserUrl), 0u);
    }
}

TEST(SigninScreen, BackFromTheCodePageDropsTheAnswerOnItsWay) {
    Signin h;
    h.ToLogin();
    h.s().SetMobileNumber("9876543211");
    h.http.Hold(true);
    h.http.OnPrefix(kOtpUrl, ScriptedHttpClient::Ok(OtpAnswer("0e472eef9ac9806023304b9a42c8bcff")),
                    1);
    h.s().SendOTPOnRegistration(false);
    // Back is pressed while the answer is still held, so it arrives for a page the student has
    // left.
    h.s().OTPbackBtnClick();
    EXPECT_TRUE(h.login().visible);
    EXPECT_FALSE(h.otp().visible);
    EXPECT_FALSE(h.otp().loadingDotsVisible);
    h.http.DeliverAll();
    // A kept hash would let the code of the number given up pass for the next one; so the late
    // answer sets neither hash nor banner nor timer.
    EXPECT_FALSE(h.s().otpJSONObj().has_value());
    EXPECT_TRUE(h.banners.shown.empty());
    EXPECT_FALSE(h.s().resendOTP().running());
}

// ---- after the code ---------------------------------------------------------------

TEST(SigninScreen, ReturningStudentWithACompleteRecordGoesHome) {
    Signin h;
    // The key joins grade, language and board. With content stored under it the student can go on,
    // although no answer for content is scripted.
    h.prefs.SetString("VI B_en_CBSE", R"({"title":"cached"})");
    bool formShown = false;
    // Watches each change of the view, because a form that appeared for a moment would not show in
    // the final state.
    h.s().OnViewChanged([&] { formShown = formShown || h.v().detailForm.visible; });
    h.CodeSent();
    h.http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(ToJson(SampleUser())), 1);
    h.s().SetOtpCode("1234");
    h.s().VerifyOTPOnRegistration();
    h.Run();
    EXPECT_FALSE(formShown);
    EXPECT_FALSE(h.otp().visible);
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});
    EXPECT_EQ(h.session.currentUserData, SampleUser());
    // The record is stored as JSON as well as kept in the session.
    EXPECT_EQ(h.Stored("CurrentUserData"), ToJson(SampleUser()));
    EXPECT_FALSE(h.s().resendOTP().running());
    for (const auto& name : h.Names()) EXPECT_NE(name, "kriv_registration_enter_details_page_load");
}

TEST(SigninScreen, NewStudentRegistersWithTheChosenGrade) {
    Signin h;
    h.SignedInAsNew();
    EXPECT_FALSE(h.otp().visible);
    EXPECT_TRUE(h.v().detailForm.visible);
    EXPECT_TRUE(h.ui.scenes.empty());
    const auto& page = h.analyticsClient.Last("kriv_registration_enter_details_page_load");
    EXPECT_EQ(page.kind, "screen");
    // This page event carries user_id alone, while the registration events further down also have
    // login_code.
    EXPECT_EQ(RecordingAnalytics::Keys(page.properties),
              (std::vector<std::string>{"platform", "timestamp", "user_id"}));

    // Next stays closed for a one-letter name and a bad e-mail.
    h.s().SetFirstName("A");
    h.s().SetLastName("Rao");
    h.s().SetEmail("asha@example.org");
    EXPECT_FALSE(h.s().detailsForm().view().nextInteractable);
    // The marker appears when the field is left, so the student learns why Next is closed.
    h.s().CheckuserName(false);  // leaving a name field
    EXPECT_EQ(h.s().detailsForm().view().firstNameMarkers.errorText, "Minimum 2 characters");
    h.s().CheckuserName(true);  // Next, disabled
    EXPECT_TRUE(h.v().detailForm.visible);
    h.s().SetFirstName("Asha");
    // An address with no dot after the @ is marked and holds the form open even with a good name.
    h.s().SetEmail("asha@example");
    h.s().CheckuserName(true);
    EXPECT_TRUE(h.s().detailsForm().view().emailErrorVisible);
    EXPECT_TRUE(h.v().detailForm.visible);
    h.FillDetails();
    EXPECT_FALSE(h.v().detailForm.visible);
    EXPECT_TRUE(h.v().langScreen.visible);
    EXPECT_EQ(h.s().email, "asha@example.org");

    // The school's languages, English on at first.
    const auto& langs = h.v().langScreen.toggles;
    ASSERT_EQ(langs.size(), 2u);
    EXPECT_EQ(langs[0].name, "en");
    EXPECT_TRUE(langs[0].isOn);
    // Switching one language on switches the other off, so one choice remains.
    h.s().SetLanguageToggle("hi", true);
    EXPECT_FALSE(h.v().langScreen.toggles[0].isOn);
    h.s().LanguageButtonClick();
    EXPECT_EQ(h.s().selectedLang, "hi");
    // Back and forth keeps the choice.
    h.s().BoardbackBtnClick();
    EXPECT_TRUE(h.v().langScreen.visible);
    h.s().LanguageButtonClick();
    EXPECT_EQ(h.s().selectedLang, "hi");

    const auto& boards = h.v().boardScreen.toggles;
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[1].label, "ICSE");
    // No board is touched: the first one is chosen to begin with. Pressing on also fills the dial
    // with the three grades of that board.
    h.s().BoardButtonClick();
    EXPECT_EQ(h.s().selectedBoard, "CBSE");
    EXPECT_TRUE(h.v().gradeScreen.visible);
    EXPECT_TRUE(h.v().gradeScreen.submitInteractable);
    ASSERT_EQ(h.s().magicCircle().view().items.size(), 3u);
    // One step from the first grade, "5", to "VI".
    h.s().magicCircle().CircularSwipeRight();

    // Builds the record the server sends back, with all the choices filled in. The stored text is
    // later compared with this same string.
    const std::string answer = [] {
        auto u = NewStudent();
        u.board_name = "CBSE";
        u.lang_pref = "hi";
        u.grade_name = "VI";
        u.first_name = "Asha";
        u.last_name = "Rao";
        u.user_email = "asha@example.org";
        return ToJson(u);
    }();
    // Content for the new combination is stored beforehand, so going home needs no further answer.
    h.prefs.SetString("VI_hi_CBSE", R"({"title":"cached"})");
    h.http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(answer), 1);
    h.s().GradeButtonClick();
    h.Run();

    // Counts from 1, unlike the dial's index, which is 1 for the same grade.
    EXPECT_EQ(h.s().selectedGrade, 2);
    // The first request fetched the record after the code; the second one registers.
    ASSERT_EQ(h.http.CountTo(kUserUrl), 2u);
    const HttpRequest sent = h.http.RequestsTo(kUserUrl).back();
    EXPECT_EQ(sent.body,
              R"({"avatar":"","user_mobile":"9876543210","country_code":"+91","school_id":12,)"
              R"("board_name":"CBSE","lang_pref":"hi","grade_name":"VI","first_name":"Asha",)"
              R"("last_name":"Rao","user_email":"asha@example.org"})");
    EXPECT_EQ(h.Stored("CurrentUserData"), answer);
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});
    EXPECT_EQ(h.banners.shown.back(),
              (BannerRecorder::Shown{"user is registered successfully", 2, false}));
    // The dial is emptied after success, while a failed registration keeps it.
    EXPECT_TRUE(h.s().magicCircle().view().items.empty());

    const RecordingAnalytics::Call* identify = nullptr;
    // There is no break, so the last identify call is the one that is checked.
    for (const auto& c : h.analyticsClient.Calls()) {
        if (c.kind == "identify") identify = &c;
    }
    ASSERT_NE(identify, nullptr);
    EXPECT_EQ(identify->name, "u-77");
    // Members gives the values as JSON text, hence the inner quotes; Value, used below, gives them
    // plain.
    EXPECT_EQ(RecordingAnalytics::Members(identify->properties),
              (std::vector<std::pair<std::string, std::string>>{{"langPref", "\"hi\""},
                                                                {"board", "\"CBSE\""},
                                                                {"grade", "\"VI\""},
                                                                {"email", "\"asha@example.org\""},
                                                                {"login_code", "\"9876543210\""},
                                                                {"user_id", "\"u-77\""}}));

    // The registration events carry the user after their own properties.
    struct Expected {
        const char* name;
        std::vector<std::string> keys;
        std::string key, value;
    };
    // The keys are compared in order. The event's own properties come after platform and
    // timestamp, and the two that name the user come last.
    const Expected events[] = {
        {"kriv_registration_basic_details",
         {"platform", "timestamp", "first_name", "last_name", "parents_email", "login_code",
          "user_id"},
         "parents_email",
         "asha@example.org"},
        {"kriv_registration_language",
         {"platform", "timestamp", "language", "login_code", "user_id"},
         "language",
         "hi"},
        {"kriv_registration_back_buttons",
         {"platform", "timestamp", "registration_screen_name", "login_code", "user_id"},
         "registration_screen_name",
         "board"},
        {"kriv_registration_board",
         {"platform", "timestamp", "board", "login_code", "user_id"},
         "board",
         "CBSE"},
        {"kriv_registration_grade",
         {"platform", "timestamp", "grade", "login_code", "user_id"},
         "grade",
         "VI"},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.name);
        // The latest call of that name. The language page was passed twice, and both passes chose
        // "hi".
        const auto& call = h.analyticsClient.Last(e.name);
        EXPECT_EQ(call.kind, "track");
        EXPECT_EQ(RecordingAnalytics::Keys(call.properties), e.keys);
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, e.key), e.value);
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, "user_id"), "u-77");
    }
}

TEST(SigninScreen, FailedRegistrationKeepsTheAnswersForAnotherTry) {
    Signin h;
    h.SignedInAsNew();
    h.FillDetails();
    h.s().LanguageButtonClick();
    h.s().BoardButtonClick();
    h.s().magicCircle().CircularSwipeRight();
    // Two steps lead to "VII", which is neither the first grade nor the one in the other test.
    h.s().magicCircle().CircularSwipeRight();

    // The connection is lost after the sign-in, so the user request already counted is the one
    // that fetched the record.
    h.ui.connected = false;
    h.s().GradeButtonClick();
    h.Run();
    EXPECT_EQ(h.banners.shown.back(),
              (BannerRecorder::Shown{"Please check your internet connection", 3, true}));
    EXPECT_EQ(h.http.CountTo(kUserUrl), 1u);  // only the refresh
    // Submit has to come back after the failure, or the student would be stuck on the last page.
    EXPECT_TRUE(h.v().gradeScreen.submitInteractable);

    h.ui.connected = true;
    h.http.OnPrefix(kUserUrl, ScriptedHttpClient::Status(500), 1);
    h.s().GradeButtonClick();
    // The second press finds Submit in use, so the count rises from 1 to 2 and not to 3.
    h.s().GradeButtonClick();  // while it is under way: ignored
    h.Run();
    EXPECT_EQ(h.http.CountTo(kUserUrl), 2u);
    EXPECT_EQ(h.banners.apiErrors.back(), "HTTP/1.1 500 Internal Server Error");
    // A cover left up after a failure would keep the student from trying again.
    EXPECT_FALSE(h.ui.overlay);
    EXPECT_TRUE(h.v().gradeScreen.visible);
    EXPECT_TRUE(h.ui.scenes.empty());

    h.s().GradeButtonClick();  // no answer scripted: it stays outstanding
    h.Run();
    const auto sent = h.http.RequestsTo(kUserUrl);
    ASSERT_EQ(sent.size(), 3u);
    // Entry 0 fetched the record, 1 failed and 2 is the new try. Equal bodies show that the
    // failure changed none of the answers.
    EXPECT_EQ(sent[2].body, sent[1].body);  // the same grade again
    EXPECT_EQ(RecordingAnalytics::Value(sent[2].body, "grade_name"), "VII");
}

TEST(SigninScreen, BackButtonsWalkThePagesBack) {
    Signin h;
    h.SignedInAsNew();
    h.FillDetails();
    h.s().LanguagebackBtnClick();
    EXPECT_TRUE(h.v().detailForm.visible);
    EXPECT_FALSE(h.v().langScreen.visible);
    // From the details form the way back leads to the login page and skips the code page, whose
    // code has been used.
    h.s().DetailsbackBtnClick();
    EXPECT_TRUE(h.login().visible);
    EXPECT_FALSE(h.v().detailForm.visible);
    h.s().LanguagebackBtnClick();  // not on that page: nothing
    std::vector<std::string> backs;
    for (const auto& c : h.analyticsClient.Calls()) {
        if (c.name == "kriv_registration_back_buttons") {
            backs.push_back(RecordingAnalytics::Value(c.properties, "registration_screen_name"));
        }
    }
    // One entry for three presses: the step from the details form reports no such event, and the
    // last press is ignored because the language page is not showing.
    EXPECT_EQ(backs, std::vector<std::string>{"language"});

    // A board the school offers with no grades leaves nothing to submit.
    Signin empty;
    auto u = NewStudent();
    // A board with an empty list of grades, to reach the last page with an empty dial.
    u.school.activatedBoards = {{"State", {}}};
    empty.CodeSent();
    empty.http.OnPrefix(kUserUrl, ScriptedHttpClient::Ok(ToJson(u)), 1);
    empty.s().SetOtpCode("1234");
    empty.s().VerifyOTPOnRegistration();
    empty.Run();
    empty.FillDetails();
    empty.s().LanguageButtonClick();
    empty.s().BoardButtonClick();
    EXPECT_TRUE(empty.v().gradeScreen.visible);
    EXPECT_FALSE(empty.v().gradeScreen.submitInteractable);
    // Submit is off, and a press sends nothing: the one user request is the fetch after the code.
    empty.s().GradeButtonClick();
    empty.Run();
    EXPECT_EQ(empty.http.CountTo(kUserUrl), 1u);
    // The way back stays open, so another board can be chosen.
    empty.s().GradebackBtnClick();
    EXPECT_TRUE(empty.v().boardScreen.visible);
}

TEST(SigninScreen, AnswersAfterTheScreenHasGoneReachNobody) {
    auto h = std::make_unique<Signin>();
    h->ToLogin();
    h->s().SetMobileNumber(kMobile);
    h->http.Hold(true);
    h->http.OnPrefix(kOtpUrl, ScriptedHttpClient::Ok(OtpAnswer(kHashOf1234)), 1);
    h->s().SendOTPOnRegistration(false);
    // The screen goes while its request is under way; client, clock and banners live on.
    h->screen.reset();
    // The count proves that the answer really was delivered after the screen had gone, so its
    // callback had the chance to run.
    EXPECT_EQ(h->http.DeliverAll(), 1u);
    // A minute is longer than any wait seen in these tests, so a timer left behind by the screen
    // would fire here.
    h->clock.Advance(60);
    EXPECT_TRUE(h->banners.shown.empty());
}

}  // namespace
