#pragma once

// What the UI tests share: waiting on the application's event loop, and
// finding, reading and pressing the items of the running application.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QThread>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/SceneName.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace zr::uitest {

// Set by the shared entry point (UiMain.cpp) for the whole run.
extern zr::qt::AppShell* gAppShell;
extern QString gScreenshotDir;
extern bool gWithBackend;

// Runs the event loop until `done` holds; false when `ms` pass first.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop until the window has drawn `frames` new frames, so
// that what was just changed is on screen; false when `ms` pass first. A drawn
// frame is a condition, not a time: a busy machine only makes it come later.
inline bool WaitForFrames(QQuickWindow* window, int frames = 2, int ms = 10000) {
    if (window == nullptr) return false;
    int drawn = 0;
    const auto connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, [&drawn] { ++drawn; });
    bool ok = WaitUntil(
        [&] {
            window->update();
            return drawn >= frames;
        },
        ms);
    QObject::disconnect(connection);
    return ok;
}

// Runs the event loop until the item `find` gives and what it holds have
// stopped moving: the same item, with the same places, sizes, scales, turns
// and opacities over three drawn frames in a row, so an animation on them has
// ended; false when `ms` pass first. The item is found afresh on each frame,
// since a screen being replaced may go away meanwhile. Not for a screen with
// an endless animation.
inline bool WaitUntilStill(const std::function<QQuickItem*()>& find, int ms = 20000) {
    const auto pose = [&find] {
        QList<qreal> out;
        QQuickItem* item = find();
        if (item == nullptr) return out;
        out << static_cast<qreal>(reinterpret_cast<quintptr>(item));
        std::function<void(QQuickItem*)> add = [&](QQuickItem* i) {
            if (!i->isVisible()) return;
            const QPointF at = i->mapToScene(QPointF(0, 0));
            out << at.x() << at.y() << i->width() << i->height() << i->scale() << i->rotation()
                << i->opacity();
            for (QQuickItem* child : i->childItems()) add(child);
        };
        add(item);
        return out;
    };
    QElapsedTimer clock;
    clock.start();
    QList<qreal> last = pose();
    int still = 0;
    while (still < 3) {
        if (clock.elapsed() > ms) return false;
        WaitForFrames(gAppShell->window(), 1, ms);
        QList<qreal> now = pose();
        still = !now.isEmpty() && now == last ? still + 1 : 0;
        last = std::move(now);
    }
    return true;
}

// True when `a` and `b` are within `tolerance` of each other (a position an
// animation ends on).
inline bool Near(double a, double b, double tolerance = 1.0) {
    return a - b <= tolerance && b - a <= tolerance;
}

inline zr::qt::AppShell& Shell() {
    return *gAppShell;
}

// The application's QML singleton of that name (Shell, Home, Quiz, ...).
template <class T>
T* Singleton(const char* name) {
    return qobject_cast<T*>(
        Shell().engine().singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, name)));
}

// Searched through the item tree (list and repeater delegates are not QObject
// children).
inline QQuickItem* FindItem(QQuickItem* item, const QString& name, bool visibleOnly) {
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = FindItem(child, name, visibleOnly)) return found;
    }
    return nullptr;
}

// The item of that name, preferring one on show: a screen just replaced may
// linger hidden.
inline QQuickItem* Item(const QString& name) {
    QQuickItem* root = Shell().window()->contentItem();
    if (QQuickItem* shown = FindItem(root, name, true)) return shown;
    return FindItem(root, name, false);
}

// The item of that name on show, or null.
inline QQuickItem* ShownItem(const QString& name) {
    return FindItem(Shell().window()->contentItem(), name, true);
}

// WaitUntilStill for the item of that name on show.
inline bool WaitUntilStill(const QString& name, int ms = 20000) {
    return WaitUntilStill([&name] { return ShownItem(name); }, ms);
}

inline bool Shown(const QString& name) {
    return ShownItem(name) != nullptr;
}

inline bool Enabled(const QString& name) {
    QQuickItem* item = ShownItem(name);
    return item && item->isEnabled();
}

inline QString TextOf(const QString& name) {
    QQuickItem* item = Item(name);
    return item ? item->property("text").toString() : QString();
}

// The page of the web view item `name` on show has loaded.
inline bool PageLoaded(const QString& name) {
    QQuickItem* item = ShownItem(name);
    QObject* web = item ? item->property("webView").value<QObject*>() : nullptr;
    return web && !web->property("loading").toBool() &&
           web->property("loadProgress").toInt() == 100;
}

// Presses a control as the accessibility interface does, if it is on show and
// enabled; whether it was pressed.
inline bool TryPress(const QString& name) {
    QQuickItem* item = ShownItem(name);
    return item && item->isEnabled() && QMetaObject::invokeMethod(item, "activate");
}

// Presses a control once it can be pressed, then lets the press be drawn.
inline void Press(const QString& name, int ms = 30000) {
    ASSERT_TRUE(WaitUntil([&] { return Enabled(name); }, ms))
        << name.toStdString() << " cannot be pressed";
    QMetaObject::invokeMethod(ShownItem(name), "activate");
    WaitForFrames(Shell().window());
}

inline void PressKey(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Shell().window(), &press);
    QCoreApplication::sendEvent(Shell().window(), &release);
}

// The device's back key (Escape on a desktop).
inline void BackKey() {
    PressKey(Qt::Key_Escape);
}

// Saves the window, once what was just changed is drawn, as `name`.png in the
// screenshot folder.
inline void Shot(const QString& name) {
    WaitForFrames(Shell().window());
    const QString path = gScreenshotDir + '/' + name + QStringLiteral(".png");
    EXPECT_TRUE(zr::qt::SaveScreenshot(Shell().window(), path)) << name.toStdString();
    std::printf("screenshot: %s\n", qPrintable(path));
}

// On that scene, with nothing loading.
inline bool OnScene(zr::SceneName scene) {
    return Shell().navigation().view().currentScene == zr::ToIndex(scene) &&
           !Shell().navigation().loading();
}

// Runs a script in the page; its result, or an invalid value when none comes
// within `ms`.
inline QVariant Eval(zr::qt::QtWebView* view, const QString& script, int ms = 10000) {
    // The view keeps the callback until the page answers, which may be after
    // this has given up: the answer goes to a place that outlives both.
    struct Answer {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    view->RunScriptForResult(script, [answer](const QVariant& r) {
        answer->value = r;
        answer->done = true;
    });
    WaitUntil([&] { return answer->done; }, ms);
    return answer->value;
}

// The text of the question or solution page shown in the web view item
// `name`, once it shows one (empty when none comes within `ms`).
inline QString PageText(const QString& name, int ms = 30000) {
    QQuickItem* holder = ShownItem(name);
    auto* view =
        holder ? qobject_cast<zr::qt::QtWebView*>(holder->property("adapter").value<QObject*>())
               : nullptr;
    if (!view) return {};
    QString text;
    WaitUntil(
        [&] {
            text = Eval(view,
                        "document.getElementById('content') ? "
                        "document.getElementById('content').innerText : ''")
                       .toString()
                       .trimmed();
            return !text.isEmpty();
        },
        ms);
    return text;
}

// Runs the event loop for `ms`. Tests wait on conditions instead
// (WaitUntil, WaitForFrames); this stays for code not yet moved over.
inline void Pump(int ms) {
    WaitUntil([] { return false; }, ms);
}

// The last one-time code the reference backend printed for `login` (in the
// log the run script names), once there is one other than `notThis`; empty
// when none came.
inline QString BackendCodeFor(const QString& logFile, const QString& login,
                              const QString& notThis = {}) {
    const QRegularExpression line("^otp " + QRegularExpression::escape(login) + " (\\d+)$",
                                  QRegularExpression::MultilineOption);
    QString code;
    WaitUntil(
        [&] {
            QFile file(logFile);
            if (!file.open(QIODevice::ReadOnly)) return false;
            auto it = line.globalMatch(QString::fromUtf8(file.readAll()));
            QString last;
            while (it.hasNext()) last = it.next().captured(1);
            if (last.isEmpty() || last == notThis) return false;
            code = last;
            return true;
        },
        10000);
    return code;
}

// Signs `mobile` in on the reference backend as the sign-in screen does (a
// code asked for, read from the backend's output, sent with the refresh), so
// that the API client holds that student's token; the backend's record is
// then the session's. False when the backend did not sign the student in.
inline bool SignInOnBackend(const std::string& mobile) {
    auto& api = APIHandler::Instance();
    bool asked = false;
    api.SendOtpRequest(mobile, "+91", [&](bool, const std::string&) { asked = true; });
    if (!WaitUntil([&] { return asked; }, 15000)) return false;
    const QString code = BackendCodeFor(qEnvironmentVariable("ZR_UI_BACKEND_LOG"),
                                        QString::fromStdString(mobile));
    if (code.isEmpty()) return false;
    bool failed = false;
    api.OnDataGetEvent = nullptr;
    api.SignInWithCode(mobile, "+91", code.toStdString(), [&](int) { failed = true; });
    return WaitUntil([&] { return failed || !api.UserToken().empty(); }, 15000) && !failed;
}

}  // namespace zr::uitest
