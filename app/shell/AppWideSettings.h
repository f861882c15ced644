#pragma once

// The two settings made once for the whole application when its window is
// set up: one finger only (a second finger on the screen is ignored, so a
// palm or a second tap cannot press two controls at once) and frames paced at
// 60 per second.

#include <QObject>

class QQuickWindow;

namespace zr::qt {

class AppWideSettings : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFramesPerSecond = 60;

    // Before the window is made: its surface swaps once per vertical blank,
    // which holds drawing to the display's pace (60 frames per second on the
    // phones the application is made for) instead of drawing as fast as it can.
    static void BeforeWindow();
    // Once the window exists: only the first finger of a touch reaches it.
    static void Apply(QQuickWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit AppWideSettings(QObject* parent) : QObject(parent) {}
    int firstFinger_ = -1;
};

}  // namespace zr::qt
