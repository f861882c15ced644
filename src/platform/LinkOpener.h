#pragma once

#include <string>

namespace zr {

// Opens "tel:", "mailto:" and web links with the device's handler.
class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace zr
