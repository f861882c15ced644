#pragma once

// The concept slides for the shell: the controller as the QML singleton
// `Learn` (module Zozurud) and the page's web view. The controller is made
// afresh every time the screen opens ("Open").

#include <QObject>

#include <memory>
#include <string>

#include "play/LearnScene.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;

class LearnScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)

  public:
    // Make it before the QML is loaded.
    LearnScene(LearnServices services, std::string contentAssetsBase, QObject* parent = nullptr);
    ~LearnScene() override;

    LearnScreenUI& screen() { return *screen_; }
    const TermsWebView& pageView() const { return page_; }

    QObject* screenBridge() const;

  private:
    void MakeScreen();
    void MakeBridges();

    LearnServices services_;
    std::string base_;
    TermsWebView page_;  // the QML view comes and goes with the screen
    std::unique_ptr<LearnScreenUI> screen_;
    ViewForward<LearnSceneView> view_{
        [this]() -> const LearnSceneView& { return screen_->view(); }};
    ControllerBridge* screenBridge_ = nullptr;
};

}  // namespace zr::qt
