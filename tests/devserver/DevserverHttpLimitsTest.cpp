// The HTTP layer under abuse: bodies and heads over their limits, slow
// clients, the TLS profile, and a Content-Type on every answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "DevserverFixture.h"

namespace zr::test {
namespace {

// Resident memory of a process in KiB (0 when unknown).
long ResidentKiB(int pid) {
    // The line looks like "VmRSS:    5120 kB". substr(6) drops the label, and stol skips the
    // blanks and stops at the unit, which gives 5120.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0;
}

// Opens a plain TCP connection to the loopback address. Returns -1 when that fails; otherwise the
// caller owns the descriptor and must close it.
int ConnectTcp(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class DevserverHttpLimits : public DevserverTest {};

TEST_F(DevserverHttpLimits, AChunkedBodyOverTheLimitIsRefusedWithoutBeingKept) {
    // Marked maybe_unused because the memory checks that read it are compiled out under the
    // address sanitizer.
    [[maybe_unused]] const long before = ResidentKiB(server_->Pid());
    // A connection of its own, as this one is spoiled by the refusal while client_ is still needed
    // at the end.
    TestClient raw(server_->HttpsPort(), server_->config().tls_ca_file);
    ASSERT_TRUE(raw.Connect());
    ASSERT_TRUE(raw.Write("POST /send/otp-to-verify-mobile HTTP/1.1\r\nHost: x\r\n"
                          "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // 64 MiB offered in 64 KiB chunks; the server stops reading at its limit.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    // The chunk size is hexadecimal: 10000 is 65536 bytes, and 1024 such chunks make 64 MiB. The
    // sending is done in the loop's condition, and a failed write ends the loop, as the server may
    // stop reading at any point.
    for (int i = 0; i < 1024 && raw.Write(chunk); ++i) {
    }
    // The result is ignored, since the server may have closed its side by now. What counts is the
    // answer read next.
    raw.Write("0\r\n\r\n");
    auto r = raw.ReadAnswer();
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->status, 413);
    EXPECT_FALSE(JsonMember(r->body, "error").empty()) << r->body;
    [[maybe_unused]] const long after = ResidentKiB(server_->Pid());
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed memory resident for a while
    // The first bound is on the total, the second on the growth. 32 MiB is half of what was
    // offered, so a server that kept the whole body would go over it.
    EXPECT_LT(after, 100 * 1024) << "KiB resident, " << before << " before";
    EXPECT_LT(after - before, 32 * 1024) << "KiB grown";
#endif
    EXPECT_EQ(client_->Get("/generate_204")->status, 204) << "the server keeps serving";
}

TEST_F(DevserverHttpLimits, TooManyOrTooLargeHeadersAreRefused) {
    // Each of these lines has at most 10 bytes, so the thousand stay under 10 KB. This head is
    // about the number of headers, while `large` has one header of 64 KiB.
    std::string many = "GET /generate_204 HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 1000; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
    const std::string large =
        "GET /generate_204 HTTP/1.1\r\nHost: x\r\nX-Large: " + std::string(64 * 1024, 'a') + "\r\n";
    for (const std::string& head : {many, large}) {
        TestClient raw(server_->HttpsPort(), server_->config().tls_ca_file);
        ASSERT_TRUE(raw.Connect());
        // The added blank line completes the head, so the refusal is not a matter of an unfinished
        // request.
        raw.Write(head + "\r\n");
        auto r = raw.ReadAnswer();
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->status, 431);
    }
}

// Connections that send part of a request and then nothing hold no thread:
// real requests on both ports are answered at once.
TEST_F(DevserverHttpLimits, SlowConnectionsDoNotDelayRealRequests) {
    std::vector<std::unique_ptr<TestClient>> slow;
    std::vector<int> slowPlain;
    // DevserverProcess starts the server with --threads 16, so 200 stalled connections on each
    // port would use up the threads many times over if each held one.
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<TestClient>(server_->HttpsPort(), server_->config().tls_ca_file);
        // The text stops inside a header, before the blank line, so the request never becomes
        // complete.
        if (c->Connect() && c->Write("GET /generate_204 HTTP/1.1\r\nHost: x\r\nX-Slow: ")) {
            slow.push_back(std::move(c));
        }
        const int fd = ConnectTcp(server_->HttpPort());
        // MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that
        // would end the test program.
        if (fd >= 0 && send(fd, "GET /gen", 8, MSG_NOSIGNAL) == 8) slowPlain.push_back(fd);
    }
    EXPECT_EQ(slow.size(), 200u);
    EXPECT_EQ(slowPlain.size(), 200u);

    // The clock starts before the two clients are made, so opening their connections counts
    // towards the one second as well.
    const auto start = std::chrono::steady_clock::now();
    auto fresh = server_->Client();
    auto r = fresh->Get(server_->Signed("/lrs?verb=COMPLETED&user_id=1"));
    auto probe = server_->PlainClient()->Get("/generate_204");
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->status, 200);
    ASSERT_TRUE(probe) << probe.error();
    EXPECT_EQ(probe->status, 204);
    EXPECT_LT(took, std::chrono::seconds(1));
    for (const int fd : slowPlain) close(fd);
}

// At the cap, a new connection takes the place of the one idle for longest.
TEST(DevserverConnectionCap, TheLongestIdleConnectionMakesRoomForANewOne) {
    // A server of its own, because the cap of 8 would get in the way of the cases that share one.
    DevserverProcess server("", {"--compat", "--max-connections", "8"});
    ASSERT_TRUE(server.Ready());
    std::vector<std::unique_ptr<TestClient>> idle;
    // One completed request on each connection in turn fills the cap and fixes the order of
    // idleness: the front is idle for longest, the back for the shortest time.
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<TestClient>(server.HttpsPort(), server.config().tls_ca_file));
        ASSERT_TRUE(idle.back()->Get("/generate_204")) << i;  // then idle, kept alive
    }
    // The ninth connection, one more than the cap allows.
    auto fresh = server.Client();
    auto r = fresh->Get(server.Signed("/lrs?verb=COMPLETED&user_id=1"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->status, 200);
    // The oldest was closed; the newest of the others still serves on its connection.
    idle.front()->set_read_timeout(5);
    const auto start = std::chrono::steady_clock::now();
    // Nothing was asked, so reading fails either way, by the close or by the 5 s timeout. Only the
    // time taken, under 4 s, shows that it was the close.
    EXPECT_FALSE(idle.front()->ReadAnswer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
        << "the oldest idle connection is closed, not left waiting";
    EXPECT_TRUE(idle.back()->Write("GET /generate_204 HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto again = idle.back()->ReadAnswer();
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->status, 204);
}

TEST_F(DevserverHttpLimits, OnlyTls12WithForwardSecrecyAndAeadOrTls13AreOffered) {
    struct Case {
        const char* what;
        int minVersion;
        int maxVersion;
        const char* ciphers;
        bool accepted;
    };
    // Equal minimum and maximum pin the client to one version. @SECLEVEL=0 lifts OpenSSL's own
    // limits on old versions and ciphers in the client, so that a refusal comes from the server
    // and not from the test's side.
    const Case cases[] = {
        {"TLS 1.0", TLS1_VERSION, TLS1_VERSION, "ALL:@SECLEVEL=0", false},
        {"TLS 1.1", TLS1_1_VERSION, TLS1_1_VERSION, "ALL:@SECLEVEL=0", false},
        {"TLS 1.2 with CBC suites", TLS1_2_VERSION, TLS1_2_VERSION,
         "ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES256-SHA384:ECDHE-ECDSA-AES128-SHA:"
         "ECDHE-ECDSA-AES256-SHA:AES128-SHA:AES256-SHA:AES128-SHA256:@SECLEVEL=0",
         false},
        {"TLS 1.2 with an AEAD suite", TLS1_2_VERSION, TLS1_2_VERSION,
         "ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"TLS 1.3", TLS1_3_VERSION, TLS1_3_VERSION, "DEFAULT", true},
    };
    for (const Case& c : cases) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(ctx, c.minVersion);
        SSL_CTX_set_max_proto_version(ctx, c.maxVersion);
        // This list governs TLS 1.2 and below. The suites of TLS 1.3 are set by another call, so
        // the last case runs with the library's defaults for them.
        SSL_CTX_set_cipher_list(ctx, c.ciphers);
        const int fd = ConnectTcp(server_->HttpsPort());
        ASSERT_GE(fd, 0);
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        // Only the handshake is judged; no request is sent. SSL_connect returns 1 on success, and
        // 0 or a negative value otherwise.
        EXPECT_EQ(SSL_connect(ssl) == 1, c.accepted) << c.what;
        SSL_free(ssl);
        // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it is
        // closed here.
        close(fd);
        SSL_CTX_free(ctx);
    }
}

TEST_F(DevserverHttpLimits, EveryAnswerCarriesAContentType) {
    auto plain = server_->PlainClient();
    // Covers both ports and several outcomes, among them 204, which has no body, and paths that do
    // not exist.
    const TestResult answers[] = {
        client_->Get("/generate_204"),
        client_->Get("/no/such/path"),
        client_->Get("/insert-records"),
        client_->Get("/store/details?id=x"),
        plain->Get("/generate_204"),
        plain->Get("/"),
        plain->Get("/missing"),
    };
    for (const auto& r : answers) {
        ASSERT_TRUE(r) << r.error();
        EXPECT_FALSE(r->get_header_value("Content-Type").empty()) << r->status << " " << r->body;
    }
}

}  // namespace
}  // namespace zr::test
