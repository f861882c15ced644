/*
 * Keeps one QML bridge alive while the bookmarks controller behind it is replaced. Calls from QML
 * go through the bridge's operations to whatever screen_ holds at that moment, and changes in the
 * controller come back through view_.Notify(). page_ stands between the controller's viewer and
 * the QML web view, so either side can be exchanged without the other.
 */
#include "shell/BookmarksScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/QtWebView.h"

namespace zr::qt {

namespace {
int Index(const QVariantList& args) {
    return args.isEmpty() ? -1 : args[0].toInt();
}
}  // namespace

BookmarksScene::BookmarksScene(BookmarksServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The controller comes before the bridge because view_ reads through screen_ and has nothing
    // to read until one exists.
    MakeScreen();
    bridge_ = ControllerBridge::Make(this, "bookmarks", view_);
    using Args = const QVariantList&;
    bridge_->Operation("Open", [this] {
        MakeScreen();
        screen_->Open();
        bridge_->Sync();
    });
    bridge_->Operation("SelectTab", [this](Args a) {
        screen_->OnValueChange(Index(a), true);
        return QVariant();
    });
    bridge_->Operation("Delete", [this](Args a) {
        screen_->DeleteConceptFromBookmarks(Index(a));
        return QVariant();
    });
    bridge_->Operation("OpenRow", [this](Args a) {
        screen_->SetUpBookmarkScene(Index(a));
        return QVariant();
    });
    bridge_->Operation("Replay", [this] { screen_->ReplayBtnClickForLearnScreen(); });
    bridge_->Operation("CloseViewer", [this] { screen_->BackToBookmarkScreen(); });
    bridge_->Operation("BackButtonClick", [this] { screen_->BackButtonClick(); });
    bridge_->Operation("AttachView", [this](Args a) {
        // No argument attaches null, and so does an object of another type, since qobject_cast
        // then gives null.
        page_.Attach(a.isEmpty() ? nullptr : qobject_cast<QtWebView*>(a[0].value<QObject*>()));
        return QVariant();
    });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Bookmarks", bridge_);
}

BookmarksScene::~BookmarksScene() {
    if (screen_) screen_->viewer().SetWebView(nullptr);
}

void BookmarksScene::MakeScreen() {
    // One screen at a time: the old one lets go of the view first.
    if (screen_) screen_->viewer().SetWebView(nullptr);
    screen_.reset();
    screen_ = std::make_unique<BookmarksPopulator>(services_);
    screen_->viewer().SetWebView(&page_);
    screen_->OnViewChanged([this] { view_.Notify(); });
}

}  // namespace zr::qt
