/*
 * Checks an address against a short list of schemes before handing it to the desktop, and reports
 * whether the desktop took it.
 */
#include "platform/QtLinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "bridge/RecordBridge.h"
#include "platform/Log.h"

namespace zr::qt {

bool QtLinkOpener::IsOpenable(const std::string& url) {
    const QUrl parsed(ToQString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    // These links have no host; what follows the colon is the path, so "tel:12345" passes and a
    // bare "tel:" does not.
    if (scheme == "tel" || scheme == "mailto") return !parsed.path().isEmpty();
    return (scheme == "https" || scheme == "http") && !parsed.host().isEmpty();
}

bool QtLinkOpener::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Log::Error("Not a link that can be opened: " + url);
        return false;
    }
    const bool opened = QDesktopServices::openUrl(QUrl(ToQString(url)));
    if (!opened) Log::Warning("No application opened " + url);
    return opened;
}

}  // namespace zr::qt
