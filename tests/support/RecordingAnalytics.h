#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Analytics.h"

namespace zr::test {

// An analytics client that keeps every call. The properties (or traits) stay
// as the JSON text they were sent as, and Members() splits an object into its
// members in the order they were written, so a test can check the order.
class RecordingAnalytics : public IAnalyticsClient {
  public:
    struct Call {
        std::string kind;  // "identify", "track", "screen"
        std::string name;  // the user id for identify
        std::string category;
        std::string properties;  // JSON object text
        bool operator==(const Call&) const = default;
    };

    void Identify(const std::string& userId, const std::string& traitsJson) override {
        calls_.push_back({"identify", userId, "", traitsJson});
    }
    void Track(const std::string& event, const std::string& propertiesJson) override {
        calls_.push_back({"track", event, "", propertiesJson});
    }
    void Screen(const std::string& name, const std::string& category,
                const std::string& propertiesJson) override {
        calls_.push_back({"screen", name, category, propertiesJson});
    }
    void Flush() override { ++flushes_; }

    const std::vector<Call>& Calls() const { return calls_; }
    // Names of the tracked events and screen views, in order.
    std::vector<std::string> Names() const;
    // The last call with that name; fails the test when there is none.
    const Call& Last(std::string_view name) const;
    int Flushes() const { return flushes_; }
    void Clear() { calls_.clear(); }

    // The members of a JSON object in written order: key and the value's
    // minified JSON text. Not an object: empty, and the test fails.
    static std::vector<std::pair<std::string, std::string>> Members(std::string_view json);
    static std::vector<std::string> Keys(std::string_view json);
    // A member's value: a string's text unquoted, any other value as JSON;
    // empty when absent.
    static std::string Value(std::string_view json, std::string_view key);

  private:
    std::vector<Call> calls_;
    int flushes_ = 0;
};

}  // namespace zr::test
