#pragma once

// The sign-in screen for the shell: its controller and the parts it shows
// (resend timer, grade dial, dialling codes, loading dots, details form),
// each as a bridge QML reads. The controller is made afresh every time the
// screen opens ("Start"), so a second sign-in starts from empty pages; the
// bridges stay, so QML keeps its bindings.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "signin/RegistrationScreen.h"

namespace zr::qt {

class ControllerBridge;
class QtWebView;

// The terms page's web view as the controller sees it: the QML view comes
// and goes with the page, so what is asked before it exists is kept for it.
class TermsWebView : public IWebView {
  public:
    void Attach(QtWebView* view);

    bool IsReady() const override;
    void LoadHtml(const std::string& html) override;
    void LoadUrl(const std::string& url) override;
    void PostMessage(const std::string& message) override;
    void RunScript(const std::string& script) override;
    void OnMessage(std::function<void(const std::string&)> handler) override;
    void OnReady(std::function<void()> handler) override;
    void SetVisible(bool visible) override;

    bool visible() const { return visible_; }

  private:
    QPointer<QtWebView> view_;
    bool visible_ = false;
    std::function<void()> onReady_;
};

// A view record reached through the controller of the moment.
template <class View>
class ViewForward {
  public:
    explicit ViewForward(std::function<const View&()> get) : get_(std::move(get)) {}
    const View& view() const { return get_(); }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }
    void Notify() const {
        if (listener_) listener_();
    }

  private:
    std::function<const View&()> get_;
    std::function<void()> listener_;
};

// The screen's services, but for the terms page's view, which is the scene's.
struct SigninServices {
    IPreferences& prefs;
    IScheduler& scheduler;
    IAudio& audio;
    INavigator& navigator;
    IOverlays& overlays;
    IMessages& messages;
    IInternetCheck& internet;
    SoundPrefs& sounds;
    SegmentAnalytics& analytics;
    APIHandler& api;
};

class SigninScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* screen READ screenBridge CONSTANT)
    Q_PROPERTY(QObject* resend READ resendBridge CONSTANT)
    Q_PROPERTY(QObject* dial READ dialBridge CONSTANT)
    Q_PROPERTY(QObject* countries READ countriesBridge CONSTANT)
    Q_PROPERTY(QObject* dots READ dotsBridge CONSTANT)
    Q_PROPERTY(QObject* details READ detailsBridge CONSTANT)

  public:
    // Registers the QML singleton `Signin` (module Zozurud); make it before
    // the QML is loaded. The country list is read from the packaged assets.
    SigninScene(GameManagerForGame& session, SigninServices services, std::string otpHashKey,
                QObject* parent = nullptr);
    ~SigninScene() override;

    // The controller of the screen on show (a new one after every "Start").
    RegistrationScreen& screen() { return *screen_; }
    // How many times the screen has opened.
    int opened() const { return opened_; }
    const TermsWebView& termsView() const { return terms_; }

    QObject* screenBridge() const;
    QObject* resendBridge() const;
    QObject* dialBridge() const;
    QObject* countriesBridge() const;
    QObject* dotsBridge() const;
    QObject* detailsBridge() const;

  private:
    RegistrationServices WithTerms(const SigninServices& services);
    void MakeScreen();
    void DetachScreen();
    void MakeBridges();

    GameManagerForGame& session_;
    TermsWebView terms_;
    RegistrationServices services_;
    RegistrationSettings settings_;
    std::unique_ptr<RegistrationScreen> screen_;
    int opened_ = 0;

    ViewForward<RegistrationView> screenView_{
        [this]() -> const RegistrationView& { return screen_->view(); }};
    ViewForward<ResendOTPView> resendView_{
        [this]() -> const ResendOTPView& { return screen_->resendOTP().view(); }};
    ViewForward<MagicCircleView> dialView_{
        [this]() -> const MagicCircleView& { return screen_->magicCircle().view(); }};
    ViewForward<CountryCodeView> countriesView_{
        [this]() -> const CountryCodeView& { return screen_->countryCode().view(); }};
    ViewForward<LoadingDotsView> dotsView_{
        [this]() -> const LoadingDotsView& { return screen_->validateLoadingDots().view(); }};
    ViewForward<DetailsFormView> detailsView_{
        [this]() -> const DetailsFormView& { return screen_->detailsForm().view(); }};

    ControllerBridge* screenBridge_ = nullptr;
    ControllerBridge* resendBridge_ = nullptr;
    ControllerBridge* dialBridge_ = nullptr;
    ControllerBridge* countriesBridge_ = nullptr;
    ControllerBridge* dotsBridge_ = nullptr;
    ControllerBridge* detailsBridge_ = nullptr;
};

}  // namespace zr::qt
