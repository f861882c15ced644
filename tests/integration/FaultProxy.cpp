/*
 * Accepts TLS connections on the loopback interface and settles each one's fate on arrival, since
 * a refusal or a foreign certificate has to take effect before any request can be read. Bytes are
 * gathered until one request is whole, then it is either answered here or forwarded to the backend
 * and its reply relayed, perhaps damaged. The split matters to a test of delivery: a 500, a 503,
 * garbage or a stall never reaches the backend, while a truncated or reset answer comes after the
 * backend has replied, so the client cannot tell that its request was handled.
 */
#include "FaultProxy.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace zr::test {

namespace {

// An unreadable file gives empty bytes, which make a null key and so clear ok_ in the constructor.
QByteArray ReadAll(const std::string& file) {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A negative declaredLength means the body's real size. Passing more than that promises bytes that
// never come: 5 bytes declared as 10 leave the client waiting for 5 more.
QByteArray Answer(int status, const char* reason, const QByteArray& body,
                  qint64 declaredLength = -1) {
    const qint64 length = declaredLength < 0 ? body.size() : declaredLength;
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The request once it is whole in `buffer`; false while more must come.
bool Parse(const QByteArray& buffer, ProxiedRequest& out) {
    // With "POST /a HTTP/1.1", "Content-Length: 5" and body "hello", the blank line is found at
    // 35, the body starts at 39, and the request is whole at 44 bytes. Lines are split on '\n'
    // alone; trimming removes the '\r'.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    if (first.size() < 2) return false;
    out.method = first[0];
    out.target = first[1];
    qsizetype length = 0;
    out.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Without this header, or with a value that is no number, the length stays 0 and the
        // request ends at the blank line.
        if (name.toLower() == "content-length") length = value.toLongLong();
        out.headers.append({name, value});
    }
    if (buffer.size() < end + 4 + length) return false;
    out.body = buffer.mid(end + 4, length);
    return true;
}

}  // namespace

FaultProxy::FaultProxy(FaultProxySettings settings)
    : settings_(std::move(settings)), random_(settings_.seed) {
    const auto certs = QSslCertificate::fromPath(QString::fromStdString(settings_.certFile));
    const auto others = QSslCertificate::fromPath(QString::fromStdString(settings_.otherCertFile));
    // QSslKey needs the algorithm named and is null when the file holds another kind, so both
    // kinds are tried.
    key_ = QSslKey(ReadAll(settings_.keyFile), QSsl::Ec);
    if (key_.isNull()) key_ = QSslKey(ReadAll(settings_.keyFile), QSsl::Rsa);
    otherKey_ = QSslKey(ReadAll(settings_.otherKeyFile), QSsl::Rsa);
    if (otherKey_.isNull()) otherKey_ = QSslKey(ReadAll(settings_.otherKeyFile), QSsl::Ec);
    ok_ = !certs.isEmpty() && !others.isEmpty() && !key_.isNull() && !otherKey_.isNull();
    if (ok_) {
        cert_ = certs.first();
        chain_ = certs;
        otherCert_ = others.first();
    }
    QSslConfiguration toBackend = QSslConfiguration::defaultConfiguration();
    toBackend.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(settings_.caFile)));
    backendTls_ = toBackend;
    // Port 0 lets the system choose a free one, which BaseUrl() reads back. A failure to listen is
    // not recorded in ok_; Listening() checks both.
    listen(QHostAddress::LocalHost, 0);
}

FaultProxy::~FaultProxy() {
    for (QSslSocket* socket : findChildren<QSslSocket*>()) {
        // The sockets are children, deleted by the base class after this class's members are gone.
        // Disconnecting first keeps their destroyed signal from touching inFlight_ then, and keeps
        // abort() from calling back into the proxy.
        socket->disconnect();
        socket->abort();
    }
}

std::string FaultProxy::BaseUrl() const {
    return "https://127.0.0.1:" + std::to_string(serverPort());
}

Fault FaultProxy::Pick() {
    std::uniform_real_distribution<double> share(0, 1);
    // The share lies in [0, 1), so rate 0 spoils nothing and rate 1 everything. At 0.6 each of the
    // eight faults gets 0.6 / 8 = 7.5% of connections.
    if (share(random_) >= rate_) return Fault::None;
    std::uniform_int_distribution<int> kind(1, static_cast<int>(Fault::kCount) - 1);
    return static_cast<Fault>(kind(random_));
}

void FaultProxy::incomingConnection(qintptr descriptor) {
    // Counted per connection, before anything is read, so one that never delivers a request counts
    // too.
    ++requests_;
    const Fault fault = Pick();
    ++counts_[static_cast<size_t>(fault)];
    auto* socket = new QSslSocket(this);
    ++inFlight_;
    connect(socket, &QObject::destroyed, this, [this] { --inFlight_; });
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    // deleteLater, because these signals are emitted from inside the socket's own code; asking for
    // it twice does no harm.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    // A connection the client opened and never used is not left open.
    QTimer::singleShot(3000, socket, [socket] {
        // Runs three seconds after the accept even if a request did arrive, so it also ends a
        // stalled connection. With the socket as context, the timer lapses if the socket goes
        // first.
        socket->abort();
        socket->deleteLater();
    });
    if (fault == Fault::Refuse) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    const bool other = fault == Fault::OtherAuthority;
    socket->setLocalCertificate(other ? otherCert_ : cert_);
    socket->setPrivateKey(other ? otherKey_ : key_);
    if (!other && chain_.size() > 1) {
        // The copied configuration already holds the private key set above, so writing it back
        // adds the chain without losing the key.
        QSslConfiguration tls = socket->sslConfiguration();
        tls.setLocalCertificateChain(chain_);
        socket->setSslConfiguration(tls);
    }
    // A client that refuses the certificate just goes; nothing else to do.
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError>&) {});
    connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer, fault] {
        // A request may come in several pieces; the shared buffer keeps them between signals, and
        // Parse starts over from the beginning each time.
        buffer->append(socket->readAll());
        ProxiedRequest request;
        if (!Parse(*buffer, request)) return;
        buffer->clear();
        Handle(socket, fault, request);
    });
    // Certificate and key must be in place by now, as the handshake presents them.
    socket->startServerEncryption();
}

void FaultProxy::Handle(QSslSocket* socket, Fault fault, const ProxiedRequest& request) {
    auto finish = [socket](const QByteArray& bytes) {
        socket->write(bytes);
        // Closes only after the pending bytes are written, unlike abort(), which drops them.
        socket->disconnectFromHost();
    };
    switch (fault) {
        case Fault::Status500:
            return finish(Answer(500, "Internal Server Error", R"({"error":"spoiled"})"));
        case Fault::Status503:
            return finish(Answer(503, "Service Unavailable", R"({"error":"spoiled"})"));
        case Fault::Garbage: {
            // 64 to 575 random bytes under a status of 200, so only the client's parsing can
            // reject them.
            QByteArray junk(64 + static_cast<int>(random_() % 512), '\0');
            for (char& c : junk) c = static_cast<char>(random_());
            return finish(Answer(200, "OK", junk));
        }
        case Fault::Stall:
            return;  // the client's time limit ends it
        default:
            break;
    }
    // Passed on, and perhaps spoiled on the way back.
    QNetworkRequest out(QUrl(QString::fromStdString(settings_.backendBase) +
                             QString::fromLatin1(request.target)));
    out.setSslConfiguration(backendTls_);
    for (const auto& [name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        // These describe the client's own connection to the proxy; Qt writes its own for the
        // backend from the URL and the body.
        if (lower == "host" || lower == "content-length" || lower == "connection") continue;
        out.setRawHeader(name, value);
    }
    QNetworkReply* reply = backend_.sendCustomRequest(out, request.method, request.body);
    // The client may hang up while the backend works, which deletes the socket; finish holds a
    // bare pointer and may run only after the check below.
    QPointer<QSslSocket> client(socket);
    connect(reply, &QNetworkReply::finished, this, [reply, client, fault, finish] {
        reply->deleteLater();
        if (!client) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        const QByteArray body = reply->readAll();
        // No HTTP status means the backend gave no answer at all.
        if (status == 0) {
            finish(Answer(502, "Bad Gateway", R"({"error":"backend unreachable"})"));
        } else if (fault == Fault::Truncated && status == 200) {
            // The declared length matches the half sent, so the transfer looks complete and only
            // the JSON is broken. Other statuses pass unspoiled.
            finish(Answer(200, "OK", body.left(body.size() / 2)));
        } else if (fault == Fault::Reset) {
            client->write(Answer(status, reason.constData(), body.left(body.size() / 2),
                                 body.size()));
            // Pushes the half body out before abort() discards whatever is still buffered.
            client->flush();
            client->abort();
            client->deleteLater();
        } else {
            finish(Answer(status, reason.constData(), body));
        }
    });
}

bool MakeUntrustedCertificate(const std::string& dir, std::string& certFile,
                              std::string& keyFile) {
    certFile = dir + "/untrusted.pem";
    keyFile = dir + "/untrusted-key.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        keyFile + "' -out '" + certFile + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace zr::test
