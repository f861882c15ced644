// Building the home screen's view record (the subject rail, the chapter cards
// of a subject, the continue list) for a large feed and a student who played
// half of it, against loading that feed from the store:
//   home_build_vs_feed_load ratio=X spread=A..B goal<=0.5

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ApiTestHarness.h"
#include "Generators.h"
#include "Paired.h"
#include "core/ChapterPictureCache.h"
#include "core/SoundPrefs.h"
#include "data/json/StoredRecord.h"
#include "home/SubjectChapterScreen.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"

namespace {

// 100 x 50 x 10 makes 5000 chapters and 50,000 topics.
constexpr int kSubjects = 100, kChapters = 50, kTopics = 10;
// An odd number of pairs has a middle one, so a median needs no averaging.
constexpr int kPairs = 21;
constexpr auto kBlock = std::chrono::milliseconds(150);
constexpr const char* kFeedKey = "VI_en_Sunrise Board";

// Every picture already downloaded, as on every home screen after the first:
// each answer comes at once.
class InstantImages : public zr::IImageLoader {
  public:
    // Calls done before it returns, so a build never waits for a picture and its time is the
    // screen's own work. The picture has a source and a size of 64 by 64, with nothing else filled
    // in here.
    void Load(const std::string& url,
              std::function<void(std::shared_ptr<const zr::Picture>, const std::string&)> done)
        override {
        auto picture = std::make_shared<zr::Picture>();
        picture->source = url;
        picture->width = picture->height = 64;
        done(std::move(picture), "");
    }
};

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

// Every other chapter of every subject played: some islands, and every
// tenth of those with its treasure found.
zr::MainUserData::Root HalfPlayed(const zr::ContentHandler::Root& feed) {
    // Starts from the sample user for the remaining fields and replaces its progress, so that the
    // ids and slugs are those of the generated feed.
    zr::MainUserData::Root user = zr::test::SampleUser();
    user.subjectDetails.clear();
    int n = 0;
    for (const auto& subject : feed.content.subjects) {
        zr::MainUserData::SubjectDetail detail;
        detail.subjectId = subject.subject_id;
        detail.slug = subject.slug;
        detail.subjectName = subject.subject_name;
        // Takes chapters 0, 2, 4 and so on, which is 25 of 50 in each subject and 2500 in all.
        for (size_t c = 0; c < subject.chapter.size(); c += 2) {
            const auto& chapter = subject.chapter[c];
            zr::MainUserData::Chapter played;
            played.chapterId = chapter.chapter_id;
            played.slug = chapter.slug;
            played.chapterName = chapter.chapter_name;
            played.noOfIsland = static_cast<int32_t>(chapter.topic.size());
            // n runs on across the subjects, and it is raised here, before the next line uses it.
            // Chapters 10, 20, 30 and so on get the 40, which makes 250 of 2500.
            played.knowledge_wealth = ++n % 10 == 0 ? 40 : 0;
            // Between 1 and all topics, so the index below stays in range: with ten topics, n = 10
            // gives 1 and n = 19 gives 10. A chapter without topics would divide by zero, so
            // kTopics must be at least 1.
            const size_t islands = 1 + static_cast<size_t>(n) % chapter.topic.size();
            for (size_t t = 0; t < islands; ++t) {
                zr::MainUserData::Topic topic;
                topic.topicId = chapter.topic[t].topic_id;
                topic.slug = chapter.topic[t].slug;
                topic.learning_currency = 30;
                played.topic.push_back(topic);
            }
            detail.chapter.push_back(std::move(played));
        }
        user.subjectDetails.push_back(std::move(detail));
    }
    return user;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i], key = "--benchmark_filter=";
        if (a.rfind(key, 0) == 0) {
            const std::string f = a.substr(key.size());
            // "ome" matches both "home" and "Home". A filter for another benchmark ends the
            // program here with success, before the costly set-up.
            if (f != "." && f != "all" && f.find("ome") == std::string::npos) return 0;
        }
    }
    std::string dbPath = (std::filesystem::temp_directory_path() / "zr-bench-home-XXXXXX").string();
    // mkstemp writes the chosen name over the X's, so it needs the string's own buffer. It also
    // creates the file; the descriptor is not needed, as the store opens the path itself, and
    // SQLite takes an empty file as a new database.
    const int fd = mkstemp(dbPath.data());
    if (fd < 0) Die("cannot create a temporary file");
    close(fd);
    const std::string feedText = zr::bench::GenerateFeed(kSubjects, kChapters, kTopics);
    zr::SqlitePreferences store(dbPath);
    if (!store.SetString(kFeedKey, feedText)) Die("cannot store the feed");

    zr::test::ApiHarness h;
    {
        // Reads the feed back through the same call that load times, so a feed that does not parse
        // stops the run before anything is measured. The session then takes the records by move.
        auto feed = *zr::ReadStoredRecord<zr::ContentHandler::Root>(store, kFeedKey);
        if (!feed || feed->content.subjects.size() != kSubjects) Die("the feed does not read back");
        h.session.currentContentData = std::move(feed).value();
    }
    // Needs the feed already in the session, since the progress is derived from it.
    h.session.currentUserData = HalfPlayed(h.session.currentContentData);
    h.session.currentSubjectSlug = h.session.currentContentData.content.subjects[0].slug;
    h.session.subjectID = h.session.currentContentData.content.subjects[0].subject_id;
    h.session.currentSubjectName = h.session.currentContentData.content.subjects[0].subject_name;
    zr::test::RecordingAudio audio;
    zr::SoundPrefs sounds{audio, h.prefs, h.session};
    InstantImages images;
    zr::ChapterPictureCache pictures;
    zr::test::FakeWebView web;

    const std::string firstSubject = h.session.currentSubjectName;
    size_t continueCount = 0, chapterCount = 0;
    // Times one whole visit: making the screen, opening it and going to a subject page. The clock
    // stops before the counts are read and before the screen is destroyed. The session and picture
    // cache are shared by all builds.
    auto build = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        zr::SubjectChapterScreen screen(zr::HomeServices{h.session, h.api(), h.analytics, sounds,
                                                         h.ui, h.ui, h.ui, h.clock, h.clock,
                                                         images, pictures});
        screen.dashboardPage().SetView(&web);
        screen.Open();
        screen.OnButtonClick(2, firstSubject);  // the subject page's chapter cards
        const double seconds = zr::bench::SecondsSince(t0);
        continueCount = screen.view().homeFeed.continueList.size();
        chapterCount = screen.view().subjectPage.chapters.size();
        // Keeps events recorded by one build from piling up over the many that follow.
        h.analyticsClient.Clear();
        return seconds;
    };
    auto load = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        auto feed = *zr::ReadStoredRecord<zr::ContentHandler::Root>(store, kFeedKey);
        const double seconds = zr::bench::SecondsSince(t0);
        if (!feed) Die("feed load failed");
        return seconds;  // freeing the feed is not part of loading
    };
    // One build outside the pairs, so that first-use costs such as filling the picture cache do
    // not fall on the first pair.
    build();
    // Build is the measured side and load the reference. Against a load of 10 ms, the goal of 0.5
    // allows a build of 5 ms.
    const auto figure = zr::bench::MeasurePairs(
        kPairs, [&] { return zr::bench::TimedBlock(kBlock, build); },
        [&] { return zr::bench::TimedBlock(kBlock, load); });
    std::fprintf(stderr,
                 "home build: %d x %d x %d feed (%zu bytes), %zu chapters to continue, %zu chapter "
                 "cards; %d pairs; medians %.2f ms against %.2f ms\n",
                 kSubjects, kChapters, kTopics, feedText.size(), continueCount, chapterCount,
                 kPairs, figure.measuredMedian * 1e3, figure.referenceMedian * 1e3);
    zr::bench::PrintFigure("home_build_vs_feed_load", figure, true, 0.5);
    std::error_code ec;
    // SQLite may keep -wal and -shm files beside the database. With the error_code a failed
    // removal does not throw and leaves the result of the run as it is.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath + suffix, ec);
    return 0;
}
