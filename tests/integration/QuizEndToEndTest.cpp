// A student takes a sample quiz of the reference backend through the quiz
// list and the quiz scene as the application wires them (the quiz page played
// by the test); the statement arrives once, the quiz card shows the accuracy
// the backend computed, and a quiz finished while the server is down arrives
// once it is back.

#include <gtest/gtest.h>
#include <signal.h>
#include <simdjson.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "ClientRun.h"
#include "DevserverProcess.h"
#include "SignIn.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "data/analytics/AnalyticsClient.h"
#include "data/json/JsonWriter.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "quiz/QuizPreviewPopulator.h"
#include "quiz/QuizScreenManager.h"
#include "support/FakeWebView.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ClientRun;
using test::RunUntil;

constexpr const char* kReadyStudent = "GVS2024READY01";   // Zoya Khan, class VI
constexpr const char* kQuiz = "quiz-vi-maths-fractions";  // six questions of the test syllabus

class QuizEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zr-quiz-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        StartServer();
        prefs_ = std::make_unique<SqlitePreferences>((dir_ / "prefs.db").string());
        OpenClient();
    }
    void TearDown() override {
        client_.reset();
        prefs_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void StartServer() {
        server_.reset();
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<test::DevserverProcess>((dir_ / "server").string());
        ASSERT_TRUE(server_->Ready());
    }
    void OpenClient() {
        client_.reset();
        client_ = std::make_unique<ClientRun>(server_->config(), *prefs_, session_,
                                              (dir_ / "analytics.db").string());
    }
    QuizServices Services() {
        // The screens' timers on virtual time; the network is real.
        return {session_,     client_->api, client_->analytics,
                client_->ui,  client_->ui,  screenClock_,
                screenClock_, *prefs_,      client_->api};
    }

    void SignIn() {
        const size_t before = client_->ui.scenes.size();
        ASSERT_TRUE(test::StartSignIn(client_->api, *server_, kReadyStudent));
        ASSERT_TRUE(RunUntil([&] {
            const auto& s = client_->ui.scenes;
            for (size_t i = before; i < s.size(); ++i)
                if (s[i] == SceneName::SubjectChapterScreen) return true;
            return false;
        })) << ::testing::PrintToString(client_->ui.events);
    }

    // The list from the server, rendered; the position of the sample quiz's card.
    int ListAndFind(QuizPreviewPopulator& list) {
        bool rendered = false;
        client_->api.GetQuizPreviews([&] {
            list.OnQuizPreviewGet();
            rendered = true;
        });
        EXPECT_TRUE(RunUntil([&] { return rendered; }));
        const auto& cards = list.view().cards;
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].quizId == kQuiz) return static_cast<int>(i);
        return -1;
    }

    // Opens the card, runs `whilePlaying`, and plays the quiz: four of six right.
    void TakeQuiz(QuizPreviewPopulator& list, int card,
                  const std::function<void()>& whilePlaying = {}) {
        bool opened = false;
        list.home.SwitchToQuizScene = [&] { opened = true; };
        list.OpenQuiz(card);
        ASSERT_TRUE(RunUntil([&] { return opened; }));
        if (whilePlaying) whilePlaying();
        test::FakeWebView page;
        QuizScreenManager scene(Services());
        scene.SetViews(&page, nullptr);
        scene.RenderOverview();
        ASSERT_EQ(scene.view().overview.questionNumberField, "6");
        scene.ProceedWithQuiz();
        page.BecomeReady();
        ASSERT_TRUE(page.EmitMessage("CONTROLS_INITIALIZED"));
        const std::vector<WebviewResponse> answers = {{"TRUE", {"A"}},   {"TRUE", {"A", "B", "D"}},
                                                      {"FALSE", {"70"}}, {"TRUE", {"A"}},
                                                      {"TRUE", {"B"}},   {"FALSE", {"B"}}};
        for (const auto& answer : answers) {
            screenClock_.Advance(2);
            ASSERT_TRUE(page.EmitMessage(ToJson(answer)));
            screenClock_.Advance(3);
        }
        ASSERT_TRUE(scene.view().panels.summary);
        EXPECT_EQ(scene.view().summary.accuracyField, "67");
    }

    // The quiz statements of the signed-in student on the server.
    size_t QuizStatementsOnServer() {
        auto http = server_->Client();
        auto r =
            http->Get(server_->Signed("/_test/statements?user_id=" + session_.currentUserData.id));
        EXPECT_TRUE(r && r->status == 200);
        if (!r || r->status != 200) return 0;
        simdjson::dom::parser parser;
        simdjson::dom::array rows;
        EXPECT_EQ(parser.parse(r->body)["statements"].get_array().get(rows), simdjson::SUCCESS);
        size_t n = 0;
        for (simdjson::dom::element row : rows) {
            auto s = FromJson<QuizSaveData::Root>(simdjson::minify(row["statement"]));
            n += s && s->learn_object_id == kQuiz;
        }
        return n;
    }

    std::string Queue() const {
        return APIHandler::QuizStatementQueueKey(session_.currentUserData.user_mobile);
    }

    fs::path dir_;
    std::unique_ptr<test::DevserverProcess> server_;
    std::unique_ptr<SqlitePreferences> prefs_;
    GameManagerForGame session_;
    std::unique_ptr<ClientRun> client_;
    test::VirtualScheduler screenClock_{test::kTestNowMillis};
};

TEST_F(QuizEndToEnd, ASampleQuizArrivesOnceItsCardShowsTheAccuracyAndAnOfflineOneFollows) {
    SignIn();
    auto list = std::make_unique<QuizPreviewPopulator>(Services());
    int card = ListAndFind(*list);
    ASSERT_GE(card, 0) << "the sample quiz is not in the list";
    EXPECT_TRUE(list->view().cards[static_cast<size_t>(card)].attemptNowImage);

    TakeQuiz(*list, card);
    ASSERT_TRUE(RunUntil([&] { return !prefs_->HasKey(Queue()); })) << "not accepted";
    EXPECT_EQ(QuizStatementsOnServer(), 1u);

    // Signed in again, the record comes from the server: the card shows its result.
    session_.currentUserData = {};
    SignIn();
    ASSERT_EQ(session_.currentUserData.assessmentDetails.size(), 1u);
    card = ListAndFind(*list);
    ASSERT_GE(card, 0);
    const auto& shown = list->view().cards[static_cast<size_t>(card)];
    EXPECT_TRUE(shown.accuracyHolder);
    EXPECT_EQ(shown.accuracyField, "67.0%");

    // The server goes away during the next attempt: the statement waits on the device.
    TakeQuiz(*list, card, [&] { ASSERT_EQ(server_->Stop(SIGTERM), 0); });
    RunUntil([] { return false; }, 1);  // the connectivity check answers
    ASSERT_TRUE(prefs_->HasKey(Queue()));
    EXPECT_EQ(session_.currentUserData.assessmentDetails.size(), 2u);

    // Back again: the quiz list, once it arrives, sends it; it arrives once,
    // however often the queue is flushed.
    StartServer();
    OpenClient();
    list = std::make_unique<QuizPreviewPopulator>(Services());
    ASSERT_GE(ListAndFind(*list), 0);
    ASSERT_TRUE(RunUntil([&] { return !prefs_->HasKey(Queue()); }));
    client_->api.SavePendingDataToServer();
    ListAndFind(*list);
    RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(QuizStatementsOnServer(), 2u);
}

}  // namespace
}  // namespace zr
