/*
 * Drives the Qt HTTP client against servers in the same process and checks what goes over the wire
 * and what comes back as an HttpResponse. Most tests send through SendAndWait, which runs the
 * event loop that both sides need. LocalServer gives fixed answers, and StreamingServer sends a
 * body of undeclared length for the size limit. The last tests call the error-text functions and
 * the certificate loading directly, with no traffic.
 */
#include <gtest/gtest.h>

#include <QNetworkReply>
#include <QTcpServer>

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LocalServer.h"
#include "platform/qt/QtHttpClient.h"

namespace zr {
namespace {

using test::LocalServer;
using test::RunUntil;

// Returns nothing if no answer came within the given seconds. The callback writes to a local
// variable, so the wait must be longer than the client's own time limit, or a late answer would
// find that variable gone.
std::optional<HttpResponse> SendAndWait(QtHttpClient& client, HttpRequest request,
                                        double seconds = 5) {
    std::optional<HttpResponse> result;
    client.Send(std::move(request), [&](HttpResponse r) { result = std::move(r); });
    RunUntil([&] { return result.has_value(); }, seconds);
    return result;
}

TEST(QtHttpClientTest, PostsHeadersAndBodyAndReadsTheAnswer) {
    LocalServer server([](const LocalServer::Received&) {
        return LocalServer::Reply(200, "OK", R"({"ok":true})");
    });
    QtHttpClient client;
    bool answeredInsideSend = false;
    std::optional<HttpResponse> result;
    client.Send({"POST",
                 server.Url("/insert?x=1"),
                 {{"Content-Type", "application/json"}, {"X-Token", "abc"}},
                 R"({"a":1})"},
                [&](HttpResponse r) { result = std::move(r); });
    // Read before the event loop runs again: the callback must never be called from inside Send,
    // even when an answer is quick.
    answeredInsideSend = result.has_value();
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));

    EXPECT_FALSE(answeredInsideSend);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"ok":true})");
    EXPECT_EQ(result->error, "");
    ASSERT_EQ(server.received().size(), 1u);
    const auto& got = server.received()[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(got.head.rfind("POST /insert?x=1 HTTP/1.1\r\n", 0), 0u) << got.head;
    EXPECT_NE(got.head.find("X-Token: abc"), std::string::npos) << got.head;
    EXPECT_EQ(got.body, R"({"a":1})");
}

// Every body is JSON; one sent without a type says so once, never as a form.
TEST(QtHttpClientTest, APostBodyCarriesOneContentType) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string expected;
    };
    // The cases are another header but no type, no headers at all, and a type given in lower case,
    // which must be recognised and not doubled.
    const Case cases[] = {
        {{{"Authorization", "1"}}, "application/json"},
        {{}, "application/json"},
        {{{"content-type", "text/plain"}}, "text/plain"},
    };
    for (const auto& c : cases) {
        LocalServer server(
            [](const LocalServer::Received&) { return LocalServer::Reply(200, "OK", "{}"); });
        QtHttpClient client;
        ASSERT_TRUE(SendAndWait(client, {"POST", server.Url("/user"), c.headers, "{}"}));
        ASSERT_EQ(server.received().size(), 1u);
        std::string head = server.received()[0].head;
        // Header names may be written in either case, so the whole head is lowered before
        // searching. The cast keeps negative char values out of tolower, where they are undefined.
        for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const size_t at = head.find("\r\ncontent-type: " + c.expected + "\r\n");
        EXPECT_NE(at, std::string::npos) << head;
        // The match at `at` begins with CRLF, so the name starts at at + 2. Searching from at + 3
        // passes over that one and finds only a second header.
        EXPECT_EQ(head.find("content-type:", at + 3), std::string::npos) << head;
    }
}

TEST(QtHttpClientTest, ErrorStatusKeepsTheBodyAndNamesTheStatus) {
    struct Case {
        int status;
        std::string reason;
        std::string error;
    };
    const Case cases[] = {
        {404, "Not Found", "HTTP/1.1 404 Not Found"},
        {500, "Internal Server Error", "HTTP/1.1 500 Internal Server Error"},
        {418, "I'm a teapot", "HTTP/1.1 418 I'm a teapot"},
    };
    // An error status still delivers the body; the error text is the status line with the reason
    // the server sent, so 418 keeps its own wording.
    for (const auto& c : cases) {
        LocalServer server([&](const LocalServer::Received&) {
            return LocalServer::Reply(c.status, c.reason, "details");
        });
        QtHttpClient client;
        auto r = SendAndWait(client, {"GET", server.Url(), {}, ""});
        ASSERT_TRUE(r) << c.status;
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->body, "details");
        EXPECT_EQ(r->error, c.error);
    }
}

// The peak resident memory of this process so far, in bytes.
size_t PeakResidentBytes() {
    // Without this Linux file the result is 0, and the growth computed from two such readings is 0
    // as well.
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        // VmHWM is a high-water mark that does not fall when memory is freed, so the difference
        // between two readings shows a peak that has already passed.
        if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb * 1024;
}

// Streams `total` bytes of body to each connection, a chunk whenever the last
// one has left, with no Content-Length (read to the end of the connection).
class StreamingServer {
  public:
    explicit StreamingServer(size_t total) : total_(total) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(&server_);
                auto sent = std::make_shared<size_t>(0);
                auto more = [socket, sent, this] {
                    // Nothing is added while earlier bytes are still queued, so the server itself
                    // holds about one chunk of 1 MiB per connection and adds little to the
                    // measured peak.
                    if (*sent >= total_ || socket->bytesToWrite() > 0) return;
                    const QByteArray chunk(1 << 20, 'x');
                    *sent += static_cast<size_t>(chunk.size());
                    socket->write(chunk);
                    // With no declared length, closing the connection is what marks the end of the
                    // body.
                    if (*sent >= total_) socket->disconnectFromHost();
                };
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, more] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                    // The head just written may still be queued, in which case this call returns
                    // at once and the bytesWritten signal starts the body.
                    more();
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            }
        });
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/";
    }

  private:
    size_t total_;
    QTcpServer server_;
};

// An answer over its limit fails with a clear text, whether its length is
// declared or found as it streams, and is never held whole.
TEST(QtHttpClientTest, AnAnswerOverItsLimitFailsClearlyAndIsNotHeldWhole) {
    const std::string body(3000, 'b');
    LocalServer declared(
        [&](const LocalServer::Received&) { return LocalServer::Reply(200, "OK", body); });
    QtHttpClient client;
    // The request's own limit is one byte below the 3000-byte body.
    HttpRequest small{"GET", declared.Url(), {}, "", 2999};
    auto r = SendAndWait(client, small);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, "Answer too large: more than 2999 bytes");
    EXPECT_TRUE(r->body.empty());
    // A body exactly at the limit is accepted: 3000 passes where 2999 failed.
    small.maxResponseBytes = 3000;
    r = SendAndWait(client, small);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body, body);

    // No length given: stopped once the limit is passed, never held whole;
    // the peak, the in-process server's buffers included, under twice it.
    constexpr size_t kLimit = size_t{24} << 20;
    // Eight times 24 MiB is 192 MiB, so a client that kept the whole body would go far past the 48
    // MiB allowed below.
    StreamingServer streaming(8 * kLimit);
    // Here the limit comes from the client's settings, as the request sent below names none.
    QtHttpClient limited({"", 30000, kLimit});
    // Taken just before the request, so memory used by earlier tests is not counted as growth.
    const size_t before = PeakResidentBytes();
    r = SendAndWait(limited, {"GET", streaming.Url(), {}, ""}, 30);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, "Answer too large: more than " + std::to_string(kLimit) + " bytes");
#ifndef __SANITIZE_ADDRESS__  // its quarantine keeps freed memory resident
    const size_t grown = PeakResidentBytes() - before;
    EXPECT_LT(grown, 2 * kLimit) << "peak grew by " << grown << " bytes";
#else
    (void)before;
#endif
}

TEST(QtHttpClientTest, DeadServerEndsWithinTheTimeLimit) {
    LocalServer server([](const LocalServer::Received&) { return std::string(); });
    // The client gives up after 300 ms and the helper waits 5 s, so a missing result means the
    // client's limit did not work. Status 0 stands for no HTTP answer at all.
    QtHttpClient client({"", 300});
    auto r = SendAndWait(client, {"GET", server.Url(), {}, ""}, 5);
    ASSERT_TRUE(r) << "no answer within 5 s although the limit is 0.3 s";
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->error, "Request timeout");
}

TEST(QtHttpClientTest, RefusedConnectionIsAFailureWithAClearText) {
    quint16 port = 0;
    {
        // Listening briefly finds a free port; the socket closes at the end of this block, leaving
        // a port where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QtHttpClient client;
    auto r = SendAndWait(client, {"GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, ""});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->error, "Cannot connect to destination host (connection refused)");
}

// Covers texts that are awkward to provoke over a connection. A cancelled operation reads as a
// timeout, and an empty Qt message gets a fallback wording.
TEST(QtHttpClientTest, NetworkErrorTexts) {
    EXPECT_EQ(QtHttpClient::DescribeNetworkError(QNetworkReply::HostNotFoundError, "x"),
              "Cannot resolve destination host");
    EXPECT_EQ(QtHttpClient::DescribeNetworkError(QNetworkReply::OperationCanceledError, "x"),
              "Request timeout");
    EXPECT_EQ(QtHttpClient::DescribeNetworkError(QNetworkReply::TemporaryNetworkFailureError, ""),
              "Unknown Error: network unavailable");
    EXPECT_EQ(
        QtHttpClient::DescribeNetworkError(QNetworkReply::SslHandshakeFailedError, "bad cert"),
        "Secure connection failed: bad cert");
    // With no reason given, the standard phrase for 503 is filled in.
    EXPECT_EQ(QtHttpClient::DescribeStatus(503, ""), "HTTP/1.1 503 Service Unavailable");
}

TEST(QtHttpClientTest, ExtraCertificateAuthorityIsLoadedOrReported) {
    // The macro is a string literal, joined to the file name at compile time.
    QtHttpClient withCa({ZR_QT_TEST_DATA_DIR "/test-ca.pem", 1000});
    EXPECT_TRUE(withCa.caLoaded());
    QtHttpClient missing({"no-such-ca-file.pem", 1000});
    EXPECT_FALSE(missing.caLoaded());
    QtHttpClient plain;
    // With no extra file named, caLoaded() is true, so false points to a named file that could not
    // be loaded.
    EXPECT_TRUE(plain.caLoaded());
}

}  // namespace
}  // namespace zr
