#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <future>
#include <memory>
#include <string>

#include "platform/Http.h"

namespace zr {

struct QtHttpClientSettings {
    // An extra certificate authority (PEM or DER) trusted beside the system's;
    // empty for none.
    std::string caFile;
    // A request with no data moving for this long fails with "Request timeout",
    // so a dead network cannot hang a screen.
    int transferTimeoutMs = 30000;
    // The largest answer body of a request that sets no limit of its own.
    size_t maxResponseBytes = size_t{16} << 20;
};

// IHttpClient on QNetworkAccessManager and the Qt event loop. Certificates are
// always verified; there is no way to switch that off. An answer is read as it
// arrives into the one buffer that becomes the response's body, and a transfer
// that goes over its size limit is stopped there.
//
// Nothing of the network is made before the first request: reading the
// system's certificate authorities (needed beside an extra one) takes a
// tenth of a second, so an application starts that with PrepareCertificates
// once its first frame is shown, and the first request waits for it.
class QtHttpClient : public IHttpClient {
  public:
    explicit QtHttpClient(QtHttpClientSettings settings = {});
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    // False when the configured certificate authority file could not be read
    // (logged; the system's authorities are still used).
    bool caLoaded() const { return caLoaded_; }

    // Reads the system's authorities on another thread, when an extra one is
    // configured (otherwise they load on demand); idempotent.
    void PrepareCertificates();

    void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;

    // The text of a failed transfer, as the rest of the system expects it.
    static std::string DescribeNetworkError(int qtNetworkError, const std::string& qtText);
    static std::string DescribeStatus(int status, const std::string& reason);

  private:
    QNetworkAccessManager& Manager();
    const QSslConfiguration& Ssl();

    QtHttpClientSettings settings_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QList<QSslCertificate> extraCas_;
    std::future<QList<QSslCertificate>> systemCas_;
    QSslConfiguration ssl_;
    bool sslReady_ = false;
    bool caLoaded_ = true;
};

}  // namespace zr
