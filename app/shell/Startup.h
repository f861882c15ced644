#pragma once

class QGuiApplication;

namespace zr::qt {

// Before the application object: the web engine's process settings (under
// root, or when ZOZURUD_WEBENGINE_NO_SANDBOX=1, Chromium's sandbox is off and
// the GPU unused, as it cannot run otherwise), the streaming-assets scheme,
// and the shared graphics context the web engine needs.
void PrepareProcess();

// Names that decide where the platform keeps the application's data.
void NameApplication(QGuiApplication& app);

}  // namespace zr::qt
