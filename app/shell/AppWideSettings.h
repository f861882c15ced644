#pragma once

// The two settings made once for the whole application when its window is
// set up: one finger only (a second finger on the screen is ignored, so a
// palm or a second tap cannot press two controls at once) and frames paced at
// the display's refresh, 60 per second on the phones the application is made
// for (one buffer swap per vertical blank), never drawn as fast as possible.

#include <QObject>

class QQuickWindow;

namespace zr::qt {

class AppWideSettings : public QObject {
    Q_OBJECT
  public:
    // Once the window exists: only the first finger of a touch reaches it,
    // and its buffers swap once per vertical blank.
    static void Apply(QQuickWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit AppWideSettings(QObject* parent) : QObject(parent) {}
    int firstFinger_ = -1;
};

}  // namespace zr::qt
