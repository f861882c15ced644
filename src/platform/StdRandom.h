#pragma once

#include <cstdint>
#include <random>

#include "platform/Random.h"

namespace zr {

// The production random source: a Mersenne Twister. The same seed gives the
// same sequence on every run built with the same standard library.
class StdRandom : public IRandom {
  public:
    StdRandom();  // seeded from the device's entropy source
    explicit StdRandom(int32_t seed);

    void Seed(int32_t seed) override;
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;
    float Value() override;

  private:
    std::mt19937 engine_;
};

}  // namespace zr
