// Throughput and latency of the reference backend under 50 concurrent
// clients: signed insert-records calls (signature check, JSON checks, one
// stored statement each) against the server's cheapest answer, an unsigned
// 204 on the same HTTPS port, measured in the same run; that 204 against
// Debian's nginx answering 204 over TLS on loopback (started here from a
// configuration of its own); and the leaderboard of a class of 3,000
// students against one of 10. Prints
//   insert_records_vs_204 ratio=X spread=MIN..MAX goal>=0.5   (" MISS" appended when missed)
//   insert_records_p99_vs_204 ratio=Y spread=MIN..MAX p99_ms=A reference_p99_ms=B
//   static_204_vs_nginx ratio=Z spread=MIN..MAX goal>=0.8
//   leaderboard_3000_vs_10 ratio=W spread=MIN..MAX goal<=3
//   insert_records_postgres_vs_sqlite ratio=V spread=MIN..MAX goal>=0.7
// on stdout. The last: the same inserts, by the same clients, to a second
// server keeping its data in PostgreSQL (a throwaway cluster made here)
// against this one on SQLite. Each figure is the median of alternating pairs
// of rounds, with the smallest and largest pair ratio (Paired.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Paired.h"
#include "Server.h"
#include "core/Config.h"
#include "data/RequestSigning.h"
#include "data/json/Record.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"

#ifndef ZR_DEVSERVER_SOURCE_DIR
#define ZR_DEVSERVER_SOURCE_DIR "devserver"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
constexpr double kGoal = 0.5;
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kRound = std::chrono::milliseconds(1000);
// Each figure: this many alternating pairs of rounds, the median of their
// ratios with its spread (Paired.h).
constexpr int kPairs = 7;

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "devserver bench: %s\n", why.c_str());
    std::exit(1);
}

struct Setup {
    int port = 0;
    std::string caFile;
    std::string secret;
    std::vector<std::string> userIds;
};

// The bench's own HTTPS client, the same for both figures: one TLS record per
// request (headers and body written together), the answer read by its
// Content-Length, keep-alive with a new connection when the server ends one.
// The library's client writes headers and body apart and polls before every
// read and write, which would add the same fixed costs to the client side of
// every request and hide what the server itself costs.
class BenchClient {
  public:
    struct Answer {
        int status = 0;
        std::string body;
    };

    explicit BenchClient(const Setup& s) : setup_(s) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (ctx_ == nullptr || SSL_CTX_load_verify_locations(ctx_, s.caFile.c_str(), nullptr) != 1)
            Die("cannot set up the client's TLS");
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        // Safe here: reads block on the socket and never poll it.
        SSL_CTX_set_read_ahead(ctx_, 1);
        host_ = "127.0.0.1:" + std::to_string(s.port);
    }
    ~BenchClient() {
        Close();
        SSL_CTX_free(ctx_);
    }
    BenchClient(const BenchClient&) = delete;
    BenchClient& operator=(const BenchClient&) = delete;

    // Absent when the connection failed.
    std::optional<Answer> Send(std::string_view method, std::string_view target,
                               std::string_view headers, std::string_view body) {
        request_.clear();
        request_.append(method).append(" ").append(target).append(" HTTP/1.1\r\nHost: ");
        request_.append(host_).append("\r\n").append(headers);
        if (!body.empty() || method == "POST") {
            request_.append("Content-Type: application/json\r\nContent-Length: ");
            request_.append(std::to_string(body.size())).append("\r\n");
        }
        request_.append("\r\n").append(body);
        if (ssl_ == nullptr && !Connect()) return std::nullopt;
        if (SSL_write(ssl_, request_.data(), static_cast<int>(request_.size())) <= 0) {
            Close();
            return std::nullopt;
        }
        return ReadAnswer();
    }

  private:
    bool Connect() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(setup_.port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            Close();
            return false;
        }
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
        if (SSL_connect(ssl_) != 1) {
            Close();
            return false;
        }
        return true;
    }

    void Close() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        if (fd_ >= 0) close(fd_);
        ssl_ = nullptr;
        fd_ = -1;
        buffer_.clear();
    }

    // Reads into the buffer until it holds at least `size` bytes.
    bool Fill(size_t size) {
        char chunk[16384];
        while (buffer_.size() < size) {
            const int n = SSL_read(ssl_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    std::optional<Answer> ReadAnswer() {
        size_t end = 0;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill(buffer_.size() + 1)) {
                Close();
                return std::nullopt;
            }
        }
        Answer a;
        const std::string_view head(buffer_.data(), end + 2);
        if (head.size() < 12) {
            Close();
            return std::nullopt;
        }
        a.status = std::atoi(std::string(head.substr(9, 3)).c_str());
        size_t length = 0;
        bool close = false;
        size_t line = head.find("\r\n") + 2;
        while (line < head.size()) {
            const size_t next = head.find("\r\n", line);
            std::string field(head.substr(line, next - line));
            std::transform(field.begin(), field.end(), field.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (field.starts_with("content-length:")) length = std::stoul(field.substr(15));
            if (field.starts_with("connection:") && field.find("close") != std::string::npos)
                close = true;
            line = next + 2;
        }
        if (!Fill(end + 4 + length)) {
            Close();
            return std::nullopt;
        }
        a.body = buffer_.substr(end + 4, length);
        buffer_.erase(0, end + 4 + length);
        if (close) Close();
        return a;
    }

    const Setup& setup_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    std::string host_;
    std::string request_;
    std::string buffer_;
};

std::string Signed(const Setup& s, const std::string& pathAndQuery) {
    return pathAndQuery +
           zr::getVerifyParam(pathAndQuery, s.secret, static_cast<int64_t>(std::time(nullptr)));
}

// The signed target of one client, made again when the second changes, as
// every request at the same second gets the same parameter anyway.
class SignedTarget {
  public:
    SignedTarget(const Setup& s, std::string pathAndQuery)
        : setup_(s), pathAndQuery_(std::move(pathAndQuery)) {}
    const std::string& Get() {
        const auto now = static_cast<int64_t>(std::time(nullptr));
        if (now != second_) {
            second_ = now;
            target_ = pathAndQuery_ + zr::getVerifyParam(pathAndQuery_, setup_.secret, now);
        }
        return target_;
    }

  private:
    const Setup& setup_;
    std::string pathAndQuery_;
    int64_t second_ = 0;
    std::string target_;
};

// A real island statement; `n` makes each one distinct, so each is stored.
// The text is made once per client; Distinct() rewrites the marker in place.
std::string Statement(const std::string& userId, long n) {
    zr::MainSavedData::Root st;
    st.actor = {userId, "Bench Student", "9100000000"};
    st.verb = "COMPLETED";
    st.learn_object = {"tp-vi-frac-1",
                       "QUIZ",
                       "what-is-a-fraction",
                       "true_false",
                       {"q-1", "q-2", "q-3", "q-4"},
                       {"T", "F", "T", "F"},
                       "sub-maths-vi",
                       "maths-vi",
                       "fractions-vi",
                       "ch-vi-frac"};
    const std::string t = "01-01-2025 00:00:00 #" + std::to_string(n) + "#0000000000";
    st.context = {t, t + "global", t + "learning", "", 6, "Sunrise Board", "VI", 1};
    st.learn_object_id = "tp-vi-frac-1";
    st.learn_object_type = "Quiz";
    st.result.score.learning_currency = static_cast<int32_t>(n % 101);
    st.result.user_response = {"T", "F", "T", "F"};
    st.result.time_per_question = {12000, 13000, 11000, 14000};
    st.result.duration = 56000;
    st.result.completion = true;
    st.isSavedToserver = true;
    return zr::ToJson(st);
}

// Writes a new counter into the statement's ten-digit marker.
void Distinct(std::string& body, size_t at, long n) {
    for (int i = 9; i >= 0; --i, n /= 10)
        body[at + static_cast<size_t>(i)] = static_cast<char>('0' + n % 10);
}

// CPU time of the whole process (client and server), in seconds.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Outcome {
    long requests = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    std::vector<double> latenciesMs;
};

// Runs every client for `length`; `measure` false is a warm-up.
Outcome Run(const Setup& s, bool insert, std::chrono::milliseconds length) {
    std::atomic<bool> failed{false};
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<long> counts(kClients, 0);
    std::vector<std::thread> threads;
    static std::atomic<long> serial{0};
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    const auto end = start + length;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            BenchClient client(s);
            SignedTarget target(s, "/insert-records");
            std::string body = Statement(s.userIds[static_cast<size_t>(i)], i);
            const size_t marker = body.find("#0000000000") + 1;
            while (Clock::now() < end && !failed) {
                if (insert) Distinct(body, marker, serial++);
                const auto t0 = Clock::now();
                const auto r = insert ? client.Send("POST", target.Get(), {}, body)
                                      : client.Send("GET", "/generate_204", {}, {});
                const auto t1 = Clock::now();
                if (!r || r->status != (insert ? 200 : 204)) {
                    failed = true;
                    break;
                }
                latencies[static_cast<size_t>(i)].push_back(
                    std::chrono::duration<double, std::milli>(t1 - t0).count());
                ++counts[static_cast<size_t>(i)];
            }
        });
    }
    for (auto& t : threads) t.join();
    if (failed) Die(insert ? "an insert-records call failed" : "a 204 call failed");
    Outcome o;
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.cpuSeconds = CpuSeconds() - cpuStart;
    for (int i = 0; i < kClients; ++i) {
        o.requests += counts[static_cast<size_t>(i)];
        o.latenciesMs.insert(o.latenciesMs.end(), latencies[static_cast<size_t>(i)].begin(),
                             latencies[static_cast<size_t>(i)].end());
    }
    return o;
}

// Runs every client for `length` sending `call`'s request, which must be
// answered with `status`; `what` names the call in a failure.
using Call = std::function<std::optional<BenchClient::Answer>(BenchClient&)>;
Outcome RunCalls(const Setup& s, const Call& call, int status, const char* what,
                 std::chrono::milliseconds length) {
    std::atomic<bool> failed{false};
    std::vector<long> counts(kClients, 0);
    std::vector<std::thread> threads;
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    const auto end = start + length;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            BenchClient client(s);
            while (Clock::now() < end && !failed) {
                const auto r = call(client);
                if (!r || r->status != status) {
                    failed = true;
                    break;
                }
                ++counts[static_cast<size_t>(i)];
            }
        });
    }
    for (auto& t : threads) t.join();
    if (failed) Die(std::string("a ") + what + " call failed");
    Outcome o;
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.cpuSeconds = CpuSeconds() - cpuStart;
    for (const long c : counts) o.requests += c;
    return o;
}

double Rate(const Outcome& o) {
    return o.seconds > 0 ? static_cast<double>(o.requests) / o.seconds : 0.0;
}

// Debian's nginx answering 204 over TLS on loopback with the server's own
// certificate, from a configuration of its own in `dir`; the port it serves.
class Nginx {
  public:
    Nginx(const std::string& dir, const std::string& dataDir, int workers) : dir_(dir) {
        const char* binary = "/usr/sbin/nginx";
        if (access(binary, X_OK) != 0) return;
        // A free port: bound, read, let go (nginx binds it right after).
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        close(probe);
        fs::create_directories(dir_);
        const std::string conf = dir_ + "/nginx.conf";
        FILE* f = std::fopen(conf.c_str(), "w");
        if (f == nullptr) return;
        std::fprintf(f,
                     "daemon off;\nmaster_process on;\nworker_processes %d;\npid %s/nginx.pid;\n"
                     "error_log %s/error.log warn;\nevents { worker_connections 1024; }\n"
                     "http {\n  access_log off;\n  client_body_temp_path %s/body;\n"
                     "  proxy_temp_path %s/proxy;\n  fastcgi_temp_path %s/fastcgi;\n"
                     "  uwsgi_temp_path %s/uwsgi;\n  scgi_temp_path %s/scgi;\n"
                     "  keepalive_requests 1000000;\n  keepalive_timeout 15s;\n"
                     "  server {\n    listen 127.0.0.1:%d ssl;\n"
                     "    ssl_certificate %s/server.pem;\n"
                     "    ssl_certificate_key %s/server-key.pem;\n"
                     "    ssl_protocols TLSv1.2 TLSv1.3;\n"
                     "    location / { return 204; }\n  }\n}\n",
                     workers, dir_.c_str(), dir_.c_str(), dir_.c_str(), dir_.c_str(), dir_.c_str(),
                     dir_.c_str(), dir_.c_str(), port_, dataDir.c_str(), dataDir.c_str());
        std::fclose(f);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            execl(binary, binary, "-p", dir_.c_str(), "-c", conf.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Serving once a connection is taken.
        for (int i = 0; i < 200; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            addr.sin_port = htons(static_cast<uint16_t>(port_));
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(fd);
            if (up) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        Die("nginx did not start (see " + dir_ + "/error.log)");
    }
    ~Nginx() {
        if (pid_ > 0) {
            kill(pid_, SIGQUIT);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;
    // 0 when Debian's nginx is not installed.
    int Port() const { return pid_ > 0 ? port_ : 0; }

  private:
    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// Waits until the server's write-ahead log is copied into the database, so
// that the copying left over from an insert round does not slow the next 204
// round down (the server checkpoints on a thread of its own).
void WaitForCheckpoint(const std::string& dir) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/devserver.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        Die("cannot open the server's database");
    }
    for (int i = 0; i < 600; ++i) {
        int log = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) ==
                SQLITE_OK &&
            log == copied) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_close(db);
}

// The throwaway PostgreSQL cluster (scripts/lib/pg-cluster.sh), removed at
// exit, also when the bench dies.
std::string gCluster;
const std::string kClusterScript = std::string(ZR_DEVSERVER_SOURCE_DIR) + "/../scripts/lib/pg-cluster.sh";

void StopCluster() {
    if (gCluster.empty()) return;
    const std::string command = "'" + kClusterScript + "' stop '" + gCluster + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the cluster %s stays\n", gCluster.c_str());
    gCluster.clear();
}

// The address of a database on a new cluster; empty when none can be made.
std::string StartCluster() {
    FILE* out = popen(("'" + kClusterScript + "' start 2>/dev/null").c_str(), "r");
    if (out == nullptr) return {};
    char line[4096] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    if (pclose(out) != 0 || !read) return {};
    gCluster = line;
    while (!gCluster.empty() && gCluster.back() == '\n') gCluster.pop_back();
    std::atexit(StopCluster);
    return "postgresql:///postgres?host=" + gCluster + "&user=zozurud";
}

// The server's students, one per client.
void MakeStudents(Setup& s, const std::string& prefix) {
    BenchClient client(s);
    for (int i = 0; i < kClients; ++i) {
        auto r = client.Send("POST", Signed(s, "/user"), "Authorization: 1\r\n",
                             "{\"user_mobile\":\"" + prefix + std::to_string(10000 + i) +
                                 "\",\"country_code\":\"+91\"}");
        if (!r || r->status != 200) Die("cannot create the bench students");
        auto user = zr::FromJson<zr::MainUserData::Root>(r->body);
        s.userIds.push_back(user ? user->id : "0");
    }
}

Setup SetupOf(const std::string& dir) {
    auto config = zr::Config::Load(dir + "/zozurud.json");
    if (!config) Die(config.error());
    Setup s;
    s.port = std::atoi(config->api_base_url.substr(config->api_base_url.rfind(':') + 1).c_str());
    s.caFile = config->tls_ca_file;
    s.secret = config->request_signing_secret;
    return s;
}

double P99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(0.99 * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main() {
    std::string dir = (fs::temp_directory_path() / "zr-devserver-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) Die("no temporary folder");

    zr::devserver::ServerOptions options;
    options.dataDir = dir;
    options.port = 0;
    options.httpPort = 0;
    options.syllabusDir = std::string(ZR_DEVSERVER_SOURCE_DIR) + "/syllabus";
    options.videoDir = std::string(ZR_DEVSERVER_SOURCE_DIR) + "/assets/videos";
    options.quizFile = options.syllabusDir + "/assessments/quizzes.json";
    options.threads = kClients + 14;
    // Its clients speak the original protocol: they make students without a
    // one-time code and sign with the verify parameter alone.
    options.compat = true;
    zr::devserver::DevServer server(options);
    try {
        server.Start();
    } catch (const std::exception& e) {
        Die(e.what());
    }
    Setup s = SetupOf(dir);
    MakeStudents(s, "91000");

    Run(s, false, kWarmUp);
    Run(s, true, kWarmUp);
    WaitForCheckpoint(dir);
    Outcome answers, inserts;
    std::vector<double> insertRates, answerRates, insertP99s, answerP99s;
    for (int round = 0; round < kPairs; ++round) {
        // Which side goes first alternates.
        for (const bool insert : {round % 2 == 1, round % 2 == 0}) {
            Outcome o = Run(s, insert, kRound);
            if (insert) WaitForCheckpoint(dir);
            (insert ? insertRates : answerRates).push_back(Rate(o));
            (insert ? insertP99s : answerP99s).push_back(P99(o.latenciesMs));
            Outcome& total = insert ? inserts : answers;
            total.requests += o.requests;
            total.seconds += o.seconds;
            total.cpuSeconds += o.cpuSeconds;
            total.latenciesMs.insert(total.latenciesMs.end(), o.latenciesMs.begin(),
                                     o.latenciesMs.end());
        }
    }
    // The same 204, by the same client over the same number of kept-alive
    // connections, from nginx with as many workers as the server has I/O threads.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    zr::bench::PairedRatio nginxFigure;
    double nginxRatio = -1;
    {
        Nginx nginx(dir + "-nginx", dir, workers);
        if (nginx.Port() != 0) {
            Setup n = s;
            n.port = nginx.Port();
            const Call ask = [](BenchClient& c) { return c.Send("GET", "/generate_204", {}, {}); };
            RunCalls(n, ask, 204, "nginx 204", kWarmUp);
            RunCalls(s, ask, 204, "204", kWarmUp);
            Outcome ours, theirs;
            std::vector<double> ourRates, theirRates;
            for (int round = 0; round < kPairs; ++round) {
                for (const bool mine : {round % 2 == 0, round % 2 == 1}) {
                    const Outcome o = RunCalls(mine ? s : n, ask, 204, "204", kRound);
                    (mine ? ourRates : theirRates).push_back(Rate(o));
                    Outcome& total = mine ? ours : theirs;
                    total.requests += o.requests;
                    total.seconds += o.seconds;
                }
            }
            nginxFigure = zr::bench::FromPairs(ourRates, theirRates);
            nginxRatio = nginxFigure.median;
            std::fprintf(stderr, "204: %.0f calls/s here, %.0f calls/s from nginx (%d workers)\n",
                         Rate(ours), Rate(theirs), workers);
        }
        std::error_code ignored;
        fs::remove_all(dir + "-nginx", ignored);
    }

    // The leaderboard of a class of 3,000 against one of 10 (20 places asked,
    // as the application does).
    zr::bench::PairedRatio boardFigure;
    {
        BenchClient client(s);
        const auto join = [&](const std::string& mobile, const char* board, const char* grade) {
            auto r = client.Send("POST", Signed(s, "/user"), "Authorization: 1\r\n",
                                 "{\"user_mobile\":\"" + mobile +
                                     "\",\"country_code\":\"+91\",\"board_name\":\"" + board +
                                     "\",\"grade_name\":\"" + grade + "\",\"lang_pref\":\"en\"}");
            if (!r || r->status != 200) Die("cannot create the leaderboard's students");
        };
        for (int i = 0; i < 3000; ++i) join("93" + std::to_string(10000000 + i), "Lotus Board", "VI");
        for (int i = 0; i < 10; ++i) join("92" + std::to_string(10000000 + i), "Sunrise Board", "5");
        const auto board = [](const char* b, const char* g) {
            const std::string body = std::string("{\"board_id\":\"") + b + "\",\"grade_id\":\"" + g +
                                     "\",\"numberOfRecords\":\"20\",\"school_id\":\"1\","
                                     "\"user_id\":\"1\"}";
            return Call([body](BenchClient& c) { return c.Send("POST", "/leaderboardapp", {}, body); });
        };
        const Call large = board("Lotus Board", "VI");
        const Call small = board("Sunrise Board", "5");
        RunCalls(s, large, 200, "leaderboard", kWarmUp);
        Outcome big, little;
        std::vector<double> littleRates, bigRates;
        for (int round = 0; round < kPairs; ++round) {
            const bool smallFirst = round % 2 == 0;
            const Outcome first = RunCalls(s, smallFirst ? small : large, 200, "leaderboard", kRound);
            const Outcome second = RunCalls(s, smallFirst ? large : small, 200, "leaderboard", kRound);
            const Outcome& a = smallFirst ? first : second;
            const Outcome& b = smallFirst ? second : first;
            littleRates.push_back(Rate(a));
            bigRates.push_back(Rate(b));
            little.requests += a.requests;
            little.seconds += a.seconds;
            big.requests += b.requests;
            big.seconds += b.seconds;
        }
        boardFigure = zr::bench::FromPairs(littleRates, bigRates);
        std::fprintf(stderr, "leaderboard: %.0f calls/s for 10 students, %.0f for 3000\n",
                     Rate(little), Rate(big));
    }

    // The same inserts to a server on PostgreSQL, in rounds alternating
    // with this one's.
    zr::bench::PairedRatio pgFigure;
    if (const std::string database = StartCluster(); !database.empty()) {
        std::string pgDir = (fs::temp_directory_path() / "zr-devserver-bench-pg-XXXXXX").string();
        if (mkdtemp(pgDir.data()) == nullptr) Die("no temporary folder");
        zr::devserver::ServerOptions pgOptions = options;
        pgOptions.dataDir = pgDir;
        pgOptions.database = database;
        zr::devserver::DevServer pgServer(pgOptions);
        try {
            pgServer.Start();
        } catch (const std::exception& e) {
            Die(e.what());
        }
        Setup p = SetupOf(pgDir);
        MakeStudents(p, "91000");
        Run(p, true, kWarmUp);
        Outcome onSqlite, onPostgres;
        std::vector<double> sqliteRates, postgresRates;
        for (int round = 0; round < kPairs; ++round) {
            // Which store goes first alternates.
            for (const bool postgres : {round % 2 == 1, round % 2 == 0}) {
                const Outcome o = Run(postgres ? p : s, true, kRound);
                if (!postgres) WaitForCheckpoint(dir);
                (postgres ? postgresRates : sqliteRates).push_back(Rate(o));
                Outcome& total = postgres ? onPostgres : onSqlite;
                total.requests += o.requests;
                total.seconds += o.seconds;
            }
        }
        pgFigure = zr::bench::FromPairs(postgresRates, sqliteRates);
        std::fprintf(stderr, "insert-records: %.0f calls/s on PostgreSQL, %.0f on SQLite\n",
                     Rate(onPostgres), Rate(onSqlite));
        pgServer.Stop();
        std::error_code ignored;
        fs::remove_all(pgDir, ignored);
    } else {
        std::fprintf(stderr, "insert_records_postgres_vs_sqlite: no PostgreSQL cluster could be made "
                             "(scripts/bench installs postgresql-15)\n");
    }
    StopCluster();

    server.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);

    const double insertRate = static_cast<double>(inserts.requests) / inserts.seconds;
    const double answerRate = static_cast<double>(answers.requests) / answers.seconds;
    std::fprintf(stderr,
                 "insert-records: %.0f calls/s (%.0f us CPU each), 204: %.0f calls/s (%.0f us CPU "
                 "each), %d clients\n",
                 insertRate, 1e6 * inserts.cpuSeconds / static_cast<double>(inserts.requests),
                 answerRate, 1e6 * answers.cpuSeconds / static_cast<double>(answers.requests),
                 kClients);
    zr::bench::PrintFigure("insert_records_vs_204", zr::bench::FromPairs(insertRates, answerRates),
                           false, kGoal);
    const auto p99 = zr::bench::FromPairs(insertP99s, answerP99s);
    std::printf("insert_records_p99_vs_204 ratio=%.2f spread=%.2f..%.2f p99_ms=%.2f "
                "reference_p99_ms=%.2f\n",
                p99.median, p99.min, p99.max, P99(inserts.latenciesMs), P99(answers.latenciesMs));
    if (nginxRatio >= 0) {
        zr::bench::PrintFigure("static_204_vs_nginx", nginxFigure, false, 0.8);
    } else {
        std::fprintf(stderr, "static_204_vs_nginx: nginx is not installed (scripts/bench installs it)\n");
    }
    zr::bench::PrintFigure("leaderboard_3000_vs_10", boardFigure, true, 3);
    if (pgFigure.pairs > 0) {
        zr::bench::PrintFigure("insert_records_postgres_vs_sqlite", pgFigure, false, 0.7);
    }
    return 0;
}
