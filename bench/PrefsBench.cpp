// Benchmarks of the content load and the preferences store. Each figure is a
// ratio of two benchmarks measured in the same run, printed as
//   NAME ratio=X goal<=Y        (or goal>=Y; " MISS" appended when missed)
// on stdout; Google Benchmark's own table goes to stderr.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mimalloc.h>
#include <simdjson.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Generators.h"
#include "data/json/Record.h"
#include "data/json/StoredRecord.h"
#include "data/records/ContentHandler.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace fs = std::filesystem;
using zr::SqlitePreferences;

namespace {

constexpr int kRepetitions = 5;
constexpr const char* kFeedKey = "VIII_en_CBSE";

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

// Keeps the median of each benchmark's repetitions, by benchmark name.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) failed = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
    bool failed = false;
};

struct Figure {
    const char* name;
    const char* measured;
    const char* reference;
    bool atMost;  // goal is ratio <= goal, else ratio >= goal
    double goal;
};

// The working folder of one run, removed at exit.
struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "zr-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Die("cannot create a temporary folder");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A store holding about `bytes` of chapters besides the key written by the
// benchmark.
std::unique_ptr<SqlitePreferences> StoreHolding(const fs::path& file, size_t bytes,
                                                const std::vector<std::string>& chapters) {
    auto prefs = std::make_unique<SqlitePreferences>(file.string());
    if (!prefs->IsOpen()) Die("cannot open " + file.string());
    size_t held = 0;
    for (size_t i = 0; held < bytes; ++i) {
        const std::string& value = chapters[i % chapters.size()];
        if (!prefs->SetString("chapter-" + std::to_string(i) + "_en", value)) Die("fill failed");
        held += value.size();
    }
    return prefs;
}

void WriteFileDurably(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Die("cannot open " + path);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) Die("write failed");
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) Die("fsync failed");
    close(fd);
}

// The feed figure's two sides measured in alternating blocks of one
// repetition each, so that both sides of a pair meet the same phase of the
// machine (on a shared machine the bare parse alone varies by half between
// minutes); the figure is the median of the pairs' ratios. Each block is
// long enough for its loop to be warm, as in a benchmark of its own.
template <class Measured, class Reference>
double MedianPairedRatio(const char* name, Measured&& measured, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    constexpr int kPairs = 41;
    constexpr auto kBlock = std::chrono::milliseconds(60);
    // Each side returns the seconds of its own timed part.
    auto block = [&](auto& fn) {
        long n = 0;
        double seconds = 0;
        const auto start = Clock::now();
        do {
            seconds += fn();
            ++n;
        } while (Clock::now() - start < kBlock);
        return seconds / static_cast<double>(n);
    };
    std::vector<double> ratios, measuredUs, referenceUs;
    for (int i = 0; i < kPairs; ++i) {
        // Alternate which side goes first, so neither always follows the other.
        double m, r;
        if (i % 2 == 0) {
            m = block(measured);
            r = block(reference);
        } else {
            r = block(reference);
            m = block(measured);
        }
        ratios.push_back(m / r);
        measuredUs.push_back(m * 1e6);
        referenceUs.push_back(r * 1e6);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::fprintf(stderr, "%s: %d pairs of %lld ms blocks; medians %.0f us against %.0f us\n",
                 name, kPairs, static_cast<long long>(kBlock.count()), median(measuredUs),
                 median(referenceUs));
    return median(ratios);
}

// Every figure compares medians of the same number of repetitions, in one unit.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b) {
    return b->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

template <class Fn>
benchmark::internal::Benchmark* Register(const char* name, Fn&& fn) {
    return Configure(benchmark::RegisterBenchmark(name, std::forward<Fn>(fn)));
}

}  // namespace

int main(int argc, char** argv) {
    // Interleave the repetitions so that a slow phase of the machine hits a
    // figure's two sides alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());

    TempDir dir;
    std::fprintf(stderr, "generating data in %s\n", dir.path.c_str());
    {
        // The loads are measured with the application's allocator.
        void* probe = std::malloc(64);
        std::fprintf(stderr, "allocator: %s\n",
                     mi_is_in_heap_region(probe) ? "mimalloc" : "the C library's");
        std::free(probe);
    }

    // ---- the content feed ---------------------------------------------------
    const std::string feed = zr::bench::GenerateFeed();
    SqlitePreferences feedStore((dir.path / "feed.db").string());
    if (!feedStore.SetString(kFeedKey, feed)) Die("cannot store the feed");
    {
        auto root = zr::FromJson<zr::ContentHandler::Root>(*feedStore.GetString(kFeedKey));
        if (!root || root->content.subjects.size() != 12 ||
            root->content.subjects[11].chapter.size() != 20 ||
            root->content.subjects[11].chapter[19].topic.size() != 10) {
            Die("the generated feed does not read back");
        }
    }
    const simdjson::padded_string paddedFeed(feed);
    std::fprintf(stderr, "feed: %zu bytes\n", feed.size());
    simdjson::dom::parser parser;
    // The feed figure, measured in pairs first: filling the large stores below
    // leaves the system writing hundreds of megabytes back for a while.
    double feedRatio = 0;
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all" ||
        filter.find("Feed") != std::string::npos) {
        using Clock = std::chrono::steady_clock;
        auto seconds = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double>(b - a).count();
        };
        feedRatio = MedianPairedRatio(
            "feed load against the bare parse",
            [&] {
                const auto t0 = Clock::now();
                auto root = *zr::ReadStoredRecord<zr::ContentHandler::Root>(feedStore, kFeedKey);
                const auto t1 = Clock::now();
                if (!root) Die("feed load failed");
                benchmark::DoNotOptimize(root);
                return seconds(t0, t1);  // freeing the feed is not part of loading
            },
            [&] {
                const auto t0 = Clock::now();
                simdjson::dom::element doc;
                if (parser.parse(paddedFeed).get(doc)) Die("simdjson failed");
                benchmark::DoNotOptimize(doc);
                return seconds(t0, Clock::now());
            });
    }

    Register("FeedLoadOurs", [&](benchmark::State& state) {
        for (auto _ : state) {
            auto root = *zr::ReadStoredRecord<zr::ContentHandler::Root>(feedStore, kFeedKey);
            if (!root) state.SkipWithError("feed load failed");
            benchmark::DoNotOptimize(root);
            // The loaded feed lives for the whole session: freeing it is not
            // part of loading (nor is freeing nlohmann's document below).
            state.PauseTiming();
            { auto done = std::move(root); }
            state.ResumeTiming();
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(feed.size()));
    });
    Register("FeedParseSimdjson", [&](benchmark::State& state) {
        for (auto _ : state) {
            simdjson::dom::element doc;
            if (parser.parse(paddedFeed).get(doc)) state.SkipWithError("simdjson failed");
            benchmark::DoNotOptimize(doc);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(feed.size()));
    });
    Register("FeedParseNlohmann", [&](benchmark::State& state) {
        for (auto _ : state) {
            auto doc = nlohmann::json::parse(feed);
            benchmark::DoNotOptimize(doc);
            state.PauseTiming();
            { auto done = std::move(doc); }
            state.ResumeTiming();
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(feed.size()));
    });

    // ---- the user record --------------------------------------------------
    const std::string records[2] = {zr::bench::GenerateUserRecord(0),
                                    zr::bench::GenerateUserRecord(1)};
    std::fprintf(stderr, "user record: %zu bytes\n", records[0].size());
    SqlitePreferences userStore((dir.path / "user.db").string());
    const std::string userFile = (dir.path / "CurrentUserData.json").string();
    Register("UserRecordStore", [&](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state) {
            if (!userStore.SetString("CurrentUserData", records[++i % 2])) {
                state.SkipWithError("store write failed");
            }
        }
    })->UseRealTime();
    Register("UserRecordFile", [&](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state) WriteFileDurably(userFile, records[++i % 2]);
    })->UseRealTime();

    // ---- a write into a large store ------------------------------------------
    std::vector<std::string> chapters;
    for (int i = 0; i < 16; ++i) chapters.push_back(zr::bench::GenerateChapter(i));
    // A short chapter of four topics: about 100 KB.
    const std::string written[2] = {zr::bench::GenerateChapter(100, 4),
                                    zr::bench::GenerateChapter(101, 4)};
    std::fprintf(stderr, "chapter: %zu bytes; written value: %zu bytes\n", chapters[0].size(),
                 written[0].size());
    auto small = StoreHolding(dir.path / "small.db", 1 << 20, chapters);
    auto large = StoreHolding(dir.path / "large.db", size_t{300} << 20, chapters);
    auto megabytes = [&](const char* name) {
        size_t bytes = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto size = fs::file_size(dir.path / (std::string(name) + suffix), ec);
            if (!ec) bytes += size;
        }
        return static_cast<double>(bytes) / 1e6;
    };
    std::fprintf(stderr, "stores: %.1f MB and %.1f MB\n", megabytes("small.db"),
                 megabytes("large.db"));
    auto writeInto = [&](SqlitePreferences& prefs) {
        return [&written, &prefs](benchmark::State& state) {
            size_t i = 0;
            for (auto _ : state) {
                if (!prefs.SetString("new-chapter_en", written[++i % 2])) {
                    state.SkipWithError("store write failed");
                }
            }
        };
    };
    Register("Write100kIn300MB", writeInto(*large))->UseRealTime();
    Register("Write100kIn1MB", writeInto(*small))->UseRealTime();

    Collector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    if (collector.failed) Die("a benchmark failed");

    if (feedRatio > 0) {
        std::printf("feed_load_vs_simdjson ratio=%.2f goal<=2.0%s\n", feedRatio,
                    feedRatio <= 2.0 ? "" : " MISS");
    }
    const Figure figures[] = {
        {"feed_parse_nlohmann_vs_ours", "FeedParseNlohmann", "FeedLoadOurs", false, 4.0},
        {"user_record_store_vs_file", "UserRecordStore", "UserRecordFile", true, 3.0},
        {"prefs_write_300mb_vs_1mb", "Write100kIn300MB", "Write100kIn1MB", true, 1.5},
    };
    for (const auto& f : figures) {
        const auto m = collector.medians.find(f.measured);
        const auto r = collector.medians.find(f.reference);
        if (m == collector.medians.end() || r == collector.medians.end()) continue;  // filtered out
        const double ratio = m->second / r->second;
        const bool met = f.atMost ? ratio <= f.goal : ratio >= f.goal;
        std::printf("%s ratio=%.2f goal%s%.1f%s\n", f.name, ratio, f.atMost ? "<=" : ">=", f.goal,
                    met ? "" : " MISS");
    }
    return 0;
}
