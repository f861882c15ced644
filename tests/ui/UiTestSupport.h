#pragma once

// Waiting on the application's event loop, shared by the UI tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QThread>

#include <functional>

namespace zr::qt {
class AppShell;
}

namespace zr::uitest {

// Set by the shared entry point (UiMain.cpp) for the whole run.
extern zr::qt::AppShell* gAppShell;
extern QString gScreenshotDir;
extern bool gWithBackend;

// Runs the event loop until `done` holds; false when `ms` pass first.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop until the window has drawn `frames` new frames, so
// that what was just changed is on screen; false when `ms` pass first. A drawn
// frame is a condition, not a time: a busy machine only makes it come later.
inline bool WaitForFrames(QQuickWindow* window, int frames = 2, int ms = 10000) {
    if (window == nullptr) return false;
    int drawn = 0;
    const auto connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, [&drawn] { ++drawn; });
    bool ok = WaitUntil(
        [&] {
            window->update();
            return drawn >= frames;
        },
        ms);
    QObject::disconnect(connection);
    return ok;
}

// True when `a` and `b` are within `tolerance` of each other (a position an
// animation ends on).
inline bool Near(double a, double b, double tolerance = 1.0) {
    return a - b <= tolerance && b - a <= tolerance;
}

// Runs the event loop for `ms`. Tests wait on conditions instead
// (WaitUntil, WaitForFrames); this stays for code not yet moved over.
inline void Pump(int ms) {
    WaitUntil([] { return false; }, ms);
}

}  // namespace zr::uitest
