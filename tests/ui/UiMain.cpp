// The entry point of every UI test program: the application under a display
// server (Xvfb in CI), started once per process, because the web engine
// starts once per process. Screenshots go to the folder given with
// --screenshots; look at them.
//
//   PROGRAM --config FILE --screenshots DIR [--data-dir DIR] [gtest options]
//
// With ZR_UI_BACKEND=1 the configuration is the reference backend's. The
// student's data is kept in a fresh folder, or in --data-dir.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "UiTestSupport.h"
#include "core/SceneName.h"
#include "shell/AppShell.h"
#include "shell/Startup.h"

namespace zr::uitest {
zr::qt::AppShell* gAppShell = nullptr;
QString gScreenshotDir;
bool gWithBackend = false;
}  // namespace zr::uitest

int main(int argc, char** argv) {
    using namespace zr::uitest;
    ::testing::InitGoogleTest(&argc, argv);
    QString dataDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--screenshots")
            gScreenshotDir = QString::fromLocal8Bit(argv[i + 1]);
        if (QByteArray(argv[i]) == "--data-dir") dataDir = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (gScreenshotDir.isEmpty()) gScreenshotDir = QStringLiteral("ui-screenshots");
    gWithBackend = qEnvironmentVariable("ZR_UI_BACKEND") == QLatin1String("1");

    auto config = zr::Config::FromCommandLine(argc, argv);
    if (!config) {
        std::fprintf(stderr, "%s: %s\n", argv[0], config.error().c_str());
        return 2;
    }
    zr::qt::PrepareProcess();
    QApplication app(argc, argv);
    zr::qt::NameApplication(app);
    QTemporaryDir data;
    zr::qt::AppShell shell(std::move(config).value(), {dataDir.isEmpty() ? data.path() : dataDir});
    if (!shell.Start()) return 1;
    // Tests that put a screen up themselves must not race the start-up
    // screen, which routes on its own timer (late on a loaded machine). The
    // program that tests the start-up screen itself sets ZR_UI_FROM_SPLASH.
    if (!qEnvironmentVariableIsSet("ZR_UI_FROM_SPLASH")) {
        const bool routed = zr::uitest::WaitUntil(
            [&] {
                const auto& nav = shell.navigation();
                return nav.view().currentScene != zr::ToIndex(zr::SceneName::SplashScreen) &&
                       !nav.loading();
            },
            60000);
        if (!routed) {
            std::fprintf(stderr, "%s: the start-up screen did not route\n", argv[0]);
            return 1;
        }
    }
    gAppShell = &shell;
    const int rc = RUN_ALL_TESTS();
    gAppShell = nullptr;
    return rc;
}
