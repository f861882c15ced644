#pragma once

// IWebView on QtWebEngine. The adapter lives inside ZWebView.qml next to its
// WebEngineView: the core calls the adapter, the adapter asks the QML side to
// load or run scripts, and the page talks back through a web channel.
//
// The page's side (injected into every page before its own scripts):
//   window.zozurud.postMessage(text)          // to the application
//   window.zozurud.addMessageListener(fn)     // fn(text) for every message to the page
//   window.zozurud.removeMessageListener(fn)
//   window.zozurud.ready                      // true once the bridge is connected
//   window.addEventListener("zozurudready", fn)  // fired once, when it connects
// Messages posted before the bridge is connected are held and sent then.

#include <QObject>
#include <QPointer>
#include <QQmlWebChannel>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineCertificateError>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/WebView.h"

namespace zr::qt {

class StreamingAssetsHandler;
class WebLockdown;

// The object the page sees through the channel. Only postMessage is meant
// for the page; the rest is the adapter's.
class PageBridge : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
  public slots:
    void postMessage(const QString& text) { emit received(text); }
  signals:
    void message(const QString& text);  // to the page
    void received(const QString& text);
};

class QtWebView : public QObject, public IWebView {
    Q_OBJECT
    Q_PROPERTY(QQmlWebChannel* channel READ channel CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

  public:
    // Shared by every view; set once by the shell before the first view.
    static void SetServices(StreamingAssetsHandler* assets, const WebLockdown* lockdown);
    // Runs once, as the first view is made (before its page exists): the
    // shell sets the web engine up there when no frame has been shown yet.
    static void BeforeFirstView(std::function<void()> prepare);
    // The script injected into every page: the web channel client and the shim.
    static QString BridgeScript();

    explicit QtWebView(QObject* parent = nullptr);
    ~QtWebView() override;

    // IWebView
    bool IsReady() const override { return ready_; }
    void LoadHtml(const std::string& html) override;
    void LoadUrl(const std::string& url) override;
    void PostMessage(const std::string& message) override;
    void RunScript(const std::string& script) override;
    void OnMessage(std::function<void(const std::string&)> handler) override;
    void OnReady(std::function<void()> handler) override;
    void SetVisible(bool visible) override;

    // A script whose result is wanted (tests, later screens).
    void RunScriptForResult(const QString& script, std::function<void(const QVariant&)> done);

    QQmlWebChannel* channel() const { return channel_; }
    bool ready() const { return ready_; }
    bool shown() const { return shown_; }

    // Called by ZWebView.qml.
    Q_INVOKABLE void markReady();
    Q_INVOKABLE void scriptFinished(int id, const QVariant& result);
    Q_INVOKABLE bool allowsNavigation(const QUrl& url) const;
    Q_INVOKABLE void judgeCertificate(QWebEngineCertificateError error) const;

  signals:
    // From the destructor, while the view still works: whoever holds it as an
    // IWebView lets go here.
    void goingAway(QtWebView* view);
    void readyChanged();
    void shownChanged();
    void urlRequested(const QUrl& url);
    void scriptRequested(const QString& script, int id);

  private:
    QQmlWebChannel* channel_;
    QPointer<PageBridge> page_;
    bool ready_ = false;
    bool shown_ = true;
    QString slot_;  // this view's inline document
    std::function<void(const std::string&)> messageHandler_;
    std::vector<std::function<void()>> readyHandlers_;
    int nextScript_ = 1;
    std::map<int, std::function<void(const QVariant&)>> scripts_;
};

}  // namespace zr::qt
