// A student's island from end to end, against the reference backend: sign
// in, open a chapter, read the slides, play the island to the end, see the
// report, return to the map where the island shows its badge; the island
// statement reaches the learning-record store exactly once. Then the
// application is started again while the backend is stopped (the island is
// still played, a second island's statement waits on the device), and once
// more with the backend back, when the map sends the waiting statement.
//
// Each phase is one start of the application on the same data folder, run by
// run-round-e2e, which also starts and stops the backend:
//
//   PROGRAM --config FILE --data-dir DIR --screenshots DIR --gtest_filter=RoundEndToEnd.PhaseN*

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>

#include "StudentWay.h"
#include "UiTestSupport.h"
#include "core/GameManagerForGame.h"
#include "data/json/Record.h"
#include "data/records/MainSavedData.h"
#include "shell/AppShell.h"
#include "shell/GameScene.h"
#include "shell/PerformanceScene.h"
#include "shell/Screenshot.h"
#include "shell/Startup.h"
#include "sync/APIHandler.h"

// The waits of UiTestSupport.h, which also names these.
namespace zr::uitest {
zr::qt::AppShell* gAppShell = nullptr;
QString gScreenshotDir;
bool gWithBackend = true;
}  // namespace zr::uitest

namespace {

using zr::SceneName;
using zr::uitest::Enabled;
using zr::uitest::gAppShell;
using zr::uitest::IslandRound;
using zr::uitest::OnScene;
using zr::uitest::Press;
using zr::uitest::Pump;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::ShownItem;
using zr::uitest::Singleton;
using zr::uitest::StartIsland;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;
using zr::uitest::WaitUntilStill;

constexpr const char* kSubject = "Maths";

// ---- the backend's learning-record store ------------------------------------------------

// The island statements the store holds for the signed-in student, by topic id.
std::map<std::string, int> StoredIslands() {
    std::map<std::string, int> count;
    const auto body = zr::uitest::AskBackend(zr::APIHandler::Instance().ProgressRecordsRequest());
    if (!body) return count;
    auto records = zr::FromJson<zr::MainSavedData::RootBase>(*body);
    EXPECT_TRUE(records) << *body;
    if (!records) return count;
    for (const auto& s : records->body) {
        if (s.learn_object_type == "Quiz") ++count[s.learn_object_id];
    }
    return count;
}

// Waits until the store holds `n` statements of the topic, then checks that
// no more arrive while the map settles.
void ExpectStoredOnce(const std::string& topicId) {
    EXPECT_TRUE(WaitUntil([&] { return StoredIslands()[topicId] >= 1; }, 20000))
        << "the statement of " << topicId << " did not reach the store";
    // That no second one follows has no event to wait on: a bounded wait.
    Pump(1500);
    EXPECT_EQ(StoredIslands()[topicId], 1) << topicId;
}

std::optional<zr::MainSavedData::Root> StoredOnDevice(size_t topic) {
    const auto& s = gAppShell->session();
    const auto& t = s.currentChapterData.topic.at(topic);
    auto text = gAppShell->preferences().GetString(zr::APIHandler::IslandStatementKey(
        s.currentUserData.user_mobile, s.currentChapterSlug, t.slug));
    if (!text) return std::nullopt;
    auto read = zr::FromJson<zr::MainSavedData::Root>(*text);
    return read ? std::optional(*read) : std::nullopt;
}

// ---- the student's way ---------------------------------------------------------------------

// Taps island `level`, reads its four slides and plays its questions right.
void PlayIsland(int level, const char* shotPrefix) {
    StartIsland(level);
    if (::testing::Test::HasFatalFailure()) return;

    int answered = 0;
    while (!IslandRound().ended()) {
        ASSERT_TRUE(WaitUntil([] { return IslandRound().ended() || Enabled("answerT"); }, 15000));
        if (IslandRound().ended()) break;
        if (answered == 3)
            Shot(QStringLiteral("e2e-%1-last-question").arg(QLatin1String(shotPrefix)));
        const bool isTrue = IslandRound().questionResult == "T";
        Press(isTrue ? "answerT" : "answerF");
        ++answered;
        ASSERT_LE(answered, 4) << "four right answers complete the island";
    }
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::PerformanceScreen) && Shown("bottomButton2"); }, 15000))
        << "the report did not open";
    const auto& report = Singleton<zr::qt::PerformanceScene>("Report")->screen().view();
    EXPECT_EQ(report.mode, 1);
    EXPECT_EQ(report.numOfMistakes, "      No mistake(s) on this island!");
    EXPECT_EQ(report.bottomButton2Label, "NEXT");
    EXPECT_TRUE(WaitUntilStill("performanceScreen"));
    Shot(QStringLiteral("e2e-%1-report").arg(QLatin1String(shotPrefix)));

    Press("bottomButton2");
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::IslandScreen) && Shown("islandMap"); }, 10000))
        << "NEXT did not return to the map";
}

void ExpectBadge(int level) {
    const QString badge = QStringLiteral("islandBadge%1").arg(level);
    EXPECT_TRUE(WaitUntil([&] { return Shown(badge.toLatin1().constData()); }, 30000))
        << "island " << level << " shows no badge";
}

}  // namespace

TEST(RoundEndToEnd, Phase1PlaysAnIslandFromTheChapterAndTheStoreGetsItOnce) {
    zr::uitest::SignInWithLoginCode();
    zr::uitest::OpenChapter(kSubject);
    Shot("e2e-1-map-new-chapter");
    PlayIsland(1, "1");
    ExpectBadge(1);
    EXPECT_TRUE(WaitUntilStill("islandMap"));
    Shot("e2e-1-map-island-played");
    const auto stored = StoredOnDevice(0);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isSavedToserver);
    ExpectStoredOnce(gAppShell->session().currentChapterData.topic.at(0).topic_id);
}

TEST(RoundEndToEnd, Phase2WithTheBackendStoppedTheIslandStaysAndTheNextOneWaits) {
    // Signed in still: the home screen opens from the device's copy.
    zr::uitest::OpenChapter(kSubject);
    ExpectBadge(1);
    Shot("e2e-2-map-offline");
    PlayIsland(2, "2");
    ExpectBadge(2);
    // The send failed: the statement waits on the device.
    EXPECT_TRUE(WaitUntil(
        [] {
            const auto s = StoredOnDevice(1);
            return s && !s->isSavedToserver;
        },
        20000))
        << "the second island's statement is not waiting on the device";
    EXPECT_TRUE(StoredOnDevice(0) && StoredOnDevice(0)->isSavedToserver);
}

TEST(RoundEndToEnd, Phase3TheNextOpeningOfTheMapSendsTheWaitingStatementOnce) {
    zr::uitest::OpenChapter(kSubject);
    ExpectBadge(1);
    ExpectBadge(2);
    const auto& topics = gAppShell->session().currentChapterData.topic;
    ExpectStoredOnce(topics.at(1).topic_id);
    EXPECT_EQ(StoredIslands()[topics.at(0).topic_id], 1);
    EXPECT_TRUE(WaitUntil(
        [] {
            const auto s = StoredOnDevice(1);
            return s && s->isSavedToserver;
        },
        30000));
    Shot("e2e-3-map-synced");
}

int main(int argc, char** argv) {
    using namespace zr::uitest;
    ::testing::InitGoogleTest(&argc, argv);
    QString dataDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--screenshots")
            gScreenshotDir = QString::fromLocal8Bit(argv[i + 1]);
        if (QByteArray(argv[i]) == "--data-dir") dataDir = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (gScreenshotDir.isEmpty()) gScreenshotDir = QStringLiteral("ui-screenshots");
    if (dataDir.isEmpty()) {
        std::fprintf(stderr, "%s: --data-dir is needed (the phases share it)\n", argv[0]);
        return 2;
    }
    auto config = zr::Config::FromCommandLine(argc, argv);
    if (!config) {
        std::fprintf(stderr, "%s: %s\n", argv[0], config.error().c_str());
        return 2;
    }
    zr::qt::PrepareProcess();
    QApplication app(argc, argv);
    zr::qt::NameApplication(app);
    QDir().mkpath(dataDir);
    zr::qt::AppShell shell(std::move(config).value(), {dataDir});
    if (!shell.Start()) return 1;
    gAppShell = &shell;
    const int rc = RUN_ALL_TESTS();
    gAppShell = nullptr;
    return rc;
}
