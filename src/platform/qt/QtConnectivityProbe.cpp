/*
 * Sends one GET per probe and turns its outcome into a single yes or no. The manager owns the
 * replies, and destroying the probe drops those still pending without calling their callbacks.
 */
#include "platform/qt/QtConnectivityProbe.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zr {

QtConnectivityProbe::QtConnectivityProbe(std::string probeUrl, int timeoutMs)
    : url_(std::move(probeUrl)),
      timeoutMs_(timeoutMs) {}

QtConnectivityProbe::~QtConnectivityProbe() {
    if (!manager_) return;
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
        // Disconnected first, because abort emits finished and would run the callback during
        // destruction.
        reply->disconnect();
        reply->abort();
    }
}

void QtConnectivityProbe::Probe(std::function<void(bool)> done) {
    QNetworkRequest req(QUrl(QString::fromStdString(url_)));
    // On expiry the reply is aborted and finishes with an error, so the callback gets false.
    req.setTransferTimeout(timeoutMs_);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // A fresh answer every time: a cached 204 says nothing about the network now.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Made at the first probe, not at start.
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = manager_->get(req);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        // Without an answer the attribute is invalid and reads as 0, outside the 2xx range.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        done(reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
    });
}

}  // namespace zr
