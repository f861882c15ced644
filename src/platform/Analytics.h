#pragma once

#include <string>

namespace zr {

// The analytics service's client: identify, track and screen calls carrying
// JSON objects as text. Calls are accepted at once, offline too; storing,
// batching and delivery are the client's.
class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;
    virtual void Identify(const std::string& userId, const std::string& traitsJson) = 0;
    virtual void Track(const std::string& event, const std::string& propertiesJson) = 0;
    virtual void Screen(const std::string& name, const std::string& category,
                        const std::string& propertiesJson) = 0;
    virtual void Flush() = 0;
};

}  // namespace zr
