#pragma once

// The island map for the shell: its controller as the QML singleton `Island`
// (module Zozurud), and the back control of the screens not built yet
// (`Island.placeholder`). The map's sign-out button asks first, with the
// sign-out confirmation of the profile screen. The controller is made afresh every time the map
// opens ("Open"); the bridges stay, so QML keeps its bindings.

#include <QObject>

#include <memory>

#include "core/UiServices.h"
#include "play/IslandScreen.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;

class IslandScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)
    Q_PROPERTY(QObject* placeholder READ placeholderBridge CONSTANT)

  public:
    // Make it before the QML is loaded. `dialog` asks before the map's
    // sign-out button signs the student out.
    IslandScene(IslandServices services, IConfirmationDialog& dialog, QObject* parent = nullptr);
    ~IslandScene() override;

    IslandScreenUI& screen() { return *screen_; }

    QObject* screenBridge() const;
    QObject* placeholderBridge() const;

  private:
    void MakeBridges();

    IslandServices services_;
    IConfirmationDialog& dialog_;
    std::unique_ptr<IslandScreenUI> screen_;
    ViewForward<IslandScreenView> view_{
        [this]() -> const IslandScreenView& { return screen_->view(); }};
    ControllerBridge* screenBridge_ = nullptr;
    ControllerBridge* placeholderBridge_ = nullptr;
};

}  // namespace zr::qt
