/*
 * Gives QML two bridges: one to the island controller, which every Open replaces, and one that
 * only offers a way back. Operations reach the controller through screen_ when they are called, so
 * they follow each replacement. Sign-out goes to the shared confirmation dialog instead of the
 * controller.
 */
#include "shell/IslandScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "ui/BackButtonClick.h"

namespace zr::qt {

IslandScene::IslandScene(IslandServices services, IConfirmationDialog& dialog, QObject* parent)
    : QObject(parent), services_(services), dialog_(dialog) {
    // Made before the bridges so that screen_ is never null when an operation runs. Open replaces
    // it and connects the change callback.
    screen_ = std::make_unique<IslandScreenUI>(services_);
    MakeBridges();
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Island", this);
}

IslandScene::~IslandScene() = default;

QObject* IslandScene::screenBridge() const {
    return screenBridge_;
}
QObject* IslandScene::placeholderBridge() const {
    return placeholderBridge_;
}

void IslandScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* b = screenBridge_ = ControllerBridge::Make(this, "island", view_);
    b->Operation("Open", [this] {
        // The old controller is destroyed before the new one is built; assigning directly would
        // let the two overlap for a moment.
        screen_.reset();
        screen_ = std::make_unique<IslandScreenUI>(services_);
        // Connected before Open so that changes made while opening already reach view_.
        screen_->OnViewChanged([this] { view_.Notify(); });
        screen_->Open();
    });
    b->Operation("OnButtonClickIslandHandler", [this](Args a) {
        // A call without an argument passes 0.
        screen_->OnButtonClickIslandHandler(a.isEmpty() ? 0 : a[0].toInt());
        return QVariant();
    });
    b->Operation("PlayTopicFromInstructions", [this] { screen_->PlayTopicFromInstructions(); });
    b->Operation("TopicInstructionCloseButtonClick",
                 [this] { screen_->TopicInstructionCloseButtonClick(); });
    b->Operation("LoadTreasureDataForGame", [this] { screen_->LoadTreasureDataForGame(); });
    b->Operation("TreasureInstructionCloseButtonClick",
                 [this] { screen_->TreasureInstructionCloseButtonClick(); });
    b->Operation("BackButtonClick", [this] { screen_->BackButtonClick(); });
    b->Operation("ChangeToLeaderBoard", [this] { screen_->ChangeToLeaderBoard(); });
    // The sign-out case of the confirmation dialog; its yes signs out.
    b->Operation("IslandButtonSignOut", [this] { dialog_.OpenSurityPopup(2, ""); });

    // A screen not built yet goes back to the one it came from.
    placeholderBridge_ = ControllerBridge::Plain(this, "placeholder");
    placeholderBridge_->Operation("Back", [this] {
        // Built anew for each press, and the previous scene is read from the session at that
        // moment, so going back follows the latest navigation and not the state at start-up.
        BackButtonClick back{SceneName::SubjectChapterScreen, true};
        back.Press(services_.navigator, services_.session.previousSceneIndex);
    });
}

}  // namespace zr::qt
