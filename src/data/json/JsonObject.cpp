/*
 * Stores each member as a key and a value already in JSON form, so ToJson just escapes the keys
 * and joins the pairs in the order they were added. Keys are not compared, so adding one twice
 * writes it twice.
 */
#include "data/json/JsonObject.h"

namespace zr {

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
    std::string json;
    JsonWriter::AppendEscaped(json, text);
    members_.emplace_back(std::string(key), std::move(json));
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, int64_t number) {
    members_.emplace_back(std::string(key), std::to_string(number));
    return *this;
}

// Going through the writer turns NaN and infinity into null.
JsonObject& JsonObject::Add(std::string_view key, double number) {
    JsonWriter w;
    w.Double(number);
    members_.emplace_back(std::string(key), w.Take());
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool value) {
    members_.emplace_back(std::string(key), value ? "true" : "false");
    return *this;
}

// The text goes in unchecked, so it must be valid JSON by itself; empty text becomes null.
JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json) {
    members_.emplace_back(std::string(key), json.empty() ? "null" : std::string(json));
    return *this;
}

JsonObject& JsonObject::Append(const JsonObject& other) {
    members_.insert(members_.end(), other.members_.begin(), other.members_.end());
    return *this;
}

std::string JsonObject::Get(std::string_view key) const {
    // The first match wins, and a text value comes back with its quotes.
    for (const auto& [k, v] : members_) {
        if (k == key) return v;
    }
    return {};
}

std::string JsonObject::ToJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : members_) {
        if (!first) out.push_back(',');
        first = false;
        JsonWriter::AppendEscaped(out, k);
        out.push_back(':');
        out += v;
    }
    out.push_back('}');
    return out;
}

}  // namespace zr
