#pragma once

// Debian's nginx in front of backend processes, from the example
// configuration of the backend (devserver/nginx.conf.example) with this
// run's ports and a temporary folder of its own, removed afterwards. As root
// it runs as the unprivileged user "nobody".

#include <memory>
#include <string>
#include <vector>

#include "TestHttpClient.h"

namespace zr::test {

// A loopback port free at the moment.
int FreePort();

class NginxProcess {
  public:
    // `dataDir`: the backends' data folder (certificate, key, authority);
    // `port`: where it listens, 0 for a free port.
    NginxProcess(const std::string& dataDir, const std::vector<int>& backendPorts, int port = 0);
    ~NginxProcess();
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    bool Ready() const { return port_ != 0; }
    int Port() const { return port_; }
    std::unique_ptr<TestClient> Client() const;

  private:
    std::string dir_;
    std::string caFile_;
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace zr::test
