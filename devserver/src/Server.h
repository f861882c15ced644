#pragma once

// The whole server: the HTTPS port with every service and the plain-HTTP
// port with the connectivity probe, sharing one data folder.

#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AuthStore.h"
#include "Context.h"
#include "Store.h"
#include "HttpServer.h"
#include "Progress.h"
#include "Syllabus.h"
#include "Tls.h"

namespace zr::devserver {

struct ServerOptions {
    std::string dataDir = "devserver-data";
    std::string host = "127.0.0.1";
    int port = 8443;      // HTTPS; 0 picks a free port
    int httpPort = 8080;  // plain HTTP; 0 picks a free port
    std::string syllabusDir;
    std::string videoDir;
    std::string quizFile;
    size_t maxBodyBytes = 2 * 1024 * 1024;
    size_t maxConnections = 1000;  // per port
    int threads = 64;  // a request being answered holds one (inserts wait for their commit)
    bool log = false;  // one line per request on standard error
    // The original protocol only (no tokens, codes checked on the device).
    bool compat = false;
    bool testClock = false;  // loopback POST /_test/clock moves the code rules' clock on
    int otpOverallLimit = 200;  // codes for all numbers together per 10 minutes
    // A postgresql:// address; empty: the SQLite file in the data folder.
    std::string database;
    // The origins the application is to use instead of this process's own
    // ports, e.g. nginx's in front of several processes; empty: its own.
    std::string publicAddress;       // https://host[:port]
    std::string publicProbeAddress;  // http://host[:port], the connectivity probe
};

struct PublicAddress {
    std::string origin;  // scheme://host[:port], no trailing slash
    std::string host;    // as the certificate names it (no brackets)
};

// `text` as an origin of `scheme` ("https" or "http"), with at most a "/"
// after it; absent when it is anything else (a path, a query, user info, a
// bad host or port).
std::optional<PublicAddress> ParsePublicAddress(std::string_view text, std::string_view scheme);

class Users;
class Lrs;
class Feed;
class Homework;
class Assessments;
class Leaderboard;
class OtpService;
class Analytics;
class Assets;
class StatementWriter;

class DevServer {
  public:
    explicit DevServer(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Prepares the data folder, binds both ports, writes the application's
    // configuration and starts serving. Throws with a message on failure.
    void Start();
    void Stop();

    const std::string& ApiBase() const { return context_.apiBase; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    ServerOptions options_;
    Output output_;
    Context context_;
    std::vector<std::string> warnings_;
    TlsMaterial tls_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<AuthStore> auth_;
    std::atomic<int64_t> clockOffset_{0};
    std::unique_ptr<Syllabus> syllabus_;
    std::unique_ptr<ProgressCache> progress_;
    std::unique_ptr<StatementWriter> writer_;
    std::unique_ptr<boost::asio::ssl::context> tlsContext_;
    std::unique_ptr<HttpServer> http_;
    Router apiRouter_;
    Router probeRouter_;
    std::unique_ptr<Users> users_;
    std::unique_ptr<Lrs> lrs_;
    std::unique_ptr<Feed> feed_;
    std::unique_ptr<Homework> homework_;
    std::unique_ptr<Assessments> assessments_;
    std::unique_ptr<Leaderboard> leaderboard_;
    std::unique_ptr<OtpService> otp_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Assets> assets_;
};

}  // namespace zr::devserver
