/*
 * Runs a real nginx on a loopback port in front of two backends for as long as the object lives.
 * The constructor fills a temporary folder with copies of the certificates and a rewritten
 * configuration, forks nginx on it, and polls the port until a connection succeeds. The port is
 * recorded at that point and not before, so a nonzero port is the sign of success. The failures it
 * checks for are reported with ADD_FAILURE and leave an object that is not ready, so a test asks
 * for readiness before using it. The destructor ends nginx before it deletes the folder.
 */
#include "NginxProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zr::test {

namespace {

namespace fs = std::filesystem;

}  // namespace

// Port 0, left by the zeroed address, makes the kernel pick a free port, and getsockname reads the
// choice back. Closing the probe gives the port up again, so the number is a hint and not a
// reservation.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    close(probe);
    return ntohs(addr.sin_port);
}

namespace {

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

NginxProcess::NginxProcess(const std::string& dataDir, const std::vector<int>& backendPorts,
                           int port) {
    std::string pattern = (fs::temp_directory_path() / "zr-nginx-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    dir_ = pattern;
    std::ifstream in(ZR_NGINX_EXAMPLE);
    std::stringstream text;
    text << in.rdbuf();
    std::string conf = text.str();
    if (conf.empty() || backendPorts.size() != 2) {
        ADD_FAILURE() << "no example configuration at " << ZR_NGINX_EXAMPLE;
        return;
    }
    // The example's places, made this run's: its own copy of the
    // certificate, which the unprivileged user must be able to read.
    for (const char* file : {"server.pem", "server-key.pem", "ca.pem"}) {
        fs::copy_file(dataDir + "/" + file, dir_ + "/" + file);
    }
    caFile_ = dir_ + "/ca.pem";
    if (port == 0) port = FreePort();
    // These patterns must match the example's text exactly; one that is not found changes nothing
    // and reports nothing.
    ReplaceAll(conf, "/srv/zozurud/nginx", dir_);
    ReplaceAll(conf, "/srv/zozurud/data", dir_);
    ReplaceAll(conf, "listen 443 ssl", "listen 127.0.0.1:" + std::to_string(port) + " ssl");
    ReplaceAll(conf, "127.0.0.1:8443", "127.0.0.1:" + std::to_string(backendPorts[0]));
    ReplaceAll(conf, "127.0.0.1:8444", "127.0.0.1:" + std::to_string(backendPorts[1]));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // nginx reads it.
    std::ofstream(dir_ + "/nginx.conf") << conf;
    const bool root = geteuid() == 0;
    if (root) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            ADD_FAILURE() << "no user nobody";
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
        }
        // The iterator above yields the folder's contents but not the folder itself, which mkdtemp
        // opens to its owner alone.
        chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    const std::string conffile = dir_ + "/nginx.conf";
    const std::string errors = dir_ + "/error.log";
    std::string uid, gid;
    if (root) {
        const passwd* nobody = getpwnam("nobody");
        uid = "--reuid=" + std::to_string(nobody->pw_uid);
        gid = "--regid=" + std::to_string(nobody->pw_gid);
    }
    // With "daemon off;" nginx stays the very process forked here, so pid_ is the one to signal
    // and to wait for.
    pid_ = fork();
    if (pid_ == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        const char* nginx = "/usr/sbin/nginx";
        if (root) {
            // setpriv runs nginx itself (no session around it), so that a
            // signal reaches it directly.
            execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", nginx, "-p",
                   dir_.c_str(), "-c", conffile.c_str(), "-e", errors.c_str(), "-g",
                   "daemon off;", static_cast<char*>(nullptr));
        } else {
            execl(nginx, nginx, "-p", dir_.c_str(), "-c", conffile.c_str(), "-e", errors.c_str(),
                  "-g", "daemon off;", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    // Serving once a connection is taken.
    for (int i = 0; i < 400; ++i) {
        // A socket whose connect failed is not reused, so each try opens its own. 400 tries 25 ms
        // apart give nginx about ten seconds.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (up) {
            port_ = port;
            return;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream log(errors);
    std::stringstream logText;
    logText << log.rdbuf();
    ADD_FAILURE() << "nginx did not start: " << logText.str();
}

NginxProcess::~NginxProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which would end the program from
        // a destructor.
        fs::remove_all(dir_, ec);
    }
}

std::unique_ptr<TestClient> NginxProcess::Client() const {
    return std::make_unique<TestClient>(port_, caFile_);
}

}  // namespace zr::test
