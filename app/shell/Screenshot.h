#pragma once

#include <QString>

class QQuickWindow;

namespace zr::qt {

class AppShell;

// Saves what the window shows as a PNG; false (and logged) when it cannot.
bool SaveScreenshot(QQuickWindow* window, const QString& path);

// When ZOZURUD_SCREENSHOT names a file: once the first screen after the
// start-up screen is on show, with no screen change or download under way,
// and has stayed so for ZOZURUD_SCREENSHOT_DELAY seconds (default 1, for its
// animations), the window is saved there and the path printed; with
// ZOZURUD_SCREENSHOT_QUIT=1 the application then ends. A start that has not
// settled after two minutes is saved as it stands, and said so.
void ScreenshotIfAsked(AppShell& shell);

}  // namespace zr::qt
