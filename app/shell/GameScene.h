#pragma once

// The question screen and the island report for the shell: their
// controllers and the parts they show (the round, its answer animation, the
// report with its formula pop-up), each as a bridge QML reads. A controller
// is made afresh every time its screen opens ("Open"); the bridges stay, so
// QML keeps its bindings.

#include <QObject>

#include <memory>

#include "platform/StdRandom.h"
#include "platform/qt/QtScheduler.h"
#include "play/GameScene.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class AppShell;
class ControllerBridge;
class PerformanceScene;

class GameScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)
    Q_PROPERTY(QObject* round READ roundBridge CONSTANT)
    Q_PROPERTY(QObject* animation READ animationBridge CONSTANT)
    Q_PROPERTY(QObject* retest READ retestBridge CONSTANT)
    Q_PROPERTY(QObject* relearn READ relearnBridge CONSTANT)

  public:
    // Registers the QML singleton `Game` (module Zozurud); make it before the
    // QML is loaded.
    explicit GameScene(AppShell& shell, QObject* parent = nullptr);
    ~GameScene() override;

    // The screen's controller (a new one after every "Open").
    GameUI& screen() { return *game_; }

    QObject* screenBridge() const;
    QObject* roundBridge() const;
    QObject* animationBridge() const;
    QObject* retestBridge() const;
    QObject* relearnBridge() const;

  private:
    void MakeScreen();
    void MakeBridges();

    AppShell& shell_;
    QtScheduler scheduler_;
    StdRandom random_;
    std::unique_ptr<GameUI> game_;

    ViewForward<GameUIView> screenView_{[this]() -> const GameUIView& { return game_->view(); }};
    ViewForward<QuestionRoundView> roundView_{
        [this]() -> const QuestionRoundView& { return game_->activeRound().view(); }};
    ViewForward<AnimationManagerView> animationView_{[this]() -> const AnimationManagerView& {
        return game_->activeRound().animationManager()->view();
    }};
    ControllerBridge* screenBridge_ = nullptr;
    ControllerBridge* roundBridge_ = nullptr;
    ControllerBridge* animationBridge_ = nullptr;
    ViewForward<RetestView> retestView_{
        [this]() -> const RetestView& { return game_->retestController().view(); }};
    ControllerBridge* retestBridge_ = nullptr;
    // The concept slide of the relearn, and its page (the QML view comes and goes).
    TermsWebView relearnPage_;
    std::unique_ptr<RelearnScreenUI> relearn_;
    ViewForward<RelearnView> relearnView_{
        [this]() -> const RelearnView& { return relearn_->view(); }};
    ControllerBridge* relearnBridge_ = nullptr;
};

// Both screens of the round, owned by the shell for the whole run.
std::unique_ptr<QObject> MakeRoundScenes(AppShell& shell);

}  // namespace zr::qt
