#pragma once

#include "platform/LinkOpener.h"

namespace zr::qt {

// Opens phone, e-mail and web links with the desktop's handler; any other
// kind of address (a local file, a custom scheme) is refused.
class QtLinkOpener : public ILinkOpener {
  public:
    bool Open(const std::string& url) override;
    static bool IsOpenable(const std::string& url);
};

}  // namespace zr::qt
