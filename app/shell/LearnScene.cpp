/*
 * Connects the concept slides' controller to QML through a bridge and a web view that both outlast
 * it. "Open" replaces the controller, gives it the same page_ and starts it, and the other
 * operations act on whichever controller is current. QML attaches its web view separately, so a
 * new controller needs no new attachment.
 */
#include "shell/LearnScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/QtWebView.h"

namespace zr::qt {

LearnScene::LearnScene(LearnServices services, std::string contentAssetsBase, QObject* parent)
    : QObject(parent), services_(services), base_(std::move(contentAssetsBase)) {
    // The controller comes first because view_ dereferences screen_ whenever the bridge reads it.
    MakeScreen();
    MakeBridges();
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Learn", this);
}

LearnScene::~LearnScene() = default;

void LearnScene::MakeScreen() {
    // The old controller is destroyed before the new one is built, so two never share page_.
    screen_.reset();
    screen_ = std::make_unique<LearnScreenUI>(services_, base_);
    screen_->SetWebView(&page_);
    screen_->OnViewChanged([this] { view_.Notify(); });
}

QObject* LearnScene::screenBridge() const {
    return screenBridge_;
}

void LearnScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* b = screenBridge_ = ControllerBridge::Make(this, "learn", view_);
    b->Operation("AttachView", [this](Args a) {
        // No argument, or an object that is not a QtWebView, attaches null.
        page_.Attach(a.isEmpty() ? nullptr : qobject_cast<QtWebView*>(a[0].value<QObject*>()));
        return QVariant();
    });
    b->Operation("Open", [this] {
        MakeScreen();
        page_.SetVisible(true);
        screen_->Open();
    });
    b->Operation("ForwardBackwardBtnClick", [this](Args a) {
        // A call without an argument counts as 1.
        screen_->ForwardBackwardBtnClick(a.isEmpty() ? 1 : a[0].toInt());
        return QVariant();
    });
    b->Operation("ReplayForLearnScreen", [this] { screen_->ReplayForLearnScreen(); });
    b->Operation("PlayGameButtonClicked", [this] { screen_->PlayGameButtonClicked(); });
    b->Operation("BackButtonClicked", [this] { screen_->BackButtonClicked(); });
    b->Operation("BookmarkToggled", [this](Args a) {
        screen_->BookmarkToggled(!a.isEmpty() && a[0].toBool());
        return QVariant();
    });
}

}  // namespace zr::qt
