/*
 * Keeps a homework panel joined to whichever home controller is current. Attach runs once for the
 * existing controller and again, through a screenMade hook, for each later one, and each run
 * replaces the panel. The bridge stays the same and reads the current panel_.
 */
#include "shell/HomeworkScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/QtImageLoader.h"
#include "shell/HomeScene.h"

namespace zr::qt {

HomeworkScene::HomeworkScene(HomeworkServices services, HomeScene& home, QObject* parent)
    : QObject(parent), services_(services) {
    Attach(home.screen());
    // The hook captures this and is not removed here, so this object must last as long as home
    // goes on making controllers.
    home.screenMade.push_back([this](SubjectChapterScreen& screen) { Attach(screen); });
    bridge_ = ControllerBridge::Make(this, "homework", view_);
    bridge_->Operation("Click", [this](const QVariantList& a) {
        panel_->Click(a.isEmpty() ? -1 : a[0].toInt());
        return QVariant();
    });
    bridge_->Operation("BackFromHomeworkScreen", [this] { panel_->BackFromHomeworkScreen(); });
    // QML asks again when an element's `picture.version` changes.
    bridge_->Operation("Picture", [this](const QVariantList& a) {
        const int i = a.isEmpty() ? -1 : a[0].toInt();
        const auto* element = i < 0 ? nullptr : panel_->ElementAt(static_cast<size_t>(i));
        const auto picture = element ? element->picture() : nullptr;
        return QVariant(picture ? PictureProvider::UrlOf(*picture) : QString());
    });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Homework", bridge_);
}

HomeworkScene::~HomeworkScene() = default;

void HomeworkScene::Attach(SubjectChapterScreen& screen) {
    panel_ = std::make_unique<HomeworkPanel>(services_, screen);
    panel_->OnViewChanged([this] { view_.Notify(); });
    // Null during the constructor's own Attach, which runs before the bridge is made; later calls
    // refresh QML with the new panel's values.
    if (bridge_) bridge_->Sync();
}

}  // namespace zr::qt
