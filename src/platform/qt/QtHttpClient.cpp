#include "platform/qt/QtHttpClient.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>

#include "platform/Log.h"

namespace zr {

QtHttpClient::QtHttpClient(QtHttpClientSettings settings) : settings_(std::move(settings)) {
    if (!settings_.caFile.empty()) {
        const QString path = QString::fromStdString(settings_.caFile);
        extraCas_ = QSslCertificate::fromPath(path, QSsl::Pem);
        if (extraCas_.isEmpty()) extraCas_ = QSslCertificate::fromPath(path, QSsl::Der);
        if (extraCas_.isEmpty()) {
            caLoaded_ = false;
            Log::Error("The certificate authority file (tls_ca_file) could not be read: " +
                       settings_.caFile);
        }
    }
}

QtHttpClient::~QtHttpClient() {
    // Pending replies end with the manager; their callbacks must not run into
    // a client that is gone.
    if (manager_) {
        for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
            reply->disconnect();
            reply->abort();
        }
    }
    if (systemCas_.valid()) systemCas_.wait();
}

void QtHttpClient::PrepareCertificates() {
    if (sslReady_ || extraCas_.isEmpty() || systemCas_.valid()) return;
    systemCas_ = std::async(std::launch::async, [] {
        return QSslConfiguration::systemCaCertificates();
    });
}

QNetworkAccessManager& QtHttpClient::Manager() {
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    return *manager_;
}

const QSslConfiguration& QtHttpClient::Ssl() {
    if (sslReady_) return ssl_;
    ssl_ = QSslConfiguration::defaultConfiguration();
    ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCas_.isEmpty()) {
        // Adding to the configuration would stop the system's authorities
        // from loading on demand, so both go in explicitly.
        QList<QSslCertificate> trusted =
            systemCas_.valid() ? systemCas_.get() : QSslConfiguration::systemCaCertificates();
        trusted += extraCas_;
        ssl_.setCaCertificates(trusted);
    }
    sslReady_ = true;
    return ssl_;
}

std::string QtHttpClient::DescribeNetworkError(int qtNetworkError, const std::string& qtText) {
    switch (static_cast<QNetworkReply::NetworkError>(qtNetworkError)) {
        case QNetworkReply::HostNotFoundError:
            return "Cannot resolve destination host";
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:  // the transfer time limit aborts so
            return "Request timeout";
        case QNetworkReply::ConnectionRefusedError:
            return "Cannot connect to destination host (connection refused)";
        case QNetworkReply::RemoteHostClosedError:
            return "Connection closed by the server";
        case QNetworkReply::SslHandshakeFailedError:
            return "Secure connection failed: " + qtText;
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
            return "Unknown Error: network unavailable";
        default:
            return qtText.empty() ? "Unknown Error" : "Network error: " + qtText;
    }
}

std::string QtHttpClient::DescribeStatus(int status, const std::string& reason) {
    const std::string r = reason.empty() ? std::string(HttpReasonPhrase(status)) : reason;
    return "HTTP/1.1 " + std::to_string(status) + (r.empty() ? "" : " " + r);
}

void QtHttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
    const QUrl url(QString::fromStdString(request.url));
    QNetworkRequest req(url);
    req.setSslConfiguration(Ssl());
    req.setTransferTimeout(settings_.transferTimeoutMs);
    bool typed = false;
    for (const auto& [name, value] : request.headers) {
        const QByteArray header = QByteArray::fromStdString(name);
        req.setRawHeader(header, QByteArray::fromStdString(value));
        typed = typed || header.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    // Qt would label an untyped body as a form (and warn about it).
    if (!typed && request.method != "GET")
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkReply* reply = nullptr;
    const QByteArray body = QByteArray::fromStdString(request.body);
    if (request.method == "GET") {
        reply = Manager().get(req);
    } else if (request.method == "POST") {
        reply = Manager().post(req, body);
    } else {
        reply = Manager().sendCustomRequest(req, QByteArray::fromStdString(request.method), body);
    }

    // The body as it arrives, so that it is held once; Qt's own buffer is
    // emptied at every read and kept small, so that a fast sender waits.
    reply->setReadBufferSize(qint64{1} << 20);
    struct Transfer {
        std::string body;
        size_t limit = 0;
        bool tooLarge = false;
    };
    auto transfer = std::make_shared<Transfer>();
    transfer->limit =
        request.maxResponseBytes ? request.maxResponseBytes : settings_.maxResponseBytes;
    auto stop = [reply, transfer] {
        transfer->tooLarge = true;
        std::string().swap(transfer->body);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid()) return;
        if (length.toULongLong() > transfer->limit) {
            stop();
        } else {
            transfer->body.reserve(static_cast<size_t>(length.toULongLong()));
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, stop] {
        if (transfer->tooLarge) return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0) return;
        const size_t at = transfer->body.size();
        if (at + static_cast<size_t>(available) > transfer->limit) {
            stop();
            return;
        }
        std::string& got = transfer->body;
        const size_t needed = at + static_cast<size_t>(available);
        // Doubled while that stays within a quarter of the limit, then the
        // limit at once (pages of it not yet written are not resident): the
        // buffers left behind, even if the allocator keeps them, and the last
        // copy come to at most half the limit, so the peak stays under twice
        // it with room for the network's own buffers.
        if (needed > got.capacity()) {
            size_t next = std::max(needed, 2 * got.capacity());
            if (next > transfer->limit / 4) next = transfer->limit;
            got.reserve(next);
        }
        got.resize(needed);
        const qint64 read = reply->read(got.data() + at, available);
        got.resize(at + static_cast<size_t>(std::max<qint64>(read, 0)));
    });

    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, transfer, done = std::move(done)] {
            reply->deleteLater();
            HttpResponse response;
            if (transfer->tooLarge) {
                response.error = std::string(kAnswerTooLarge) + ": more than " +
                                 std::to_string(transfer->limit) + " bytes";
                done(std::move(response));
                return;
            }
            if (reply->isOpen()) {
                const QByteArray rest = reply->readAll();
                transfer->body.append(rest.constData(), static_cast<size_t>(rest.size()));
            }
            response.body = std::move(transfer->body);
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const int code = status.isValid() ? status.toInt() : 0;
            const bool success = code >= 200 && code < 300;
            // A 2xx whose body broke off is a network failure, not an answer.
            if (code > 0 && (!success || reply->error() == QNetworkReply::NoError)) {
                response.status = code;
                response.ok = success;
                if (!response.ok) {
                    response.error =
                        DescribeStatus(response.status,
                                       reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                                           .toString()
                                           .toStdString());
                }
            } else {
                response.error =
                    DescribeNetworkError(reply->error(), reply->errorString().toStdString());
            }
            done(std::move(response));
        });
}

}  // namespace zr
