#pragma once

// Records: plain structs with one description of their fields in declaration
// order. That description drives lenient reading (RecordRead.h), complete
// writing in the same order (here) and, later, exposing view state to QML.
//
//   struct Topic {
//       std::string slug;
//       std::vector<Concept> concept_;
//       bool operator==(const Topic&) const = default;
//       ZR_FIELDS(Topic, ZR_F(slug), ZR_FK(concept_, "concept"))
//   };

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/json/JsonWriter.h"
#include "data/json/Result.h"

namespace zr {

// A value of "any JSON" kind, kept as its JSON text. Empty text means absent
// and is written as null.
struct RawJson {
    std::string text;
    bool operator==(const RawJson&) const = default;
};

template <class C, class M>
struct Field {
    std::string_view key;
    M C::*member;
};

template <class C, class M>
constexpr Field<C, M> MakeField(std::string_view key, M C::*member) {
    return {key, member};
}

#define ZR_F(member) ::zr::MakeField(#member, &Self::member)
#define ZR_FK(member, key) ::zr::MakeField(key, &Self::member)
#define ZR_FIELDS(Type, ...)                   \
    using Self = Type;                         \
    static constexpr auto Fields() {           \
        return std::make_tuple(__VA_ARGS__);   \
    }

template <class T>
concept IsRecord = requires { T::Fields(); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- writing ---------------------------------------------------------------

template <class T>
void WriteValue(JsonWriter& w, const T& v);

template <IsRecord T>
void WriteRecord(JsonWriter& w, const T& record) {
    w.BeginObject();
    std::apply(
        [&](const auto&... field) {
            ((w.Key(field.key), WriteValue(w, record.*(field.member))), ...);
        },
        T::Fields());
    w.EndObject();
}

template <class T>
void WriteValue(JsonWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        w.String(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_integral_v<T>) {
        w.Int(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, RawJson>) {
        w.Raw(v.text);
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& e : v) WriteValue(w, e);
        w.EndArray();
    } else if constexpr (IsOptional<T>::value) {
        if (v) {
            WriteValue(w, *v);
        } else {
            w.Null();
        }
    } else if constexpr (IsRecord<T>) {
        WriteRecord(w, v);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// Compact JSON text of a record, a list or any value with a JSON form.
template <class T>
std::string ToJson(const T& v) {
    JsonWriter w;
    WriteValue(w, v);
    return w.Take();
}

// ---- reading ---------------------------------------------------------------

// Reads JSON text leniently: unknown keys are ignored, a missing key or a
// value of the wrong type keeps the default. Malformed JSON is an error
// naming what is wrong. Defined in RecordRead.h; each record family
// instantiates it once in its own source file to keep simdjson out of
// every translation unit.
template <class T>
Result<T> FromJson(std::string_view json);

// The same for a text whose allocation has at least kJsonPadding spare bytes
// after its end (IPreferences::GetStringWithSpare): parsed in place, without
// the copy FromJson makes. Other texts are copied as by FromJson.
inline constexpr size_t kJsonPadding = 64;
template <class T>
Result<T> FromJsonPadded(const std::string& json);

// Instantiates FromJson for T and for a list of T.
#define ZR_INSTANTIATE_FROM_JSON(T)                                         \
    template ::zr::Result<T> zr::FromJson<T>(std::string_view);             \
    template ::zr::Result<T> zr::FromJsonPadded<T>(const std::string&);     \
    template ::zr::Result<std::vector<T>> zr::FromJson<std::vector<T>>(std::string_view)

}  // namespace zr
