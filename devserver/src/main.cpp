// zozurud-devserver: the reference backend on this machine.
//
//   zozurud-devserver [--data DIR] [--host H] [--port N] [--http-port N]
//                     [--syllabus DIR] [--videos DIR] [--quizzes FILE]
//                     [--threads N] [--max-connections N] [--log] [--compat]
//                     [--otp-overall-limit N] [--test-clock] [--database postgresql://...]
//                     [--public-address https://H[:N]] [--public-probe-address http://H[:N]]
//   zozurud-devserver [--data DIR] --copy-to postgresql://...
//
// Prints "ready <api_base_url>" once it serves, and "otp <mobile> <code>" for
// every one-time code. Ctrl-C (or SIGTERM) stops it cleanly.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Server.h"
#include "StoreCopy.h"

#ifndef ZR_DEVSERVER_SOURCE_DIR
// With this fallback the default folders are relative to the working directory, such as
// "./syllabus".
#define ZR_DEVSERVER_SOURCE_DIR "."
#endif

namespace {

// Goes to standard output for --help, and to standard error after an unknown option or a missing
// value. The defaults named in it are plain text, so a changed default has to be changed here too.
constexpr const char* kUsage =
    "usage: zozurud-devserver [--data DIR] [--host H] [--port N] [--http-port N]\n"
    "                         [--syllabus DIR] [--videos DIR] [--quizzes FILE]\n"
    "                         [--threads N] [--max-connections N] [--log] [--compat]\n"
    "                         [--otp-overall-limit N] [--test-clock]\n"
    "                         [--database postgresql://...]\n"
    "                         [--public-address https://H[:N]] [--public-probe-address "
    "http://H[:N]]\n"
    "       zozurud-devserver [--data DIR] --copy-to postgresql://...\n"
    "  --data DIR       data folder: keys, secrets, database, zozurud.json (default "
    "devserver-data)\n"
    "  --host H         address to listen on (default 127.0.0.1)\n"
    "  --port N         HTTPS port, 0 for a free one (default 8443)\n"
    "  --http-port N    plain-HTTP port of the connectivity probe, 0 for a free one\n"
    "                   (default 8080, or 0 when --port is 0)\n"
    "  --syllabus DIR   the sample syllabus (default: the source tree's devserver/syllabus)\n"
    "  --videos DIR     the concept videos (default: devserver/assets/videos)\n"
    "  --quizzes FILE   the quizzes (default: the syllabus's assessments/quizzes.json)\n"
    "  --threads N      request threads (default 64)\n"
    "  --max-connections N  connections kept per port; the longest idle one\n"
    "                   makes room for a new one (default 1000)\n"
    "  --log            one line per request on standard error\n"
    "  --compat         the original protocol only: the code's hash in its answer, no\n"
    "                   student tokens, the verify parameter as the only signature\n"
    "  --otp-overall-limit N  one-time codes for all numbers together in 10 minutes\n"
    "                   (default 200)\n"
    "  --test-clock     for tests: POST /_test/clock {\"advance\": seconds} (loopback)\n"
    "                   moves the clock of code expiry, locks and limits on\n"

    "  --database URL   keep the data in this PostgreSQL database, which several\n"
    "                   processes may share (default: devserver.db in the data folder)\n"
    "  --public-address https://H[:N]  the address the application is to use, in\n"
    "                   zozurud.json and in answers, instead of this process's own\n"
    "                   (nginx's, in front of several processes); the certificate\n"
    "                   covers H too\n"
    "  --public-probe-address http://H[:N]  the same for the connectivity probe\n"
    "  --copy-to URL    copy the data folder's school into this empty PostgreSQL\n"
    "                   database, check the counts and end\n";

// Accepts a decimal number only if it is the whole text and lies within low to high, both
// included. "80" gives 80; "80a" leaves `end` at the "a" and gives nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, since strtol leaves `end` at the terminator and returns 0,
    // which would pass as port 0. A number too long for long is clamped to its limit, which lies
    // outside the ranges used here.
    if (text.empty() || *end != '\0' || value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// Reads the options in full before acting on them, so "--copy-to URL --data DIR" works in either
// order. Then it either copies the school and ends, or starts the server and waits for a stop
// signal.
int main(int argc, char** argv) {
    zr::devserver::ServerOptions options;
    const std::string source = ZR_DEVSERVER_SOURCE_DIR;
    options.syllabusDir = source + "/syllabus";
    options.videoDir = source + "/assets/videos";
    // Separates an explicit --http-port from the default; the port number alone could not show
    // which it was.
    bool httpPortGiven = false;
    std::string copyTo;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> value;
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            // Must come before `arg` is cut down to the option's name, which drops the value.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Returns the text after "=" or else the next argument, moving `i` past it. An option must
        // call it only once, because a second call could swallow the following option. "--port="
        // yields empty text, not the next argument.
        const auto take = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n" << kUsage;
                // A lambda cannot return from main, so it ends the process itself. No server
                // exists yet that would need stopping.
                std::exit(2);
            }
            return argv[++i];
        };
        // Zero passes and asks for a free port. `arg` is captured by reference, so the message
        // names the option being read, --port or --http-port.
        const auto port = [&](const std::string& text) {
            const auto n = Number(text, 0, 65535);
            if (!n) {
                std::cerr << arg << ": not a port number: " << text << "\n";
                std::exit(2);
            }
            return *n;
        };
        // Acts as soon as it is reached, so a bad option before it is reported instead of the
        // help.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--data") {
            options.dataDir = take();
        } else if (arg == "--host") {
            options.host = take();
        } else if (arg == "--port") {
            options.port = port(take());
        } else if (arg == "--http-port") {
            options.httpPort = port(take());
            httpPortGiven = true;
        } else if (arg == "--syllabus") {
            options.syllabusDir = take();
        } else if (arg == "--videos") {
            options.videoDir = take();
        } else if (arg == "--quizzes") {
            options.quizFile = take();
        } else if (arg == "--threads") {
            const auto n = Number(take(), 1, 1024);
            if (!n) {
                std::cerr << "--threads needs a number from 1 to 1024\n";
                return 2;
            }
            options.threads = *n;
        } else if (arg == "--max-connections") {
            const auto n = Number(take(), 1, 100000);
            if (!n) {
                std::cerr << "--max-connections needs a number from 1 to 100000\n";
                return 2;
            }
            // The range check has already ruled out negative numbers, which would turn into huge
            // ones as size_t.
            options.maxConnections = static_cast<size_t>(*n);
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--compat") {
            options.compat = true;
        } else if (arg == "--test-clock") {
            options.testClock = true;
        } else if (arg == "--otp-overall-limit") {
            const auto n = Number(take(), 1, 1000000);
            if (!n) {
                std::cerr << "--otp-overall-limit needs a number from 1 to 1000000\n";
                return 2;
            }
            options.otpOverallLimit = *n;
        } else if (arg == "--database" || arg == "--copy-to") {
            // Both options take the same kind of address and differ only in where it is stored.
            // The conditional below yields the chosen string itself, so the assignment writes to
            // that one.
            const std::string address = take();
            if (!zr::devserver::IsPostgresAddress(address)) {
                std::cerr << arg << " needs a postgresql:// address\n";
                return 2;
            }
            (arg == "--database" ? options.database : copyTo) = address;
        } else if (arg == "--public-address" || arg == "--public-probe-address") {
            const bool api = arg == "--public-address";
            const std::string address = take();
            // Parsed here only as a check, so that a bad address is reported before anything
            // starts; the text is kept as given. The scheme must fit the option: https for the
            // application's address, http for the probe's.
            if (!zr::devserver::ParsePublicAddress(address, api ? "https" : "http")) {
                std::cerr << arg << ": not an " << (api ? "https" : "http")
                          << "://host[:port] address (no path, query or user): " << address
                          << "\n";
                return 1;
            }
            (api ? options.publicAddress : options.publicProbeAddress) = address;
        } else {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Copying is a whole run of its own: both outcomes return before the signals are set up or a
    // server is made.
    if (!copyTo.empty()) {
        if (!options.database.empty()) {
            std::cerr << "--copy-to copies the data folder's SQLite file; --database is not used\n";
            return 2;
        }
        try {
            // The source is always devserver.db in the data folder, so --data chooses which school
            // is copied. A failure arrives as an exception, so the line with the counts is printed
            // only after CopySchool has returned.
            const auto n = zr::devserver::CopySchool(options.dataDir + "/devserver.db", copyTo);
            std::cout << "copied " << n.users << " users, " << n.statements << " statements and "
                      << n.analytics << " analytics messages; the counts agree" << std::endl;
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "zozurud-devserver: " << e.what() << "\n";
            return 1;
        }
    }
    // Decided after the loop, when both options are known. "--port 0" alone makes the probe's port
    // free too, so that several such servers do not meet on one fixed port; "--port 0 --http-port
    // 9000" keeps 9000.
    if (options.port == 0 && !httpPortGiven) options.httpPort = 0;
    // Also left until now, so that --syllabus counts wherever it stands: "--syllabus /s" gives
    // "/s/assessments/quizzes.json".
    if (options.quizFile.empty())
        options.quizFile = options.syllabusDir + "/assessments/quizzes.json";

    // The signals are taken by sigwait below, in this thread only; the
    // server's threads inherit the blocked set.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before the server makes its threads. A thread with these signals unblocked could
    // receive one, and the default action would end the process without Stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed raises SIGPIPE, which by default ends the whole
    // process. Ignored, it leaves the write to fail with an error for that connection alone.
    std::signal(SIGPIPE, SIG_IGN);

    zr::devserver::DevServer server(options);
    try {
        // Returns once the server is up, with the serving done on other threads; this one goes on
        // to wait for the signal.
        server.Start();
    } catch (const std::exception& e) {
        std::cerr << "zozurud-devserver: " << e.what() << "\n";
        return 1;
    }
    // Warnings and notes go to standard error, so a program reading standard output for the
    // "ready" line does not have to sort them out.
    for (const auto& w : server.Warnings()) std::cerr << "warning: " << w << "\n";
    std::cerr << "configuration written to " << options.dataDir << "/zozurud.json\n";
    // Printed after Start(), since a free port is not known earlier. std::endl flushes the line;
    // through a pipe it could otherwise sit in the buffer while the reader waits for it.
    std::cout << "ready " << server.ApiBase() << std::endl;

    int signal = 0;
    // Sleeps until one of the two signals arrives. One sent while the server was starting has
    // stayed pending and is taken at once. Which of them came makes no difference.
    sigwait(&stopSignals, &signal);
    std::cerr << "stopping\n";
    // Runs as ordinary code in this thread, not in a signal handler, so it may take locks, free
    // memory and wait for threads.
    server.Stop();
    return 0;
}
