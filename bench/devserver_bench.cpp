// Throughput and latency of the reference backend under 50 concurrent
// clients: signed insert-records calls (signature check, JSON checks, one
// stored statement each) against the server's cheapest answer, an unsigned
// 204 on the same HTTPS port, measured in the same run. Prints
//   insert_records_vs_204 ratio=X goal>=0.5     (" MISS" appended when missed)
//   insert_records_p99_vs_204 ratio=Y p99_ms=A reference_p99_ms=B
// on stdout.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
constexpr auto kRound = std::chrono::milliseconds(2000);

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

std::unique_ptr<httplib::SSLClient> Client(const Setup& s) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", s.port);
    c->set_ca_cert_path(s.caFile.c_str());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_url_encode(false);
    return c;
}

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

struct Outcome {
    long requests = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// Runs every client for `length`; `measure` false is a warm-up.
Outcome Run(const Setup& s, bool insert, std::chrono::milliseconds length) {
    std::atomic<bool> failed{false};
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<long> counts(kClients, 0);
    std::vector<std::thread> threads;
    static std::atomic<long> serial{0};
    const auto start = Clock::now();
    const auto end = start + length;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            auto client = Client(s);
            SignedTarget target(s, "/insert-records");
            std::string body = Statement(s.userIds[static_cast<size_t>(i)], i);
            const size_t marker = body.find("#0000000000") + 1;
            while (Clock::now() < end && !failed) {
                if (insert) Distinct(body, marker, serial++);
                const auto t0 = Clock::now();
                httplib::Result r =
                    insert ? client->Post(target.Get().c_str(), body, "application/json")
                           : client->Get("/generate_204");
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
    for (int i = 0; i < kClients; ++i) {
        o.requests += counts[static_cast<size_t>(i)];
        o.latenciesMs.insert(o.latenciesMs.end(), latencies[static_cast<size_t>(i)].begin(),
                             latencies[static_cast<size_t>(i)].end());
    }
    return o;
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
    zr::devserver::DevServer server(options);
    try {
        server.Start();
    } catch (const std::exception& e) {
        Die(e.what());
    }
    auto config = zr::Config::Load(dir + "/zozurud.json");
    if (!config) Die(config.error());
    Setup s;
    s.port = std::atoi(config->api_base_url.substr(config->api_base_url.rfind(':') + 1).c_str());
    s.caFile = config->tls_ca_file;
    s.secret = config->request_signing_secret;
    {
        auto client = Client(s);
        for (int i = 0; i < kClients; ++i) {
            auto r = client->Post(Signed(s, "/user").c_str(), {{"Authorization", "1"}},
                                  "{\"user_mobile\":\"91000" + std::to_string(10000 + i) +
                                      "\",\"country_code\":\"+91\"}",
                                  "application/json");
            if (!r || r->status != 200) Die("cannot create the bench students");
            auto user = zr::FromJson<zr::MainUserData::Root>(r->body);
            s.userIds.push_back(user ? user->id : "0");
        }
    }

    Run(s, false, kWarmUp);
    Run(s, true, kWarmUp);
    Outcome answers, inserts;
    for (int round = 0; round < 2; ++round) {
        for (const bool insert : {false, true}) {
            Outcome o = Run(s, insert, kRound);
            Outcome& total = insert ? inserts : answers;
            total.requests += o.requests;
            total.seconds += o.seconds;
            total.latenciesMs.insert(total.latenciesMs.end(), o.latenciesMs.begin(),
                                     o.latenciesMs.end());
        }
    }
    server.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);

    const double insertRate = static_cast<double>(inserts.requests) / inserts.seconds;
    const double answerRate = static_cast<double>(answers.requests) / answers.seconds;
    const double ratio = insertRate / answerRate;
    std::fprintf(stderr, "insert-records: %.0f calls/s, 204: %.0f calls/s, %d clients\n",
                 insertRate, answerRate, kClients);
    std::printf("insert_records_vs_204 ratio=%.2f goal>=%.1f%s\n", ratio, kGoal,
                ratio >= kGoal ? "" : " MISS");
    const double insertP99 = P99(inserts.latenciesMs);
    const double answerP99 = P99(answers.latenciesMs);
    std::printf("insert_records_p99_vs_204 ratio=%.2f p99_ms=%.2f reference_p99_ms=%.2f\n",
                answerP99 > 0 ? insertP99 / answerP99 : 0.0, insertP99, answerP99);
    return 0;
}
