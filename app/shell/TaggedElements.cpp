/*
 * Finds a visible QML item by its zrTag property, walking the window's item tree depth first, and
 * reports its name or activates it.
 */
#include "shell/TaggedElements.h"

#include <QQuickWindow>

#include "bridge/RecordBridge.h"

namespace zr::qt {

namespace {

// Later siblings are drawn above earlier ones, so they are searched first.
QQuickItem* Search(QQuickItem* item, const QString& tag) {
    // A hidden item rules out its whole subtree.
    if (!item || !item->isVisible()) return nullptr;
    const auto children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* found = Search(*it, tag)) return found;
    }
    // The item itself is tested after its children, so a tagged child wins over a parent with the
    // same tag.
    return item->property("zrTag").toString() == tag ? item : nullptr;
}

}  // namespace

QQuickItem* TaggedElements::Find(const QString& tag) const {
    if (!window_ || tag.isEmpty()) return nullptr;
    return Search(window_->contentItem(), tag);
}

std::optional<std::string> TaggedElements::FindTagged(const std::string& tag) {
    QQuickItem* item = Find(ToQString(tag));
    if (!item) return std::nullopt;
    const QString name = item->objectName();
    return (name.isEmpty() ? QString::fromUtf8(item->metaObject()->className()) : name)
        .toStdString();
}

bool TaggedElements::PressTagged(const std::string& tag) {
    QQuickItem* item = Find(ToQString(tag));
    if (!item || !item->isEnabled()) return false;
    // The result is also false when the item has no "activate" method that can be called without
    // arguments.
    return QMetaObject::invokeMethod(item, "activate");
}

}  // namespace zr::qt
