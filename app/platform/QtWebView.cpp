/*
 * Holds the C++ side of a web view and drives the page through signals: loading and scripts go out
 * as urlRequested and scriptRequested, and results come back through scriptFinished. Messages pass
 * over a web channel between PageBridge and the script from BridgeScript, which gives the page a
 * window.zozurud object. The page server and the lockdown rules are shared by all views and set
 * through SetServices; without a page server HTML text cannot be loaded.
 */
#include "platform/QtWebView.h"

#include <QFile>

#include <utility>

#include "bridge/RecordBridge.h"
#include "platform/Log.h"
#include "platform/StreamingAssets.h"
#include "platform/WebLockdown.h"

namespace zr::qt {

namespace {
// Borrowed pointers, not deleted here. The destructor of a view still uses the page server, so it
// has to outlive the views.
StreamingAssetsHandler* gAssets = nullptr;
const WebLockdown* gLockdown = nullptr;
std::function<void()> gBeforeFirstView;
int gNextSlot = 1;

// The page's end of the channel. It does nothing if window.zozurud already exists. Messages posted
// before the channel is connected wait in "held" and are sent in order once it is; if the
// transport is not there yet, connecting is tried once more when the document has loaded.
// Listeners are called from a copy of the list, so one may remove itself, and an exception in one
// does not stop the others.
const char* kShim = R"JS(
(function () {
  if (window.zozurud) return;
  var listeners = [];
  var held = [];
  var bridge = null;
  var api = {
    ready: false,
    postMessage: function (text) {
      text = String(text);
      if (bridge) bridge.postMessage(text); else held.push(text);
    },
    addMessageListener: function (fn) {
      if (typeof fn === "function" && listeners.indexOf(fn) < 0) listeners.push(fn);
    },
    removeMessageListener: function (fn) {
      var i = listeners.indexOf(fn);
      if (i >= 0) listeners.splice(i, 1);
    }
  };
  Object.defineProperty(window, "zozurud", { value: api, writable: false, configurable: false });
  function connect() {
    if (typeof qt === "undefined" || !qt.webChannelTransport) return false;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.zozurudBridge;
      bridge.message.connect(function (text) {
        listeners.slice().forEach(function (fn) {
          try { fn(text); } catch (e) { console.error(e); }
        });
      });
      api.ready = true;
      held.splice(0).forEach(function (text) { bridge.postMessage(text); });
      window.dispatchEvent(new Event("zozurudready"));
    });
    return true;
  }
  if (!connect()) document.addEventListener("DOMContentLoaded", connect, { once: true });
})();
)JS";
}  // namespace

void QtWebView::SetServices(StreamingAssetsHandler* assets, const WebLockdown* lockdown) {
    gAssets = assets;
    gLockdown = lockdown;
}

void QtWebView::BeforeFirstView(std::function<void()> prepare) {
    gBeforeFirstView = std::move(prepare);
}

// Built once and then reused. The client library comes before the shim, which needs its
// QWebChannel.
QString QtWebView::BridgeScript() {
    static const QString script = [] {
        QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString text;
        if (client.open(QIODevice::ReadOnly)) {
            text = QString::fromUtf8(client.readAll());
        } else {
            Log::Error("The web channel client script is missing; pages cannot talk back");
        }
        return text + QString::fromUtf8(kShim);
    }();
    return script;
}

QtWebView::QtWebView(QObject* parent)
    : QObject(parent),
      channel_(new QQmlWebChannel(this)),
      page_(new PageBridge(this)),
      slot_(QString::number(gNextSlot++)) {
    // The hook is emptied before it is called, so it runs once even if it creates a view itself.
    if (auto prepare = std::exchange(gBeforeFirstView, nullptr)) prepare();
    // The shim looks the object up as channel.objects.zozurudBridge, so the two names must stay
    // the same.
    channel_->registerObject(QStringLiteral("zozurudBridge"), page_);
    connect(page_, &PageBridge::received, this, [this](const QString& text) {
        if (!messageHandler_) return;
        auto handler = messageHandler_;  // it may replace itself
        handler(text.toStdString());
    });
}

QtWebView::~QtWebView() {
    // Emitted first, while the object is still a whole QtWebView for whoever listens.
    emit goingAway(this);
    if (gAssets) gAssets->DropInline(slot_);
}

void QtWebView::LoadHtml(const std::string& html) {
    if (!gAssets) {
        Log::Error("Web view: no page server to load HTML text from");
        return;
    }
    // The text is stored under this view's own slot number, which keeps the pages of several views
    // apart.
    emit urlRequested(gAssets->PutInline(slot_, ToQString(html)));
}

void QtWebView::LoadUrl(const std::string& url) {
    const QUrl target(ToQString(url));
    // A refused address emits nothing, so no load is requested.
    if (!allowsNavigation(target)) {
        Log::Error("Web view: refused to load " + url);
        return;
    }
    emit urlRequested(target);
}

void QtWebView::PostMessage(const std::string& message) {
    if (page_) emit page_->message(ToQString(message));
}

void QtWebView::RunScript(const std::string& script) {
    // Passes id 0 and stores no callback, as no result is wanted.
    emit scriptRequested(ToQString(script), 0);
}

void QtWebView::RunScriptForResult(const QString& script,
                                   std::function<void(const QVariant&)> done) {
    const int id = nextScript_++;
    // Stored before the signal goes out, since the answer may arrive while it is being emitted.
    scripts_[id] = std::move(done);
    emit scriptRequested(script, id);
}

void QtWebView::scriptFinished(int id, const QVariant& result) {
    auto it = scripts_.find(id);
    if (it == scripts_.end()) return;
    // Taken out of the map before it runs, so the callback may start another script and a second
    // answer for the same id is ignored.
    auto done = std::move(it->second);
    scripts_.erase(it);
    if (done) done(result);
}

void QtWebView::OnMessage(std::function<void(const std::string&)> handler) {
    messageHandler_ = std::move(handler);
}

// Each handler runs once: at once if the view is ready, otherwise in the order added when
// markReady is called.
void QtWebView::OnReady(std::function<void()> handler) {
    if (!handler) return;
    if (ready_) {
        handler();
        return;
    }
    readyHandlers_.push_back(std::move(handler));
}

void QtWebView::SetVisible(bool visible) {
    if (shown_ == visible) return;
    shown_ = visible;
    emit shownChanged();
}

void QtWebView::markReady() {
    if (ready_) return;
    ready_ = true;
    emit readyChanged();
    // The list is moved out first. As ready_ is already true, a handler that calls OnReady gets
    // its own handler run directly and does not alter the list being walked.
    auto handlers = std::move(readyHandlers_);
    readyHandlers_.clear();
    for (auto& h : handlers) h();
}

// Without lockdown rules only the page server's own scheme may be opened.
bool QtWebView::allowsNavigation(const QUrl& url) const {
    return gLockdown ? gLockdown->Allows(url, true)
                     : url.scheme() == QLatin1String(StreamingAssetsHandler::kScheme);
}

// Every error gets an explicit answer, and without lockdown rules that is a rejection. The query
// is left out of the logged address.
void QtWebView::judgeCertificate(QWebEngineCertificateError error) const {
    if (gLockdown && gLockdown->Accepts(error)) {
        error.acceptCertificate();
        return;
    }
    Log::Warning("Web view: untrusted certificate for " +
                 error.url().toString(QUrl::RemoveQuery).toStdString() + ": " +
                 error.description().toStdString());
    error.rejectCertificate();
}

}  // namespace zr::qt
