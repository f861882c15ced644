#pragma once

// A student's way through the running application against the reference
// backend, shared by the end-to-end tests: signing in with the backend's
// ready-made student, opening a chapter, playing a topic island's slides into
// its round, and asking the backend what it holds.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QVariantList>

#include <optional>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "sync/APIHandler.h"
#include "data/json/Record.h"
#include "data/records/MainUserData.h"
#include "platform/qt/QtHttpClient.h"
#include "shell/GameScene.h"

namespace zr::uitest {

inline constexpr const char* kReadyLoginCode = "GVS2024READY01";  // the backend's ready-made student

inline void Call(QObject* bridge, const char* op, const QVariantList& args = {}) {
    qobject_cast<zr::qt::ControllerBridge*>(bridge)->call(QLatin1String(op), args);
    WaitForFrames(Shell().window());
}

// The last one-time code the backend printed for `login`.
inline QString CodeFor(const QString& login) {
    return BackendCodeFor(qEnvironmentVariable("ZR_UI_BACKEND_LOG"), login);
}

// From a fresh installation's sign-in screen, with the ready-made student's
// login code and the one-time code the backend printed.
inline void SignInWithLoginCode() {
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::RegistrationScreen); }, 20000))
        << "a fresh installation opens sign-in";
    QObject* signin = Shell().signin().screenBridge();
    Press("getStartedButton");
    Press("modeCode");
    Call(signin, "SetLoginCode", {QString(kReadyLoginCode)});
    Call(signin, "SetTermsAccepted", {true});
    Press("loginButton");
    const QString code = CodeFor(kReadyLoginCode);
    ASSERT_EQ(code.size(), 4);
    Call(signin, "SetOtpCode", {code});
    Press("continueButtonForOtpConfirmation");
}

// From the home screen, chapter `chapter` of the subject, to its island map.
inline void OpenChapter(const char* subject, int chapter = 0) {
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::SubjectChapterScreen); }, 30000))
        << "the home screen did not open";
    QObject* home = Singleton<QObject>("Home")->property("screen").value<QObject*>();
    ASSERT_TRUE(WaitUntil(
        [] { return !Shell().session().currentContentData.content.subjects.empty(); }, 20000));
    Call(home, "OnSubjectClick", {QString(subject)});
    ASSERT_TRUE(WaitUntil([] { return Shown("subjectPage"); }, 30000));
    Call(home, "LoadParticularChapter", {chapter});
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::IslandScreen) && Shown("islandMap"); }, 30000))
        << "the island map did not open";
    EXPECT_TRUE(WaitUntilStill("islandMap"));
}

inline zr::QuestionController& IslandRound() {
    return Singleton<zr::qt::GameScene>("Game")->screen().questionController();
}

// Taps island `level` on the map, reads its four slides and waits for the
// round's first question.
inline void StartIsland(int level) {
    const QString island = QStringLiteral("island%1").arg(level);
    Press(island);
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::LearnScene) || Shown("topicInstructionsPlay"); }, 30000));
    if (!OnScene(SceneName::LearnScene)) {
        Press("topicInstructionsPlay");
        ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::LearnScene); }, 30000));
    }
    ASSERT_TRUE(WaitUntil([] { return Shown("learnPage"); }, 10000));
    for (int i = 0; i < 3; ++i) Press("learnNext");
    Press("learnPlay");
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::GameScene) && Shown("answerT"); }, 15000))
        << "the questions did not open";
    EXPECT_EQ(IslandRound().view().islandName, Shell().session().currentTopicName);
}

// The backend's answer to a request of the signed-in student, or nothing
// (with a failure) when it did not answer well.
inline std::optional<std::string> AskBackend(const zr::HttpRequest& request) {
    zr::QtHttpClient http(zr::QtHttpClientSettings{Shell().config().tls_ca_file});
    std::optional<zr::HttpResponse> answer;
    // As the application sends it: with the student's token and a fresh signature.
    http.Send(zr::APIHandler::Instance().Authenticated(request),
              [&](zr::HttpResponse r) { answer = std::move(r); });
    WaitUntil([&] { return answer.has_value(); }, 15000);
    if (!answer || !answer->ok) {
        ADD_FAILURE() << "the backend did not answer: " << (answer ? answer->error : "nothing");
        return std::nullopt;
    }
    return answer->body;
}

// The signed-in student's user record as the backend holds it.
inline std::optional<zr::MainUserData::Root> BackendUserRecord() {
    const auto& u = Shell().session().currentUserData;
    const auto body = AskBackend(zr::APIHandler::Instance().UserRequest(
        zr::JsonObject().Add("user_mobile", u.user_mobile).Add("country_code", u.country_code)));
    if (!body) return std::nullopt;
    auto record = zr::FromJson<zr::MainUserData::Root>(*body);
    EXPECT_TRUE(record) << *body;
    return record ? std::optional(std::move(record).value()) : std::nullopt;
}

}  // namespace zr::uitest
