/*
 * Drives per-frame behaviours from the window that holds a QML item. Follow ties a behaviour to
 * that window, each frame calls OnFrame, and Wake then asks for another frame while WantsFrames
 * holds. The chain stops by itself once it no longer does, so a change that makes frames wanted
 * again has to call Wake.
 */
#include "shell/UiBehaviours.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlEngine>
#include <QQuickWindow>

namespace zr::qt {

void RegisterUiBehaviours() {
    qmlRegisterType<KeyboardPanelAdjuster>("Zozurud", 1, 0, "KeyboardPanelAdjuster");
    qmlRegisterType<PictureFrames>("Zozurud", 1, 0, "PictureFrames");
}

// An item may have no window yet, or move to another, so attach runs now and again at each window
// change. It drops the old frame connection first, as two would call OnFrame twice a frame. A null
// item or window leaves nothing connected.
void FrameFollower::Follow(QQuickItem* item) {
    QObject::disconnect(windowChanged_);
    auto attach = [this](QQuickWindow* window) {
        QObject::disconnect(frames_);
        window_ = window;
        if (!window) return;
        clock_.start();
        frames_ = connect(window, &QQuickWindow::afterAnimating, this, [this] {
            const double delta = static_cast<double>(clock_.restart()) / 1000.0;
            OnFrame(delta);
            Wake();
        });
        Wake();
    };
    if (!item) {
        attach(nullptr);
        return;
    }
    windowChanged_ = connect(item, &QQuickItem::windowChanged, this, attach);
    attach(item->window());
}

void FrameFollower::Wake() {
    if (window_ && WantsFrames()) window_->update();
}

// ---- keyboard avoidance ----------------------------------------------------------

KeyboardPanelAdjuster::KeyboardPanelAdjuster() {
    // The keyboard coming or going is a change to follow.
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            [this] { Wake(); });
}

// The adjuster and lift belong to the old panel, so both are cleared before Follow can wake the
// new one.
void KeyboardPanelAdjuster::setPanel(QQuickItem* panel) {
    if (panel == panel_) return;
    panel_ = panel;
    adjuster_.reset();
    lift_ = 0;
    Follow(panel);
    emit panelChanged();
    emit liftChanged();
}

void KeyboardPanelAdjuster::OnFrame(double) {
    if (!panel_ || !panel_->window()) return;
    // The panel's height as laid out, taken again while it is in its place.
    const auto height = static_cast<float>(panel_->height());
    // A lift other than 0 comes from an existing adjuster, so adjuster_ is set below whichever way
    // this test goes.
    if (lift_ == 0 && (!adjuster_ || height != panelHeight_)) {
        panelHeight_ = height;
        adjuster_ =
            std::make_unique<InputFieldForScreenKeyboardPanelAdjuster>(PanelOffsets{}, height);
    }
    // The keyboard's share of the window: what of the window stays visible
    // above the keyboard, against all of it.
    const QQuickWindow* window = panel_->window();
    const float display = static_cast<float>(window->height());
    const float keyboard =
        QGuiApplication::inputMethod()->isVisible()
            ? static_cast<float>(QGuiApplication::inputMethod()->keyboardRectangle().height())
            : 0.0f;
    // With a window 800 high and a keyboard of 300, the last two arguments are 800 and 500.
    const float ratio = InputFieldForScreenKeyboardPanelAdjuster::KeyboardHeightRatio(
        false, display, display - keyboard);
    if (const auto offsets = adjuster_->Update(inputFocused_, ratio)) {
        lift_ = offsets->minY;
        emit liftChanged();
    }
}

// ---- picture frames ------------------------------------------------------------------

void PictureFrames::setItem(QQuickItem* item) {
    item_ = item;
    Follow(item);
}

void PictureFrames::OnFrame(double deltaSeconds) {
    // QML hears of a frame when its number differs from the one on show.
    if (const auto shown = frames_.Update(deltaSeconds); shown && *shown != frame_) {
        frame_ = *shown;
        emit frameChanged();
    }
}

}  // namespace zr::qt
