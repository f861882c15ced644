#pragma once

// The tagged elements of what is on show ("BackButton", "TouchBlocker"):
// QML items with a `zrTag` property, found in the window's item tree from the
// top of the stack down, so that an overlay's element wins over the screen's.

#include <QPointer>
#include <QQuickItem>

#include "ui/BacKButtonHandler.h"

#include <QQuickWindow>

namespace zr::qt {

class TaggedElements : public ITaggedElements {
  public:
    void SetWindow(QQuickWindow* window) { window_ = window; }

    std::optional<std::string> FindTagged(const std::string& tag) override;
    // Presses the element FindTagged names (its `activate()`), if enabled.
    bool PressTagged(const std::string& tag) override;

  private:
    QQuickItem* Find(const QString& tag) const;

    QPointer<QQuickWindow> window_;
};

}  // namespace zr::qt
