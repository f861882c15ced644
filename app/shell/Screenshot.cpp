#include "shell/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

#include "platform/Log.h"

namespace zr::qt {

bool SaveScreenshot(QQuickWindow* window, const QString& path) {
    if (!window) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::Error("Could not save a screenshot to " + path.toStdString());
        return false;
    }
    return true;
}

void ScreenshotIfAsked(QQuickWindow* window) {
    const QString path = qEnvironmentVariable("ZOZURUD_SCREENSHOT");
    if (path.isEmpty() || !window) return;
    bool ok = false;
    double delay = qEnvironmentVariable("ZOZURUD_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || delay < 0) delay = 4;
    const bool quit = qEnvironmentVariable("ZOZURUD_SCREENSHOT_QUIT") == QLatin1String("1");
    QTimer::singleShot(static_cast<int>(delay * 1000), window, [window, path, quit] {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (SaveScreenshot(window, absolute)) {
            std::printf("Screenshot of the first screen saved to %s\n", qPrintable(absolute));
            std::fflush(stdout);
        }
        if (quit) QCoreApplication::quit();
    });
}

}  // namespace zr::qt
