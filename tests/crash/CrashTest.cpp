// Kills a writer process at random moments, many times over, and checks after
// each kill that the store passes SQLite's integrity check and holds every
// write the writer had acknowledged (and nothing torn from the one in flight).
//
// Usage: zr_crash_test <path of zr_crash_writer> [KILLS]   (default 30)

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "CrashValues.h"
#include "platform/Log.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zr::crash::Key;
using zr::crash::Value;

namespace {

constexpr int kDefaultRounds = 30;

fs::path workDir;  // kept after a failure, for a look at the store

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s (store kept in %s)\n", why.c_str(), workDir.c_str());
    std::exit(1);
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout
};

Child Spawn(const std::string& writer, const std::string& db, int64_t first) {
    int fds[2];
    if (pipe(fds) != 0) Fail("pipe");
    const std::string firstText = std::to_string(first);
    const pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(writer.c_str(), writer.c_str(), db.c_str(), firstText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads acknowledgements until the deadline (or, without one, until the first
// arrives). Each must be the next sequence number.
class AckReader {
  public:
    explicit AckReader(int64_t acked) : acked_(acked) {}
    int64_t acked() const { return acked_; }

    // False at end of stream.
    bool ReadUntil(int fd, Clock::time_point deadline, bool stopAtFirst) {
        const int64_t before = acked_;
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline || (stopAtFirst && acked_ > before)) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            const int timeout = static_cast<int>(std::min<int64_t>(left.count(), 1000)) + 1;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, timeout) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            Take(std::string_view(buf, static_cast<size_t>(n)));
        }
    }

  private:
    void Take(std::string_view bytes) {
        pending_.append(bytes);
        for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            const int64_t i = std::strtoll(pending_.substr(0, nl).c_str(), nullptr, 10);
            if (i != acked_ + 1) {
                Fail("acknowledged " + std::to_string(i) + " after " + std::to_string(acked_));
            }
            acked_ = i;
            pending_.erase(0, nl + 1);
        }
    }

    int64_t acked_;
    std::string pending_;
};

void CheckIntegrity(const std::string& db) {
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Fail("cannot open the store after a kill: " + std::string(sqlite3_errmsg(conn)));
    }
    sqlite3_stmt* stmt = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(conn, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        Fail("integrity_check: " + std::string(sqlite3_errmsg(conn)));
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        verdict += "\n";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
    if (verdict != "ok\n") Fail("integrity_check after a kill:\n" + verdict);
}

// Every item up to `acked` is there with its value, unless an acknowledged
// later item deleted it; the item in flight is either absent or whole.
void CheckContents(const fs::path& dir, const std::string& db, int64_t acked) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
            Fail("the store was moved aside as unusable: " + e.path().string());
        }
    }
    zr::SqlitePreferences prefs(db);
    if (!prefs.IsOpen()) Fail("the store does not open after a kill");
    for (int64_t j = 0; j <= acked + 1; ++j) {
        const std::optional<std::string> got = prefs.GetString(Key(j));
        if (got && *got != Value(j)) Fail("torn or wrong value of " + Key(j));
        const int64_t deleter = j + 3;
        const bool deleted = zr::crash::DeletesEarlier(deleter) && deleter <= acked;
        const bool mayBeDeleted = zr::crash::DeletesEarlier(deleter) && deleter == acked + 1;
        if (deleted && got) Fail("acknowledged delete of " + Key(j) + " was lost");
        if (!deleted && !mayBeDeleted && j <= acked && !got) {
            Fail("acknowledged " + Key(j) + " was lost");
        }
    }
    if (acked >= 0) {
        const auto counter = prefs.GetInt("counter");
        if (!counter || *counter < acked || *counter > acked + 1) {
            Fail("counter " + (counter ? std::to_string(*counter) : "absent") +
                 " after acknowledged " + std::to_string(acked));
        }
        const auto half = prefs.GetFloat("half");
        if (!half || (*half != static_cast<float>(acked) / 2 &&
                      *half != static_cast<float>(acked + 1) / 2)) {
            Fail("float value lost after acknowledged " + std::to_string(acked));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc == 3 ? std::atoi(argv[2]) : kDefaultRounds;
    if ((argc != 2 && argc != 3) || rounds < 2) {
        std::fprintf(stderr, "usage: %s <crash writer program> [KILLS]\n", argv[0]);
        return 2;
    }
    const std::string writer = argv[1];
    std::string tmpl = (fs::temp_directory_path() / "zr-crash-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) Fail("mkdtemp");
    const fs::path dir = tmpl;
    workDir = dir;
    const std::string db = (dir / "prefs.db").string();

    // A fixed seed: the same kill schedule every run. The checks hold for any
    // schedule, so timing differences between machines cannot make it flaky.
    std::mt19937 rng(20240611);
    AckReader acks(-1);
    int killedWhileWriting = 0;
    const auto started = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        const int64_t before = acks.acked();
        Child child = Spawn(writer, db, before + 1);
        // Most rounds kill in the middle of writing; every fourth one may kill
        // during start-up (open, WAL recovery, check).
        const bool early = round % 4 == 3;
        if (!early) {
            if (!acks.ReadUntil(child.out, Clock::now() + std::chrono::seconds(20), true)) {
                Fail("the writer stopped before its first write");
            }
            if (acks.acked() == before) Fail("no write acknowledged within 20 s");
        }
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, early ? 15000 : 40000)(rng));
        if (!acks.ReadUntil(child.out, Clock::now() + delay, false)) {
            Fail("the writer ended by itself");
        }
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            Fail("the writer ended by itself with status " + std::to_string(status));
        }
        acks.ReadUntil(child.out, Clock::time_point::max(), false);  // to end of stream
        close(child.out);
        if (acks.acked() > before) ++killedWhileWriting;

        CheckIntegrity(db);
        CheckContents(dir, db, acks.acked());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d kills, %lld writes acknowledged, store %.1f MB, %.1f s\n", rounds,
                static_cast<long long>(acks.acked() + 1),
                static_cast<double>(fs::file_size(db)) / 1e6, seconds);
    if (killedWhileWriting < rounds / 2) Fail("too few kills landed while writing");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
