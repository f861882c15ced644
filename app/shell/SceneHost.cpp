#include "shell/SceneHost.h"

#include <QFile>

#include "platform/Log.h"

namespace zr::qt {

namespace {
QString FileOf(SceneName scene) {
    return QStringLiteral(":/qml/screens/") + QString::fromUtf8(ToString(scene).data()) +
           QStringLiteral(".qml");
}
}  // namespace

bool SceneHost::IsBuilt(SceneName scene) {
    return QFile::exists(FileOf(scene));
}

QUrl SceneHost::SourceFor(SceneName scene) {
    if (IsBuilt(scene)) return QUrl(QStringLiteral("qrc") + FileOf(scene));
    return QUrl(QStringLiteral("qrc:/qml/screens/PlaceholderScreen.qml"));
}

QString SceneHost::TitleOf(SceneName scene) {
    switch (scene) {
        case SceneName::SplashScreen:
            return QStringLiteral("Welcome");
        case SceneName::RegistrationScreen:
            return QStringLiteral("Sign in");
        case SceneName::SubjectChapterScreen:
            return QStringLiteral("Home");
        case SceneName::LeaderBoard:
            return QStringLiteral("Leaderboard");
        case SceneName::IslandScreen:
            return QStringLiteral("Island map");
        case SceneName::LearnScene:
            return QStringLiteral("Concept slides");
        case SceneName::GameScene:
            return QStringLiteral("Questions");
        case SceneName::PerformanceScreen:
            return QStringLiteral("Island report");
        case SceneName::TreasureCompletionScreen:
            return QStringLiteral("Treasure report");
        case SceneName::ReviseScreen:
            return QStringLiteral("Revise island");
        case SceneName::Bookmarks:
            return QStringLiteral("Bookmarks");
        case SceneName::QuizScene:
            return QStringLiteral("Quiz");
    }
    return {};
}

QString SceneHost::sceneName() const {
    return QString::fromUtf8(ToString(scene_).data());
}

void SceneHost::LoadScene(SceneName index, std::function<void()> loaded) {
    if (loaded) waiting_.push_back(std::move(loaded));
    scene_ = index;
    const QUrl next = SourceFor(index);
    if (next == source_) {
        // The same file again (two placeholders, or a screen reopened): clear
        // the Loader first so that it builds a fresh screen.
        source_ = QUrl();
        emit sourceChanged();
    }
    source_ = next;
    emit sourceChanged();
}

void SceneHost::sceneLoaded(const QUrl& source, bool ok) {
    if (source != source_) return;  // an earlier load, already replaced
    if (!ok) Log::Error("Screen " + sceneName().toStdString() + " failed to load");
    // Every caller hears back, even those whose change was overtaken: the
    // navigation keeps its own count and lets the last change win.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done();
}

}  // namespace zr::qt
