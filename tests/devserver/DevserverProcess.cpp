/*
 * Starts the server binary as a child process and gives tests clients, signatures and output lines
 * for it. The constructor prepares the data folder and the database, forks, and waits for the
 * ready line before it loads the configuration and takes the ports; ready_ becomes true only after
 * all of that. A reader thread collects standard output into lines_ under mutex_, and TakeLine
 * waits on the same state. Stopping the process ends its output, which ends the thread, so the
 * destructor stops first and joins afterwards.
 */
#include "DevserverProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <simdjson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/RequestSigning.h"

namespace zr::test {

namespace {

namespace fs = std::filesystem;

int PortOf(const std::string& url) {
    const size_t colon = url.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
}

// A file that is missing or empty gives an empty text, which callers read as "not set".
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

// The variable names a file, and the first line of that file is the cluster's host. An empty
// result means that there is no cluster.
std::string TestPostgresCluster() {
    const char* file = std::getenv("ZR_TEST_POSTGRES");
    return file == nullptr || *file == '\0' ? std::string() : FirstLine(file);
}

// Creates an empty database on the cluster and returns its connection URL, or an empty text when
// there is no cluster or createdb fails. Only the second case counts as a test failure.
std::string NewTestDatabase() {
    const std::string cluster = TestPostgresCluster();
    if (cluster.empty()) return {};
    std::random_device random;
    // The process id keeps parallel test programs apart, the random part several databases of one
    // program.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000);
    // Debian's client program, so that no test program needs libpq itself.
    const pid_t pid = fork();
    if (pid == 0) {
        // Hides the program's normal output only; its error messages still reach the test log.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execlp("createdb", "createdb", "-h", cluster.c_str(), "-U", "zozurud", name.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    const bool made = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
    if (!made) ADD_FAILURE() << "no test database " << name << " on " << cluster;
    // The host goes into the query part, where the folder of a Unix socket can stand as well as a
    // name.
    return made ? "postgresql:///" + name + "?host=" + cluster + "&user=zozurud" : std::string();
}

// An empty dataDir asks for a temporary folder. Each failure is reported as a test failure and
// returns early, before ready_ is set, so callers have to check Ready().
DevserverProcess::DevserverProcess(std::string dataDir, std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        // mkdtemp writes the chosen name over the X characters, so it needs a text that can be
        // changed.
        std::string pattern = (fs::temp_directory_path() / "zr-devserver-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        dataDir_ = pattern;
        // Only a folder made here is deleted by the destructor. A folder passed in stays, so that
        // a second server can be started on the same data.
        ownsDir_ = true;
    }
    int out[2];
    // Close-on-exec, so that a server started from another thread at the
    // same time does not hold this one's output open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    const std::string data = ZR_DEVSERVER_TEST_DATA;
    // Port 0 is not a port to connect to; the one in use is read from the ready line further down.
    std::vector<std::string> args = {
        ZR_DEVSERVER_BINARY, "--data",   dataDir_,         "--port",    "0", "--syllabus",
        data + "/syllabus",  "--videos", data + "/videos", "--threads", "16"};
    auto database = std::find(extraArgs.begin(), extraArgs.end(), "--database");
    // "--database" as the last argument, without a value, does not count as given.
    const bool given = database != extraArgs.end() && database + 1 != extraArgs.end();
    if (given && (database + 1)->empty()) {
        // "--database" "": the SQLite file, also on the test cluster.
        extraArgs.erase(database, database + 2);
        // The erase has made the iterator invalid. `given` stays true, so the cluster's database
        // is not chosen below either.
        database = extraArgs.end();
    }
    if (!given && !TestPostgresCluster().empty()) {
        // The URL is remembered in the data folder, so a server restarted on that folder finds its
        // old database instead of a new, empty one.
        const std::string file = dataDir_ + "/test-database";
        database_ = FirstLine(file);
        if (database_.empty()) {
            database_ = NewTestDatabase();
            std::ofstream(file) << database_ << "\n";
        }
        args.insert(args.end(), {"--database", database_});
    } else if (database != extraArgs.end()) {
        database_ = *(database + 1);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string errorLog = dataDir_ + "/stderr.log";
    // Everything the child needs is made before the fork: a test may start
    // servers from several threads, and a lock another thread held at the
    // fork (malloc's) would never be released in the child.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Opened for appending, so a restart on the same folder keeps the errors of the earlier run.
    const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 do not inherit close-on-exec, so these two stay open in the
        // server while the original descriptors close at execv.
        dup2(out[1], STDOUT_FILENO);
        if (log >= 0) dup2(log, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (log >= 0) close(log);
    // As long as this process held the writing end too, the reader would never see the end of the
    // output.
    close(out[1]);
    // The descriptor is copied into the lambda, as `out` ends with the constructor. ReadOutput
    // closes it.
    reader_ = std::thread([this, fd = out[0]] { ReadOutput(fd); });

    // Generous: a large school is replayed before the ready line, on a slow machine too.
    const auto ready = TakeLine("ready ", 60000);
    if (!ready) {
        ADD_FAILURE() << "the server did not say ready; its errors are in " << errorLog;
        return;
    }
    auto config = Config::Load(dataDir_ + "/zozurud.json");
    if (!config) {
        ADD_FAILURE() << config.error();
        return;
    }
    config_ = std::move(config.value());
    // The ready line names the process's own port; the file names it too
    // unless the application is sent to another address.
    const bool publicAddress =
        std::find(args.begin(), args.end(), "--public-address") != args.end();
    if (!publicAddress) {
        EXPECT_EQ(*ready, "ready " + config_.api_base_url);
    }
    // The ready line holds the HTTPS address, so its last number is the port even when the
    // application is sent elsewhere.
    httpsPort_ = PortOf(*ready);
    httpPort_ = PortOf(config_.connectivity_probe_url.substr(
        0, config_.connectivity_probe_url.find('/', std::string_view("http://").size())));
    ready_ = true;
}

DevserverProcess::~DevserverProcess() {
    // Must come before the join: the reader ends only when the server's end of the pipe closes.
    Stop(SIGTERM);
    if (reader_.joinable()) reader_.join();
    if (ownsDir_) {
        // The error code form does not throw, which a destructor must not do.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// Sends the signal and waits up to 5 s, 500 times 10 ms. Returns the exit code, or 128 plus the
// signal number when a signal ended the process: 9 gives 137. The result is -1 when no process is
// running or when it had to be killed after the wait. pid_ is reset each time, so a second call,
// such as the destructor's, does nothing.
int DevserverProcess::Stop(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

// Runs on reader_ until the output ends. A read may stop in the middle of a line, so the rest
// waits in `pending`: "rea" followed by "dy x\n" becomes the one line "ready x".
void DevserverProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            // lines_ and taken_ grow under one lock, so an index always means the same line in
            // both.
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, nl));
            taken_.push_back(false);
            pending.erase(0, nl + 1);
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    closed_ = true;  // the server ended: no line will come
    changed_.notify_all();
}

// Returns the oldest line with this prefix that was not returned before, or nothing on a timeout
// or when the output has ended. Lines that do not match stay for later calls, so different
// prefixes can be awaited in any order.
std::optional<std::string> DevserverProcess::TakeLine(const std::string& prefix, int timeoutMs) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    // The condition is tested once before waiting, so a line that came earlier is found at once.
    // Lines are searched before closed_ is looked at, so the last words of a server that has ended
    // are still returned.
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (!taken_[i] && lines_[i].starts_with(prefix)) {
                taken_[i] = true;
                found = lines_[i];
                return true;
            }
        }
        return closed_;
    });
    return found;
}

std::unique_ptr<TestClient> DevserverProcess::Client() const {
    return std::make_unique<TestClient>(httpsPort_, config_.tls_ca_file);
}

std::unique_ptr<TestClient> DevserverProcess::PlainClient() const {
    return std::make_unique<TestClient>(httpPort_, "");
}

// Appends the parameter that getVerifyParam computes for this path and time. Passing `t` signs for
// another moment than now.
std::string DevserverProcess::Signed(const std::string& pathAndQuery,
                                     std::optional<int64_t> t) const {
    const int64_t at = t ? *t : static_cast<int64_t>(std::time(nullptr));
    return pathAndQuery + getVerifyParam(pathAndQuery, config_.request_signing_secret, at);
}

// Builds the signature header over the method, the target up to where VerifyParameterAt points,
// and the body, with the present time and a new nonce. Each call therefore needs its own request.
// The token header is added only when a token is given.
TestHeaders DevserverProcess::Extension(const std::string& method, const std::string& pathAndQuery,
                                        const std::string& body, const std::string& token) const {
    const std::string_view target = pathAndQuery;
    const size_t at = VerifyParameterAt(target);
    TestHeaders headers = {
        {kRequestSignatureHeader,
         RequestSignatureHeader(method, target.substr(0, at), body, config_.request_signing_secret,
                                static_cast<int64_t>(std::time(nullptr)), NewRequestNonce())}};
    if (!token.empty()) headers.emplace_back(kUserTokenHeader, token);
    return headers;
}

// Returns a text member without its quotes and any other value as compact JSON, so {"a": {"b": 1}}
// gives {"b":1} for "a". Unreadable JSON and a missing member both give an empty text, just as an
// empty text member does.
std::string JsonMember(const std::string& json, const std::string& key) {
    // The elements point into memory owned by the parser, so it has to outlive them. The result is
    // a copy.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json).get(root) != simdjson::SUCCESS) return {};
    simdjson::dom::element value;
    if (root[key].get(value) != simdjson::SUCCESS) return {};
    if (value.is_string()) return std::string(value.get_string().value_unsafe());
    return simdjson::minify(value);
}

}  // namespace zr::test
