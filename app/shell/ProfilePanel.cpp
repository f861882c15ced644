/*
 * Ties the profile controller to the home screen: each time HomeScene makes a screen controller, a
 * new profile is made whose actions act on that screen, and the screen's hooks are pointed back at
 * the profile. QML talks to the panel itself, which hands view and call on to its main bridge. The
 * grade dial has a second bridge, reached through the dial property. Both bridges outlive the
 * profiles, because operations and views look up profile_ each time they are used.
 */
#include "shell/ProfilePanel.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/SceneName.h"
#include "shell/HomeScene.h"

namespace zr::qt {

namespace {

// A missing argument becomes an empty string, so a setter called without one receives empty text.
std::string Text(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toString().toStdString() : std::string();
}

}  // namespace

ProfilePanel::ProfilePanel(HomeScene& home, ProfileServices services, QObject* parent)
    : QObject(parent), services_(services) {
    // A profile without actions stands in until home makes its next screen, so profile_ is never
    // null when the views or operations dereference it.
    Make({});
    home.screenMade.push_back([this](SubjectChapterScreen& screen) {
        // The actions hold a reference to this screen, so the profile must not use them once the
        // screen is gone. Making the next screen replaces them together with the profile.
        Make({[&screen] { screen.OnLeaderboardClick(true); },
              [&screen] { screen.LoadScene(ToIndex(SceneName::Bookmarks)); }});
        // The hooks capture the panel, not the profile, so they reach whichever profile is current
        // when they are called.
        screen.panelHooks.HandleProfileScreen = [this] { profile_->HandleProfileScreen(); };
        screen.panelHooks.CommonDownloadContentData = [this](const std::string& msg) {
            profile_->CommonDownloadContentData(msg);
        };
    });

    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "profile", view_);
    // Wrapping the lambda in std::function<void()> selects the form of Operation that takes no
    // arguments and returns nothing.
    auto op = [b](const char* name, auto fn) { b->Operation(QString::fromLatin1(name), std::function<void()>(fn)); };
    op("PressSubjectToggle", [this] { profile_->PressSubjectToggle(); });
    // The number picks the field to edit: 0 for the name, 1 for the email.
    op("EditName", [this] { profile_->EditInfoForProfileScreen(0); });
    op("EditEmail", [this] { profile_->EditInfoForProfileScreen(1); });
    op("SaveEditedInfo", [this] { profile_->SaveEditedInfo(); });
    op("CloseEditInfoInputFields", [this] { profile_->CloseEditInfoInputFields(); });
    op("OpenAvatarPopup", [this] { profile_->OpenAvatarPopup(); });
    op("CloseAvatarPopup", [this] { profile_->CloseAvatarPopup(); });
    op("ToggleGameMusic", [this] { profile_->ToggleGameMusic(); });
    op("ToggleGameSFX", [this] { profile_->ToggleGameSFX(); });
    op("HelpAndSupport", [this] { profile_->HelpAndSupport(); });
    op("SignOut", [this] { profile_->SignOut(); });
    op("RateButton", [this] { profile_->RateButton(); });
    op("ConnectToCustomerByPhone", [this] { profile_->ConnectToCustomerByPhone(); });
    op("ConnectToCustomerByEmail", [this] { profile_->ConnectToCustomerByEmail(); });
    op("KnowledgeWealth", [this] { profile_->KnowledgeWealth(); });
    op("Bookmarks", [this] { profile_->Bookmarks(); });
    // The flag's sense differs between handlers: for language true opens and false confirms, while
    // for grade and board below false opens and true confirms.
    op("OpenLanguage", [this] { profile_->ProfileLanguageHandler(true); });
    op("ConfirmLanguage", [this] { profile_->ProfileLanguageHandler(false); });
    op("OpenGrade", [this] { profile_->ProfileGradeHandler(false); });
    op("ConfirmGrade", [this] { profile_->ProfileGradeHandler(true); });
    op("OpenBoard", [this] { profile_->ProfileBoardHandler(false); });
    op("ConfirmBoard", [this] { profile_->ProfileBoardHandler(true); });
    op("CloseChoicePanels", [this] { profile_->CloseChoicePanels(); });
    op("GradeNext", [this] { profile_->magicCircle().CircularSwipeRight(); });
    op("GradePrevious", [this] { profile_->magicCircle().CircularSwipeLeft(); });
    b->Operation("SetFirstName", [this](Args a) {
        profile_->SetFirstName(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetLastName", [this](Args a) {
        profile_->SetLastName(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetEmail", [this](Args a) {
        profile_->SetEmail(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetAvatar", [this](Args a) {
        // A missing argument selects avatar 0.
        profile_->SetAvatar(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("SetLanguageToggle", [this](Args a) {
        profile_->SetLanguageToggle(Text(a, 0));
        return QVariant();
    });
    b->Operation("SetBoardToggle", [this](Args a) {
        profile_->SetBoardToggle(Text(a, 0));
        return QVariant();
    });
    dialBridge_ = ControllerBridge::Make(this, "profileDial", dialView_);
    // QML binds to the panel, not to the bridge, so the bridge's change signal has to be passed on
    // as the panel's own.
    connect(bridge_, &ControllerBridge::viewChanged, this, &ProfilePanel::viewChanged);
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Profile", this);
}

ProfilePanel::~ProfilePanel() = default;

QQmlPropertyMap* ProfilePanel::view() const {
    return bridge_->view();
}

QVariant ProfilePanel::call(const QString& op, const QVariantList& args) {
    return bridge_->call(op, args);
}

QObject* ProfilePanel::dial() const {
    return dialBridge_;
}

void ProfilePanel::Make(ProfileActions actions) {
    // The new profile is fully built before the assignment destroys the old one, so profile_ goes
    // straight from one to the other.
    profile_ = std::make_unique<ProfileScreen>(services_, std::move(actions));
    profile_->OnViewChanged([this] {
        view_.Notify();
        dialView_.Notify();  // the dial's changes come through the profile's
    });
    // A new profile brings a new view without reporting a change, so both bridges are told here.
    // Otherwise QML could keep showing the values of the old one.
    view_.Notify();
    dialView_.Notify();
}

}  // namespace zr::qt
