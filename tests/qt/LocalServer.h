/*
 * Gives the Qt adapter tests an HTTP endpoint inside the test process and a way to wait for it.
 * Server and client share one event loop, so nothing is accepted or answered until that loop is
 * run, usually by RunUntil. Each connection gathers its bytes until a request is complete, records
 * it and writes the text the test's callback returns. Tests read the recorded requests afterwards.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr::test {

// A plain-HTTP server on 127.0.0.1 for the adapter tests. Each request is
// answered with the raw text `answer` returns for it; an empty answer keeps
// the connection open without a word (a dead server).
class LocalServer {
  public:
    struct Received {
        std::string head;  // request line and headers
        std::string body;
    };

    explicit LocalServer(std::function<std::string(const Received&)> answer)
        : answer_(std::move(answer)) {
        // Port 0 lets the system pick a free port, which Url() reads back, so tests do not
        // collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    const std::vector<Received>& received() const { return received_; }

    // Each extra header must bring its own CRLF, because the blank line that ends the head is
    // added directly after them.
    static std::string Reply(int status, const std::string& reason, const std::string& body = "",
                             const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
               extraHeaders + "\r\n" + body;
    }

  private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(&server_);
            // One buffer per connection, kept alive by the handler, since a request may arrive
            // over several readyRead signals.
            auto buffer = std::make_shared<std::string>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll().toStdString();
                const size_t end = buffer->find("\r\n\r\n");
                if (end == std::string::npos) return;
                size_t length = 0;
                const std::string head = buffer->substr(0, end);
                for (const char* key : {"Content-Length: ", "content-length: "}) {
                    if (size_t p = head.find(key); p != std::string::npos) {
                        length = std::stoul(head.substr(p + std::strlen(key)));
                    }
                }
                // The 4 is the blank-line separator: with the head ending at 100 and a length of
                // 7, the request is complete at 111 bytes.
                if (buffer->size() < end + 4 + length) return;
                Received r{head, buffer->substr(end + 4, length)};
                buffer->clear();
                // Recorded before the reply is chosen, so a request left unanswered is listed too.
                received_.push_back(r);
                const std::string reply = answer_(r);
                if (reply.empty()) return;
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                // Closes only after the pending bytes are written.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    std::function<std::string(const Received&)> answer_;
    std::vector<Received> received_;
};

// Runs the event loop until `done` holds or `seconds` pass; true if it held.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (static_cast<double>(t.elapsed()) > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace zr::test
