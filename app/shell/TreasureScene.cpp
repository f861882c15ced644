/*
 * Gives QML one lasting bridge to a treasure report that is replaced on each Open. The operations
 * look up report_ when they are called, so they reach the current report. Changes travel back
 * through view_, which reads the current report in the same way.
 */
#include "shell/TreasureScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/SegmentAnalytics.h"
#include "shell/AppShell.h"

namespace zr::qt {

TreasureScene::TreasureScene(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    // The first report must exist before the bridge is made, since view_ reads through report_.
    MakeScreen();
    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "treasure", view_);
    b->Operation("Open", [this] {
        MakeScreen();
        report_->Open();
    });
    b->Operation("OpenTreasureReview", [this] { report_->OpenTreasureReview(); });
    // A missing argument reads as false.
    b->Operation("BackToIslandScreen", [this](Args a) {
        report_->BackToIslandScreen(a.value(0).toBool());
        return QVariant();
    });
    b->Operation("PrevOrNextTreasureReview", [this](Args a) {
        report_->PrevOrNextTreasureReview(a.value(0).toBool());
        return QVariant();
    });
    b->Operation("OpenFormulaPopUp", [this](Args a) {
        report_->OpenFormulaPopUp(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("PressFormulaDone", [this] { report_->PressFormulaDone(); });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Treasure", this);
}

TreasureScene::~TreasureScene() = default;

QObject* TreasureScene::screenBridge() const {
    return bridge_;
}

void TreasureScene::MakeScreen() {
    // The old report goes before its successor is built on the same scheduler_. References taken
    // from screen() end here, and the new report needs its own view callback.
    report_.reset();
    report_ = std::make_unique<TreasureCompletionUI>(
        TreasureReportServices{shell_.session(), shell_.preferences(), shell_.audio(),
                               SegmentAnalytics::Instance(), shell_.navigation(),
                               shell_.questionPages(), scheduler_});
    report_->OnViewChanged([this] { view_.Notify(); });
}

}  // namespace zr::qt
