#pragma once

// Exposes any record (a struct with ZR_FIELDS) to QML: nested records become
// maps, lists become lists, and a QQmlPropertyMap is updated field by field so
// that bindings refresh only for what changed.

#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <tuple>

#include "data/json/Record.h"

namespace zr::qt {

inline QString ToQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

template <class T>
QVariant ToVariant(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return ToQString(v);
    } else if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>) {
        return QVariant::fromValue(v);
    } else if constexpr (std::is_integral_v<T>) {
        return QVariant::fromValue(static_cast<qlonglong>(v));
    } else if constexpr (std::is_same_v<T, RawJson>) {
        return ToQString(v.text);
    } else if constexpr (IsVector<T>::value) {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(v.size()));
        for (const auto& e : v) list.push_back(ToVariant(e));
        return list;
    } else if constexpr (IsOptional<T>::value) {
        return v ? ToVariant(*v) : QVariant();
    } else if constexpr (IsRecord<T>) {
        QVariantMap map;
        std::apply(
            [&](const auto&... field) {
                ((map.insert(ToQString(field.key), ToVariant(v.*(field.member)))), ...);
            },
            T::Fields());
        return map;
    } else if constexpr (std::is_enum_v<T>) {
        return QVariant::fromValue(static_cast<int>(v));
    } else {
        static_assert(sizeof(T) == 0, "type has no QML form");
    }
}

// Writes the record's fields into the map; returns how many changed.
template <IsRecord T>
int UpdatePropertyMap(QQmlPropertyMap& map, const T& record) {
    int changed = 0;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    const QString key = ToQString(field.key);
                    QVariant value = ToVariant(record.*(field.member));
                    if (!map.contains(key) || map.value(key) != value) {
                        map.insert(key, std::move(value));
                        ++changed;
                    }
                }(),
                ...);
        },
        T::Fields());
    return changed;
}

}  // namespace zr::qt
