/*
 * Draws whole numbers and fractions from one shared engine, so the order of calls decides what
 * each returns.
 */
#include "platform/StdRandom.h"

namespace zr {

StdRandom::StdRandom() : engine_(std::random_device{}()) {}

StdRandom::StdRandom(int32_t seed) {
    Seed(seed);
}

void StdRandom::Seed(int32_t seed) {
    // A negative seed wraps: -1 seeds as 4294967295.
    engine_.seed(static_cast<uint32_t>(seed));
}

int32_t StdRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, hence the - 1.
    std::uniform_int_distribution<int32_t> pick(minInclusive, maxExclusive - 1);
    return pick(engine_);
}

float StdRandom::Value() {
    // 24 random bits over 2^24 - 1 spans [0, 1] with both ends reachable.
    const uint32_t bits = static_cast<uint32_t>(engine_()) >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

}  // namespace zr
