/*
 * Polls the shell from a timer on the GUI thread until its first screen has stayed settled long
 * enough or the time limit is reached, then grabs the window into a PNG. The timer is a child of
 * the window, so it goes with it. Its lambda shares two clocks, one for the whole wait and one for
 * the current settled stretch. After the single attempt the timer is removed and the application
 * may be ended.
 */
#include "shell/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "core/Navigation.h"
#include "platform/Log.h"
#include "shell/AppShell.h"

namespace zr::qt {

namespace {

constexpr int kPollMs = 100;
constexpr qint64 kGiveUpMs = 120 * 1000;

bool Settled(AppShell& shell) {
    const NavigationView& v = shell.navigation().view();
    return v.currentScene != static_cast<int32_t>(SceneName::SplashScreen) && v.inputEnabled &&
           !v.downloadingScreenVisible;
}

}  // namespace

bool SaveScreenshot(QQuickWindow* window, const QString& path) {
    if (!window) return false;
    // QImage::save does not create missing directories, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::Error("Could not save a screenshot to " + path.toStdString());
        return false;
    }
    return true;
}

void ScreenshotIfAsked(AppShell& shell) {
    const QString path = qEnvironmentVariable("ZOZURUD_SCREENSHOT");
    QQuickWindow* window = shell.window();
    if (path.isEmpty() || !window) return;
    bool ok = false;
    double delay = qEnvironmentVariable("ZOZURUD_SCREENSHOT_DELAY").toDouble(&ok);
    // An unset or unreadable delay fails the conversion and becomes 1 second, as does a negative
    // one; "0.5" gives a settleMs of 500.
    if (!ok || delay < 0) delay = 1;
    const qint64 settleMs = static_cast<qint64>(delay * 1000);
    const bool quit = qEnvironmentVariable("ZOZURUD_SCREENSHOT_QUIT") == QLatin1String("1");

    auto* poll = new QTimer(window);
    auto started = std::make_shared<QElapsedTimer>();
    auto settledFor = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(
        poll, &QTimer::timeout, window, [&shell, poll, path, quit, settleMs, started, settledFor] {
            const bool settled = Settled(shell);
            // An unsettled poll voids the clock, so the wait starts over: with a delay of 1
            // second, 0.6 seconds of calm broken by a download count for nothing. A settled poll
            // starts the clock if needed, so elapsed() below is read on a valid one.
            if (!settled)
                settledFor->invalidate();
            else if (!settledFor->isValid())
                settledFor->start();
            const bool due = settled && settledFor->elapsed() >= settleMs;
            const bool late = started->elapsed() >= kGiveUpMs;
            if (!due && !late) return;
            poll->stop();
            // Deletion is put off to the event loop because this lambda runs inside the timer's
            // own signal.
            poll->deleteLater();
            const QString absolute = QFileInfo(path).absoluteFilePath();
            if (SaveScreenshot(shell.window(), absolute)) {
                if (due) {
                    std::printf("Screenshot of the first screen (%s) saved to %s\n",
                                qPrintable(shell.sceneHost().sceneName()), qPrintable(absolute));
                } else {
                    std::printf("The start had not settled; screenshot saved to %s\n",
                                qPrintable(absolute));
                }
                std::fflush(stdout);
            }
            // This comes after the save whether or not it worked, so a failed grab still ends the
            // run.
            if (quit) QCoreApplication::quit();
        });
    poll->start(kPollMs);
}

}  // namespace zr::qt
