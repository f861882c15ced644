#pragma once

// Loads the screens, one at a time, into the Loader of Main.qml. Screens
// that are not built yet are shown by a placeholder that names them.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

#include "core/Navigation.h"

namespace zr::qt {

class SceneHost : public QObject, public ISceneLoader {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(int scene READ scene NOTIFY sourceChanged)
    Q_PROPERTY(QString sceneName READ sceneName NOTIFY sourceChanged)
    Q_PROPERTY(QString title READ title NOTIFY sourceChanged)

  public:
    using QObject::QObject;

    // The QML file of a screen: its own, or the placeholder.
    static QUrl SourceFor(SceneName scene);
    static bool IsBuilt(SceneName scene);
    // What the student would call the screen.
    static QString TitleOf(SceneName scene);

    void LoadScene(SceneName index, std::function<void()> loaded) override;

    QUrl source() const { return source_; }
    int scene() const { return ToIndex(scene_); }
    QString sceneName() const;
    QString title() const { return TitleOf(scene_); }

    // Main.qml: the Loader has finished with `source` (ready, or failed).
    Q_INVOKABLE void sceneLoaded(const QUrl& source, bool ok);

  signals:
    void sourceChanged();

  private:
    SceneName scene_ = SceneName::SplashScreen;
    QUrl source_;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace zr::qt
