#pragma once

// Waiting on the application's event loop, shared by the UI tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// Runs the event loop for `ms`.
inline void Pump(int ms) {
    WaitUntil([] { return false; }, ms);
}

}  // namespace zr::uitest
