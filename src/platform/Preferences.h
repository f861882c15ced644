#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The device's persistent key-value store of strings, 32-bit integers and
// floats. A value read with another type than it was stored with is absent.
// Every set is durable when it returns; a failed write returns false (and is
// logged by the store) and leaves the previous value in place.
class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    // The same into `out`, reusing its allocation, with at least `spareCapacity`
    // bytes allocated after the text, so that a reader needing padding past the
    // end (the JSON parser) can use it in place. False when there is no text.
    virtual bool GetStringInto(std::string_view key, std::string& out, size_t spareCapacity) {
        auto value = GetString(key);
        if (!value) return false;
        out.reserve(value->size() + spareCapacity);
        out.assign(*value);
        return true;
    }
    virtual std::optional<int32_t> GetInt(std::string_view key) = 0;
    virtual std::optional<float> GetFloat(std::string_view key) = 0;

    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Every key held, in no particular order (empty when the store cannot be read).
    virtual std::vector<std::string> Keys() = 0;
    // Deletes every key but those of `keep`, all or nothing.
    virtual bool DeleteAllExcept(const std::set<std::string, std::less<>>& keep) = 0;

    std::string GetString(std::string_view key, std::string_view fallback) {
        auto v = GetString(key);
        return v ? std::move(*v) : std::string(fallback);
    }
    int32_t GetInt(std::string_view key, int32_t fallback) { return GetInt(key).value_or(fallback); }
    float GetFloat(std::string_view key, float fallback) { return GetFloat(key).value_or(fallback); }
};

}  // namespace zr
