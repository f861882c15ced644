#pragma once

// The island report for the shell: its controller as a bridge QML reads,
// made afresh every time the screen opens ("Open").

#include <QObject>

#include <memory>

#include "platform/qt/QtScheduler.h"
#include "reports/PerformanceController.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class AppShell;
class ControllerBridge;

class PerformanceScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)

  public:
    // Registers the QML singleton `Report` (module Zozurud).
    explicit PerformanceScene(AppShell& shell, QObject* parent = nullptr);
    ~PerformanceScene() override;

    PerformanceController& screen() { return *report_; }
    QObject* screenBridge() const;

  private:
    void MakeScreen();

    AppShell& shell_;
    QtScheduler scheduler_;
    std::unique_ptr<PerformanceController> report_;
    ViewForward<PerformanceView> view_{
        [this]() -> const PerformanceView& { return report_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
