// The leaderboard screen and the homework panel on the client services as
// the application wires them, against the reference backend over HTTPS.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ApiTestHarness.h"
#include "ClientRun.h"
#include "DevserverProcess.h"
#include "SignIn.h"
#include "core/ChapterPictureCache.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "data/analytics/AnalyticsClient.h"
#include "home/HomeworkPanel.h"
#include "home/LeaderBoardUI.h"
#include "home/SubjectChapterScreen.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "support/FakeImageLoader.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::RunUntil;

// A login code, which SignIn accepts where a mobile number could stand.
constexpr const char* kReadyStudent = "GVS2024READY01";  // Zoya Khan, no progress

// Each test gets a temporary folder with its own server data, preferences and analytics database,
// so nothing carries over from one test to the next. The screens are not made in SetUp: a test
// signs in first and then builds the one it needs on the filled session.
class BoardAndHomework : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so it needs a string it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "zr-board-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<test::DevserverProcess>((dir_ / "server").string());
        // A fatal failure here skips the test body, but TearDown still runs; resetting the
        // pointers that were not set yet does nothing.
        ASSERT_TRUE(server_->Ready());
        const Config& c = server_->config();
        prefs_ = std::make_unique<SqlitePreferences>((dir_ / "prefs.db").string());
        sounds_ = std::make_unique<SoundPrefs>(audio_, *prefs_, session_);
        client_ = std::make_unique<test::ClientRun>(c, *prefs_, session_,
                                                    (dir_ / "analytics.db").string());
    }

    void TearDown() override {
        // Users go before what they use: the panel refers to the home screen, the screens to the
        // client, and the client and sounds to the preferences. The server ends before its folder
        // is removed.
        panel_.reset();
        home_.reset();
        board_.reset();
        client_.reset();
        sounds_.reset();
        prefs_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    bool Reached(SceneName scene, size_t from = 0) {
        return RunUntil([&] {
            // The interface records every scene shown, so the search starts at `from` to leave out
            // earlier visits. It gives up after RunUntil's default of ten seconds.
            for (size_t i = from; i < client_->ui.scenes.size(); ++i) {
                if (client_->ui.scenes[i] == scene) return true;
            }
            return false;
        });
    }

    // Signs a sample student in; the home screen opens on the downloaded feed.
    void SignIn(const std::string& mobile) {
        ASSERT_TRUE(test::StartSignIn(client_->api, *server_, mobile));
        ASSERT_TRUE(Reached(SceneName::SubjectChapterScreen))
            << ::testing::PrintToString(client_->ui.events);
        ASSERT_FALSE(session_.currentUserData.id.empty());
        ASSERT_FALSE(session_.currentContentData.content.subjects.empty());
    }

    void MakeHome() {
        // The recording interface and the scheduler are each passed twice, because one object
        // fills two roles of the screen.
        home_ = std::make_unique<SubjectChapterScreen>(HomeServices{
            session_, client_->api, client_->analytics, *sounds_, client_->ui, client_->ui,
            client_->internet, client_->scheduler, client_->scheduler, images_, pictures_});
        // The web view and the panel are attached before Open, so whatever opening the screen sets
        // off finds them in place.
        home_->dashboardPage().SetView(&web_);
        panel_ = std::make_unique<HomeworkPanel>(
            HomeworkServices{session_, client_->api, client_->analytics, client_->scheduler,
                             images_, pictures_},
            *home_);
        home_->Open();
    }

    fs::path dir_;
    std::unique_ptr<test::DevserverProcess> server_;
    // Shared by the API client and the screens: downloads land here, and the tests compare what a
    // screen shows with it. Declared before its users, it is also destroyed after them.
    GameManagerForGame session_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<test::ClientRun> client_;
    test::RecordingAudio audio_;
    std::unique_ptr<SoundPrefs> sounds_;
    test::FakeImageLoader images_;
    ChapterPictureCache pictures_;
    test::FakeWebView web_;
    std::unique_ptr<LeaderBoardUI> board_;
    std::unique_ptr<SubjectChapterScreen> home_;
    std::unique_ptr<HomeworkPanel> panel_;
};

TEST_F(BoardAndHomework, LeaderboardShowsTheBackendsRankingWithTheStudentsOwnRank) {
    SignIn("9000000002");  // Diya Patel, with progress
    board_ = std::make_unique<LeaderBoardUI>(LeaderBoardServices{
        session_, client_->api, client_->analytics, audio_, client_->ui, client_->ui});
    board_->Open();
    EXPECT_TRUE(client_->ui.overlay);
    // Waiting for either outcome ends the wait as soon as a failure shows, and the check below
    // then prints the screen's own message.
    ASSERT_TRUE(RunUntil([&] { return board_->view().filled || board_->view().failedVisible; }))
        << "no answer";
    const auto& v = board_->view();
    ASSERT_TRUE(v.filled) << v.failedText;
    EXPECT_FALSE(client_->ui.overlay);

    const auto& ranking = session_.leaderboradData.final.allRank;
    ASSERT_GE(ranking.size(), 3u) << "the sample school has three students of this class";
    // The list stops at 20 rows: a ranking of 3 gives 3 rows, one of 35 gives 20.
    ASSERT_EQ(v.rows.size(), std::min<size_t>(ranking.size(), 20));
    for (size_t i = 0; i < v.rows.size(); ++i) {
        // The expected name and rank come from the screen's own formatters, so this loop checks
        // order and pairing rather than the wording.
        EXPECT_EQ(v.rows[i].name, LeaderBoardUI::DisplayName(ranking[i]));
        EXPECT_EQ(v.rows[i].rank, LeaderBoardUI::RankText(ranking[i].rank));
        EXPECT_EQ(v.rows[i].points, std::to_string(ranking[i].score));
    }
    EXPECT_EQ(v.topRankers[0].nameText, "Aarav Sharma");

    // The student's own row is the row that names her in the ranking.
    const auto mine = std::find_if(v.rows.begin(), v.rows.end(),
                                   [](const auto& row) { return row.name == "Diya Patel"; });
    ASSERT_NE(mine, v.rows.end());
    EXPECT_EQ(v.userLeaderboardData.nameText, "Diya Patel");
    // The rank is compared with the student's row in the list, so the test does not depend on a
    // fixed place in the sample ranking.
    EXPECT_EQ(v.userLeaderboardData.rankText, mine->rank);
    EXPECT_EQ(v.userLeaderboardData.scoreText, mine->points);
    // Without this, a placeholder in both places would pass as equal ranks.
    EXPECT_NE(v.userLeaderboardData.rankText, "--");

    board_->BackButtonClick();
    EXPECT_EQ(client_->ui.scenes.back(), SceneName::SubjectChapterScreen);
}

TEST_F(BoardAndHomework, SampleHomeworkIsListedAndOpensItsChapter) {
    SignIn(kReadyStudent);
    MakeHome();
    home_->GetToHomeworkScene();
    // Three results end the wait: entries, the message for an empty list, or a failure. The last
    // two are then reported by the assertion that follows.
    ASSERT_TRUE(RunUntil([&] {
        return !panel_->view().elements.empty() || panel_->view().emptyMessageVisible ||
               panel_->view().failedVisible;
    })) << "no homework answer";
    const auto& v = panel_->view();
    ASSERT_FALSE(v.elements.empty()) << v.failedText;
    EXPECT_FALSE(client_->ui.overlay);

    const auto& homework = session_.currentHomeworkData.body;
    ASSERT_FALSE(homework.empty());
    ASSERT_EQ(homework[0].homework_type, "chapters");
    const auto& assigned = homework[0].chapters.at(0);
    const auto& first = v.elements[0];
    EXPECT_TRUE(first.available);
    EXPECT_EQ(first.element.pillText, "Chapter");
    EXPECT_EQ(first.element.chapterName, assigned.chapter_name);
    // rfind with position 0 can match just at the start, so this is a prefix test; the due date
    // that follows is left open.
    EXPECT_EQ(first.element.chapterDescription.rfind("By Ms. Anjali Mehta\nDue Date - ", 0), 0u)
        << first.element.chapterDescription;
    EXPECT_TRUE(first.element.progressText.find("Islands completed") != std::string::npos);
    for (const auto& e : v.elements) EXPECT_TRUE(e.available) << e.element.chapterName;

    // The count is taken before the click, so a scene recorded during sign-in cannot satisfy the
    // wait: with 2 scenes so far, the search starts at index 2.
    const size_t before = client_->ui.scenes.size();
    panel_->Click(0);
    ASSERT_TRUE(Reached(SceneName::IslandScreen, before))
        << ::testing::PrintToString(client_->ui.events);
    // The chosen id and the loaded chapter are separate fields; both must name the assigned
    // chapter, or the island screen would open on other data.
    EXPECT_EQ(session_.currentChapterID, assigned.chapter_id);
    EXPECT_EQ(session_.currentChapterData.chapter_id, assigned.chapter_id);
}

}  // namespace
}  // namespace zr
