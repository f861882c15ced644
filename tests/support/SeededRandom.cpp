/*
 * Serves random numbers from scripted queues first and from a 64-bit generator once a queue is
 * empty. Range and Value have separate queues but share the generator state, so the order of
 * unscripted calls decides what each gets. Seed resets that state and leaves the queues alone.
 */
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zr::test {

void SeededRandom::Seed(int32_t seed) {
    seeds_.push_back(seed);
    // Going through uint32_t keeps the upper half zero: seed -1 becomes 4294967295.
    state_ = static_cast<uint64_t>(static_cast<uint32_t>(seed));
}

// splitmix64: tiny, and the same everywhere.
uint64_t SeededRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int32_t SeededRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    ++rangeCalls_;
    const bool empty = maxExclusive <= minInclusive;
    if (!ranges_.empty()) {
        const int32_t v = ranges_.front();
        ranges_.pop_front();
        // An empty range still uses up its scripted answer, and does not count as a failure.
        if (empty) return minInclusive;
        if (v < minInclusive || v >= maxExclusive) {
            ADD_FAILURE() << "SeededRandom: scripted " << v << " is outside [" << minInclusive
                          << ", " << maxExclusive << ")";
            return std::clamp(v, minInclusive, maxExclusive - 1);
        }
        return v;
    }
    if (empty) return minInclusive;
    // Widened to 64 bits because the span from -2147483648 to 2147483647 is 4294967295, too large
    // for int32_t.
    const uint64_t span = static_cast<uint64_t>(int64_t{maxExclusive} - minInclusive);
    return static_cast<int32_t>(int64_t{minInclusive} + static_cast<int64_t>(Next() % span));
}

float SeededRandom::Value() {
    if (!values_.empty()) {
        const float v = values_.front();
        values_.pop_front();
        return v;
    }
    return static_cast<float>(Next() >> 40) / 16777215.0f;  // 24 bits over [0, 1]
}

void SeededRandom::ScriptRanges(std::vector<int32_t> values) {
    ranges_.insert(ranges_.end(), values.begin(), values.end());
}

void SeededRandom::ScriptValues(std::vector<float> values) {
    values_.insert(values_.end(), values.begin(), values.end());
}

}  // namespace zr::test
