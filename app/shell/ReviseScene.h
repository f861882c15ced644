#pragma once

// The Revise island for the shell: its controller as the QML singleton
// `Revise` (module Zozurud), made afresh every time the screen opens
// ("Open"); the bridge stays, so QML keeps its bindings.

#include <QObject>

#include <memory>

#include "platform/qt/QtScheduler.h"
#include "play/ReviseScreen.h"
#include "reports/MistakePopup.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class AppShell;
class ControllerBridge;

class ReviseScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)

  public:
    explicit ReviseScene(AppShell& shell, QObject* parent = nullptr);
    ~ReviseScene() override;

    ReviseScreenUI& screen() { return *screen_; }
    QObject* screenBridge() const;

  private:
    void MakeScreen();

    AppShell& shell_;
    QtScheduler scheduler_;
    std::unique_ptr<ReviseScreenUI> screen_;
    ViewForward<ReviseScreenView> view_{
        [this]() -> const ReviseScreenView& { return screen_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

// The mistake pop-up of the island report and the Revise island: the QML
// singleton `Mistake`; one for the whole run.
class MistakeScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* popup READ popupBridge CONSTANT)

  public:
    explicit MistakeScene(AppShell& shell, QObject* parent = nullptr);
    ~MistakeScene() override;
    static MistakeScene* Instance() { return instance_; }

    MistakePopUpHandler& popup() { return *popup_; }
    QObject* popupBridge() const;

  private:
    static MistakeScene* instance_;
    QtScheduler scheduler_;
    std::unique_ptr<MistakePopUpHandler> popup_;
    ViewForward<MistakePopupView> view_{
        [this]() -> const MistakePopupView& { return popup_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

// The screens of the chapter's end, kept by the shell.
std::unique_ptr<QObject> MakeChapterEndScenes(AppShell& shell);

}  // namespace zr::qt
