#pragma once

// The one bridge between a controller of the core and QML: the controller's
// view record as a property map (bindings refresh field by field), and its
// operations by name, so a press in QML calls the operation. No screen needs
// Qt glue of its own:
//
//   auto* b = ControllerBridge::Make(parent, "banner", banner);
//   b->Operation("PressBackdrop", [&](const QVariantList&) { banner.PressBackdrop(); });
//
//   // QML
//   Text { text: banner.view.text }
//   MouseArea { onClicked: banner.call("PressBackdrop") }

#include <QObject>
#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>

#include "bridge/RecordBridge.h"

namespace zr::qt {

class ControllerBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlPropertyMap* view READ view CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

  public:
    using OperationFn = std::function<QVariant(const QVariantList&)>;

    ControllerBridge(QString name, QObject* parent);

    // Binds `controller` (anything with view() and, optionally,
    // OnViewChanged(listener)); the view map is filled at once.
    template <class Controller>
    static ControllerBridge* Make(QObject* parent, QString name, Controller& controller) {
        auto* bridge = new ControllerBridge(std::move(name), parent);
        bridge->sync_ = [bridge, &controller] {
            return UpdatePropertyMap(*bridge->view_, controller.view());
        };
        if constexpr (requires { controller.OnViewChanged(std::function<void()>()); }) {
            controller.OnViewChanged([bridge] { bridge->Sync(); });
        }
        bridge->Sync();
        return bridge;
    }

    // A bridge of operations only, for controllers without a view.
    static ControllerBridge* Plain(QObject* parent, QString name) {
        return new ControllerBridge(std::move(name), parent);
    }

    // Registers an operation; one without a result answers an invalid value.
    void Operation(const QString& op, OperationFn fn) { operations_[op] = std::move(fn); }
    void Operation(const QString& op, std::function<void()> fn) {
        operations_[op] = [fn = std::move(fn)](const QVariantList&) {
            fn();
            return QVariant();
        };
    }

    QQmlPropertyMap* view() const { return view_; }
    QString name() const { return name_; }

    // Calls an operation, then refreshes the view (controllers without a
    // change listener are refreshed this way). Unknown names are logged.
    Q_INVOKABLE QVariant call(const QString& op, const QVariantList& args = {});
    Q_INVOKABLE bool has(const QString& op) const { return operations_.count(op) > 0; }

    // Copies the controller's view into the map; emits viewChanged once after
    // all fields are in, so QML can start animations with every value known.
    void Sync();

  signals:
    void viewChanged();

  private:
    QString name_;
    QQmlPropertyMap* view_;
    std::function<int()> sync_;
    std::map<QString, OperationFn> operations_;
};

}  // namespace zr::qt
