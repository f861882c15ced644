#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/json/JsonWriter.h"

namespace zr {

// An ordered JSON object built member by member: request bodies and event
// properties, whose member order is part of what is sent.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view text);
    JsonObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    JsonObject& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
    JsonObject& Add(std::string_view key, int64_t number);
    JsonObject& Add(std::string_view key, int32_t number) { return Add(key, int64_t{number}); }
    JsonObject& Add(std::string_view key, double number);
    JsonObject& Add(std::string_view key, bool value);
    JsonObject& AddRaw(std::string_view key, std::string_view json);
    JsonObject& Append(const JsonObject& other);

    bool Empty() const { return members_.empty(); }
    size_t Size() const { return members_.size(); }
    const std::vector<std::pair<std::string, std::string>>& Members() const { return members_; }
    // The member's JSON text, or empty when absent.
    std::string Get(std::string_view key) const;
    std::string ToJson() const;
    bool operator==(const JsonObject&) const = default;

private:
    std::vector<std::pair<std::string, std::string>> members_;  // key, JSON text
};

}  // namespace zr
