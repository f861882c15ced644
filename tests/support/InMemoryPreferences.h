#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/Preferences.h"

namespace zr::test {

// The preferences store in memory. Like the real store, a key holds one value
// of one type: reading it as another type answers absent, and setting another
// type replaces it. FailWrites makes every set and delete fail (answering
// false and keeping what was there), as a full disk would.
class InMemoryPreferences : public IPreferences {
  public:
    using Value = std::variant<std::string, int32_t, float>;

    std::optional<std::string> GetString(std::string_view key) override;
    std::optional<int32_t> GetInt(std::string_view key) override;
    std::optional<float> GetFloat(std::string_view key) override;

    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;

    bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() override;  // sorted
    bool DeleteAllExcept(const std::set<std::string, std::less<>>& keep) override;

    using IPreferences::GetFloat;
    using IPreferences::GetInt;
    using IPreferences::GetString;

    void FailWrites(bool fail) { failWrites_ = fail; }
    size_t Size() const { return values_.size(); }
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    // Writes that succeeded, in order, as "set <key>", "delete <key>", "delete all".
    const std::vector<std::string>& Writes() const { return log_; }

  private:
    template <class T>
    std::optional<T> Get(std::string_view key) const;
    bool Set(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::string> log_;
    bool failWrites_ = false;
};

}  // namespace zr::test
