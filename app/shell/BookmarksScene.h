#pragma once

// The bookmarks screen for the shell: its controller, made afresh every time
// the screen opens, and the slide viewer's web view, as the bridge QML reads
// (singleton `Bookmarks`).

#include <QObject>

#include <memory>

#include "home/BookmarksPopulator.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;

class BookmarksScene : public QObject {
    Q_OBJECT

  public:
    // Registers the QML singleton; make it before the QML is loaded.
    explicit BookmarksScene(BookmarksServices services, QObject* parent = nullptr);
    ~BookmarksScene() override;

    BookmarksPopulator& screen() { return *screen_; }
    ControllerBridge* bridge() const { return bridge_; }

  private:
    void MakeScreen();

    BookmarksServices services_;
    TermsWebView page_;  // the QML view comes and goes with the viewer
    std::unique_ptr<BookmarksPopulator> screen_;
    ViewForward<BookmarksView> view_{[this]() -> const BookmarksView& { return screen_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
