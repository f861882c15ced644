/*
 * Builds the application's services, managers and screens, connects them to QML and takes them
 * down again. The constructor wires everything and makes the bridges; Start then registers the QML
 * types, loads the main window and shows the splash scene. Web engine setup waits for the first
 * shown frame or the first web view, whichever comes first, and runs once. Calls from QML reach
 * the controllers through named bridge operations, while window keys and application state changes
 * arrive through Qt events. The destructor lets go in a set order, because the parts hold
 * references to each other.
 */
#include "shell/AppShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWebEngineScript>

#include "bridge/ControllerBridge.h"
#include "core/AndroidNotificationManager.h"
#include "core/AppVersion.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "platform/Log.h"
#include "platform/QtWebView.h"
#include "platform/StreamingAssets.h"
#include "platform/WebLockdown.h"
#include "shell/AppWideSettings.h"
#include "shell/BookmarksScene.h"
#include "shell/GameScene.h"
#include "shell/HomeScene.h"
#include "shell/HomeworkScene.h"
#include "shell/IslandScene.h"
#include "shell/LeaderBoardScene.h"
#include "shell/LearnScene.h"
#include "shell/ProfilePanel.h"
#include "shell/QuizScene.h"
#include "shell/ReviseScene.h"
#include "shell/SearchPanel.h"
#include "shell/SigninScene.h"
#include "shell/UiBehaviours.h"
#include "sync/APIHandler.h"

namespace zr::qt {

namespace {

// The first non-empty choice wins: the option, then the environment variable, then the platform's
// folder. The folder is created here because the preferences and analytics stores are opened
// inside it straight afterwards.
QString DataDir(const ShellOptions& options) {
    QString dir = options.dataDir;
    if (dir.isEmpty()) dir = qEnvironmentVariable("ZOZURUD_DATA_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

std::string InDir(const QString& dir, const char* file) {
    return QDir(dir).filePath(QString::fromLatin1(file)).toStdString();
}

// Inactive, hidden and suspended all count as background, so a desktop window that merely loses
// the focus does too.
bool InBackground(Qt::ApplicationState state) {
    return state != Qt::ApplicationActive;
}

}  // namespace

// Members are initialised in the order the header declares them, not in the order of this list.
// Many take references to earlier ones, so moving a declaration can hand out an object that is not
// built yet. The config argument is moved from first, so later initialisers read config_. dialog_
// receives this object as the IAppLifecycle through which it can reach SignOut and
// QuitApplication.
AppShell::AppShell(Config config, ShellOptions options, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      dataDir_(DataDir(options)),
      fonts_(FontSetup::Apply()),
      http_(QtHttpClientSettings{config_.tls_ca_file}),
      probe_(config_.connectivity_probe_url),
      prefs_(InDir(dataDir_, "preferences.sqlite")),
      analyticsClient_(AnalyticsClientSettings{config_.analytics_url, config_.analytics_write_key,
                                               InDir(dataDir_, "analytics.sqlite")},
                       http_, scheduler_, scheduler_),
      pictures_(new PictureProvider),
      images_(http_, *pictures_),
      notifications_(scheduler_, [this] { return background_; }),
      session_(GameManagerForGame::Create()),
      analytics_(SegmentAnalytics::Create(analyticsClient_, session_, scheduler_)),
      navigation_(sceneHost_, session_),
      banner_(scheduler_),
      internet_(http_, probe_, scheduler_, config_.reachability_url),
      support_(SupportSettings{config_.support_phone, config_.support_email, config_.store_page_url,
                               config_.package_id},
               analytics_, navigation_, scheduler_, links_),
      sounds_(audio_, prefs_, session_),
      dialog_(scheduler_, navigation_, analytics_, sounds_, support_, *this),
      api_(APIHandler::Create(ApiSettings::From(config_), session_,
                              ApiServices{http_, prefs_, scheduler_, navigation_, navigation_,
                                          banner_, internet_, analytics_})),
      silentlyLogin_(session_, prefs_, navigation_, api_),
      splash_(session_, prefs_, scheduler_, audio_, navigation_, analytics_, silentlyLogin_,
              BuildVersionNumber()),
      reminders_(AndroidNotificationManager::Create(notifications_, scheduler_, session_)),
      backKey_(tagged_),
      dots_(scheduler_),
      engine_(std::make_unique<QQmlApplicationEngine>()) {
    // The engine owns the provider from here on, so it is not deleted in the destructor. It is
    // added before Start loads any QML that could ask for pictures.
    engine_->addImageProvider(QLatin1String(PictureProvider::kName), pictures_);
    // A failed store is only logged; the run goes on.
    if (!prefs_.IsOpen())
        Log::Error("The preferences store could not be opened in " + dataDir_.toStdString());
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnApplicationState(InBackground(state)); });
    // The bridge properties are CONSTANT, so QML may read them once and keep the value. They must
    // be set before Start loads Main.qml.
    MakeBridges();
    signin_ = std::make_unique<SigninScene>(
        session_,
        SigninServices{prefs_, scheduler_, audio_, navigation_, navigation_, banner_, internet_,
                       sounds_, analytics_, api_},
        config_.otp_hash_key);
    // Made before homework_, search_, profile_ and quiz_, which all take a reference to it. It
    // shares the chapterPictures_ cache with homework_.
    home_ = std::make_unique<HomeScene>(HomeServices{session_, api_, analytics_, sounds_,
                                                     navigation_, banner_, internet_, scheduler_,
                                                     scheduler_, images_, chapterPictures_});
    homework_ = std::make_unique<HomeworkScene>(
        HomeworkServices{session_, api_, analytics_, scheduler_, images_, chapterPictures_}, *home_);
    leaderboard_ = std::make_unique<LeaderBoardScene>(
        LeaderBoardServices{session_, api_, analytics_, audio_, navigation_, navigation_},
        sceneHost_);
    // These two factories get the whole shell and pick what they need through its accessors, so
    // everything they might use must already be built.
    roundScenes_ = MakeRoundScenes(*this);
    chapterEndScenes_ = MakeChapterEndScenes(*this);
    island_ = std::make_unique<IslandScene>(
        IslandServices{session_, api_, prefs_, analytics_, sounds_, audio_, navigation_,
                       navigation_, banner_, internet_, scheduler_},
        dialog_);
    // The same content address gives WebLockdown its allowed origin in SetUpWebEngine; a different
    // one here would have its requests blocked.
    learn_ = std::make_unique<LearnScene>(
        LearnServices{session_, prefs_, analytics_, navigation_, banner_},
        config_.content_assets_base_url);
    bookmarks_ = std::make_unique<BookmarksScene>(BookmarksServices{
        session_, prefs_, analytics_, navigation_, config_.content_assets_base_url});
    search_ = std::make_unique<SearchPanel>(*home_, session_, prefs_, analytics_, sounds_);
    profile_ = std::make_unique<ProfilePanel>(
        *home_, ProfileServices{session_, api_, analytics_, sounds_, audio_, prefs_, http_,
                                navigation_, banner_, dialog_, support_, scheduler_});
    quiz_ = std::make_unique<QuizScene>(QuizServices{session_, api_, analytics_, navigation_,
                                                     banner_, scheduler_, scheduler_, prefs_, api_},
                                        *home_);
}

AppShell::~AppShell() {
    // The stored callback captures this object, so it must not outlive it.
    QtWebView::BeforeFirstView(nullptr);
    // The screens go first, then the managers, while the ports they use live.
    engine_.reset();
    // home_ goes after homework_, profile_, search_ and quiz_, which refer to it.
    bookmarks_.reset();
    leaderboard_.reset();
    homework_.reset();
    profile_.reset();
    search_.reset();
    quiz_.reset();
    home_.reset();
    island_.reset();
    learn_.reset();
    // The reverse of the order of creation: the session goes last because the other three were
    // created with a reference to it.
    AndroidNotificationManager::ResetInstance();
    APIHandler::ResetInstance();
    SegmentAnalytics::ResetInstance();
    GameManagerForGame::ResetInstance();
}

void AppShell::SignOut() {
    api_.RevokeUserToken();  // before the device forgets it
    silentlyLogin_.SignOut();
}

// quit only asks the event loop to end. It returns to the caller, and the teardown happens later
// in the destructor.
void AppShell::QuitApplication() {
    QCoreApplication::quit();
}

// Reduces Qt's application states to changes between foreground and background. Going from active
// to inactive to hidden gives true twice, but reminders_ is told once.
void AppShell::OnApplicationState(bool background) {
    if (background == background_) return;
    // Stored before reminders_ is called, since notifications_ reads this field through its
    // callback and has to see the new state.
    background_ = background;
    reminders_.OnApplicationPause(background);
}

// The bridge getters are defined here because the header only forward-declares ControllerBridge,
// and turning it into a QObject pointer needs the full type.
QObject* AppShell::navigationBridge() const {
    return navigationBridge_;
}
QObject* AppShell::bannerBridge() const {
    return bannerBridge_;
}
QObject* AppShell::dialogBridge() const {
    return dialogBridge_;
}
QObject* AppShell::splashBridge() const {
    return splashBridge_;
}
QObject* AppShell::dotsBridge() const {
    return dotsBridge_;
}
QObject* AppShell::questionsBridge() const {
    return questionsBridge_;
}
QObject* AppShell::soundsBridge() const {
    return soundsBridge_;
}

// Makes one bridge per controller and names the operations QML can call on it. Handlers that take
// arguments get them as a variant list and return a variant; the others take nothing.
void AppShell::MakeBridges() {
    // A missing argument becomes an invalid QVariant, which converts to 0, false or an empty
    // string, so a short call from QML does not read past the list.
    auto arg = [](const QVariantList& args, int i) {
        return i < args.size() ? args[i] : QVariant();
    };

    navigationBridge_ = ControllerBridge::Make(this, "navigation", navigation_);
    navigationBridge_->Operation("ChangeScene", [this, arg](const QVariantList& a) {
        // An index that names no scene is ignored. A call without arguments counts as index 0.
        if (auto scene = SceneNameFromIndex(arg(a, 0).toInt())) {
            navigation_.ChangeScene(*scene, arg(a, 1).toBool());
        }
        return QVariant();
    });
    navigationBridge_->Operation("ShowDownloadingScreen",
                                 [this] { navigation_.ShowDownloadingScreen(); });
    navigationBridge_->Operation("HideDownloadingScreen",
                                 [this] { navigation_.HideDownloadingScreen(); });
    navigationBridge_->Operation("ShowRaycastBlocker",
                                 [this] { navigation_.ShowRaycastBlocker(); });
    navigationBridge_->Operation("HideRaycastBlocker",
                                 [this] { navigation_.HideRaycastBlocker(); });
    // The shared back action: the screen's back button, else the exit question.
    navigationBridge_->Operation("BackButton",
                                 [this] { zr::BackButton(sounds_, tagged_, dialog_); });

    bannerBridge_ = ControllerBridge::Make(this, "banner", banner_);
    bannerBridge_->Operation("PressBackdrop", [this] { banner_.PressBackdrop(); });
    bannerBridge_->Operation("ErrorAndSuccessMessageCloser",
                             [this] { banner_.ErrorAndSuccessMessageCloser(); });
    // Arguments are taken by position: text, flag, number, flag. Changing their order here changes
    // the meaning of existing QML calls.
    bannerBridge_->Operation("ShowErrorPopup", [this, arg](const QVariantList& a) {
        banner_.ShowErrorPopup(arg(a, 0).toString().toStdString(), arg(a, 1).toBool(),
                               arg(a, 2).toFloat(), arg(a, 3).toBool());
        return QVariant();
    });

    dialogBridge_ = ControllerBridge::Make(this, "dialog", dialog_);
    dialogBridge_->Operation("PressYes", [this] { dialog_.PressYes(); });
    dialogBridge_->Operation("PressNo", [this] { dialog_.PressNo(); });
    dialogBridge_->Operation("PressExit", [this] { dialog_.PressExit(); });
    dialogBridge_->Operation("PressBackKey", [this] { dialog_.PressBackKey(); });
    dialogBridge_->Operation("SetPanelHeight", [this, arg](const QVariantList& a) {
        dialog_.SetPanelHeight(arg(a, 0).toFloat());
        return QVariant();
    });
    dialogBridge_->Operation("OpenSurityPopup", [this, arg](const QVariantList& a) {
        dialog_.OpenSurityPopup(arg(a, 0).toInt(), arg(a, 1).toString().toStdString());
        return QVariant();
    });

    splashBridge_ = ControllerBridge::Make(this, "splash", splash_);
    splashBridge_->Operation("Start", [this] { splash_.Start(); });

    dotsBridge_ = ControllerBridge::Make(this, "dots", dots_);
    dotsBridge_->Operation("Start", [this] { dots_.Start(); });
    dotsBridge_->Operation("Stop", [this] { dots_.Stop(); });

    // Made without a controller object, unlike the bridges above; its operations work on
    // questionPages_ and on the two views held by the shell.
    questionsBridge_ = ControllerBridge::Plain(this, "questions");
    questionsBridge_->Operation("SetViews", [this, arg](const QVariantList& a) {
        // A missing argument, or an object that is not a QtWebView, becomes null, which
        // HandQuestionViews accepts as no view.
        HandQuestionViews(qobject_cast<QtWebView*>(arg(a, 0).value<QObject*>()),
                          qobject_cast<QtWebView*>(arg(a, 1).value<QObject*>()));
        return QVariant();
    });
    questionsBridge_->Operation("StartQuestionPage", [this, arg](const QVariantList& a) {
        questionPages_.StartQuestionPage(arg(a, 0).toBool());
        return QVariant();
    });
    questionsBridge_->Operation("StartSolutionPage",
                                [this] { questionPages_.StartSolutionPage(); });

    soundsBridge_ = ControllerBridge::Plain(this, "sounds");
    soundsBridge_->Operation("ButtonClickSound", [this] { sounds_.ButtonClickSound(); });
    soundsBridge_->Operation("HandleMusicPrefs", [this] { sounds_.HandleMusicPrefs(); });
}

// Replaces both views at once; either may be null. When a view announces its end, the method calls
// itself with that view set to null: if the question view goes, it runs again with null and the
// solution view, which is then connected anew.
void AppShell::HandQuestionViews(QtWebView* question, QtWebView* solution) {
    // Without this, a view handed over a second time would be connected twice, and a replaced view
    // would still trigger a change when it ends.
    for (QtWebView* old : {questionView_.data(), solutionView_.data()}) {
        if (old) disconnect(old, &QtWebView::goingAway, this, nullptr);
    }
    questionView_ = question;
    solutionView_ = solution;
    // Passing null here is how questionPages_ learns that a view is gone, before its destructor
    // finishes.
    questionPages_.SetViews(question, solution);
    for (QtWebView* view : {question, solution}) {
        if (!view) continue;
        connect(view, &QtWebView::goingAway, this, [this](QtWebView* gone) {
            HandQuestionViews(questionView_ == gone ? nullptr : questionView_.data(),
                              solutionView_ == gone ? nullptr : solutionView_.data());
        });
    }
}

// Runs once, after the window has shown its first frame, for the slow work that would otherwise
// delay it.
void AppShell::AfterFirstFrame() {
    http_.PrepareCertificates();
    // assets_ is set only by SetUpWebEngine, so a non-null value means an early web view has
    // already caused the setup. Otherwise the callback is cleared first, so that a later first
    // view does not run it again.
    if (!assets_) {
        QtWebView::BeforeFirstView(nullptr);
        SetUpWebEngine();
    }
}

// Must finish before the first page exists: views need the shared services, and pages need the
// scheme handler, the request filter and the bridge script on the profile.
void AppShell::SetUpWebEngine() {
    assets_ = new StreamingAssetsHandler(this);
    lockdown_ = new WebLockdown(QUrl(ToQString(config_.content_assets_base_url)),
                                ToQString(config_.tls_ca_file), this);
    QtWebView::SetServices(assets_, lockdown_);

    // The settings go on the default profile, so they reach the views that use that one.
    QQuickWebEngineProfile* profile = QQuickWebEngineProfile::defaultProfile();
    profile->setOffTheRecord(true);  // nothing of the pages is kept on disk
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    // The handler can only answer for a scheme that was registered before the application object
    // was made.
    profile->installUrlSchemeHandler(StreamingAssetsHandler::kScheme, assets_);
    profile->setUrlRequestInterceptor(lockdown_);

    QWebEngineScript script;
    script.setName(QStringLiteral("zozurud-bridge"));
    script.setSourceCode(QtWebView::BridgeScript());
    // Injected at document creation so that window.zozurud exists before the page's own scripts
    // run, and in the main world because those scripts could not see it in an isolated one.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The profile's script collection is a QML type without a public header.
    auto* scripts = qvariant_cast<QObject*>(profile->property("userScripts"));
    // insert is looked up by name at run time, so a mismatch shows as a false result here and not
    // when building. The application still runs without the script.
    if (!scripts ||
        !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script))) {
        Log::Error(
            "Could not install the page bridge script; pages cannot talk to the application");
    }
}

bool AppShell::Start() {
    // The web engine's profile and the system's certificate authorities are
    // not needed for the first frame: they are set up once it is shown (the
    // web engine earlier if a web view is made first).
    QtWebView::BeforeFirstView([this] { SetUpWebEngine(); });
    // The registrations come before the load, since QML that imports the Zozurud module needs them
    // to resolve. The singleton is this existing object, not one the engine creates.
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Shell", this);
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/theme/Theme.qml")), "Zozurud", 1, 0,
                             "Theme");
    qmlRegisterType<QtWebView>("Zozurud", 1, 0, "WebViewAdapter");
    RegisterUiBehaviours();

    engine_->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    const auto roots = engine_->rootObjects();
    // A failed load leaves no root objects, and a root that is not a window fails the cast; both
    // end in the same error.
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) {
        Log::Error("The main window could not be made");
        return false;
    }
    AppWideSettings::Apply(*window_);
    // frameSwapped can come from the render thread, so the call is queued to this object's thread.
    // The single-shot flag drops the connection after the first frame.
    connect(
        window_, &QQuickWindow::frameSwapped, this, [this] { AfterFirstFrame(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Puts eventFilter ahead of the window's own key handling.
    window_->installEventFilter(this);
    tagged_.SetWindow(window_);
    // The first screen is shown as the navigation already knows it.
    sceneHost_.LoadScene(SceneName::SplashScreen, nullptr);
    return true;
}

// Sees the window's events before the window does. Returning true keeps a back key from reaching
// the focused item as well.
bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the first press counts: repeats from a held key are passed on, so holding Escape
        // does not go back through several screens.
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && !key->isAutoRepeat()) {
            backKey();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppShell::backKey() {
    backKey_.OnBackKey();
}

void AppShell::clickSound(bool isBackButton) {
    sounds_.BackAndButtonClickSound(isBackButton);
}

}  // namespace zr::qt
