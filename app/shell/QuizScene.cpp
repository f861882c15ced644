/*
 * Joins two quiz controllers to QML. The list lives as long as this object and is drawn by the
 * home screen through a hook, while the scene's controller is rebuilt on each "Open" and starts at
 * the overview. The play and review web views belong to this object, so QML can attach and detach
 * its own views independently of the controller's life. Calls back to the home screen ask home_
 * for its current screen each time, since that controller can be replaced too.
 */
#include "shell/QuizScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/QtWebView.h"
#include "shell/HomeScene.h"

namespace zr::qt {

namespace {

// A missing argument gives -1, so it cannot be taken for the first entry; a value that is not a
// number still gives 0.
int Index(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toInt() : -1;
}

// Gives null for a missing argument or an object of another type, and attaching null leaves the
// page without a QML view.
QtWebView* View(const QVariantList& args) {
    return args.isEmpty() ? nullptr : qobject_cast<QtWebView*>(args[0].value<QObject*>());
}

}  // namespace

QuizScene::QuizScene(QuizServices services, HomeScene& home, QObject* parent)
    : QObject(parent), services_(services), home_(home), list_(services) {
    playView_.SetVisible(true);
    reviewView_.SetVisible(true);
    // Every home screen made from now on draws its quiz panel with this list.
    home_.screenMade.push_back([this](SubjectChapterScreen& screen) {
        screen.panelHooks.RenderPreviews = [this] { list_.OnQuizPreviewGet(); };
    });
    // These callbacks run long after construction, so they fetch the home screen when called; a
    // stored reference could outlive its screen.
    list_.home.SwitchToQuizScene = [this] { home_.screen().SwitchToQuizScene(); };
    list_.home.ShowSubjectPanel = [this] {
        home_.screen().ChangeScreen(HomePanel::quizPreviewScreen, HomePanel::subjectScreen);
    };
    MakeScene();
    MakeBridges();
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Quiz", this);
}

QuizScene::~QuizScene() {
    // Members are destroyed in reverse order, which would take sceneView_ before scene_. Resetting
    // here ends the controller while the sceneView_ used by its change handler still exists.
    scene_.reset();
}

void QuizScene::MakeScene() {
    // The old controller goes first, so that two never hold the same pair of web views.
    scene_.reset();
    scene_ = std::make_unique<QuizScreenManager>(services_);
    scene_->SetViews(&playView_, &reviewView_);
    scene_->OnViewChanged([this] { sceneView_.Notify(); });
}

QObject* QuizScene::listBridge() const {
    return listBridge_;
}
QObject* QuizScene::sceneBridge() const {
    return sceneBridge_;
}

void QuizScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* l = listBridge_ = ControllerBridge::Make(this, "quizList", list_);
    l->Operation("OnValueChange", [this](Args a) {
        // A missing second argument reads as false.
        list_.OnValueChange(Index(a, 0), a.value(1).toBool());
        return QVariant();
    });
    l->Operation("OpenQuiz", [this](Args a) {
        list_.OpenQuiz(Index(a, 0));
        return QVariant();
    });
    l->Operation("BackToSubjectScreen", [this] { list_.BackToSubjectScreen(); });

    auto* s = sceneBridge_ = ControllerBridge::Make(this, "quizScene", sceneView_);
    s->Operation("Open", [this] {
        MakeScene();
        scene_->RenderOverview();
    });
    s->Operation("AttachPlayView", [this](Args a) {
        playView_.Attach(View(a));
        return QVariant();
    });
    s->Operation("AttachReviewView", [this](Args a) {
        reviewView_.Attach(View(a));
        return QVariant();
    });
    // These operations take no arguments and differ only in the method called, so a table of
    // member pointers registers them. A new one needs only a row here.
    const std::pair<const char*, void (QuizScreenManager::*)()> ops[] = {
        {"ProceedWithQuiz", &QuizScreenManager::ProceedWithQuiz},
        {"BackToPreview", &QuizScreenManager::BackToPreview},
        {"PauseQuiz", &QuizScreenManager::PauseQuiz},
        {"ResumeQuiz", &QuizScreenManager::ResumeQuiz},
        {"AbortQuiz", &QuizScreenManager::AbortQuiz},
        {"ToReview", &QuizScreenManager::ToReview},
        {"ReportBackToPreview", &QuizScreenManager::ReportBackToPreview},
        {"IncrementIndex", &QuizScreenManager::IncrementIndex},
        {"DecrementIndex", &QuizScreenManager::DecrementIndex},
        {"BackToReport", &QuizScreenManager::BackToReport},
        {"ReviewBackToPreview", &QuizScreenManager::ReviewBackToPreview},
    };
    for (const auto& [name, op] : ops) {
        // op is copied into the lambda because the table is gone once this function returns.
        // scene_ is read at call time, so the operation follows the controller across each "Open".
        s->Operation(QString::fromLatin1(name), [this, op = op] { (scene_.get()->*op)(); });
    }
}

}  // namespace zr::qt
