#pragma once

// The home screen's homework panel for the shell: a panel controller for
// every new home screen controller, set on its panel hooks, as the bridge QML
// reads (singleton `Homework`).

#include <QObject>

#include <memory>

#include "home/HomeworkPanel.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class HomeScene;

class HomeworkScene : public QObject {
    Q_OBJECT

  public:
    // Registers the QML singleton; make it before the QML is loaded.
    HomeworkScene(HomeworkServices services, HomeScene& home, QObject* parent = nullptr);
    ~HomeworkScene() override;

    HomeworkPanel& panel() { return *panel_; }
    ControllerBridge* bridge() const { return bridge_; }

  private:
    void Attach(SubjectChapterScreen& screen);

    HomeworkServices services_;
    std::unique_ptr<HomeworkPanel> panel_;
    ViewForward<HomeworkPanelView> view_{
        [this]() -> const HomeworkPanelView& { return panel_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
