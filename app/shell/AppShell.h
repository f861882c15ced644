#pragma once

// The application: the ports on Qt, the managers of the core, the screens
// and the overlays above them, wired once for the whole run. QML sees it as
// the singleton `Shell` (module Zozurud) with one bridge per controller.

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

#include "core/ChapterPictureCache.h"
#include "core/Config.h"
#include "core/DialogsBanner.h"
#include "core/DialogsConfirmation.h"
#include "core/InternetCheck.h"
#include "core/Navigation.h"
#include "core/QuestionPages.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "data/analytics/AnalyticsClient.h"
#include "platform/DesktopNotifications.h"
#include "platform/Fonts.h"
#include "platform/QtAudio.h"
#include "platform/QtImageLoader.h"
#include "platform/QtLinkOpener.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "shell/SceneHost.h"
#include "shell/TaggedElements.h"
#include "signin/SplashScreen.h"
#include "sync/SilentlyLogin.h"
#include "ui/BacKButtonHandler.h"
#include "ui/LoadingDots.h"

#include <QQuickWindow>

namespace zr {
class APIHandler;
class AndroidNotificationManager;
class GameManagerForGame;
class SegmentAnalytics;
}  // namespace zr

namespace zr::qt {

class ControllerBridge;
class BookmarksScene;
class HomeScene;
class HomeworkScene;
class LeaderBoardScene;
class IslandScene;
class LearnScene;
class ProfilePanel;
class SearchPanel;
class QuizScene;
class QtWebView;
class SigninScene;
class StreamingAssetsHandler;
class WebLockdown;

struct ShellOptions {
    // Where the preferences store and the analytics queue are kept; the
    // platform's application-data folder when empty.
    QString dataDir;
};

class AppShell : public QObject, private IAppLifecycle {
    Q_OBJECT
    Q_PROPERTY(QObject* navigation READ navigationBridge CONSTANT)
    Q_PROPERTY(QObject* banner READ bannerBridge CONSTANT)
    Q_PROPERTY(QObject* dialog READ dialogBridge CONSTANT)
    Q_PROPERTY(QObject* splash READ splashBridge CONSTANT)
    Q_PROPERTY(QObject* dots READ dotsBridge CONSTANT)
    Q_PROPERTY(QObject* questions READ questionsBridge CONSTANT)
    Q_PROPERTY(QObject* sounds READ soundsBridge CONSTANT)
    Q_PROPERTY(QObject* scenes READ scenes CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString devanagariFamily READ devanagariFamily CONSTANT)

  public:
    AppShell(Config config, ShellOptions options, QObject* parent = nullptr);
    ~AppShell() override;
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Opens the window on the start-up screen; false when it cannot be made.
    bool Start();

    const Config& config() const { return config_; }
    QQuickWindow* window() const { return window_; }
    QQmlApplicationEngine& engine() { return *engine_; }
    Navigation& navigation() { return navigation_; }
    MessageBanner& banner() { return banner_; }
    ConfirmationDialog& dialog() { return dialog_; }
    QuestionPages& questionPages() { return questionPages_; }
    DesktopNotifications& notifications() { return notifications_; }
    IPreferences& preferences() { return prefs_; }
    QtAudio& audio() { return audio_; }
    SceneHost& sceneHost() { return sceneHost_; }
    GameManagerForGame& session() { return session_; }
    SoundPrefs& sounds() { return sounds_; }
    SigninScene& signin() { return *signin_; }

    // The device back key (Escape, or Back where there is one).
    Q_INVOKABLE void backKey();
    // The click or back sound of a control.
    Q_INVOKABLE void clickSound(bool isBackButton);

    QObject* navigationBridge() const;
    QObject* bannerBridge() const;
    QObject* dialogBridge() const;
    QObject* splashBridge() const;
    QObject* dotsBridge() const;
    QObject* questionsBridge() const;
    QObject* soundsBridge() const;
    QObject* scenes() { return &sceneHost_; }
    QString fontFamily() const { return fonts_.uiFamily; }
    QString devanagariFamily() const { return fonts_.devanagariFamily; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SignOut() override;
    void QuitApplication() override;
    void MakeBridges();
    void SetUpWebEngine();
    void AfterFirstFrame();
    void OnApplicationState(bool background);
    // Hands the question screen's views to the question pages, and takes
    // them back when they go.
    void HandQuestionViews(QtWebView* question, QtWebView* solution);

    Config config_;
    QString dataDir_;
    FontSetup fonts_;

    // Ports.
    QtScheduler scheduler_;
    QtHttpClient http_;
    QtConnectivityProbe probe_;
    SqlitePreferences prefs_;
    AnalyticsClient analyticsClient_;
    QtAudio audio_;
    PictureProvider* pictures_;  // owned by the engine once added
    QtImageLoader images_;
    QtLinkOpener links_;
    bool background_ = false;
    DesktopNotifications notifications_;

    // Managers and controllers.
    GameManagerForGame& session_;
    SegmentAnalytics& analytics_;
    SceneHost sceneHost_;
    Navigation navigation_;
    MessageBanner banner_;
    InternetCheck internet_;
    SupportActions support_;
    SoundPrefs sounds_;
    ConfirmationDialog dialog_;
    APIHandler& api_;
    SilentlyLogin silentlyLogin_;
    SplashScreen splash_;
    AndroidNotificationManager& reminders_;
    TaggedElements tagged_;
    BacKButtonHandler backKey_;
    LoadingDots dots_;
    QuestionPages questionPages_;
    QPointer<QtWebView> questionView_, solutionView_;

    // The web views' services.
    StreamingAssetsHandler* assets_ = nullptr;
    WebLockdown* lockdown_ = nullptr;

    ControllerBridge* navigationBridge_ = nullptr;
    ControllerBridge* bannerBridge_ = nullptr;
    ControllerBridge* dialogBridge_ = nullptr;
    ControllerBridge* splashBridge_ = nullptr;
    ControllerBridge* dotsBridge_ = nullptr;
    ControllerBridge* questionsBridge_ = nullptr;
    ControllerBridge* soundsBridge_ = nullptr;

    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<SigninScene> signin_;
    // Created empty at start and kept for the whole run.
    ChapterPictureCache chapterPictures_;
    std::unique_ptr<HomeScene> home_;
    std::unique_ptr<HomeworkScene> homework_;
    std::unique_ptr<LeaderBoardScene> leaderboard_;
    std::unique_ptr<QObject> roundScenes_;  // the question screen and the island report
    std::unique_ptr<QObject> chapterEndScenes_;  // the Revise island, the treasure report
    std::unique_ptr<IslandScene> island_;
    std::unique_ptr<LearnScene> learn_;
    std::unique_ptr<BookmarksScene> bookmarks_;
    std::unique_ptr<SearchPanel> search_;
    std::unique_ptr<ProfilePanel> profile_;
    std::unique_ptr<QuizScene> quiz_;
};

}  // namespace zr::qt
