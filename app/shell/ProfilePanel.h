#pragma once

// The profile panel for the shell: a profile controller made with every home
// screen controller, as the QML singletons `Profile` (the panel) and
// `ProfileDial` (its grade dial), module Zozurud.

#include <QObject>
#include <QQmlPropertyMap>
#include <QVariant>

#include <memory>

#include "home/ProfileScreen.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class HomeScene;

class ProfilePanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlPropertyMap* view READ view CONSTANT)
    Q_PROPERTY(QObject* dial READ dial CONSTANT)

  public:
    ProfilePanel(HomeScene& home, ProfileServices services, QObject* parent = nullptr);
    ~ProfilePanel() override;

    ProfileScreen& screen() { return *profile_; }
    ControllerBridge* bridge() const { return bridge_; }

    // The bridge's view and operations, so that the QML singleton is this
    // panel's own type rather than one more bridge.
    QQmlPropertyMap* view() const;
    Q_INVOKABLE QVariant call(const QString& op, const QVariantList& args = {});
    QObject* dial() const;

  signals:
    void viewChanged();

  private:
    void Make(ProfileActions actions);

    ProfileServices services_;
    std::unique_ptr<ProfileScreen> profile_;
    ViewForward<ProfileView> view_{[this]() -> const ProfileView& { return profile_->view(); }};
    ViewForward<MagicCircleView> dialView_{
        [this]() -> const MagicCircleView& { return profile_->magicCircle().view(); }};
    ControllerBridge* bridge_ = nullptr;
    ControllerBridge* dialBridge_ = nullptr;
};

}  // namespace zr::qt
