// The application's upload and download code through a network that fails in
// every way a real one does (see FaultProxy.h), while a student plays: every
// statement queued on the device reaches the backend exactly once after the
// network heals, the cached feed is always the last good one, and no failure
// leaves the downloading screen up.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "ClientRun.h"
#include "DevserverFixture.h"
#include "DevserverProcess.h"
#include "SignIn.h"
#include "FaultProxy.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "data/analytics/AnalyticsClient.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "support/RecordingLogSink.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ClientRun;
using test::DevserverProcess;
using test::Fault;
using test::FaultProxy;
using test::RunUntil;

#ifdef __SANITIZE_ADDRESS__
constexpr int kRequests = 300;  // the same faults, in the time a sanitized build has
#else
constexpr int kRequests = 1000;
#endif
constexpr int kTimeLimitMs = 250;  // the client's; a stalled answer ends there

// A distinct time for each step, in the statements' own form.
std::string Timestamp(int step) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-03-2024 %02d:%02d:%02d", 1 + step / 86400 % 28,
                  step / 3600 % 24, step / 60 % 60, step % 60);
    return text;
}

TEST(FaultMatrix, QueuedStatementsArriveOnceAndTheCacheKeepsTheLastGoodFeed) {
    test::ScopedLogCapture log;
    std::string pattern = (fs::temp_directory_path() / "zr-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "server");
    DevserverProcess server((dir / "server").string());
    ASSERT_TRUE(server.Ready());

    test::FaultProxySettings settings;
    settings.backendBase = "https://127.0.0.1:" + std::to_string(server.HttpsPort());
    settings.caFile = server.config().tls_ca_file;
    settings.certFile = (dir / "server" / "server.pem").string();
    settings.keyFile = (dir / "server" / "server-key.pem").string();
    ASSERT_TRUE(test::MakeUntrustedCertificate(dir.string(), settings.otherCertFile,
                                               settings.otherKeyFile));
    settings.seed = 20261224;
    FaultProxy proxy(settings);
    ASSERT_TRUE(proxy.Listening());

    Config config = server.config();
    config.api_base_url = proxy.BaseUrl();
    SqlitePreferences prefs((dir / "prefs.db").string());
    GameManagerForGame session;
    auto device = std::make_unique<ClientRun>(config, prefs, session, (dir / "a.db").string(),
                                              test::ClientRunSettings{kTimeLimitMs, 20});
    auto& ui = device->ui;
    auto& api = device->api;

    ASSERT_TRUE(test::StartSignIn(device->api, server, "GVS2024READY01"));
    ASSERT_TRUE(RunUntil(
        [&] { return !ui.scenes.empty() && ui.scenes.back() == SceneName::SubjectChapterScreen; },
        10))
        << log->Text();
    const std::string feedKey = APIHandler::ContentKey(session.currentUserData);
    const std::string goodFeed = prefs.GetString(feedKey).value_or("");
    ASSERT_FALSE(goodFeed.empty());

    // Every island of the syllabus, played in turn; a round played again
    // replaces the earlier one on the device, sent or not.
    struct Island {
        std::string chapter, topic;
    };
    std::vector<Island> islands;
    for (const auto& subject : session.currentContentData.content.subjects) {
        for (const auto& chapter : subject.chapter) {
            for (const auto& topic : chapter.topic) islands.push_back({chapter.slug, topic.slug});
        }
    }
    ASSERT_FALSE(islands.empty());
    // Quiz statements are all kept until the server has them: none may be lost.
    std::vector<QuizSaveData::Root> quizzes;
    const std::string quizQueue =
        APIHandler::QuizStatementQueueKey(session.currentUserData.user_mobile);
    std::vector<MainSavedData::Root> played;
    auto sending = [&] {
        for (const auto& s : played) {
            if (prefs.HasKey(APIHandler::SendingMarkerKey(APIHandler::StatementKey(s))))
                return true;
        }
        return false;
    };
    // What the student could see hang: a round still being sent, or the
    // downloading screen still up. (Connections the client gave up on are the
    // proxy's to close.)
    auto settled = [&] { return !sending() && !ui.overlay; };
    auto quiz = [&](int step) {
        QuizSaveData::Root q;
        const auto& u = session.currentUserData;
        q.actor = {u.id, u.first_name, u.user_mobile, "student"};
        q.verb = "COMPLETED";
        q.learn_object.id = q.learn_object_id = "quiz-vi-maths-fractions";
        q.learn_object.type = q.learn_object_type = "ASSESSEMENT_QUIZ";
        q.learn_object.mappedChildObjectIds = {"a", "b", "c", "d"};
        q.result.correct_responses = step % 5;
        q.result.duration = step;  // tells the statements apart
        q.result.completion = true;
        return q;
    };

    proxy.SetFaultRate(0.6);
    const int start = proxy.Requests();
    for (int step = 0; proxy.Requests() - start < kRequests; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (step % 5) {
            case 1:  // a quiz is finished
                quizzes.push_back(quiz(step));
                api.WriteQuizDataToServer(quizzes.back());
                break;
            case 3:  // the map opens and flushes the queue
                api.SavePendingDataToServer();
                break;
            case 4:  // the syllabus is downloaded again
                api.WholeContentDownloadForSyllabus();
                break;
            default: {  // a round is played and sent, as the island screen does
                const Island& island = islands[played.size() % islands.size()];
                auto s = test::IslandStatement(session.currentUserData.id, island.topic,
                                               40 + step % 50, Timestamp(step));
                s.learn_object.chapterSlug = island.chapter;
                s.actor.mobile_number = session.currentUserData.user_mobile;
                prefs.SetString(APIHandler::StatementKey(s), ToJson(s));
                api.SaveDataToServer(s);
                played.push_back(s);
            }
        }
        ASSERT_TRUE(RunUntil(settled, 10))
            << "stuck: sending " << sending() << ", the downloading screen "
            << (ui.overlay ? "up" : "down") << "\n"
            << log->Text();
        ASSERT_EQ(prefs.GetString(feedKey).value_or(""), goodFeed)
            << "the cached feed is not the last good one";
    }
    // Failed downloads were reported to the student.
    EXPECT_NE(std::find_if(ui.events.begin(), ui.events.end(),
                           [](const std::string& e) { return e.starts_with("error "); }),
              ui.events.end());
    for (int f = 1; f < static_cast<int>(Fault::kCount); ++f) {
        EXPECT_GT(proxy.Count(static_cast<Fault>(f)), 0) << "fault " << f << " never happened";
    }

    // The network heals: the next openings of the map send what is left.
    proxy.SetFaultRate(0);
    // The last round of each island is the one kept on the device.
    std::map<std::string, MainSavedData::Root> kept;
    for (const auto& s : played) kept[APIHandler::StatementKey(s)] = s;
    auto allSent = [&] {
        if (prefs.HasKey(quizQueue)) return false;
        for (const auto& [key, s] : kept) {
            auto stored = FromJson<MainSavedData::Root>(prefs.GetString(key).value_or(""));
            if (!stored || !stored->isSavedToserver) return false;
        }
        return true;
    };
    for (int open = 0; open < 5 && !allSent(); ++open) {
        api.SavePendingDataToServer();
        RunUntil([&] { return settled() && allSent(); }, 5);
    }
    ASSERT_TRUE(allSent()) << "quiz queue " << prefs.GetString(quizQueue).value_or("(none)") << "\n"
                           << log->Text();

    // Straight from the backend: the last round of each island exactly once,
    // and no round twice.
    QtHttpClient direct({config.tls_ca_file, 5000});
    std::optional<HttpResponse> answer;
    direct.Send({"GET",
                 settings.backendBase +
                     server.Signed("/_test/statements?user_id=" + session.currentUserData.id),
                 {},
                 ""},
                [&](HttpResponse r) { answer = std::move(r); });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }, 10));
    ASSERT_TRUE(answer->ok) << answer->error;
    simdjson::dom::parser parser;
    simdjson::dom::array rows;
    ASSERT_EQ(parser.parse(answer->body)["statements"].get_array().get(rows), simdjson::SUCCESS);
    std::map<std::string, int> onServer;  // by the time each round was played
    std::map<int, int> quizzesOnServer;   // by their duration
    for (simdjson::dom::element row : rows) {
        const std::string text(simdjson::minify(row["statement"]));
        if (text.find("ASSESSEMENT_QUIZ") != std::string::npos) {
            if (auto q = FromJson<QuizSaveData::Root>(text)) ++quizzesOnServer[q->result.duration];
        } else if (auto s = FromJson<MainSavedData::Root>(text)) {
            ++onServer[s->context.timestamp];
        }
    }
    for (const auto& [when, count] : onServer) EXPECT_LE(count, 1) << when;
    for (const auto& [key, s] : kept) EXPECT_EQ(onServer[s.context.timestamp], 1) << key;
    EXPECT_EQ(quizzesOnServer.size(), quizzes.size());
    for (const auto& q : quizzes) EXPECT_EQ(quizzesOnServer[q.result.duration], 1);
    std::printf("%d requests through the proxy, %zu rounds and %zu quizzes\n", proxy.Requests(),
                played.size(), quizzes.size());
    device.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace zr
