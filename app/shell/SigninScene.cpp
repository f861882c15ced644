/*
 * Carries the sign-in controller's state to QML and QML's actions back to the controller. A call
 * from QML reaches a bridge operation, which converts the arguments and acts on the current
 * screen_. A change in the controller or one of its parts fires a listener, which notifies the
 * matching ViewForward and so its bridge. "Start" swaps the controller, while the bridges and the
 * ViewForward members stay and look screen_ up afresh. The terms page goes through terms_, which
 * the controller can use whether or not a QML view is attached.
 */
#include "shell/SigninScene.h"

#include <QFile>
#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/Log.h"
#include "platform/QtWebView.h"

namespace zr::qt {

namespace {

std::string PackagedCountryCodes() {
    QFile file(QStringLiteral(":/assets/country_codes.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        Log::Error("The packaged dialling-code list cannot be read");
        // An unreadable list is logged and becomes an empty string, so the scene is still built.
        return {};
    }
    return file.readAll().toStdString();
}

// QML may pass fewer arguments than an operation reads: a missing one counts as an empty string
// here, as false in Flag and as 0 in Number.
std::string Text(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toString().toStdString() : std::string();
}

bool Flag(const QVariantList& args, int i) {
    return i < args.size() && args[i].toBool();
}

double Number(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toDouble() : 0;
}

}  // namespace

// ---- terms web view -----------------------------------------------------------

void TermsWebView::Attach(QtWebView* view) {
    // A new view is first brought up to date: it takes the last visibility asked for, then the
    // handler that was waiting. The exchange empties onReady_ before the hand-over, so a later
    // view does not get the same handler again. A null view just detaches.
    view_ = view;
    if (!view) return;
    view->SetVisible(visible_);
    if (onReady_) view->OnReady(std::exchange(onReady_, nullptr));
}

bool TermsWebView::IsReady() const {
    // view_ is a QPointer and turns null when QML destroys the view, so testing it is enough here
    // and in the calls below.
    return view_ && view_->IsReady();
}

void TermsWebView::LoadHtml(const std::string& html) {
    // Without a view this does nothing and keeps nothing, like LoadUrl, PostMessage and RunScript
    // below; content that must arrive is best loaded from an OnReady handler.
    if (view_) view_->LoadHtml(html);
}

void TermsWebView::LoadUrl(const std::string& url) {
    if (view_) view_->LoadUrl(url);
}

void TermsWebView::PostMessage(const std::string& message) {
    if (view_) view_->PostMessage(message);
}

void TermsWebView::RunScript(const std::string& script) {
    if (view_) view_->RunScript(script);
}

void TermsWebView::OnMessage(std::function<void(const std::string&)> handler) {
    if (view_) view_->OnMessage(std::move(handler));
}

void TermsWebView::OnReady(std::function<void()> handler) {
    if (view_) {
        view_->OnReady(std::move(handler));
    } else {
        // There is one slot, so a second handler given before a view exists replaces the first.
        onReady_ = std::move(handler);  // run once the page's view exists and is ready
    }
}

void TermsWebView::SetVisible(bool visible) {
    visible_ = visible;
    // A page closed before its view appeared must not run its old handler when some later view is
    // attached.
    if (!visible) onReady_ = nullptr;
    if (view_) view_->SetVisible(visible);
}

// ---- scene ----------------------------------------------------------------------

SigninScene::SigninScene(GameManagerForGame& session, SigninServices services,
                         std::string otpHashKey, QObject* parent)
    : QObject(parent), session_(session), services_(WithTerms(services)) {
    settings_.otpHashKey = std::move(otpHashKey);
    settings_.countryCodeJsonFile = PackagedCountryCodes();
    // The settings must be filled by now, as the controller is built from them. The bridges come
    // after it because their views read through screen_.
    MakeScreen();
    MakeBridges();
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Signin", this);
}

SigninScene::~SigninScene() {
    // Members are destroyed in reverse order, so the ViewForward members would be gone before
    // screen_. Detaching here keeps the controller's listeners from reaching them.
    DetachScreen();
}

void SigninScene::DetachScreen() {
    if (!screen_) return;
    // Its parts stop their timers as they go; nothing is to be shown then.
    auto& s = *screen_;
    s.OnViewChanged(nullptr);
    s.resendOTP().OnViewChanged(nullptr);
    s.magicCircle().OnViewChanged(nullptr);
    s.countryCode().OnViewChanged(nullptr);
    s.validateLoadingDots().OnViewChanged(nullptr);
    s.detailsForm().OnViewChanged(nullptr);
    // reset() empties the pointer before it runs the destructor, so a listener still set would
    // read a view through a null screen_.
    screen_.reset();
}

RegistrationServices SigninScene::WithTerms(const SigninServices& services) {
    // The values are matched by position, so this order must follow the members of
    // RegistrationServices; terms_ fills the place between internet and sounds.
    return RegistrationServices{
        services.prefs,    services.scheduler, services.audio,    services.navigator,
        services.overlays, services.messages,  services.internet, terms_,
        services.sounds,   services.analytics, services.api};
}

void SigninScene::MakeScreen() {
    DetachScreen();
    // Hiding the terms page also drops a handler still waiting for a view, which may belong to the
    // controller just destroyed.
    terms_.SetVisible(false);
    screen_ = std::make_unique<RegistrationScreen>(session_, services_, settings_);
    auto& s = *screen_;
    // The listeners are lost with the old controller and its parts, so all six are set again. They
    // notify the same ViewForward members as before, which is why the bridges need no rewiring.
    s.OnViewChanged([this] { screenView_.Notify(); });
    s.resendOTP().OnViewChanged([this] { resendView_.Notify(); });
    s.magicCircle().OnViewChanged([this] { dialView_.Notify(); });
    s.countryCode().OnViewChanged([this] { countriesView_.Notify(); });
    s.validateLoadingDots().OnViewChanged([this] { dotsView_.Notify(); });
    s.detailsForm().OnViewChanged([this] { detailsView_.Notify(); });
}

void SigninScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* b = screenBridge_ = ControllerBridge::Make(this, "signin", screenView_);
    // Opening: a fresh controller, then every part shows its new state.
    b->Operation("Start", [this] {
        // The new controller must exist before Start is called on it. The parts are synced by hand
        // afterwards, since a part whose state has not changed since it was built may have told no
        // listener. The bridge pointers are read when the operation runs, so it does not matter
        // that they are assigned further down.
        MakeScreen();
        ++opened_;
        screen_->Start();
        for (auto* bridge :
             {resendBridge_, dialBridge_, countriesBridge_, dotsBridge_, detailsBridge_}) {
            bridge->Sync();
        }
    });
    b->Operation("HandlingStatusBarForIntroductionScreen", [this](Args a) {
        screen_->HandlingStatusBarForIntroductionScreen(static_cast<int>(Number(a, 0)));
        return QVariant();
    });
    b->Operation("ResetTheAnchorIntroductionScreen", [this](Args a) {
        screen_->ResetTheAnchorIntroductionScreen(static_cast<float>(Number(a, 0)),
                                                  static_cast<float>(Number(a, 1)));
        return QVariant();
    });
    b->Operation("GetStartedBtnClick", [this] {
        screen_->GetStartedBtnClick();
        // Synced by hand, so the dialling codes show their present state even if the click raised
        // no change in that part.
        countriesBridge_->Sync();
    });
    b->Operation("LoginTypeDifferentiator", [this](Args a) {
        screen_->LoginTypeDifferentiator(Flag(a, 0));
        return QVariant();
    });
    b->Operation("SetMobileNumber", [this](Args a) {
        screen_->SetMobileNumber(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetLoginCode", [this](Args a) {
        screen_->SetLoginCode(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetTermsAccepted", [this](Args a) {
        screen_->SetTermsAccepted(Flag(a, 0));
        return QVariant();
    });
    b->Operation("LoadWebViewForRegistration", [this] { screen_->LoadWebViewForRegistration(); });
    b->Operation("CloseWebViewForRegistration", [this] { screen_->CloseWebViewForRegistration(); });
    b->Operation("AttachTermsView", [this](Args a) {
        // No argument, null or an object of another type all end as a null pointer, which detaches
        // the current view.
        terms_.Attach(a.isEmpty() ? nullptr : qobject_cast<QtWebView*>(a[0].value<QObject*>()));
        return QVariant();
    });
    b->Operation("OpenCountryCodeBottomSheet", [this](Args a) {
        screen_->OpenCountryCodeBottomSheet(Flag(a, 0));
        return QVariant();
    });
    b->Operation("SetCountrySheetPanelHeight", [this](Args a) {
        screen_->SetCountrySheetPanelHeight(static_cast<float>(Number(a, 0)));
        return QVariant();
    });
    b->Operation("ChooseCountry", [this](Args a) {
        const double index = Number(a, 0);
        // Converting a negative double to size_t is undefined, so an index such as -1, often used
        // for no selection, is dropped first. A missing argument reads as 0 and picks the first
        // entry.
        if (index >= 0) screen_->countryCode().TaskOnClick(static_cast<size_t>(index));
        return QVariant();
    });
    b->Operation("SendOTPOnRegistration", [this](Args a) {
        screen_->SendOTPOnRegistration(Flag(a, 0));
        return QVariant();
    });
    b->Operation("SetOtpCode", [this](Args a) {
        screen_->SetOtpCode(Text(a, 0));
        return QVariant();
    });
    b->Operation("VerifyOTPOnRegistration", [this] { screen_->VerifyOTPOnRegistration(); });
    b->Operation("OTPbackBtnClick", [this] { screen_->OTPbackBtnClick(); });
    b->Operation("SetFirstName", [this](Args a) {
        screen_->SetFirstName(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetLastName", [this](Args a) {
        screen_->SetLastName(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetEmail", [this](Args a) {
        screen_->SetEmail(Text(a, 0));
        return QVariant();
    });
    b->Operation("CheckuserName", [this](Args a) {
        screen_->CheckuserName(Flag(a, 0));
        return QVariant();
    });
    b->Operation("SetLanguageToggle", [this](Args a) {
        screen_->SetLanguageToggle(Text(a, 0), Flag(a, 1));
        return QVariant();
    });
    b->Operation("SetBoardToggle", [this](Args a) {
        screen_->SetBoardToggle(Text(a, 0), Flag(a, 1));
        return QVariant();
    });
    b->Operation("LanguageButtonClick", [this] { screen_->LanguageButtonClick(); });
    b->Operation("BoardButtonClick", [this] { screen_->BoardButtonClick(); });
    b->Operation("GradeButtonClick", [this] { screen_->GradeButtonClick(); });
    b->Operation("DetailsbackBtnClick", [this] { screen_->DetailsbackBtnClick(); });
    b->Operation("LanguagebackBtnClick", [this] { screen_->LanguagebackBtnClick(); });
    b->Operation("BoardbackBtnClick", [this] { screen_->BoardbackBtnClick(); });
    b->Operation("GradebackBtnClick", [this] { screen_->GradebackBtnClick(); });

    resendBridge_ = ControllerBridge::Make(this, "signinResend", resendView_);

    dialBridge_ = ControllerBridge::Make(this, "signinDial", dialView_);
    dialBridge_->Operation("CircularSwipeRight",
                           [this] { screen_->magicCircle().CircularSwipeRight(); });
    dialBridge_->Operation("CircularSwipeLeft",
                           [this] { screen_->magicCircle().CircularSwipeLeft(); });
    // Positions in pixels, times in seconds.
    dialBridge_->Operation("Press", [this](Args a) {
        // The position is narrowed to float but the time stays a double: near 100000 seconds a
        // float moves in steps of about 0.008, too coarse for timing a short swipe.
        screen_->magicCircle().swipe().Press(static_cast<float>(Number(a, 0)), Number(a, 1));
        return QVariant();
    });
    dialBridge_->Operation("Release", [this](Args a) {
        screen_->magicCircle().swipe().Release(static_cast<float>(Number(a, 0)), Number(a, 1));
        return QVariant();
    });

    // These three bridges, like the resend one, carry state to QML and have no operations; a
    // choice in the country list, for instance, comes in through ChooseCountry on the screen
    // bridge.
    countriesBridge_ = ControllerBridge::Make(this, "signinCountries", countriesView_);
    dotsBridge_ = ControllerBridge::Make(this, "signinDots", dotsView_);
    detailsBridge_ = ControllerBridge::Make(this, "signinDetails", detailsView_);
}

// The getters are defined here because turning a ControllerBridge pointer into a QObject pointer
// needs the full class, which the header only declares.
QObject* SigninScene::screenBridge() const {
    return screenBridge_;
}
QObject* SigninScene::resendBridge() const {
    return resendBridge_;
}
QObject* SigninScene::dialBridge() const {
    return dialBridge_;
}
QObject* SigninScene::countriesBridge() const {
    return countriesBridge_;
}
QObject* SigninScene::dotsBridge() const {
    return dotsBridge_;
}
QObject* SigninScene::detailsBridge() const {
    return detailsBridge_;
}

}  // namespace zr::qt
