#pragma once

#include <string>
#include <vector>

#include "platform/LinkOpener.h"

namespace zr::test {

// Keeps every link opened; answers `Succeed()` (true unless set otherwise).
class RecordingLinkOpener : public ILinkOpener {
  public:
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return succeed_;
    }
    void SetSucceed(bool succeed) { succeed_ = succeed; }
    const std::vector<std::string>& Opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
    bool succeed_ = true;
};

}  // namespace zr::test
