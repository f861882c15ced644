#pragma once

// A small blocking HTTP/1.1 client for the tests, over TLS (checking the
// server's certificate against a given authority) or plain TCP: keep-alive,
// request targets sent exactly as given, answers read by their length.

#include <openssl/ssl.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr::test {

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

struct TestResponse {
    int status = 0;
    TestHeaders headers;
    std::string body;

    // The first value of header `name` (any case), or empty text.
    std::string get_header_value(std::string_view name) const;
};

class TestResult {
  public:
    TestResult() = default;
    explicit TestResult(TestResponse r) : response_(std::move(r)) {}
    static TestResult Failure(std::string why) {
        TestResult r;
        r.error_ = std::move(why);
        return r;
    }
    explicit operator bool() const { return response_.has_value(); }
    const TestResponse* operator->() const { return &*response_; }
    const TestResponse& operator*() const { return *response_; }
    const std::string& error() const { return error_; }

  private:
    std::optional<TestResponse> response_;
    std::string error_;
};

class TestClient {
  public:
    // `caFile` empty: plain HTTP.
    TestClient(int port, std::string caFile);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    void set_read_timeout(int seconds, int microseconds = 0);

    TestResult Get(const std::string& target, const TestHeaders& headers = {});
    TestResult Head(const std::string& target, const TestHeaders& headers = {});
    TestResult Post(const std::string& target, const TestHeaders& headers,
                    const std::string& body, const std::string& contentType);
    TestResult Post(const std::string& target, const std::string& body,
                    const std::string& contentType) {
        return Post(target, {}, body, contentType);
    }
    TestResult Send(const std::string& method, const std::string& target,
                    const TestHeaders& headers, const std::string& body);

    // Lower level, for tests of the HTTP layer: a connection of its own,
    // bytes written as given, an answer read.
    bool Connect();
    bool Write(std::string_view bytes);
    TestResult ReadAnswer(bool head = false);
    void Close();

  private:
    bool Fill(size_t size);

    int port_;
    std::string caFile_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    int timeoutMs_ = 10000;
    std::string buffer_;
};

}  // namespace zr::test
