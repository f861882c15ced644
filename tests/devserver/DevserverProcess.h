#pragma once

// The reference backend as the tests meet it: a child process started on a
// fresh data folder with free ports, its standard output collected line by
// line, and HTTPS clients that trust the certificate authority it made.

#include "TestHttpClient.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"

namespace zr::test {

// The option that makes the server speak the original protocol only, for the
// tests of what that protocol itself does.
inline const std::vector<std::string> kOriginalProtocol = {"--compat"};

class DevserverProcess {
  public:
    // Starts the server on `dataDir` (a new temporary folder when empty) and
    // waits for its ready line; fails the current test when it does not come.
    // On the test cluster (above) the folder's first server gets a new
    // database, and later ones on the same folder the same one.
    explicit DevserverProcess(std::string dataDir = "", std::vector<std::string> extraArgs = {});
    ~DevserverProcess();
    DevserverProcess(const DevserverProcess&) = delete;
    DevserverProcess& operator=(const DevserverProcess&) = delete;

    bool Ready() const { return ready_; }
    // Sends the signal and returns the exit status (-1 when it did not end in 5 s).
    int Stop(int signal);

    const std::string& DataDir() const { return dataDir_; }
    const Config& config() const { return config_; }
    // The PostgreSQL database it runs on; empty for SQLite.
    const std::string& Database() const { return database_; }
    int HttpsPort() const { return httpsPort_; }
    int HttpPort() const { return httpPort_; }
    int Pid() const { return pid_; }

    // A client of the HTTPS port that checks the server's certificate and
    // sends request targets exactly as given.
    std::unique_ptr<TestClient> Client() const;
    std::unique_ptr<TestClient> PlainClient() const;

    // `pathAndQuery` followed by its verify parameter, made at second `t`
    // (now when absent) with the application's own signing code.
    std::string Signed(const std::string& pathAndQuery, std::optional<int64_t> t = {}) const;
    // The extension's headers for that request: its signature (with a fresh
    // nonce) and, when given, the student's token.
    TestHeaders Extension(const std::string& method, const std::string& pathAndQuery,
                          const std::string& body, const std::string& token = "") const;

    // The first line of standard output beginning with `prefix` that was not
    // taken before, waiting up to `timeoutMs`.
    std::optional<std::string> TakeLine(const std::string& prefix, int timeoutMs = 3000);

  private:
    void ReadOutput(int fd);

    std::string dataDir_;
    std::string database_;
    bool ownsDir_ = false;
    int pid_ = -1;
    bool ready_ = false;
    Config config_;
    int httpsPort_ = 0;
    int httpPort_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<bool> taken_;
    bool closed_ = false;  // its standard output ended
};

// The throwaway PostgreSQL cluster the tests of the PostgreSQL store run on
// (its folder, named by the file in ZR_TEST_POSTGRES); empty when there is
// none, and then every server keeps its data in SQLite.
std::string TestPostgresCluster();
// A new, empty database on that cluster: its postgresql:// address.
std::string NewTestDatabase();

// The text of a JSON member, for quick checks of answers.
std::string JsonMember(const std::string& json, const std::string& key);

}  // namespace zr::test
