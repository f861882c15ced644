#pragma once

#include <cstdint>

namespace zr {

// A pseudo-random generator seeded with an integer.
class IRandom {
public:
    virtual ~IRandom() = default;
    virtual void Seed(int32_t seed) = 0;
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int32_t Range(int32_t minInclusive, int32_t maxExclusive) = 0;
    // A number in [0, 1].
    virtual float Value() = 0;
};

}  // namespace zr
