#pragma once

#include <functional>

namespace zr {

// Opens the connectivity probe address and reports whether that succeeded.
// Bounded in time: a dead network answers false within the probe's limit.
class IConnectivityProbe {
public:
    virtual ~IConnectivityProbe() = default;
    virtual void Probe(std::function<void(bool reachable)> done) = 0;
};

}  // namespace zr
