// The leaderboard screen on the real API client with scripted HTTP.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "data/json/JsonWriter.h"
#include "home/LeaderBoardUI.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

using test::ScriptedHttpClient;
using Calls = std::vector<test::RecordingAudio::Call>;

// The screen is declared last, so it is destroyed before the audio recorder and before the base's
// session and client, which it was given at construction.
struct BoardHarness : test::ApiHarness {
    test::RecordingAudio audio;
    std::unique_ptr<LeaderBoardUI> screen;

    BoardHarness() {
        session.currentUserData.username = "Asha Rao";
        session.currentUserData.avatar = "III";
        // Answers are held back until DeliverAll, so a test can look at the screen between its
        // request and the reply.
        http.Hold(true);
    }
    LeaderBoardUI& Open() {
        // The old screen has to go first. Assigning the result of make_unique alone would build
        // the new screen while the old one was alive and run the old destructor after the new
        // constructor.
        screen.reset();
        screen = std::make_unique<LeaderBoardUI>(
            LeaderBoardServices{session, api(), analytics, audio, ui, ui});
        screen->Open();
        return *screen;
    }
    // Wraps the body in a successful response and releases what is held. A transport failure has
    // to go through http.Answer directly, as the unusable answers test does.
    void Answer(const std::string& body) {
        http.Answer(ScriptedHttpClient::Ok(body));
        http.DeliverAll();
    }
    const LeaderBoardView& view() const { return screen->view(); }
    // std::count returns a signed difference, so the result is cast to compare cleanly with the
    // unsigned literals in the tests.
    size_t Count(const std::string& event) const {
        const auto names = analyticsClient.Names();
        return static_cast<size_t>(std::count(names.begin(), names.end(), event));
    }
};

// `n` entries ranked 1..n; names "Student i", avatar "II".
std::string Ranking(int n, const std::string& userRank = "") {
    std::string all;
    // Scores fall as ranks rise: entry 1 has id 101 and score 999, entry 25 has id 125 and score
    // 975.
    for (int i = 1; i <= n; ++i) {
        if (!all.empty()) all += ",";
        all += R"({"user_id":)" + std::to_string(100 + i) + R"(,"score":)" +
               std::to_string(1000 - i) + R"(,"username":"Student )" + std::to_string(i) +
               R"(","rank":)" + std::to_string(i) + R"(,"time":5,"avatar":"II"})";
    }
    // userRank is inserted as raw JSON, so a caller passes a whole object. When it is empty the
    // key is left out, which is how the tests get an answer without an own row.
    return R"({"status":"success","final":{)" +
           (userRank.empty() ? std::string() : R"("userRank":)" + userRank + ",") +
           R"("allRank":[)" + all + "]}}";
}

TEST(LeaderBoard, OpeningAsksOncePlaysTheLoopAndShowsPlaceholders) {
    BoardHarness h;
    h.Open();
    ASSERT_EQ(h.http.Requests().size(), 1u);
    EXPECT_EQ(h.http.Last().url, "https://lb.test/leaderboardapp");
    EXPECT_TRUE(h.ui.overlay);
    // The comparison is ordered and complete: the pause comes before the loop, and one more audio
    // call would fail it.
    EXPECT_EQ(h.audio.Calls(), (Calls{{"pause", "", 0}, {"loop", LeaderBoardUI::kSound, 0.3f}}));

    const auto& v = h.view();
    ASSERT_EQ(v.topRankers.size(), 3u);
    for (const auto& slot : v.topRankers) {
        EXPECT_EQ(slot.nameText, "--");
        EXPECT_EQ(slot.scoreText, "--");
        EXPECT_EQ(slot.picture, 0);  // the default ("Doctor") picture
    }
    // The name is known from the session before the server answers; rank and score have to wait.
    EXPECT_EQ(v.userLeaderboardData.nameText, "Asha Rao");
    EXPECT_EQ(v.userLeaderboardData.rankText, "--");
    EXPECT_EQ(v.userLeaderboardData.scoreText, "--");
    EXPECT_TRUE(v.rows.empty());

    // A second opening while the first request is out sends nothing; the
    // first answer fills the screen now open.
    h.Open();
    EXPECT_EQ(h.http.Requests().size(), 1u);
    h.Answer(Ranking(3));
    // The view is read afresh because v was taken from the first screen, which the second Open
    // destroyed.
    EXPECT_EQ(h.view().rows.size(), 3u);
    EXPECT_FALSE(h.ui.overlay);
    // Two openings still give one load event, since it goes with a usable answer and not with
    // Open.
    EXPECT_EQ(h.Count("kriv_leaderboard_page_load"), 1u);
    const auto& load = h.analyticsClient.Last("kriv_leaderboard_page_load");
    EXPECT_EQ(load.kind, "screen");
    EXPECT_EQ(test::RecordingAnalytics::Keys(load.properties),
              (std::vector<std::string>{"platform", "timestamp", "login_code", "user_id"}));
}

TEST(LeaderBoard, RowsPodiumAndOwnRowFollowTheAnswer) {
    struct Case {
        const char* what;
        std::string answer;
        size_t rows;
        std::vector<std::string> podiumNames;
        std::string ownName, ownRank, ownScore;
    };
    // The name differs from the session's "Asha Rao" to show that the server's own row wins. Its
    // rank 0 must come out as "N/A", while the score 310 is shown as it is.
    const std::string own =
        R"({"username":"Asha R.","user_id":"42","score":310,"time":9,"avatar":"V","rank":0})";
    // The first case sends 25 entries to pass the limit of 20 rows. The next two leave userRank
    // out, so the own row keeps the session name and dashes.
    const Case cases[] = {
        {"25 entries, 20 rows",
         Ranking(25, own),
         20,
         {"Student 1", "Student 2", "Student 3"},
         "Asha R.",
         "N/A",
         "310"},
        {"3 entries fill the podium",
         Ranking(3),
         3,
         {"Student 1", "Student 2", "Student 3"},
         "Asha Rao",
         "--",
         "--"},
        {"one entry leaves two slots",
         Ranking(1),
         1,
         {"Student 1", "--", "--"},
         "Asha Rao",
         "--",
         "--"},
        {"blank name shows the id, long names are cut on the podium",
         R"({"status":"success","final":{"allRank":[
            {"user_id":7,"score":50,"username":"   ","rank":1,"avatar":"VIII"},
            {"user_id":8,"score":40,"username":"Thirteen char","rank":0,"avatar":"Doctor"}]}})",
         2,
         {"7", "Thirteen cha...", "--"},
         "Asha Rao",
         "--",
         "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardHarness h;
        h.Open();
        h.Answer(c.answer);
        const auto& v = h.view();
        ASSERT_EQ(v.rows.size(), c.rows);
        std::vector<std::string> podium;
        // The podium keeps three slots however short the list is, so unused ones appear here as
        // "--".
        for (const auto& slot : v.topRankers) podium.push_back(slot.nameText);
        EXPECT_EQ(podium, c.podiumNames);
        EXPECT_EQ(v.userLeaderboardData.nameText, c.ownName);
        EXPECT_EQ(v.userLeaderboardData.rankText, c.ownRank);
        EXPECT_EQ(v.userLeaderboardData.scoreText, c.ownScore);
        EXPECT_TRUE(v.filled);
        EXPECT_FALSE(v.failedVisible);
    }

    // The row texts and pictures of the last case.
    BoardHarness h;
    h.Open();
    h.Answer(cases[3].answer);
    const auto& rows = h.view().rows;
    // The fields are rank, name, score and picture. Avatar VIII becomes picture 7, one less than
    // the numeral, and the blank name is replaced by user_id 7.
    EXPECT_EQ(rows[0], (LeaderboardElementView{"1", "7", "50", 7}));
    // The row keeps all 13 characters of the name, while the podium cuts the same name to 12 and
    // adds dots. Rank 0 reads "N/A", and "Doctor" is picture 0.
    EXPECT_EQ(rows[1], (LeaderboardElementView{"N/A", "Thirteen char", "40", 0}));
    EXPECT_EQ(h.view().topRankers[0].scoreText, "50");
    EXPECT_EQ(h.view().topRankers[0].picture, 7);
}

TEST(LeaderBoard, UnusableAnswersLeavePlaceholdersAndAWayBack) {
    // Three ways to fail: a well-formed answer whose status is not success although it carries a
    // list, a body that is not JSON, and a request that never reached the server.
    const HttpResponse answers[] = {
        ScriptedHttpClient::Ok(R"({"status":"error","final":{"allRank":[{"user_id":1}]}})"),
        ScriptedHttpClient::Ok("<html>busy</html>"),
        ScriptedHttpClient::Failure("Cannot resolve destination host"),
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.body + answer.error);
        BoardHarness h;
        h.Open();
        // This is a copy, not a reference, so the later comparison is against the placeholders as
        // they stood before the answer.
        const auto before = h.view();
        h.http.Answer(answer);
        h.http.DeliverAll();
        EXPECT_FALSE(h.ui.overlay) << "the overlay would hide the back control";
        EXPECT_TRUE(h.view().failedVisible);
        EXPECT_EQ(h.view().failedText, LeaderBoardUI::kFailedText);
        EXPECT_EQ(h.view().topRankers, before.topRankers);
        EXPECT_TRUE(h.view().rows.empty());
        EXPECT_EQ(h.Count("kriv_leaderboard_page_load"), 0u);

        // Trying again asks again; a good answer then fills the screen.
        h.screen->TryAgain();
        EXPECT_EQ(h.http.Requests().size(), 2u);
        // The failure text goes as soon as the new request is out, before its answer arrives.
        EXPECT_FALSE(h.view().failedVisible);
        h.Answer(Ranking(2));
        EXPECT_EQ(h.view().rows.size(), 2u);
    }
}

TEST(LeaderBoard, BackGoesHomeAndALateAnswerIsOnlyStored) {
    BoardHarness h;
    h.Open();
    h.screen->BackButtonClick();
    EXPECT_EQ(h.ui.events.back(), "scene SubjectChapterScreen closing");
    EXPECT_EQ(h.Count("kriv_leaderboard_page_back"), 1u);
    EXPECT_EQ(h.audio.Calls().back(),
              (test::RecordingAudio::Call{"stopLoop", LeaderBoardUI::kSound, 0}));

    h.Answer(Ranking(4));
    // The ranking still reaches the session after the screen was left, but the closed screen's
    // rows stay empty and no load event is sent.
    EXPECT_EQ(h.session.leaderboradData.final.allRank.size(), 4u);
    EXPECT_TRUE(h.view().rows.empty());
    EXPECT_EQ(h.Count("kriv_leaderboard_page_load"), 0u);
    // The harness still owns the screen object here, so instance tells whether a screen is open,
    // not whether one exists.
    EXPECT_EQ(LeaderBoardUI::instance, nullptr);
}

}  // namespace
}  // namespace zr
