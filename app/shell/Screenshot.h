#pragma once

#include <QString>

class QQuickWindow;

namespace zr::qt {

// Saves what the window shows as a PNG; false (and logged) when it cannot.
bool SaveScreenshot(QQuickWindow* window, const QString& path);

// When ZOZURUD_SCREENSHOT names a file: after ZOZURUD_SCREENSHOT_DELAY
// seconds (default 4) the window is saved there and the path printed; with
// ZOZURUD_SCREENSHOT_QUIT=1 the application then ends.
void ScreenshotIfAsked(QQuickWindow* window);

}  // namespace zr::qt
