#pragma once

#include <optional>
#include <string_view>

#include "data/json/Record.h"
#include "platform/Preferences.h"

namespace zr {

// Reads the record stored as JSON under `key`, parsing the stored text in
// place in a buffer kept for the next read (a content feed is several
// megabytes); nullopt when the key holds no text.
template <class T>
std::optional<Result<T>> ReadStoredRecord(IPreferences& preferences, std::string_view key) {
    thread_local std::string buffer;
    if (!preferences.GetStringInto(key, buffer, kJsonPadding)) return std::nullopt;
    return FromJsonPadded<T>(buffer);
}

}  // namespace zr
