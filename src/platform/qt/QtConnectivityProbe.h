#pragma once

#include <QNetworkAccessManager>

#include <memory>
#include <string>

#include "platform/Connectivity.h"

namespace zr {

// GET of the connectivity probe address with a short time limit. Reachable
// means a 2xx answer (the probe answers 204); a redirect, as a captive portal
// gives, is not followed and counts as unreachable.
class QtConnectivityProbe : public IConnectivityProbe {
  public:
    explicit QtConnectivityProbe(std::string probeUrl, int timeoutMs = 5000);
    ~QtConnectivityProbe() override;
    QtConnectivityProbe(const QtConnectivityProbe&) = delete;
    QtConnectivityProbe& operator=(const QtConnectivityProbe&) = delete;

    void Probe(std::function<void(bool reachable)> done) override;

  private:
    std::string url_;
    int timeoutMs_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace zr
