#pragma once

// The leaderboard screen for the shell: its controller, made afresh every
// time the screen opens, as the bridge QML reads (singleton `LeaderBoardUI`).
// Leaving the screen by any way closes the controller.

#include <QObject>

#include <memory>

#include "home/LeaderBoardUI.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class SceneHost;

class LeaderBoardScene : public QObject {
    Q_OBJECT

  public:
    // Registers the QML singleton; make it before the QML is loaded.
    LeaderBoardScene(LeaderBoardServices services, SceneHost& scenes, QObject* parent = nullptr);
    ~LeaderBoardScene() override;

    LeaderBoardUI& screen() { return *screen_; }
    ControllerBridge* bridge() const { return bridge_; }

  private:
    LeaderBoardServices services_;
    std::unique_ptr<LeaderBoardUI> screen_;
    ViewForward<LeaderBoardView> view_{
        [this]() -> const LeaderBoardView& { return screen_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
