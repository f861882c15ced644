#include "shell/AppWideSettings.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTouchEvent>

namespace zr::qt {

void AppWideSettings::Apply(QQuickWindow& window) {
    // The default already swaps once per vertical blank; a format asking for
    // more is put back before the window is made. (Changing the application's
    // default format here would be too late: the web engine has shared its
    // context by now.)
    if (window.requestedFormat().swapInterval() != 1 && window.handle() == nullptr) {
        QSurfaceFormat format = window.requestedFormat();
        format.setSwapInterval(1);
        window.setFormat(format);
    }
    window.installEventFilter(new AppWideSettings(&window));
}

bool AppWideSettings::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel) {
        return QObject::eventFilter(watched, event);
    }
    auto* touch = static_cast<QTouchEvent*>(event);
    if (type == QEvent::TouchCancel) {
        firstFinger_ = -1;
        return QObject::eventFilter(watched, event);
    }
    if (firstFinger_ < 0 && !touch->points().isEmpty()) firstFinger_ = touch->points().first().id();
    const bool ended = type == QEvent::TouchEnd;
    if (touch->pointCount() == 1 && touch->points().first().id() == firstFinger_) {
        if (ended) firstFinger_ = -1;
        return QObject::eventFilter(watched, event);
    }
    // Several fingers: the same event with the first one alone, or nothing
    // when it is not among them.
    QList<QEventPoint> first;
    for (const QEventPoint& p : touch->points()) {
        if (p.id() == firstFinger_) first.append(p);
    }
    if (ended) firstFinger_ = -1;
    if (first.isEmpty()) return true;
    QTouchEvent alone(type, touch->pointingDevice(), touch->modifiers(), first);
    QCoreApplication::sendEvent(watched, &alone);
    return true;
}

}  // namespace zr::qt
