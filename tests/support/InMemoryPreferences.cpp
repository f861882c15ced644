/*
 * Keeps preferences in one sorted map from key to a string, int or float. The typed getters share
 * Get and the setters share Set. Each change checks the failure switch first, so a refused one
 * touches neither the values nor the log.
 */
#include "support/InMemoryPreferences.h"

namespace zr::test {

template <class T>
std::optional<T> InMemoryPreferences::Get(std::string_view key) const {
    // The map's std::less<> lets a string_view be looked up without building a string.
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // get_if gives null when the key holds another type, so a stored int read as a float is
    // absent.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> InMemoryPreferences::GetString(std::string_view key) {
    return Get<std::string>(key);
}

std::optional<int32_t> InMemoryPreferences::GetInt(std::string_view key) {
    return Get<int32_t>(key);
}

std::optional<float> InMemoryPreferences::GetFloat(std::string_view key) {
    return Get<float>(key);
}

bool InMemoryPreferences::Set(std::string_view key, Value value) {
    if (failWrites_) return false;
    values_.insert_or_assign(std::string(key), std::move(value));
    log_.push_back("set " + std::string(key));
    return true;
}

bool InMemoryPreferences::SetString(std::string_view key, std::string_view value) {
    // The conversion must be spelled out, as a string_view does not turn into a string implicitly.
    return Set(key, std::string(value));
}

bool InMemoryPreferences::SetInt(std::string_view key, int32_t value) {
    return Set(key, value);
}

bool InMemoryPreferences::SetFloat(std::string_view key, float value) {
    return Set(key, value);
}

bool InMemoryPreferences::DeleteKey(std::string_view key) {
    if (failWrites_) return false;
    // An absent key still counts as a successful delete and is logged.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    log_.push_back("delete " + std::string(key));
    return true;
}

bool InMemoryPreferences::DeleteAll() {
    if (failWrites_) return false;
    values_.clear();
    log_.push_back("delete all");
    return true;
}

bool InMemoryPreferences::DeleteAllExcept(const std::set<std::string, std::less<>>& keep) {
    if (failWrites_) return false;
    std::erase_if(values_, [&](const auto& entry) { return !keep.contains(entry.first); });
    // Logs the size of the keep list, not what remains: with a and b stored and a and c kept, only
    // a stays and the entry ends in 2.
    log_.push_back("delete all but " + std::to_string(keep.size()));
    return true;
}

std::vector<std::string> InMemoryPreferences::Keys() {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

}  // namespace zr::test
