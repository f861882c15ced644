// Benchmarks of the content load and the preferences store. Each figure is a
// ratio of two sides measured in the same run, in alternating pairs of timed
// blocks (Paired.h), printed as
//   NAME ratio=X spread=MIN..MAX goal<=Y   (or goal>=Y; " MISS" appended when missed)
// on stdout; each side's median goes to stderr.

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
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Generators.h"
#include "Paired.h"
#include "data/json/Record.h"
#include "data/json/StoredRecord.h"
#include "data/records/ContentHandler.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace fs = std::filesystem;
using zr::SqlitePreferences;

namespace {

constexpr int kPairs = 21;
constexpr const char* kFeedKey = "VIII_en_CBSE";

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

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

// Whether the figure was asked for: no filter, or a filter naming the figure
// or one of its sides.
bool Wanted(const std::string& filter, std::initializer_list<const char*> names) {
    if (filter.empty() || filter == "." || filter == "all") return true;
    for (const char* name : names) {
        if (std::string(name).find(filter) != std::string::npos) return true;
    }
    return false;
}

void Report(const char* name, const zr::bench::PairedRatio& f, const char* unit, double scale) {
    std::fprintf(stderr, "%s: %d pairs; medians %.1f %s against %.1f %s\n", name, f.pairs,
                 f.measuredMedian * scale, unit, f.referenceMedian * scale, unit);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);  // for --benchmark_filter
    const std::string filter = benchmark::GetBenchmarkFilter();
    using Clock = std::chrono::steady_clock;
    using zr::bench::SecondsSince;
    using zr::bench::TimedBlock;
    constexpr auto kBlock = std::chrono::milliseconds(60);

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
    // Each side returns the seconds of its own timed part; freeing a loaded
    // document is not part of loading (the feed lives for the whole session).
    auto loadOurs = [&] {
        const auto t0 = Clock::now();
        auto root = *zr::ReadStoredRecord<zr::ContentHandler::Root>(feedStore, kFeedKey);
        const double seconds = SecondsSince(t0);
        if (!root) Die("feed load failed");
        benchmark::DoNotOptimize(root);
        return seconds;
    };
    auto parseSimdjson = [&] {
        const auto t0 = Clock::now();
        simdjson::dom::element doc;
        if (parser.parse(paddedFeed).get(doc)) Die("simdjson failed");
        benchmark::DoNotOptimize(doc);
        return SecondsSince(t0);
    };
    auto parseNlohmann = [&] {
        const auto t0 = Clock::now();
        auto doc = nlohmann::json::parse(feed);
        const double seconds = SecondsSince(t0);
        benchmark::DoNotOptimize(doc);
        return seconds;
    };
    // The feed figures first: filling the large stores below leaves the
    // system writing hundreds of megabytes back for a while.
    std::vector<std::function<void()>> lines;
    if (Wanted(filter, {"feed_load_vs_simdjson", "FeedLoadOurs", "FeedParseSimdjson"})) {
        const auto f = zr::bench::MeasurePairs(
            kPairs * 2, [&] { return TimedBlock(kBlock, loadOurs); },
            [&] { return TimedBlock(kBlock, parseSimdjson); });
        Report("feed load against the bare parse", f, "us", 1e6);
        lines.push_back([f] { zr::bench::PrintFigure("feed_load_vs_simdjson", f, true, 2.0); });
    }
    if (Wanted(filter, {"feed_parse_nlohmann_vs_ours", "FeedParseNlohmann", "FeedLoadOurs"})) {
        const auto f = zr::bench::MeasurePairs(
            kPairs, [&] { return TimedBlock(kBlock, parseNlohmann); },
            [&] { return TimedBlock(kBlock, loadOurs); });
        Report("nlohmann's parse against our load", f, "us", 1e6);
        lines.push_back(
            [f] { zr::bench::PrintFigure("feed_parse_nlohmann_vs_ours", f, false, 4.0); });
    }

    // ---- the user record --------------------------------------------------
    // Durable writes: each one's time is mostly the disk's flush, which varies
    // by an order of magnitude from one moment to the next, so both sides of
    // a pair write in turn within the same moments.
    constexpr auto kWriteBlock = std::chrono::milliseconds(100);
    const std::string records[2] = {zr::bench::GenerateUserRecord(0),
                                    zr::bench::GenerateUserRecord(1)};
    std::fprintf(stderr, "user record: %zu bytes\n", records[0].size());
    SqlitePreferences userStore((dir.path / "user.db").string());
    const std::string userFile = (dir.path / "CurrentUserData.json").string();
    size_t turn = 0;
    if (Wanted(filter, {"user_record_store_vs_file", "UserRecordStore", "UserRecordFile"})) {
        const auto f = zr::bench::MeasurePairs(
            kPairs,
            [&] {
                return TimedBlock(
                    kWriteBlock,
                    [&] {
                        const auto t0 = Clock::now();
                        if (!userStore.SetString("CurrentUserData", records[++turn % 2])) {
                            Die("store write failed");
                        }
                        return SecondsSince(t0);
                    },
                    5);
            },
            [&] {
                return TimedBlock(
                    kWriteBlock,
                    [&] {
                        const auto t0 = Clock::now();
                        WriteFileDurably(userFile, records[++turn % 2]);
                        return SecondsSince(t0);
                    },
                    5);
            });
        Report("user record into the store against a durable file", f, "us", 1e6);
        lines.push_back([f] { zr::bench::PrintFigure("user_record_store_vs_file", f, true, 3.0); });
    }

    // ---- a write into a large store ------------------------------------------
    if (Wanted(filter, {"prefs_write_300mb_vs_1mb", "Write100kIn300MB", "Write100kIn1MB"})) {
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
            return TimedBlock(
                kWriteBlock,
                [&] {
                    const auto t0 = Clock::now();
                    if (!prefs.SetString("new-chapter_en", written[++turn % 2])) {
                        Die("store write failed");
                    }
                    return SecondsSince(t0);
                },
                5);
        };
        const auto f = zr::bench::MeasurePairs(
            kPairs, [&] { return writeInto(*large); }, [&] { return writeInto(*small); });
        Report("100 KB written into a 300 MB store against a 1 MB one", f, "us", 1e6);
        lines.push_back([f] { zr::bench::PrintFigure("prefs_write_300mb_vs_1mb", f, true, 1.5); });
    }

    for (const auto& line : lines) line();
    benchmark::Shutdown();
    return 0;
}
