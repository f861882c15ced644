/*
 * An operation runs first and the view map is refreshed after it, so a QML handler that reads the
 * view once call() has returned finds the state the operation left.
 */
#include "bridge/ControllerBridge.h"

#include "platform/Log.h"

namespace zr::qt {

ControllerBridge::ControllerBridge(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), view_(new QQmlPropertyMap(this)) {
    setObjectName(name_);
}

QVariant ControllerBridge::call(const QString& op, const QVariantList& args) {
    auto it = operations_.find(op);
    if (it == operations_.end()) {
        Log::Error("No operation " + op.toStdString() + " on " + name_.toStdString());
        return {};
    }
    // A copy: the operation may replace itself.
    OperationFn fn = it->second;
    QVariant result = fn(args);
    Sync();
    return result;
}

// A bridge made by Plain has no sync_, so nothing happens there; a refresh that changed no field
// emits nothing.
void ControllerBridge::Sync() {
    if (sync_ && sync_() > 0) emit viewChanged();
}

}  // namespace zr::qt
