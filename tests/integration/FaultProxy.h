#pragma once

// A TLS proxy between the application's HTTP client and the reference
// backend that spoils some requests on purpose, chosen at random from a seed:
// it refuses the connection, answers 500 or 503, answers 200 with garbage or
// with the backend's JSON cut short, stalls past the client's time limit,
// resets in the middle of the body, or presents a certificate of another
// authority. Every connection carries one request ("Connection: close"), so a
// fault belongs to one request. Runs on the Qt event loop of the test.

#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace zr::test {

enum class Fault : int {
    None,
    Refuse,
    Status500,
    Status503,
    Garbage,
    Truncated,
    Stall,
    Reset,
    OtherAuthority,
    kCount
};

struct FaultProxySettings {
    std::string backendBase;  // "https://127.0.0.1:PORT"
    std::string caFile;       // the backend's authority, trusted by the client
    std::string certFile, keyFile;            // a certificate of that authority
    std::string otherCertFile, otherKeyFile;  // one of an authority nobody trusts
    uint32_t seed = 1;
};

// One request as the proxy read it off a connection.
struct ProxiedRequest {
    QByteArray method, target, body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

class FaultProxy : public QTcpServer {
  public:
    explicit FaultProxy(FaultProxySettings settings);
    ~FaultProxy() override;

    bool Listening() const { return isListening() && ok_; }
    std::string BaseUrl() const;
    // The share of requests spoiled; 0 lets everything through (a healed network).
    void SetFaultRate(double rate) { rate_ = rate; }

    int Requests() const { return requests_; }
    // Connections accepted and not yet closed.
    int InFlight() const { return inFlight_; }
    int Count(Fault f) const { return counts_[static_cast<size_t>(f)]; }

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    Fault Pick();
    void Handle(QSslSocket* socket, Fault fault, const ProxiedRequest& request);

    FaultProxySettings settings_;
    bool ok_ = true;
    QSslCertificate cert_, otherCert_;
    QList<QSslCertificate> chain_;
    QSslKey key_, otherKey_;
    QNetworkAccessManager backend_;
    QSslConfiguration backendTls_;
    std::mt19937 random_;
    double rate_ = 0;
    int requests_ = 0;
    int inFlight_ = 0;
    std::array<int, static_cast<size_t>(Fault::kCount)> counts_{};
};

// A certificate and key for 127.0.0.1 from a fresh authority of its own, made
// with the openssl command in `dir`; false when it could not be made.
bool MakeUntrustedCertificate(const std::string& dir, std::string& certFile,
                              std::string& keyFile);

}  // namespace zr::test
