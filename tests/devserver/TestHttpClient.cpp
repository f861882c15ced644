/*
 * Each request travels over one loopback socket, wrapped in TLS when a CA file was given, and
 * answers are cut out of a byte buffer. Send builds the request text, reuses or opens the
 * connection, writes the text and hands over to ReadAnswer, which draws bytes through Fill until
 * the head and then the body are there. Socket, TLS session and buffer live and end together in
 * Close, so leftover bytes do not pass to the next connection. Answers have to be read in the
 * order of their requests, because reading starts at the front of the buffer.
 */
#include "TestHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace zr::test {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first, so strncasecmp stays inside both views, which need not end in
    // a null byte.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string TestResponse::get_header_value(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (SameName(k, name)) return v;
    }
    return {};
}

TestClient::TestClient(int port, std::string caFile) : port_(port), caFile_(std::move(caFile)) {
    if (!caFile_.empty()) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (ctx_ != nullptr) {
            SSL_CTX_load_verify_locations(ctx_, caFile_.c_str(), nullptr);
            SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        }
    }
}

TestClient::~TestClient() {
    Close();
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

void TestClient::set_read_timeout(int seconds, int microseconds) {
    // Kept in whole milliseconds: 1 s and 500000 µs become 1500, which is split again into 1 s and
    // 500000 µs for the socket.
    timeoutMs_ = seconds * 1000 + microseconds / 1000;
    if (fd_ >= 0) {
        timeval tv{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
}

bool TestClient::Connect() {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    // Without a TLS context the connection counts as made only if no CA file was asked for;
    // otherwise it is closed rather than used as plain text.
    if (ctx_ == nullptr) return caFile_.empty() || (Close(), false);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // Checking the chain alone would accept a certificate of this authority for another host; this
    // also requires the certificate to name the loopback address.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
    if (SSL_connect(ssl_) != 1) {
        Close();
        return false;
    }
    return true;
}

void TestClient::Close() {
    // SSL_set_fd leaves the socket with the caller, so freeing the session does not close it and
    // the descriptor is closed separately.
    if (ssl_ != nullptr) SSL_free(ssl_);
    if (fd_ >= 0) close(fd_);
    ssl_ = nullptr;
    fd_ = -1;
    buffer_.clear();
}

bool TestClient::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that ends the test program.
        const long n = ssl_ != nullptr
                           ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                           : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// `size` is the total wanted in the buffer, not the number of bytes to add. A read may bring more
// than that; the surplus stays for the next answer.
bool TestClient::Fill(size_t size) {
    char chunk[16384];
    while (buffer_.size() < size) {
        const long n = ssl_ != nullptr ? SSL_read(ssl_, chunk, sizeof chunk)
                                       : ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

TestResult TestClient::ReadAnswer(bool head) {
    size_t end = 0;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
        // Asking for one byte more than is there returns as soon as the next piece arrives,
        // whatever its size.
        if (fd_ < 0 || !Fill(buffer_.size() + 1)) {
            Close();
            return TestResult::Failure("no answer");
        }
    }
    TestResponse r;
    // The line end of the last header is kept, so the loop below finds one after each field.
    const std::string text = buffer_.substr(0, end + 2);
    if (text.size() < 12 || !text.starts_with("HTTP/1.")) {
        Close();
        return TestResult::Failure("not an HTTP answer");
    }
    // In "HTTP/1.1 200 OK" the code starts at offset 9; the minimum of 12 characters checked above
    // covers its three digits.
    r.status = std::atoi(text.c_str() + 9);
    size_t line = text.find("\r\n") + 2;
    size_t length = 0;
    bool close = false;
    while (line < text.size()) {
        const size_t next = text.find("\r\n", line);
        const std::string field = text.substr(line, next - line);
        line = next + 2;
        const size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        std::string value = field.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        r.headers.emplace_back(field.substr(0, colon), value);
        if (SameName(r.headers.back().first, "Content-Length")) length = std::stoul(value);
        if (SameName(r.headers.back().first, "Connection") && value == "close") close = true;
    }
    // These answers carry no body even if they state a length, as HEAD does; waiting for one would
    // last until the timeout.
    if (head || r.status == 204 || r.status == 304 || r.status < 200) length = 0;
    if (!Fill(end + 4 + length)) {
        Close();
        return TestResult::Failure("the answer's body was cut short");
    }
    r.body = buffer_.substr(end + 4, length);
    // With `end` at 40 and a length of 5, the body is bytes 44 to 48 and 49 bytes are removed.
    buffer_.erase(0, end + 4 + length);
    if (close) Close();
    return TestResult(std::move(r));
}

TestResult TestClient::Send(const std::string& method, const std::string& target,
                            const TestHeaders& headers, const std::string& body) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                          std::to_string(port_) + "\r\n";
    for (const auto& [k, v] : headers) request += k + ": " + v + "\r\n";
    if (!body.empty() || method == "POST") {
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    // A kept-alive connection the server has closed meanwhile is made again,
    // once, when nothing of an answer came on it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = fd_ >= 0;
        if (reused) {
            pollfd p{fd_, POLLIN, 0};
            // An idle connection that turns readable has either been closed or holds unread bytes;
            // peeking tells which without taking a byte.
            if (poll(&p, 1, 0) > 0 && buffer_.empty()) {
                char c;
                if (::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                    Close();
                    reused = false;
                }
            }
        }
        if (fd_ < 0 && !Connect()) return TestResult::Failure("cannot connect");
        if (!Write(request)) {
            Close();
            if (reused) continue;
            return TestResult::Failure("cannot send");
        }
        auto r = ReadAnswer(method == "HEAD");
        // A failed ReadAnswer has closed the connection, so the second attempt connects anew and
        // its result is final.
        if (!r && reused && attempt == 0) continue;
        return r;
    }
    return TestResult::Failure("cannot send");
}

TestResult TestClient::Get(const std::string& target, const TestHeaders& headers) {
    return Send("GET", target, headers, "");
}

TestResult TestClient::Head(const std::string& target, const TestHeaders& headers) {
    return Send("HEAD", target, headers, "");
}

TestResult TestClient::Post(const std::string& target, const TestHeaders& headers,
                            const std::string& body, const std::string& contentType) {
    TestHeaders all = headers;
    all.emplace_back("Content-Type", contentType);
    return Send("POST", target, all, body);
}

}  // namespace zr::test
