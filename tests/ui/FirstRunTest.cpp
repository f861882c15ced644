// The first run and the next one, as a student meets them: two starts of the
// application on one data folder, against the reference backend restarted on
// its own data folder in between (tests/ui/run-first-run drives them).
//
//   ZR_FIRSTRUN_PHASE=1: a new student signs in by mobile number and
//   registers, and reaches the home screen.
//   ZR_FIRSTRUN_PHASE=2: the application opens on that student's home screen
//   without signing in, and the restarted backend still knows the student.
//
// Neither start may print a warning on the console.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cstdio>
#include <mutex>
#include <vector>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "shell/AppShell.h"
#include "shell/HomeScene.h"
#include "shell/Screenshot.h"
#include "shell/SigninScene.h"
#include "shell/Startup.h"
#include "sync/APIHandler.h"

namespace {

using zr::SceneName;
using zr::uitest::Enabled;
using zr::uitest::gAppShell;
using zr::uitest::Item;
using zr::uitest::Press;
using zr::uitest::Pump;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;

constexpr int kLong = 60000;  // a busy machine; the waits end as soon as they can

// Every warning the console prints, from before the application starts.
struct ConsoleWarnings {
    std::mutex mutex;
    std::vector<QString> lines;
    ConsoleWarnings() {
        zr::qt::SetConsoleListener([this](QtMsgType type, const QString& message) {
            if (type == QtDebugMsg || type == QtInfoMsg) return;
            std::lock_guard lock(mutex);
            lines.push_back(message);
        });
    }
    std::string Text() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const QString& l : lines) out += "  " + l.toStdString() + "\n";
        return out;
    }
    bool Empty() {
        std::lock_guard lock(mutex);
        return lines.empty();
    }
};
ConsoleWarnings gWarnings;

int Phase() {
    return qEnvironmentVariableIntValue("ZR_FIRSTRUN_PHASE");
}

QString Mobile() {
    const QString m = qEnvironmentVariable("ZR_FIRSTRUN_MOBILE");
    return m.isEmpty() ? QStringLiteral("9811122233") : m;
}

zr::qt::HomeScene* Home() {
    QQmlEngine* engine = qmlEngine(gAppShell->window());
    if (!engine) return nullptr;
    return qobject_cast<zr::qt::HomeScene*>(
        engine->singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, "Home")));
}

// An operation of the sign-in screen, as its fields call it.
void Call(const char* op, const QVariantList& args = {}) {
    auto* bridge = qobject_cast<zr::qt::ControllerBridge*>(gAppShell->signin().screenBridge());
    bridge->call(QLatin1String(op), args);
    WaitForFrames(gAppShell->window());
}

// The code the backend printed for `mobile`.
QString CodeFor(const QString& mobile) {
    const QRegularExpression line("^otp " + QRegularExpression::escape(mobile) + " (\\d+)$",
                                  QRegularExpression::MultilineOption);
    QString code;
    WaitUntil(
        [&] {
            QFile log(qEnvironmentVariable("ZR_UI_BACKEND_LOG"));
            if (!log.open(QIODevice::ReadOnly)) return false;
            const auto match = line.match(QString::fromUtf8(log.readAll()));
            code = match.hasMatch() ? match.captured(1) : QString();
            return !code.isEmpty();
        },
        kLong);
    return code;
}

bool OnScene(SceneName scene) {
    const auto& v = gAppShell->navigation().view();
    return v.currentScene == static_cast<int>(scene) && v.inputEnabled &&
           !v.downloadingScreenVisible && !gAppShell->navigation().loading();
}

// The home screen on show with the student's subjects.
void ExpectHomeOfTheStudent() {
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::SubjectChapterScreen) && Shown("homeFeed"); }, kLong))
        << "not on the home screen; on " << gAppShell->sceneHost().sceneName().toStdString();
    EXPECT_EQ(gAppShell->sceneHost().sceneName(), QStringLiteral("SubjectChapterScreen"));
    const auto& user = gAppShell->session().currentUserData;
    EXPECT_EQ(user.user_mobile, Mobile().toStdString());
    EXPECT_EQ(user.first_name, "Asha");
    EXPECT_EQ(user.board_name, "Sunrise Board");
    EXPECT_EQ(user.grade_name, "VI");
    EXPECT_FALSE(Shown("detailsForm"));
    zr::qt::HomeScene* home = Home();
    ASSERT_TRUE(home);
    ASSERT_TRUE(
        WaitUntil([&] { return !home->screen().view().homeFeed.subjectRail.empty(); }, kLong))
        << "the home screen shows no subjects";
}

class FirstRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gAppShell);
        if (!zr::uitest::gWithBackend) GTEST_SKIP() << "needs the reference backend";
    }
    void TearDown() override {
        // What the last step prints comes without an event to wait on: a
        // bounded wait before checking that no warning came.
        Pump(500);
        EXPECT_TRUE(gWarnings.Empty()) << "the console printed warnings:\n" << gWarnings.Text();
    }
};

TEST_F(FirstRun, ANewStudentSignsInRegistersAndReachesHome) {
    if (Phase() != 1) GTEST_SKIP() << "the first start (ZR_FIRSTRUN_PHASE=1)";
    // No student yet: the start-up screen leads to sign-in.
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::RegistrationScreen) && Shown("introductionScreen"); },
        kLong))
        << "the sign-in screen did not open";
    Shot("firstrun-1-01-introduction");

    Press("getStartedButton", kLong);
    Call("SetMobileNumber", {Mobile()});
    Call("SetTermsAccepted", {true});
    Press("getOtpButton", kLong);
    ASSERT_TRUE(
        WaitUntil([] { return gAppShell->signin().screen().otpJSONObj().has_value(); }, kLong))
        << "no code was sent";
    const QString code = CodeFor(Mobile());
    ASSERT_EQ(code.size(), 4) << "no otp line for the student in the backend's output";
    Call("SetOtpCode", {code});
    Press("continueButtonForOtpConfirmation", kLong);

    ASSERT_TRUE(WaitUntil([] { return Shown("detailsPage"); }, kLong)) << "no details form";
    Call("SetFirstName", {QStringLiteral("Asha")});
    Call("SetLastName", {QStringLiteral("Naik")});
    Call("SetEmail", {QStringLiteral("asha.parent@example.com")});
    Call("CheckuserName", {false});
    Press("detailsNext", kLong);
    ASSERT_TRUE(WaitUntil([] { return Shown("languagePage"); }, kLong));
    Call("SetLanguageToggle", {QStringLiteral("en"), true});
    Press("languagePageNext", kLong);
    ASSERT_TRUE(WaitUntil([] { return Shown("boardPage"); }, kLong));
    Call("SetBoardToggle", {QStringLiteral("Sunrise Board"), true});
    Press("boardPageNext", kLong);
    ASSERT_TRUE(WaitUntil([] { return Shown("gradePage"); }, kLong));
    Press("gradeNext", kLong);
    ASSERT_TRUE(WaitUntil(
        [] { return gAppShell->signin().screen().magicCircle().SelectedGradeName() == "VI"; },
        kLong));
    Press("gradeSubmit", kLong);

    ExpectHomeOfTheStudent();
    Shot("firstrun-1-02-home");
}

TEST_F(FirstRun, TheNextStartOpensOnTheStudentsHome) {
    if (Phase() != 2) GTEST_SKIP() << "the second start (ZR_FIRSTRUN_PHASE=2)";
    ExpectHomeOfTheStudent();
    Shot("firstrun-2-01-home-again");

    // The backend, restarted on its data folder, still knows the student: the
    // name comes back from it, not from this device.
    auto& user = gAppShell->session().currentUserData;
    user.first_name.clear();
    zr::APIHandler::Instance().GetAndUpdateUserData(user.user_mobile, user.country_code);
    EXPECT_TRUE(WaitUntil([&] { return user.first_name == "Asha"; }, kLong))
        << "the backend answered with first name \"" << user.first_name << "\"";
}

}  // namespace
