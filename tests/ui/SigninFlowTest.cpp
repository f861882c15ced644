// The sign-in screen, driven through the operations its controls call, in the
// running application. The flows that need a server run against the
// reference backend (ZR_UI_BACKEND=1); its one-time codes are read from its
// output: ZR_UI_BACKEND_LOG, else the backend.log beside its data folder.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "shell/AppShell.h"
#include "shell/Screenshot.h"
#include "shell/SigninScene.h"
#include "sync/SilentlyLogin.h"

namespace {

using zr::uitest::Enabled;
using zr::uitest::Item;
using zr::uitest::Near;
using zr::uitest::Press;
using zr::uitest::Shell;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;

using zr::SceneName;

// Drives the sign-in screen of one running application through its whole path: introduction, login
// page, code page, then either the new student's forms or straight home. Input goes in through
// button presses, bridge operations and key events. Results are read from the screen's view state,
// the visible items and the session. The application is shared by the tests, so SetUp signs out
// and opens a new sign-in screen before each one, and the suite signs out again at the end. Tests
// that need one-time codes read them from the backend's log and skip themselves without a backend.
class SigninFlow : public ::testing::Test {
  protected:
    // The stored user goes before the scene change, so the new screen starts with no saved
    // student. A fatal failure here makes gtest skip the test body, so no test runs on a
    // half-opened screen.
    void SetUp() override {
        shell_ = &Shell();
        ASSERT_TRUE(shell_);
        // Signed out, on a freshly opened sign-in screen, no banner left over.
        shell_->banner().ErrorAndSuccessMessageCloser();
        shell_->preferences().DeleteKey(zr::SilentlyLogin::kCurrentUserDataKey);
        // Taken before the scene change. The previous test may have left a sign-in screen up, and
        // only a changed count tells the new one from it.
        const int before = shell_->signin().opened();
        shell_->navigation().ChangeScene(SceneName::RegistrationScreen, true);
        ASSERT_TRUE(WaitUntil(
            [&] {
                // All four conditions are needed: a new opening, its item in the window, the
                // introduction as its first page, and input switched on so that presses are not
                // lost.
                return shell_->signin().opened() != before && Item("registrationScreen") &&
                       Screen().view().introductionScreen.visible &&
                       shell_->navigation().view().inputEnabled;
            },
            10000))
            << "the sign-in screen did not open";
        WaitForFrames(shell_->window());
    }

    // The suite leaves the application as it found it: signed out, on sign-in.
    static void TearDownTestSuite() {
        // Being static, this cannot use shell_, which belongs to a single test's fixture object,
        // so it fetches the shell again.
        zr::qt::AppShell* shell = &Shell();
        if (!shell) return;
        shell->preferences().DeleteKey(zr::SilentlyLogin::kCurrentUserDataKey);
        // Deleting the key clears only the stored copy; the signed-in student also lives in the
        // session and is reset here.
        shell->session().currentUserData = {};
        const int before = shell->signin().opened();
        shell->navigation().ChangeScene(SceneName::RegistrationScreen, true);
        WaitUntil([&] { return shell->signin().opened() != before; }, 10000);
        WaitForFrames(shell->window());
    }

    zr::RegistrationScreen& Screen() { return shell_->signin().screen(); }
    const zr::RegistrationView& View() { return Screen().view(); }

    // The screen on show: the Loader's item (a screen being replaced may linger).
    QQuickItem* Current() {
        // Asks the loader for its item instead of searching by name, because a search could find
        // the outgoing screen. Gives null when there is no loader or nothing is loaded.
        auto* loader = shell_->window()->findChild<QQuickItem*>("sceneLoader");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // Runs an operation of the screen's bridge, as a control does.
    void Call(const char* op, const QVariantList& args = {}) {
        // The operation is looked up by its name at run time, so a misspelt name is not caught by
        // the compiler. The frame wait afterwards lets the items catch up before a test looks at
        // them.
        auto* bridge = qobject_cast<zr::qt::ControllerBridge*>(shell_->signin().screenBridge());
        bridge->call(QLatin1String(op), args);
        WaitForFrames(shell_->window(), 1);
    }
    // Decides between two kinds of run: the server tests skip when it is false, while the
    // introduction test takes its offline branch for the terms link.
    static bool Backend() { return qEnvironmentVariable("ZR_UI_BACKEND") == QLatin1String("1"); }

    static QString BackendLog() {
        QString log = qEnvironmentVariable("ZR_UI_BACKEND_LOG");
        if (!log.isEmpty()) return log;
        const QStringList args = QCoreApplication::arguments();
        const qsizetype i = args.indexOf("--config");
        if (i < 0 || i + 1 >= args.size()) return {};
        // The run script keeps the log beside the backend's data folder.
        return QFileInfo(args[i + 1]).dir().absoluteFilePath("../backend.log");
    }

    // The last code the backend printed for `login`, once there is one not
    // seen before.
    static QString CodeFor(const QString& login, const QString& notThis = {}) {
        return zr::uitest::BackendCodeFor(BackendLog(), login, notThis);
    }

    // A number no student of this run has used.
    static QString NewMobile() {
        // Ten digits: 98, six from the clock in seconds, two from a counter. At second 1700000042
        // the first call gives 98 000042 01. The counter separates calls within one second, and
        // the clock separates runs; its six digits come round again after a million seconds, about
        // eleven and a half days.
        static int n = 0;
        const qint64 t = QDateTime::currentMSecsSinceEpoch() / 1000 % 1000000;
        return QStringLiteral("98%1%2").arg(t, 6, 10, QChar('0')).arg(++n, 2, 10, QChar('0'));
    }

    // From the introduction to the code page by mobile number.
    void AskCodeByMobile(const QString& mobile) {
        // Needs the introduction on show, as SetUp leaves it. The assertions return from this
        // helper only; the calling test carries on after a failure.
        Press("getStartedButton");
        ASSERT_TRUE(View().OTPScreenRegistration.visible);
        Call("SetMobileNumber", {mobile});
        Call("SetTermsAccepted", {true});
        ASSERT_TRUE(WaitUntil([&] { return Enabled("getOtpButton"); }, 30000));
        Press("getOtpButton");
        // Checked without waiting, since the code page opens on the press itself. The server's
        // answer comes later and is what the next wait is for.
        ASSERT_TRUE(View().validateOTPScreenRegistration.visible);
        ASSERT_TRUE(WaitUntil([&] { return Screen().otpJSONObj().has_value(); }, 10000))
            << "no code was sent";
    }

    void EnterCode(const QString& code) {
        // Needs the code page open. Continue is pressed only once it is usable, so a code the
        // screen does not take shows up here as a failed wait.
        Call("SetOtpCode", {code});
        ASSERT_TRUE(WaitUntil([&] { return Enabled("continueButtonForOtpConfirmation"); }, 30000));
        Press("continueButtonForOtpConfirmation");
    }

    // The home screen on show, its content loaded.
    void WaitForHome() {
        // A stricter check than HomeRequested: the loader must hold the home item and loading must
        // be over. It is an expectation, not an assertion, so the caller still takes its
        // screenshot when it fails.
        EXPECT_TRUE(WaitUntil(
            [&] {
                QQuickItem* screen = Current();
                return screen && screen->objectName() == QLatin1String("homeScreen") &&
                       !shell_->navigation().loading();
            },
            15000))
            << "the home screen is not on show";
        WaitForFrames(shell_->window());
    }

    // True as soon as navigation names the home scene, even if its content is still loading. That
    // is enough for checking the session.
    bool HomeRequested(int ms) {
        return WaitUntil(
            [&] {
                return shell_->navigation().view().currentScene ==
                       static_cast<int>(SceneName::SubjectChapterScreen);
            },
            ms);
    }

    // Set anew by SetUp for each test and not owned; the application outlives the fixture.
    zr::qt::AppShell* shell_ = nullptr;
};

// Walks the pages a student sees before any code is sent, in one pass. Later steps rely on the
// state left by earlier ones, such as the accepted terms, so their order matters.
TEST_F(SigninFlow, IntroductionDotsFollowThePageAndTheLoginRulesHold) {
    Shot("signin-01-introduction");
    QQuickItem* carousel = Item("introCarousel");
    ASSERT_TRUE(carousel);
    // Page 0 is the one already on show, so only the moves to 1 and 2 are tested. The index is set
    // on the carousel, and the screen's own page number must follow it.
    for (int page : {1, 2}) {
        carousel->setProperty("currentIndex", page);
        ASSERT_TRUE(WaitUntil([&] { return View().introductionScreen.page == page; }, 30000));
        // The page has slid into place.
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The index changes before the slide ends. At a width of 400, page 2 is in place
                // when contentX is within 1 of 800; a screenshot taken earlier would show two half
                // pages.
                return Near(carousel->property("contentX").toDouble(), page * carousel->width(),
                            1.0);
            },
            30000))
            << carousel->property("contentX").toDouble();
        const auto& dots = View().introductionScreen.statusDots;
        ASSERT_EQ(dots.size(), 3u);
        // The current page's dot is the wide one: page 1 gives widths 15, 67, 15 and page 2 gives
        // 15, 15, 67.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dots[size_t(i)].width, i == page ? 67 : 15);
        Shot(page == 1 ? "signin-02-introduction-learn" : "signin-03-introduction-earn");
    }

    Press("getStartedButton");
    EXPECT_TRUE(Shown("loginPage"));
    EXPECT_FALSE(Shown("introductionScreen"));
    Shot("signin-04-login-mobile");

    // Get OTP: the country's minimum length and the terms, both needed.
    struct Case {
        const char* number;
        bool terms;
        bool usable;
    };
    // The first case is one digit short with the terms accepted, the second has ten digits without
    // the terms, and the third has both. Each failing case lacks a single condition, so a rule
    // that is dropped shows up alone.
    for (const Case& k : {Case{"987654321", true, false}, Case{"9876543210", false, false},
                          Case{"9876543210", true, true}}) {
        Call("SetTermsAccepted", {k.terms});
        Call("SetMobileNumber", {QString(k.number)});
        EXPECT_EQ(Enabled("getOtpButton"), k.usable) << k.number << " terms " << k.terms;
    }
    Call("SetMobileNumber", {QString("98765432101234")});  // +91 keeps 10 digits
    EXPECT_EQ(View().OTPScreenRegistration.mobileNumber, "9876543210");

    // The dialling-code sheet slides up; a row sets the label and the limits.
    Press("diallingCodeButton");
    ASSERT_TRUE(WaitUntil([&] { return Shown("countrySheet"); }, 1000));
    QQuickItem* panel = Item("countrySheetPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Near(panel->y() + panel->height(), Item("registrationScreen")->height(), 1.0);
        },
        30000))
        << "the sheet did not slide up: " << panel->y() + panel->height();
    Shot("signin-05-country-sheet");
    const auto& countries = Screen().countryCode().countryCodeClassRef;
    size_t pick = 0;
    // Looks for a country whose shortest and longest numbers differ. With equal lengths, the check
    // below could not tell the minimum from the maximum.
    while (pick < countries.size() && countries[pick].MinLength() == countries[pick].MaxLength()) {
        ++pick;
    }
    ASSERT_LT(pick, countries.size()) << "no country with a range of lengths";
    const auto& chosen = countries[pick];
    Call("ChooseCountry", {qlonglong(pick)});
    ASSERT_TRUE(WaitUntil([&] { return !Shown("countrySheet"); }, 1500));
    EXPECT_EQ(View().OTPScreenRegistration.diallingCode, chosen.dialCode);
    // The limits are taken from the lookup by dialling code and not from the chosen row, because
    // rows that share a code could have different lengths.
    const auto* first = Screen().countryCode().ByDialCode(chosen.dialCode);
    // Tests both sides of the boundary: for a minimum of 7, six fives must leave the button off
    // and seven must switch it on.
    Call("SetMobileNumber", {QString(size_t(first->MinLength()) - 1, '5')});
    EXPECT_FALSE(Enabled("getOtpButton"));
    Call("SetMobileNumber", {QString(size_t(first->MinLength()), '5')});
    EXPECT_TRUE(Enabled("getOtpButton"));

    // The terms page, when there is a connection (the backend's probe answers).
    Press("termsLink");
    if (Backend()) {
        ASSERT_TRUE(WaitUntil([&] { return Shown("termsPage") && Item("termsWebView"); }, 10000));
        EXPECT_FALSE(Shown("loginPage"));
        // The item found by name wraps the real web view, and the loading state is read from the
        // inner object.
        QObject* web = Item("termsWebView")->property("webView").value<QObject*>();
        ASSERT_TRUE(web);
        EXPECT_TRUE(WaitUntil(
            [&] {
                // Both signs are required, so a page that has not begun to load, or has stopped
                // part way, does not count as loaded.
                return !web->property("loading").toBool() &&
                       web->property("loadProgress").toInt() == 100;
            },
            15000))
            << "the terms page did not load";
        Shot("signin-07-terms");
        Press("termsHeaderBack");
        EXPECT_TRUE(Shown("loginPage"));
        EXPECT_FALSE(Shown("termsPage"));
    } else {
        // Offline, the link must leave the student on the login page and explain itself in the
        // banner. The wait is long because the connection check has to fail first.
        ASSERT_TRUE(WaitUntil([&] { return shell_->banner().view().text != ""; }, 15000));
        EXPECT_EQ(shell_->banner().view().text, "Please check your internet connection");
        EXPECT_TRUE(Shown("loginPage"));
    }

    // The login code: 14 characters or more, with the terms.
    Press("modeCode");
    EXPECT_FALSE(Shown("mobileField"));
    EXPECT_TRUE(Shown("loginCodeField"));
    // The terms are still accepted from the last Get OTP case, so length alone decides here: 13
    // letters are refused and 14 are enough. Withdrawing the terms at the end then tests the other
    // condition.
    Call("SetLoginCode", {QString("ABCDEFGHIJKLM")});
    EXPECT_FALSE(Enabled("loginButton"));
    Call("SetLoginCode", {QString("ABCDEFGHIJKLMN")});
    EXPECT_TRUE(Enabled("loginButton"));
    Shot("signin-06-login-code");
    Call("SetTermsAccepted", {false});
    EXPECT_FALSE(Enabled("loginButton"));
}

TEST_F(SigninFlow, TheCodeFieldTakesFourDigitsAndNoLetters) {
    Press("getStartedButton");
    Call("SetTermsAccepted", {true});
    Call("SetMobileNumber", {QString("9876543210")});
    ASSERT_TRUE(WaitUntil([&] { return Enabled("getOtpButton"); }, 30000));
    Press("getOtpButton");  // the code page opens whether or not a code comes
    ASSERT_TRUE(WaitUntil([&] { return Shown("otpField"); }, 30000));
    // otpField is a wrapper; its inner editor is the item that holds the focus, the text and the
    // input hints.
    QQuickItem* field = Item("otpField")->property("field").value<QQuickItem*>();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->property("inputMethodHints").toInt() & Qt::ImhDigitsOnly);
    // The key events below are sent to the window, which passes them to whichever item has the
    // focus. Without this they would not reach the field.
    field->forceActiveFocus();
    ASSERT_TRUE(WaitUntil([&] { return field->hasActiveFocus(); }, 30000));
    // Typed one key at a time, so the field's own filter is tested and not SetOtpCode. The letters
    // and the dash are dropped, 1, 2, 3 and 4 are kept, and the 5 is one digit too many.
    for (const QChar c : QString("1a2B3-45")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(shell_->window(), &press);
        QCoreApplication::sendEvent(shell_->window(), &release);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return View().validateOTPScreenRegistration.code == "1234"; }, 30000))
        << View().validateOTPScreenRegistration.code;
    EXPECT_EQ(field->property("text").toString(), "1234");
    // Without an on-screen keyboard (a desktop) the card stays where it is.
    QQuickItem* card = field;
    while (card && !card->property("keyboardLift").isValid()) card = card->parentItem();
    ASSERT_TRUE(card) << "the field's card does not keep it above the keyboard";
    EXPECT_EQ(card->property("keyboardLift").toDouble(), 0.0);
    Shot("signin-08-code-digits-only");
}

// The number and the terms are filled in first because a disabled Get OTP button would not take
// part in the Tab order.
TEST_F(SigninFlow, TheLoginControlsAreReachableByTabAndNamed) {
    Press("getStartedButton");
    Call("SetMobileNumber", {QString("9876543210")});
    Call("SetTermsAccepted", {true});
    QQuickWindow* window = shell_->window();
    WaitForFrames(window);
    std::vector<QString> names;
    // Twelve presses leave room for the six expected controls and for other stops between them.
    // Only being reached is checked, not the order.
    for (int i = 0; i < 12; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
        WaitForFrames(window, 1);
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_TRUE(focused);
        // The field's inner editor has the focus; its field is named.
        QQuickItem* named = focused;
        while (named && named->objectName().isEmpty()) named = named->parentItem();
        const QString name = named ? named->objectName() : QString();
        if (!name.isEmpty()) names.push_back(name);
    }
    for (const char* control : {"modeMobile", "modeCode", "diallingCodeButton", "termsToggle",
                                "termsLink", "getOtpButton"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), QString(control)), names.end())
            << control << " is not reached by Tab";
    }
    // Every control that takes the focus is named for a screen reader.
    for (const char* control :
         {"modeMobile", "diallingCodeButton", "termsToggle", "termsLink", "getOtpButton"}) {
        QQuickItem* item = Item(control);
        ASSERT_TRUE(item) << control;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(accessible) << control;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control;
    }
    // Toggled through its accessibility action, as a screen reader does it,
    // the terms box tells the screen, which then offers Get OTP.
    Call("SetTermsAccepted", {false});
    WaitForFrames(window);
    // A precondition: the box must start off, or the toggle would switch it off and the check
    // after it would prove nothing.
    ASSERT_FALSE(View().OTPScreenRegistration.getOtpInteractable);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Item("termsToggle"));
    ASSERT_TRUE(box && box->actionInterface());
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(WaitUntil([&] { return View().OTPScreenRegistration.termsAccepted; }, 30000));
    EXPECT_TRUE(View().OTPScreenRegistration.getOtpInteractable);
    // Space presses the focused control: Get OTP asks for a code.
    Item("getOtpButton")->forceActiveFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &space);
    QCoreApplication::sendEvent(window, &spaceUp);
    EXPECT_TRUE(WaitUntil([&] { return View().validateOTPScreenRegistration.visible; }, 30000));
}

// Uses three grades, so positions run from 0 for the first down to -2 for the last; turning right
// lowers the position and turning left raises it.
TEST_F(SigninFlow, TheGradeDialTurnsBySwipesKeysAndButtonsWithinItsGrades) {
    // The grade page on its own: the dial as the board page makes it.
    Screen().magicCircle().GenerateGrade({"5", "VI", "VII"});
    // A reference, so each check in the loop reads the dial's present state and not a copy made
    // before the steps.
    auto& dial = Screen().magicCircle().view();
    struct Step {
        std::function<void()> act;
        int position;
    };
    QQuickItem* dialItem = Item("gradeDial");
    ASSERT_TRUE(dialItem);
    auto bridge = qobject_cast<zr::qt::ControllerBridge*>(shell_->signin().dialBridge());
    // The steps build on each other, and each position is the one expected after its action. A
    // drag of 60 turns the dial when the second value rises by 0.2, but not when it rises by 0.4;
    // a drag of 40 does not turn it even at 0.1. The last drag goes the other way and brings -2
    // back to -1.
    const std::vector<Step> steps = {
        {[&] { bridge->call("CircularSwipeLeft"); }, 0},  // already at the first grade
        {[&] {
             bridge->call("Press", {400, 10.0});
             bridge->call("Release", {340, 10.2});
         },
         -1},
        {[&] {
             bridge->call("Press", {400, 11.0});
             bridge->call("Release", {340, 11.4});
         },
         -1},
        {[&] {
             bridge->call("Press", {400, 12.0});
             bridge->call("Release", {360, 12.1});
         },
         -1},
        {[&] { bridge->call("CircularSwipeRight"); }, -2},
        {[&] { bridge->call("CircularSwipeRight"); }, -2},  // already at the last
        {[&] {
             bridge->call("Press", {300, 13.0});
             bridge->call("Release", {380, 13.1});
         },
         -1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        EXPECT_EQ(dial.currentCircleSelected, steps[i].position) << "step " << i;
    }
    // Position -1 is the second of the three grades, which ties the dial's number to the name that
    // is submitted.
    EXPECT_EQ(Screen().magicCircle().SelectedGradeName(), "VI");
}

// The number is new to the backend, so the code leads to the forms and not home. They come in a
// fixed order, details, language, board, grade, and each wait confirms one page before the next is
// filled in.
TEST_F(SigninFlow, ANewStudentSignsInByMobileRegistersAndLeavesForHome) {
    if (!Backend()) GTEST_SKIP() << "needs the reference backend (ZR_UI_BACKEND=1)";
    const QString mobile = NewMobile();
    AskCodeByMobile(mobile);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Either sign will do: the button to resend or the text that goes with continuing. The
            // wait is there so that the screenshot shows a settled page.
            return Enabled("resendOtpButton") ||
                   View().validateOTPScreenRegistration.continueTextVisible;
        },
        30000));
    Shot("signin-10-otp-sent");
    // The banner goes before the student has the code.
    WaitUntil([&] { return !shell_->banner().view().backdropVisible; }, 30000);
    const QString code = CodeFor(mobile);
    ASSERT_FALSE(code.isEmpty()) << "no otp line for " << mobile.toStdString() << " in "
                                 << BackendLog().toStdString();
    EnterCode(code);
    ASSERT_TRUE(WaitUntil([&] { return Shown("detailsPage"); }, 10000)) << "no details form";
    EXPECT_FALSE(Shown("otpPage"));
    Shot("signin-11-details-empty");

    // A one-character name is marked; then the form is filled.
    Call("SetFirstName", {QString("A")});
    // The check is run explicitly because setting a name through the bridge does not move the
    // focus as typing and leaving a field would.
    Call("CheckuserName", {false});
    EXPECT_EQ(shell_->signin().screen().detailsForm().view().firstNameMarkers.errorText,
              "Minimum 2 characters");
    Shot("signin-12-details-short-name");
    Call("SetFirstName", {QString("Asha")});
    Call("SetLastName", {QString("Naik")});
    Call("SetEmail", {QString("asha.parent@example.com")});
    Call("CheckuserName", {false});
    Shot("signin-13-details-filled");
    Press("detailsNext");
    ASSERT_TRUE(WaitUntil([&] { return Shown("languagePage"); }, 30000));
    Call("SetLanguageToggle", {QString("en"), true});
    Shot("signin-14-language");
    Press("languagePageNext");
    ASSERT_TRUE(WaitUntil([&] { return Shown("boardPage"); }, 30000));
    Call("SetBoardToggle", {QString("Sunrise Board"), true});
    Shot("signin-15-board");
    Press("boardPageNext");
    ASSERT_TRUE(WaitUntil([&] { return Shown("gradePage"); }, 30000));
    Shot("signin-16-grade-first");
    Press("gradeNext");
    // The selection changes at once while the wheel turns over several frames, so the name is
    // checked directly and the rotation is waited for, to within half a degree.
    EXPECT_EQ(Screen().magicCircle().SelectedGradeName(), "VI");
    QQuickItem* wheel = Item("gradeWheel");
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(WaitUntil(
        [&] { return Near(wheel->rotation(), Screen().magicCircle().view().dialRotation, 0.5); },
        30000))
        << "the dial did not turn: " << wheel->rotation();
    Shot("signin-17-grade-turned");
    Press("gradeSubmit");
    ASSERT_TRUE(HomeRequested(30000)) << "the home screen was not opened";
    // The values chosen on the different pages must all have reached the session: the number from
    // sign-in, the board and grade from the later pages, the address from the form.
    EXPECT_EQ(shell_->session().currentUserData.user_mobile, mobile.toStdString());
    EXPECT_EQ(shell_->session().currentUserData.board_name, "Sunrise Board");
    EXPECT_EQ(shell_->session().currentUserData.grade_name, "VI");
    EXPECT_EQ(shell_->session().currentUserData.user_email, "asha.parent@example.com");
    WaitForHome();
    Shot("signin-18-registered-home");
}

// The backend already holds this number's student, so a correct code must skip the details form.
// The first name shows that the record came from the server, since nothing here enters it.
TEST_F(SigninFlow, AReturningStudentGoesStraightHome) {
    if (!Backend()) GTEST_SKIP() << "needs the reference backend (ZR_UI_BACKEND=1)";
    const QString mobile = "9000000001";
    AskCodeByMobile(mobile);
    EnterCode(CodeFor(mobile));
    ASSERT_TRUE(HomeRequested(30000)) << "the home screen was not opened";
    EXPECT_FALSE(View().detailForm.visible);
    EXPECT_EQ(shell_->session().currentUserData.first_name, "Aarav");
    WaitForHome();
    Shot("signin-20-returning-home");
}

TEST_F(SigninFlow, AStudentSignsInWithTheLoginCode) {
    if (!Backend()) GTEST_SKIP() << "needs the reference backend (ZR_UI_BACKEND=1)";
    const QString loginCode = "GVS2024READY01";
    Press("getStartedButton");
    Press("modeCode");
    Call("SetLoginCode", {loginCode});
    Call("SetTermsAccepted", {true});
    Press("loginButton");
    ASSERT_TRUE(WaitUntil([&] { return Screen().otpJSONObj().has_value(); }, 10000));
    // Only a server of the original protocol sends the code's hash to check here.
    const bool original = qEnvironmentVariable("ZR_UI_BACKEND_ARGS").contains("--compat");
    // The answer is present in both cases, but is empty unless the backend was started with
    // --compat. Presence alone therefore means that the request was answered.
    EXPECT_EQ(Screen().otpJSONObj()->empty(), !original);
    EXPECT_EQ(View().validateOTPScreenRegistration.header, "Enter code");
    EXPECT_FALSE(View().validateOTPScreenRegistration.resendVisible);
    EXPECT_FALSE(Shown("resendOtpButton"));
    Shot("signin-30-code-page");
    EnterCode(CodeFor(loginCode));
    ASSERT_TRUE(HomeRequested(30000)) << "the home screen was not opened";
    EXPECT_EQ(shell_->session().currentUserData.first_name, "Zoya");
}

TEST_F(SigninFlow, AWrongCodeIsRefusedAndTheResendTimerCountsDown) {
    if (!Backend()) GTEST_SKIP() << "needs the reference backend (ZR_UI_BACKEND=1)";
    const QString mobile = NewMobile();
    AskCodeByMobile(mobile);
    const QString code = CodeFor(mobile);
    ASSERT_EQ(code.size(), 4);
    // Always a different four-digit code: 0042 becomes 0043, and 9999 wraps to 0000. The padding
    // restores the leading zeros that the number loses.
    const QString wrong = QString::number((code.toInt() + 1) % 10000).rightJustified(4, '0');
    EnterCode(wrong);
    ASSERT_TRUE(WaitUntil([&] { return View().validateOTPScreenRegistration.redOutline; }, 30000));
    EXPECT_TRUE(View().validateOTPScreenRegistration.invalidMessageVisible);
    EXPECT_EQ(View().validateOTPScreenRegistration.invalidMessage, "Incorrect OTP");
    EXPECT_FALSE(Enabled("continueButtonForOtpConfirmation"));
    Shot("signin-40-wrong-code");

    // Real seconds first, as the student sees them.
    QQuickItem* timer = Item("resendTimerText");
    ASSERT_TRUE(timer);
    std::vector<QString> seen;
    // Collects each new text once, until three have been seen. The result of the wait is not used,
    // because two different texts are enough for the comparison below.
    WaitUntil(
        [&] {
            const QString t = timer->property("text").toString();
            if (seen.empty() || seen.back() != t) seen.push_back(t);
            return seen.size() >= 3;
        },
        30000);
    ASSERT_GE(seen.size(), 2u);
    // The count starts before this point, and the wrong code has already used some time, so a
    // start up to two seconds down is accepted.
    EXPECT_TRUE(seen.front() == "30s" || seen.front() == "29s" || seen.front() == "28s")
        << seen.front().toStdString();
    for (size_t i = 1; i < seen.size(); ++i) {
        // Drops the trailing s and compares the numbers, so 29s must be followed by 28s; a skipped
        // or repeated second fails.
        EXPECT_EQ(seen[i].chopped(1).toInt(), seen[i - 1].chopped(1).toInt() - 1);
    }
    EXPECT_FALSE(Enabled("resendOtpButton"));
    Shot("signin-41-counting-down");

    // The rest of the count-down by the timer's own tick.
    auto& resend = Screen().resendOTP();
    while (resend.countDown > 1) resend.ReduceResendTimer();
    EXPECT_TRUE(WaitUntil([&] { return timer->property("text").toString() == "1s"; }, 30000))
        << timer->property("text").toString().toStdString();
    EXPECT_FALSE(Enabled("resendOtpButton"));
    resend.ReduceResendTimer();
    EXPECT_TRUE(WaitUntil([&] { return timer->property("text").toString() == "30s"; }, 30000))
        << timer->property("text").toString().toStdString();
    EXPECT_TRUE(Enabled("resendOtpButton"));
    EXPECT_FALSE(resend.running());
    Shot("signin-42-resend-enabled");

    // Resending sends a new code, and the new code is accepted.
    Press("resendOtpButton");
    // The first code is passed in as the one to ignore, because its line is still in the log and
    // could be read before the new one is printed.
    const QString again = CodeFor(mobile, code);
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(
        WaitUntil([&] { return View().validateOTPScreenRegistration.continueTextVisible; }, 30000));
    EXPECT_EQ(View().validateOTPScreenRegistration.code, "");
    EnterCode(again);
    // This number has never registered, so the details page, not the home screen, shows that the
    // new code was accepted.
    EXPECT_TRUE(WaitUntil([&] { return Shown("detailsPage"); }, 10000));
}

}  // namespace
