#pragma once

// The home screen for the shell: its controller and its parts (the details form, the feature
// carousel, the dashboard page's web view), each as a bridge QML reads. The controller is made
// afresh every time the screen opens ("Open"), so no panel of an earlier visit stays up; the
// bridges stay, so QML keeps its bindings.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "home/SubjectChapterScreen.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;

class HomeScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)
    Q_PROPERTY(QObject* details READ detailsBridge CONSTANT)
    Q_PROPERTY(QObject* carousel READ carouselBridge CONSTANT)

  public:
    // Registers the QML singleton `Home` (module Zozurud); make it before the
    // QML is loaded.
    explicit HomeScene(HomeServices services, QObject* parent = nullptr);
    ~HomeScene() override;

    // The controller of the screen on show (a new one after every "Open").
    SubjectChapterScreen& screen() { return *screen_; }
    // The dashboard page's web view as the controller sees it.
    const TermsWebView& dashboardView() const { return dashboardView_; }

    QObject* screenBridge() const;
    QObject* detailsBridge() const;
    QObject* carouselBridge() const;

    // Run with every new controller, so that the panels built elsewhere set its hooks.
    std::vector<std::function<void(SubjectChapterScreen&)>> screenMade;

  private:
    void MakeScreen();
    void MakeBridges();

    HomeServices services_;
    TermsWebView dashboardView_;  // the QML view comes and goes with the panel
    std::unique_ptr<SubjectChapterScreen> screen_;

    ViewForward<SubjectChapterScreenView> screenView_{
        [this]() -> const SubjectChapterScreenView& { return screen_->view(); }};
    ViewForward<DetailsFormView> detailsView_{
        [this]() -> const DetailsFormView& { return screen_->detailsForm().view(); }};
    ViewForward<DemoCarouselView> carouselView_{
        [this]() -> const DemoCarouselView& { return screen_->carousel().view(); }};
    ControllerBridge* screenBridge_ = nullptr;
    ControllerBridge* detailsBridge_ = nullptr;
    ControllerBridge* carouselBridge_ = nullptr;
};

}  // namespace zr::qt
