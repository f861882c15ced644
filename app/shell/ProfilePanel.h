#pragma once

// The profile panel for the shell: a profile controller made with every home
// screen controller, as the QML singletons `Profile` (the panel) and
// `ProfileDial` (its grade dial), module Zozurud.

#include <QObject>

#include <memory>

#include "home/ProfileScreen.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class HomeScene;

class ProfilePanel : public QObject {
    Q_OBJECT
  public:
    ProfilePanel(HomeScene& home, ProfileServices services, QObject* parent = nullptr);
    ~ProfilePanel() override;

    ProfileScreen& screen() { return *profile_; }
    ControllerBridge* bridge() const { return bridge_; }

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
