#pragma once

// The quiz screens for the shell: the quiz list of the home screen's quiz tab
// and the quiz scene (overview, play, report, review), each as a bridge QML
// reads through the singleton `Quiz` (module Zozurud). The scene's controller
// is made afresh every time the scene opens ("Open"); the bridges stay.

#include <QObject>

#include <memory>

#include "quiz/QuizPreviewPopulator.h"
#include "quiz/QuizScreenManager.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class HomeScene;

class QuizScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* list READ listBridge CONSTANT)
    Q_PROPERTY(QObject* scene READ sceneBridge CONSTANT)

  public:
    // Registers the QML singleton `Quiz`; make it before the QML is loaded.
    // The quiz list is drawn on the home screen's quiz panel.
    QuizScene(QuizServices services, HomeScene& home, QObject* parent = nullptr);
    ~QuizScene() override;

    QuizPreviewPopulator& list() { return list_; }
    QuizScreenManager& scene() { return *scene_; }

    QObject* listBridge() const;
    QObject* sceneBridge() const;

  private:
    void MakeScene();
    void MakeBridges();

    QuizServices services_;
    HomeScene& home_;
    QuizPreviewPopulator list_;
    TermsWebView playView_, reviewView_;  // the QML views come and go with the scene
    std::unique_ptr<QuizScreenManager> scene_;
    ViewForward<QuizSceneView> sceneView_{
        [this]() -> const QuizSceneView& { return scene_->view(); }};
    ControllerBridge* listBridge_ = nullptr;
    ControllerBridge* sceneBridge_ = nullptr;
};

}  // namespace zr::qt
