#pragma once

// The search panel for the shell: a search controller made with every home
// screen controller (its pool and recent list live as long as the screen),
// as the QML singleton `Search` (module Zozurud), a bridge of the controller.

#include <QObject>
#include <QQmlPropertyMap>
#include <QVariant>

#include <memory>

#include "home/SearchBar.h"
#include "shell/SigninScene.h"

namespace zr::qt {

class ControllerBridge;
class HomeScene;

class SearchPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlPropertyMap* view READ view CONSTANT)

  public:
    SearchPanel(HomeScene& home, GameManagerForGame& session, IPreferences& prefs,
                SegmentAnalytics& analytics, SoundPrefs& sounds, QObject* parent = nullptr);
    ~SearchPanel() override;

    SearchBar& bar() { return *bar_; }
    ControllerBridge* bridge() const { return bridge_; }

    // The bridge's view and operations, so that the QML singleton is this
    // panel's own type rather than one more bridge.
    QQmlPropertyMap* view() const;
    Q_INVOKABLE QVariant call(const QString& op, const QVariantList& args = {});

  signals:
    void viewChanged();

  private:
    GameManagerForGame& session_;
    IPreferences& prefs_;
    SegmentAnalytics& analytics_;
    SoundPrefs& sounds_;
    std::unique_ptr<SearchBar> bar_;
    ViewForward<SearchBarView> view_{[this]() -> const SearchBarView& { return bar_->view(); }};
    ControllerBridge* bridge_ = nullptr;
};

}  // namespace zr::qt
