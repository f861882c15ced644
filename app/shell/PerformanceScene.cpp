/*
 * Runs the island report: builds its controller from the shell's services, passes QML's presses to
 * it and sends a pressed mistake on to the shared mistake pop-up. "Open" replaces the controller,
 * while the bridge and scheduler_ stay for the life of the scene. A controller is told to leave
 * before it is dropped, both on replacement and in the destructor.
 */
#include "shell/PerformanceScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "shell/AppShell.h"
#include "shell/ReviseScene.h"
#include "sync/APIHandler.h"

namespace zr::qt {

PerformanceScene::PerformanceScene(AppShell& shell, QObject* parent)
    : QObject(parent), shell_(shell) {
    MakeScreen();
    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "report", view_);
    b->Operation("Open", [this] {
        MakeScreen();
        report_->Open();
    });
    b->Operation("Leave", [this] { report_->Leave(); });
    b->Operation("PressBottomButton1", [this] { report_->PressBottomButton1(); });
    b->Operation("PressBottomButton2", [this] { report_->PressBottomButton2(); });
    b->Operation("ClosePerformanaceScreen", [this] { report_->ClosePerformanaceScreen(); });
    b->Operation("PressMistake", [this](Args a) {
        // value(0) yields an invalid QVariant when the argument is missing, and toInt turns that
        // into 0, so an empty call means index 0. OpenFormulaPopUp works the same way.
        report_->PressMistake(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("OpenFormulaPopUp", [this](Args a) {
        report_->OpenFormulaPopUp(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("PressFormulaDone", [this] { report_->PressFormulaDone(); });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Report", this);
}

PerformanceScene::~PerformanceScene() {
    // Leave runs here, while scheduler_ and the other members still exist.
    if (report_) report_->Leave();
}

QObject* PerformanceScene::screenBridge() const {
    return bridge_;
}

void PerformanceScene::MakeScreen() {
    // On the first call, from the constructor, there is no report to leave.
    if (report_) report_->Leave();
    report_.reset();
    report_ = std::make_unique<PerformanceController>(PerformanceServices{
        shell_.session(), shell_.preferences(), shell_.audio(), scheduler_,
        SegmentAnalytics::Instance(), shell_.navigation(), shell_.navigation(), shell_.banner(),
        [](const std::string& subject, const std::string& chapter, const std::string& topic) {
            // Looks the currency up at topic level, when the controller asks for it and not when
            // it is built.
            return APIHandler::Instance().GetCurrency(subject, chapter, topic, "topic");
        }});
    report_->OnViewChanged([this] { view_.Notify(); });
    report_->OnOpenMistake([this](const MistakeButtonView& m) {
        // Without a MistakeScene the press does nothing. The topic is read from the session at the
        // moment of the press, because the button's view is not asked for one. The final false
        // sets this call apart from the Revise island's, which passes true.
        if (auto* popup = MistakeScene::Instance())
            popup->popup().LoadDataForMistakePopUp(m.questionId, m.conceptId,
                                                   shell_.session().currentTopicID, m.answer,
                                                   false);
    });
}

}  // namespace zr::qt
