/*
 * Connects a search controller with QML and with the home screen it opens chapters on. QML calls
 * reach the bridge's operations, which act on whatever bar_ holds at that moment; changes come
 * back through view_ to the bridge and on as viewChanged. When the home scene makes a screen, the
 * bar is replaced while the bridge and view_ stay, so QML bindings survive.
 */
#include "shell/SearchPanel.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "shell/HomeScene.h"

namespace zr::qt {

SearchPanel::SearchPanel(HomeScene& home, GameManagerForGame& session, IPreferences& prefs,
                         SegmentAnalytics& analytics, SoundPrefs& sounds, QObject* parent)
    : QObject(parent), session_(session), prefs_(prefs), analytics_(analytics), sounds_(sounds) {
    // This first bar has empty openers; it gives view_ and the operations something to reach
    // before a screen is made.
    bar_ = std::make_unique<SearchBar>(session_, prefs_, analytics_, sounds_, SearchOpeners{});
    home.screenMade.push_back([this](SubjectChapterScreen& screen) {
        // The openers hold the screen by reference, so this bar must not open results once that
        // screen is gone.
        bar_ = std::make_unique<SearchBar>(
            session_, prefs_, analytics_, sounds_,
            SearchOpeners{[&screen](const ContentHandler::Chapter& c, const std::string& subject) {
                              screen.OpenContinueChapterFromHomeScreen(c, subject, true);
                          },
                          [&screen](const ContentHandler::Chapter& c, const std::string& subject,
                                    const std::string& topic) {
                              screen.OpenContinueTopicFromHomeScreen(c, subject, topic, true);
                          }});
        // The listener belongs to the bar, so it is set again on every new one. The Notify below
        // then announces the new bar's state, which no listener has reported yet.
        bar_->OnViewChanged([this] { view_.Notify(); });
        screen.panelHooks.InitSearchBar = [this] { bar_->InitSearchBar(); };
        view_.Notify();
    });

    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "search", view_);
    // Here and in the two operations below, value(0) yields an empty QVariant when QML passes no
    // argument, read as an empty string or 0.
    b->Operation("SetQuery", [this](Args a) {
        bar_->SetQuery(a.value(0).toString().toStdString());
        return QVariant();
    });
    b->Operation("PressResult", [this](Args a) {
        bar_->PressResult(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("SetFilter", [this](Args a) {
        bar_->SetFilter(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("PageFilterClick", [this] { bar_->PageFilterClick(); });
    b->Operation("ClearFilter", [this] { bar_->ClearFilter(); });
    b->Operation("FilterSearch", [this] { bar_->FilterSearch(); });
    b->Operation("CloseFilterSheet", [this] { bar_->CloseFilterSheet(); });
    connect(bridge_, &ControllerBridge::viewChanged, this, &SearchPanel::viewChanged);
    // The engine does not own the registered instance, so the panel must outlive it.
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Search", this);
}

SearchPanel::~SearchPanel() = default;

QQmlPropertyMap* SearchPanel::view() const {
    return bridge_->view();
}

QVariant SearchPanel::call(const QString& op, const QVariantList& args) {
    return bridge_->call(op, args);
}

}  // namespace zr::qt
