// zozurud: the application. Reads its configuration (--config PATH or
// ZOZURUD_CONFIG), keeps the student's data in --data-dir DIR, opens the
// window on the start-up screen and runs until the window closes. A bad
// configuration ends it with exit code 2 and a message naming each wrong
// setting. --verbose (or ZOZURUD_VERBOSE=1) prints the debug log as well.

#include <QApplication>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>

#ifdef ZR_MIMALLOC
#include <mimalloc.h>
#endif

#include "core/Config.h"
#include "shell/AppShell.h"
#include "shell/Screenshot.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    auto config = zr::Config::FromCommandLine(argc, argv);
    if (!config) {
        std::fprintf(stderr, "zozurud: %s\n", config.error().c_str());
        return 2;
    }

    zr::qt::PrepareProcess(zr::qt::VerboseAsked(argc, argv));
    QApplication app(argc, argv);  // widgets only for the tray of reminders
    zr::qt::NameApplication(app);
    zr::qt::QuitOnSignals(app);

    zr::qt::ShellOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--data-dir")
            options.dataDir = QString::fromLocal8Bit(argv[i + 1]);
    }
    zr::qt::AppShell shell(std::move(config).value(), options);
    if (!shell.Start()) return 1;
#ifdef ZR_MIMALLOC
    // Once the first frame is shown, freed pages go back to the system at
    // once rather than after a delay: the home screen is built from much that
    // is freed again, and on a phone resident memory counts more than the
    // calls saved. Not before that frame, which it would slow down. An
    // environment setting still wins.
    if (!std::getenv("MIMALLOC_DECOMMIT_DELAY")) {
        QObject::connect(
            shell.window(), &QQuickWindow::frameSwapped, &app,
            [] { mi_option_set(mi_option_decommit_delay, 0); }, Qt::SingleShotConnection);
    }
#endif
    zr::qt::ScreenshotIfAsked(shell);
    return app.exec();
}
