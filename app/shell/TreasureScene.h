#pragma once

// The treasure report for the shell: its controller as the QML singleton
// `Treasure` (module Zozurud), made afresh every time the screen opens.

#include <QObject>

#include <memory>

#include "platform/qt/QtScheduler.h"
#include "reports/TreasureReportScreen.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class AppShell;
class ControllerBridge;

class TreasureScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)

  public:
    explicit TreasureScene(AppShell& shell, QObject* parent = nullptr);
    ~TreasureScene() override;

    TreasureCompletionUI& screen() { return *report_; }
    QObject* screenBridge() const;

  private:
    void MakeScreen();

    AppShell& shell_;
    QtScheduler scheduler_;  // the formula pop-up's slide; outlives the report
    std::unique_ptr<TreasureCompletionUI> report_;
    ViewForward<TreasureCompletionView> view_{
        [this]() -> const TreasureCompletionView& { return report_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
