#include "shell/ReviseScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/SegmentAnalytics.h"
#include "reports/PerformanceController.h"
#include "shell/AppShell.h"
#include "shell/TreasureScene.h"

namespace zr::qt {

ReviseScene::ReviseScene(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    MakeScreen();
    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "revise", view_);
    b->Operation("Open", [this] {
        MakeScreen();
        screen_->Open();
    });
    b->Operation("ConceptButtonClickHandler", [this](Args a) {
        screen_->ConceptButtonClickHandler(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("TreasureButtonClickOnReviseScreen",
                 [this] { screen_->TreasureButtonClickOnReviseScreen(); });
    b->Operation("ReviseScrollPrevOrNext", [this](Args a) {
        screen_->ReviseScrollPrevOrNext(a.value(0).toBool());
        return QVariant();
    });
    b->Operation("ReviseScrollValueChange", [this](Args a) {
        screen_->ReviseScrollValueChange(a.value(0).toDouble());
        return QVariant();
    });
    b->Operation("BackButtonClick", [this] { screen_->BackButtonClick(); });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Revise", this);
}

ReviseScene::~ReviseScene() = default;

QObject* ReviseScene::screenBridge() const {
    return bridge_;
}

void ReviseScene::MakeScreen() {
    screen_.reset();
    screen_ = std::make_unique<ReviseScreenUI>(
        ReviseServices{shell_.session(), shell_.preferences(), SegmentAnalytics::Instance(),
                       shell_.sounds(), shell_.navigation(), shell_.banner(), scheduler_});
    screen_->OnViewChanged([this] { view_.Notify(); });
    screen_->OnOpenMistake([this](const ReviseConceptButton&) {
        shell_.banner().ShowErrorPopup(PerformanceController::kMistakeReviewSoon, true, 2, false);
    });
}

std::unique_ptr<QObject> MakeChapterEndScenes(AppShell& shell) {
    auto holder = std::make_unique<QObject>();
    new ReviseScene(shell, holder.get());
    new TreasureScene(shell, holder.get());
    return holder;
}

}  // namespace zr::qt
