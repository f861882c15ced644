#include "shell/Startup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/StreamingAssets.h"

namespace zr::qt {

void PrepareProcess() {
    const char* asked = std::getenv("ZOZURUD_WEBENGINE_NO_SANDBOX");
    const bool noSandbox = geteuid() == 0 || (asked && std::string(asked) == "1");
    if (noSandbox) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                : "";
        if (flags.find("--disable-gpu") == std::string::npos) {
            flags += flags.empty() ? "--disable-gpu" : " --disable-gpu";
            setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
        }
    }
    StreamingAssetsHandler::RegisterScheme();
    QtWebEngineQuick::initialize();
}

void NameApplication(QGuiApplication& app) {
    app.setApplicationName(QStringLiteral("zozurud"));
    app.setApplicationDisplayName(QStringLiteral("ZOZUrud"));
    app.setOrganizationName(QStringLiteral("ZOZUrud"));
    app.setApplicationVersion(QStringLiteral(PROJECT_VERSION));
}

}  // namespace zr::qt
