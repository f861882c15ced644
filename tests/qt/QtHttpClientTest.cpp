#include <gtest/gtest.h>

#include <QNetworkReply>
#include <QTcpServer>

#include <optional>

#include "LocalServer.h"
#include "platform/qt/QtHttpClient.h"

namespace zr {
namespace {

using test::LocalServer;
using test::RunUntil;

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
    answeredInsideSend = result.has_value();
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));

    EXPECT_FALSE(answeredInsideSend);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"ok":true})");
    EXPECT_EQ(result->error, "");
    ASSERT_EQ(server.received().size(), 1u);
    const auto& got = server.received()[0];
    EXPECT_EQ(got.head.rfind("POST /insert?x=1 HTTP/1.1\r\n", 0), 0u) << got.head;
    EXPECT_NE(got.head.find("X-Token: abc"), std::string::npos) << got.head;
    EXPECT_EQ(got.body, R"({"a":1})");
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

TEST(QtHttpClientTest, DeadServerEndsWithinTheTimeLimit) {
    LocalServer server([](const LocalServer::Received&) { return std::string(); });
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
    EXPECT_EQ(QtHttpClient::DescribeStatus(503, ""), "HTTP/1.1 503 Service Unavailable");
}

TEST(QtHttpClientTest, ExtraCertificateAuthorityIsLoadedOrReported) {
    QtHttpClient withCa({ZR_QT_TEST_DATA_DIR "/test-ca.pem", 1000});
    EXPECT_TRUE(withCa.caLoaded());
    QtHttpClient missing({"no-such-ca-file.pem", 1000});
    EXPECT_FALSE(missing.caLoaded());
    QtHttpClient plain;
    EXPECT_TRUE(plain.caLoaded());
}

}  // namespace
}  // namespace zr
