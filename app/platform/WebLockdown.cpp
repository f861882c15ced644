/*
 * Decides which requests of the web views go through and which untrusted certificates are still
 * accepted. Both decisions rest on one origin, taken from the content address in the constructor
 * and compared in IsContentOrigin. The constructor also adds the extra authority to the
 * process-wide TLS defaults, which Accepts relies on later.
 */
#include "platform/WebLockdown.h"

#include <QSslConfiguration>
#include <QSslError>
#include <QWebEngineUrlRequestInfo>

#include "platform/Log.h"
#include "platform/StreamingAssets.h"

namespace zr::qt {

WebLockdown::WebLockdown(const QUrl& contentAssetsBase, const QString& extraCaFile, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent),
      contentScheme_(contentAssetsBase.scheme().toLower()),
      contentHost_(contentAssetsBase.host().toLower()),
      contentPort_(contentAssetsBase.port(contentScheme_ == "https" ? 443 : 80)) {
    if (!extraCaFile.isEmpty()) {
        // fromPath gives an empty list when nothing parses, so PEM is tried first, then DER.
        extraCas_ = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        if (extraCas_.isEmpty()) extraCas_ = QSslCertificate::fromPath(extraCaFile, QSsl::Der);
        if (!extraCas_.isEmpty()) {
            // QSslCertificate::verify looks roots up in the default configuration.
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(extraCas_);
            QSslConfiguration::setDefaultConfiguration(config);
        }
    }
}

bool WebLockdown::IsContentOrigin(const QUrl& url) const {
    // Without a content address no URL matches, not even one with an empty host.
    if (contentHost_.isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == contentScheme_ && url.host().toLower() == contentHost_ &&
           url.port(scheme == "https" ? 443 : 80) == contentPort_;
}

bool WebLockdown::Allows(const QUrl& url, bool navigation) const {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(StreamingAssetsHandler::kScheme)) return true;
    if (IsContentOrigin(url)) return true;
    if (!navigation && (scheme == "data" || scheme == "blob")) return true;
    return false;
}

void WebLockdown::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const auto type = info.resourceType();
    // Frames count as navigation too, so they cannot show data: or blob: addresses.
    const bool navigation = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                            type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
    if (Allows(info.requestUrl(), navigation)) return;
    info.block(true);
    Log::Warning("Web view: blocked " +
                 info.requestUrl().toString(QUrl::RemoveQuery).toStdString());
}

bool WebLockdown::Accepts(const QWebEngineCertificateError& error) const {
    if (extraCas_.isEmpty() || !IsContentOrigin(error.url())) return false;
    QList<QSslCertificate> chain = error.certificateChain();
    // The root is looked up, not passed.
    while (!chain.isEmpty() && extraCas_.contains(chain.last())) chain.removeLast();
    // A chain made up only of extra authorities leaves no server certificate to check.
    if (chain.isEmpty()) return false;
    // Passing the host also checks that the certificate was issued for that name.
    const auto errors = QSslCertificate::verify(chain, error.url().host());
    return errors.isEmpty();
}

}  // namespace zr::qt
