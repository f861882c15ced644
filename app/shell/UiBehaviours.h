#pragma once

// The small UI behaviours of the core that run once a frame, as QML types:
// `KeyboardPanelAdjuster` keeps a panel with input fields above the on-screen
// keyboard; `PictureFrames` plays a picture animation frame by frame. Both
// follow the frames of the window of the item they are given.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

#include "ui/ImageLoaderPerFrame.h"
#include "ui/InputFieldForScreenKeyboardPanelAdjuster.h"

namespace zr::qt {

// Registers the types under "Zozurud" 1.0.
void RegisterUiBehaviours();

// Follows the frames of `item`'s window; calls `onFrame` after the
// animations of each frame, with the seconds since the last one.
class FrameFollower : public QObject {
    Q_OBJECT
  protected:
    void Follow(QQuickItem* item);
    virtual void OnFrame(double deltaSeconds) = 0;
    // Whether frames are to be drawn for this behaviour; none are asked for
    // otherwise, so an idle screen draws nothing.
    virtual bool WantsFrames() const = 0;
    // Asks for the next frame when the behaviour wants one.
    void Wake();

  private:
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frames_;
    QMetaObject::Connection windowChanged_;
    QElapsedTimer clock_;
};

class KeyboardPanelAdjuster : public FrameFollower {
    Q_OBJECT
    // The panel that moves; its height is taken when it is set.
    Q_PROPERTY(QQuickItem* panel READ panel WRITE setPanel NOTIFY panelChanged)
    // True while one of the panel's fields takes input.
    Q_PROPERTY(bool inputFocused READ inputFocused WRITE setInputFocused)
    // How far the panel is moved up, in its own units.
    Q_PROPERTY(qreal lift READ lift NOTIFY liftChanged)
  public:
    KeyboardPanelAdjuster();
    QQuickItem* panel() const { return panel_; }
    void setPanel(QQuickItem* panel);
    bool inputFocused() const { return inputFocused_; }
    void setInputFocused(bool on) {
        inputFocused_ = on;
        Wake();
    }
    qreal lift() const { return lift_; }
  signals:
    void panelChanged();
    void liftChanged();

  protected:
    void OnFrame(double deltaSeconds) override;
    bool WantsFrames() const override { return inputFocused_ || lift_ != 0; }

  private:
    QPointer<QQuickItem> panel_;
    std::unique_ptr<InputFieldForScreenKeyboardPanelAdjuster> adjuster_;
    float panelHeight_ = 0;
    bool inputFocused_ = false;
    qreal lift_ = 0;
};

class PictureFrames : public FrameFollower {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem)
    Q_PROPERTY(int frameCount READ frameCount WRITE setFrameCount)
    Q_PROPERTY(double timeTochange READ timeTochange WRITE setTimeTochange)
    Q_PROPERTY(bool isLooping READ isLooping WRITE setIsLooping)
    Q_PROPERTY(bool canPlay READ canPlay WRITE setCanPlay)
    // The frame on show.
    Q_PROPERTY(int frame READ frame NOTIFY frameChanged)
  public:
    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    int frameCount() const { return frames_.frameCount; }
    void setFrameCount(int n) { frames_.frameCount = n; }
    double timeTochange() const { return frames_.timeTochange; }
    void setTimeTochange(double s) { frames_.timeTochange = s; }
    bool isLooping() const { return frames_.isLooping; }
    void setIsLooping(bool on) { frames_.isLooping = on; }
    bool canPlay() const { return frames_.canPlay; }
    void setCanPlay(bool on) {
        frames_.canPlay = on;
        Wake();
    }
    int frame() const { return frame_; }
  signals:
    void frameChanged();

  protected:
    void OnFrame(double deltaSeconds) override;
    bool WantsFrames() const override { return frames_.canPlay && frames_.frameCount > 0; }

  private:
    QPointer<QQuickItem> item_;
    ImageLoaderPerFrame frames_;
    int frame_ = 0;
};

}  // namespace zr::qt
