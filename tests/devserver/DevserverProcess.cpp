#include "DevserverProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <simdjson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "data/RequestSigning.h"

namespace zr::test {

namespace {

namespace fs = std::filesystem;

int PortOf(const std::string& url) {
    const size_t colon = url.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
}

}  // namespace

DevserverProcess::DevserverProcess(std::string dataDir, std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "zr-devserver-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        dataDir_ = pattern;
        ownsDir_ = true;
    }
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    const std::string data = ZR_DEVSERVER_TEST_DATA;
    std::vector<std::string> args = {
        ZR_DEVSERVER_BINARY, "--data",   dataDir_,         "--port",    "0", "--syllabus",
        data + "/syllabus",  "--videos", data + "/videos", "--threads", "16"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string errorLog = dataDir_ + "/stderr.log";
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (FILE* log = std::fopen(errorLog.c_str(), "a")) dup2(fileno(log), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    reader_ = std::thread([this, fd = out[0]] { ReadOutput(fd); });

    const auto ready = TakeLine("ready ", 15000);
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
    EXPECT_EQ(*ready, "ready " + config_.api_base_url);
    httpsPort_ = PortOf(config_.api_base_url);
    httpPort_ = PortOf(config_.connectivity_probe_url.substr(
        0, config_.connectivity_probe_url.find('/', std::string_view("http://").size())));
    ready_ = true;
}

DevserverProcess::~DevserverProcess() {
    Stop(SIGTERM);
    if (reader_.joinable()) reader_.join();
    if (ownsDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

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

void DevserverProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, nl));
            taken_.push_back(false);
            pending.erase(0, nl + 1);
            changed_.notify_all();
        }
    }
    close(fd);
}

std::optional<std::string> DevserverProcess::TakeLine(const std::string& prefix, int timeoutMs) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (!taken_[i] && lines_[i].starts_with(prefix)) {
                taken_[i] = true;
                found = lines_[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

std::unique_ptr<TestClient> DevserverProcess::Client() const {
    return std::make_unique<TestClient>(httpsPort_, config_.tls_ca_file);
}

std::unique_ptr<TestClient> DevserverProcess::PlainClient() const {
    return std::make_unique<TestClient>(httpPort_, "");
}

std::string DevserverProcess::Signed(const std::string& pathAndQuery,
                                     std::optional<int64_t> t) const {
    const int64_t at = t ? *t : static_cast<int64_t>(std::time(nullptr));
    return pathAndQuery + getVerifyParam(pathAndQuery, config_.request_signing_secret, at);
}

std::string JsonMember(const std::string& json, const std::string& key) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json).get(root) != simdjson::SUCCESS) return {};
    simdjson::dom::element value;
    if (root[key].get(value) != simdjson::SUCCESS) return {};
    if (value.is_string()) return std::string(value.get_string().value_unsafe());
    return simdjson::minify(value);
}

}  // namespace zr::test
