// The application's start against a bare Qt Quick window with one
// WebEngineView (zr_startup_bare_webengine), both run alternately on the same
// display, each timed from its launch to the first "frame rendered" of Qt's
// render loop (the logging category qt.scenegraph.time.renderloop):
//   cold_start_vs_bare_webengine ratio=X spread=A..B goal<=1.3
// and the peak resident memory of the application once the home screen of a
// sample student has settled, against the bare window once its page is in:
//   home_rss_vs_bare_webengine ratio=X spread=A..B goal<=1.2
// It starts the reference backend on a folder of its own (the configuration
// and the content download come from there) and, without a display, a
// virtual one (Xvfb). The student is signed in first (zr_startup_signin);
// a first, uncounted start of each program downloads the feed and warms the
// caches, so every counted start is a warm one.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Paired.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPairs = 10;
constexpr auto kRunLimit = std::chrono::seconds(90);

// The process groups started here and the working folder, ended and removed
// also when the benchmark gives up.
std::vector<pid_t> gGroups;
fs::path gWorkdir;

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    for (const pid_t group : gGroups) kill(-group, SIGKILL);
    for (const pid_t group : gGroups) waitpid(group, nullptr, 0);
    std::error_code ec;
    if (!gWorkdir.empty()) fs::remove_all(gWorkdir, ec);
    std::exit(1);
}

// A child with its standard output and error on one pipe, in a process group
// of its own, so that its helper processes (the web engine's) end with it.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    Clock::time_point started;
    std::string pending;
    int exitStatus = -1;  // as wait4 gives it, once finished

    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& outputFile = "") {
        int pipeFds[2] = {-1, -1};
        if (outputFile.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) Die("pipe failed");
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        started = Clock::now();
        pid = fork();
        if (pid < 0) Die("fork failed");
        if (pid == 0) {
            setpgid(0, 0);
            int out = pipeFds[1];
            if (!outputFile.empty()) out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(out, 2);
            execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
        gGroups.push_back(pid);
        if (outputFile.empty()) {
            close(pipeFds[1]);
            fd = pipeFds[0];
        }
    }

    // Reads output until a line contains `needle`: the seconds since launch,
    // or nothing at the end of the output or past the deadline. Every line
    // read is handed to `seen`.
    std::optional<double> WaitForLine(const std::string& needle, Clock::time_point deadline,
                                      const std::function<void(const std::string&)>& seen = {}) {
        for (;;) {
            size_t at;
            while ((at = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, at);
                pending.erase(0, at + 1);
                if (seen) seen(line);
                if (line.find(needle) != std::string::npos) {
                    return std::chrono::duration<double>(Clock::now() - started).count();
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || fd < 0) return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                close(fd);
                fd = -1;
                return std::nullopt;
            }
            pending.append(buf, static_cast<size_t>(n));
        }
    }

    // Ends it (SIGTERM to its group unless it is ending by itself) and gives
    // its peak resident memory in bytes.
    double Finish(bool terminate, std::string* output = nullptr) {
        if (terminate) kill(-pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (fd >= 0 && Clock::now() < deadline) {
            WaitForLine("\x01never", deadline, [output](const std::string& line) {
                if (output) *output += line + "\n";
            });
        }
        int status = 0;
        rusage usage{};
        for (int i = 0; wait4(pid, &status, WNOHANG, &usage) == 0; ++i) {
            if (i == 200) kill(-pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        exitStatus = status;
        kill(-pid, SIGKILL);  // helpers that outlived it
        std::erase(gGroups, pid);
        if (fd >= 0) close(fd);
        fd = -1;
        return static_cast<double>(usage.ru_maxrss) * 1024.0;
    }
};

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        for (const auto& x : extra) {
            if (v.substr(0, v.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
        }
        if (!replaced) env.push_back(v);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Workdir {
    Workdir() {
        std::string tmpl = (fs::temp_directory_path() / "zr-bench-startup-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Die("cannot create a temporary folder");
        path = tmpl;
        gWorkdir = path;
    }
    ~Workdir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string key = "--benchmark_filter=";
        if (a.rfind(key, 0) == 0) {
            const std::string f = a.substr(key.size());
            if (f != "." && f != "all" && f.find("tart") == std::string::npos &&
                f.find("rss") == std::string::npos) {
                return 0;  // another figure was asked for
            }
        }
    }
    Workdir work;
    std::vector<std::string> common = {
        "QT_LOGGING_RULES=qt.scenegraph.time.renderloop.debug=true",
        "XDG_RUNTIME_DIR=" + (work.path / "runtime").string(),
        "TMPDIR=" + work.path.string(),
    };
    fs::create_directories(work.path / "runtime");
    fs::permissions(work.path / "runtime", fs::perms::owner_all);
    if (geteuid() == 0) {
        // The web engine's sandbox cannot run as root; both programs alike.
        common.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
        common.push_back("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --log-level=3");
    }

    // The display.
    std::optional<Child> xvfb;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        int fds[2];
        if (pipe(fds) != 0) Die("pipe failed");
        const std::string fdArg = std::to_string(fds[1]);
        xvfb.emplace(std::vector<std::string>{ZR_XVFB, "-displayfd", fdArg, "-screen", "0",
                                              "1280x1400x24", "-nolisten", "tcp"},
                     Environment({}), (work.path / "xvfb.log").string());
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) Die("the virtual display (Xvfb) did not start");
        common.push_back("DISPLAY=:" + number);
    }

    // The backend.
    const fs::path backendDir = work.path / "backend";
    fs::create_directories(backendDir);
    const fs::path backendLog = work.path / "backend.log";
    Child backend({ZR_DEVSERVER, "--data", backendDir.string(), "--port", "0"}, Environment({}),
                  backendLog.string());
    {
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (ReadFile(backendLog).find("\nready ") == std::string::npos &&
               ReadFile(backendLog).rfind("ready ", 0) != 0) {
            int status;
            if (waitpid(backend.pid, &status, WNOHANG) != 0 || Clock::now() > deadline) {
                Die("the reference backend did not start:\n" + ReadFile(backendLog));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const fs::path student = work.path / "student";
    fs::create_directories(student);
    {
        Child signin({ZR_SIGNIN, (backendDir / "zozurud.json").string(), student.string(),
                      backendLog.string()},
                     Environment(common));
        std::string output;
        signin.Finish(false, &output);
        if (signin.exitStatus != 0) Die("the sample student could not sign in:\n" + output);
    }

    const std::vector<std::string> app = {ZR_APP, "--config", (backendDir / "zozurud.json").string(),
                                          "--data-dir", student.string()};
    const std::vector<std::string> appEnv =
        Environment([&] {
            auto e = common;
            e.push_back("ZOZURUD_SCREENSHOT=" + (work.path / "home.png").string());
            e.push_back("ZOZURUD_SCREENSHOT_QUIT=1");
            e.push_back("ZOZURUD_SCREENSHOT_DELAY=0.5");
            return e;
        }());
    const std::vector<std::string> bare = {ZR_BARE};
    const std::vector<std::string> bareEnv = Environment(common);

    struct Run {
        double firstFrame = 0;
        double peakRss = 0;
    };
    // The application: its first frame, then its home screen settled.
    auto runApp = [&] {
        Child c(app, appEnv);
        const auto deadline = Clock::now() + kRunLimit;
        std::string output;
        auto keep = [&output](const std::string& line) { output += line + "\n"; };
        Run r;
        const auto frame = c.WaitForLine("rendered", deadline, keep);
        const auto home = c.WaitForLine("Screenshot of the first screen", deadline, keep);
        r.peakRss = c.Finish(false, &output);
        if (!frame) Die("the application showed no frame:\n" + output);
        if (!home || output.find("(SubjectChapterScreen)") == std::string::npos) {
            Die("the application did not settle on the home screen:\n" + output);
        }
        r.firstFrame = *frame;
        return r;
    };
    auto runBare = [&] {
        Child c(bare, bareEnv);
        const auto deadline = Clock::now() + kRunLimit;
        std::string output;
        auto keep = [&output](const std::string& line) { output += line + "\n"; };
        Run r;
        const auto frame = c.WaitForLine("rendered", deadline, keep);
        const auto loaded = c.WaitForLine("bare: page loaded", deadline, keep);
        r.peakRss = c.Finish(true);
        if (!frame || !loaded) Die("the bare window did not show its page:\n" + output);
        r.firstFrame = *frame;
        return r;
    };

    // Uncounted: the feed's download, and warm caches for both.
    runApp();
    runBare();

    std::vector<double> appFrame, bareFrame, appRss, bareRss;
    for (int i = 0; i < kPairs; ++i) {
        // Which program goes first alternates.
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                const Run r = runApp();
                appFrame.push_back(r.firstFrame);
                appRss.push_back(r.peakRss);
            } else {
                const Run r = runBare();
                bareFrame.push_back(r.firstFrame);
                bareRss.push_back(r.peakRss);
            }
        }
    }
    const auto start = zr::bench::FromPairs(appFrame, bareFrame);
    const auto rss = zr::bench::FromPairs(appRss, bareRss);

    std::fprintf(stderr,
                 "start-up: %d pairs; first frame medians %.0f ms against %.0f ms; peak RSS "
                 "medians %.0f MB against %.0f MB\n",
                 kPairs, start.measuredMedian * 1e3, start.referenceMedian * 1e3,
                 rss.measuredMedian / 1e6, rss.referenceMedian / 1e6);
    zr::bench::PrintFigure("cold_start_vs_bare_webengine", start, true, 1.3);
    zr::bench::PrintFigure("home_rss_vs_bare_webengine", rss, true, 1.2);

    backend.Finish(true);
    if (xvfb) xvfb->Finish(true);
    return 0;
}
