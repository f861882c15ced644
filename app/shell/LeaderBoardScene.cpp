/*
 * Keeps one leaderboard bridge for QML while the controller behind it is replaced. Operations look
 * up screen_ when they are called, so after "Open" they reach the new controller. The one made in
 * the constructor has no change handler and only keeps screen_ from being null until then.
 */
#include "shell/LeaderBoardScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "shell/SceneHost.h"

namespace zr::qt {

LeaderBoardScene::LeaderBoardScene(LeaderBoardServices services, SceneHost& scenes, QObject* parent)
    : QObject(parent), services_(services), screen_(std::make_unique<LeaderBoardUI>(services_)) {
    bridge_ = ControllerBridge::Make(this, "leaderboard", view_);
    bridge_->Operation("Open", [this] {
        screen_ = std::make_unique<LeaderBoardUI>(services_);
        screen_->OnViewChanged([this] { view_.Notify(); });
        screen_->Open();
        bridge_->Sync();
    });
    bridge_->Operation("BackButtonClick", [this] { screen_->BackButtonClick(); });
    bridge_->Operation("TryAgain", [this] { screen_->TryAgain(); });
    // Any screen change away from the leaderboard closes it (sound, listeners).
    connect(&scenes, &SceneHost::sourceChanged, this, [this, &scenes] {
        // SceneHost sets its scene before it emits sourceChanged, so this sees the screen being
        // entered. Close can run on a controller that was never opened.
        if (scenes.scene() != ToIndex(SceneName::LeaderBoard)) screen_->Close();
    });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "LeaderBoardUI", bridge_);
}

LeaderBoardScene::~LeaderBoardScene() = default;

}  // namespace zr::qt
