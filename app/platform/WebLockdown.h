#pragma once

// What the application's web views may reach: the packaged pages and the
// content-assets host, nothing else (no local files, no other site). Pages
// may also use data: and blob: addresses inside themselves, but never
// navigate to them.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineUrlRequestInterceptor>

namespace zr::qt {

class WebLockdown : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    // `contentAssetsBase`: the content-assets address (https); its origin is
    // allowed. `extraCaFile`: the certificate authority that the content host
    // may be signed by besides the system's (empty for none).
    WebLockdown(const QUrl& contentAssetsBase, const QString& extraCaFile,
                QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Address checks; `navigation` for a page or frame load, else a resource
    // inside a page.
    bool Allows(const QUrl& url, bool navigation) const;

    // A certificate the web engine did not trust: accepted only for the
    // content host when its chain verifies against the extra authority.
    bool Accepts(const QWebEngineCertificateError& error) const;

  private:
    bool IsContentOrigin(const QUrl& url) const;

    QString contentScheme_;
    QString contentHost_;
    int contentPort_ = -1;
    QList<QSslCertificate> extraCas_;
};

}  // namespace zr::qt
