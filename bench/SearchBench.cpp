// The search panel's keystroke on the largest feed a school could load
// (100 subjects x 50 chapters x 10 islands), against a plain loop comparing
// names normalised beforehand, measured in the same run:
//   search_keystroke_vs_scan ratio=X spread=MIN..MAX goal<=3.0
// Both sides are measured in alternating blocks (Paired.h).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Paired.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "home/SearchBar.h"
#include "platform/SystemClock.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace {

// Whatever reaches this client is dropped at once, so the timed keystrokes carry no cost of
// delivering analytics.
struct NullAnalytics : zr::IAnalyticsClient {
    void Identify(const std::string&, const std::string&) override {}
    void Track(const std::string&, const std::string&) override {}
    void Screen(const std::string&, const std::string&, const std::string&) override {}
    void Flush() override {}
};

// Playback does nothing and IsPlaying answers false for every name, so code that asks before
// playing sees silence.
struct NullAudio : zr::IAudio {
    void PlayEffect(const std::string&, float) override {}
    bool IsPlaying(const std::string&) const override { return false; }
    void Stop(const std::string&) override {}
    void PlayLoop(const std::string&, float) override {}
    void StopLoop(const std::string&) override {}
    void PlayMusic(const std::string&, float) override {}
    void PauseAllMusic() override {}
    void ResumeAllMusic() override {}
};

// Names made of words of school subjects, deterministic.
const char* const kWords[] = {
    "Motion",     "Light",      "Magnetism", "Forces",    "Energy",   "Plants",     "Animals",
    "Fractions",  "Decimals",   "Algebra",   "Geometry",  "Angles",   "Triangles",  "Circles",
    "Water",      "Air",        "Soil",      "Rocks",     "Weather",  "Climate",    "Maps",
    "Rivers",     "Mountains",  "Kingdoms",  "Empires",   "Trade",    "Villages",   "Cities",
    "Electric",   "Circuits",   "Sound",     "Waves",     "Heat",     "Cells",      "Tissues",
    "Nutrition",  "Health",     "Numbers",   "Integers",  "Ratios",   "Data",       "Graphs",
    "Symmetry",   "Shapes",     "Metals",    "Acids",     "Bases",    "Salts",      "Fibres",
    "Fabrics",    "Materials",  "Changes",   "Seasons",   "Planets",  "Stars",      "Moon",
    "Poems",      "Stories",    "Grammar",   "Letters",   "Measures", "Patterns",   "Time"};
// Derived from the table, so words can be added freely; doing so changes the generated names,
// though, and with them how many match the queries.
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Advances the caller's seed once per word, so successive calls continue one sequence and the
// order of calls decides each name. With three words the result reads "A B and C", with two "A and
// B"; the tail follows unchanged.
std::string Name(uint32_t& seed, int words, const std::string& tail) {
    std::string name;
    for (int w = 0; w < words; ++w) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and gives the same sequence
        // on every run.
        seed = seed * 1103515245u + 12345u;
        if (w) name += w == words - 1 ? " and " : " ";
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder picks a word.
        name += kWords[(seed >> 8) % kWordCount];
    }
    return name + tail;
}

// Builds 100 x 50 = 5,000 chapters and 50,000 topics. The fixed starting seed makes every run
// search the same 55,000 names.
zr::ContentHandler::Root LargestFeed() {
    zr::ContentHandler::Root root;
    uint32_t seed = 7;
    for (int s = 0; s < 100; ++s) {
        zr::ContentHandler::Subject subject;
        subject.subject_id = "sub-" + std::to_string(s);
        subject.subject_name = "Subject " + std::to_string(s + 1);
        for (int c = 0; c < 50; ++c) {
            zr::ContentHandler::Chapter chapter;
            chapter.chapter_id = subject.subject_id + "-ch-" + std::to_string(c);
            chapter.chapter_name = Name(seed, 3, "");
            chapter.subject_id = subject.subject_id;
            chapter.subject_name = subject.subject_name;
            for (int t = 0; t < 10; ++t) {
                zr::ContentHandler::Topic topic;
                topic.topic_id = chapter.chapter_id + "-" + std::to_string(t);
                // The tail numbers the topics 1 to 10 within their chapter, while the ids count
                // from 0.
                topic.topic_name = Name(seed, 2, " " + std::to_string(t + 1));
                chapter.topic.push_back(std::move(topic));
            }
            subject.chapter.push_back(std::move(chapter));
        }
        root.content.subjects.push_back(std::move(subject));
    }
    return root;
}

// Seconds per call of `fn`, over a block long enough for its loop to be warm.
template <class Fn>
double Block(Fn& fn) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBlock = std::chrono::milliseconds(60);
    long n = 0;
    const auto start = Clock::now();
    // The body runs before the clock is checked, so n is at least 1 and the division below is
    // defined even when one call outlasts the block.
    do {
        fn();
        ++n;
    } while (Clock::now() - start < kBlock);
    return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (!(filter.empty() || filter == "." || filter == "all" ||
          filter.find("Search") != std::string::npos)) {
        return 0;  // another figure was asked for
    }
    zr::GameManagerForGame session;
    session.currentUserData.user_mobile = "9800000000";
    session.currentContentData = LargestFeed();
    zr::SystemClock clock;
    NullAnalytics client;
    zr::SegmentAnalytics analytics(client, session, clock);
    NullAudio audio;
    // The recent list is stored when the panel is shown; a keystroke stores nothing.
    std::string dbPath = (std::filesystem::temp_directory_path() / "zr-bench-search-XXXXXX").string();
    // mkstemp replaces the X's inside dbPath itself, so from here on the string holds the real
    // name that the store opens and the cleanup removes.
    const int fd = mkstemp(dbPath.data());
    if (fd < 0) {
        std::fprintf(stderr, "bench: cannot create a temporary file\n");
        return 1;
    }
    close(fd);
    zr::SqlitePreferences prefs(dbPath);
    zr::SoundPrefs sounds(audio, prefs, session);
    zr::SearchBar search(session, prefs, analytics, sounds, {});
    search.InitSearchBar();

    // The reference: the same names normalised beforehand, a plain loop.
    std::vector<std::string> names;
    // The list holds chapter and topic names but no subject names. Normalising happens here,
    // outside the timed blocks, so the scan pays only for the comparisons.
    for (const auto& s : session.currentContentData.content.subjects) {
        for (const auto& c : s.chapter) {
            names.push_back(zr::SearchBar::Normalise(c.chapter_name));
            for (const auto& t : c.topic) names.push_back(zr::SearchBar::Normalise(t.topic_name));
        }
    }
    // One keystroke each time: a letter typed, then taken back.
    const std::string queries[2] = {"magne", "magnet"};
    // Both sides share turn. A block calls one side only, so the query still changes on every call
    // within it.
    size_t turn = 0, matched = 0;
    auto keystroke = [&] {
        search.SetQuery(queries[++turn % 2]);
        benchmark::DoNotOptimize(search.view().shownCount);
    };
    auto scan = [&] {
        const std::string& q = queries[++turn % 2];
        size_t n = 0;
        // Each comparison adds 0 or 1, so n ends as the number of matching names.
        for (const auto& name : names) n += name.find(q) != std::string::npos;
        matched = n;
        benchmark::DoNotOptimize(matched);
    };
    // Run once before timing so that the line below has a result to show; turn goes from 0 to 1,
    // which selects "magnet".
    keystroke();
    std::fprintf(stderr, "search: %zu names; \"%s\" lists %d of them\n", names.size(),
                 search.view().searchInputField.c_str(), search.view().shownCount);

    // An odd count gives the median a true middle ratio, the 21st of 41 in order. At about 60 ms a
    // block, the 82 blocks take roughly five seconds.
    constexpr int kPairs = 41;
    // The keystroke is the measured side and the scan the reference, so a ratio of 2 means that a
    // keystroke takes twice as long as the scan.
    const auto figure = zr::bench::MeasurePairs(
        kPairs, [&] { return Block(keystroke); }, [&] { return Block(scan); });
    std::fprintf(stderr, "search keystroke against the scan: %d pairs; medians %.0f us against %.0f us\n",
                 kPairs, figure.measuredMedian * 1e6, figure.referenceMedian * 1e6);
    zr::bench::PrintFigure("search_keystroke_vs_scan", figure, true, 3.0);
    benchmark::Shutdown();
    std::error_code ec;
    // SQLite can keep -wal and -shm files beside the database. Passing ec keeps a failed removal
    // from throwing, and its value is not examined.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath + suffix, ec);
    return 0;
}
