#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Random.h"

namespace zr::test {

// A random source for tests: scripted answers first, in order, then a small
// deterministic generator (the same seed gives the same numbers on every
// platform and standard library).
class SeededRandom : public IRandom {
  public:
    explicit SeededRandom(int32_t seed = 1) { Seed(seed); }

    void Seed(int32_t seed) override;
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;
    float Value() override;

    // Answers for the next Range calls; a scripted answer outside the asked
    // range fails the test and is clamped into it.
    void ScriptRanges(std::vector<int32_t> values);
    void ScriptValues(std::vector<float> values);
    const std::vector<int32_t>& Seeds() const { return seeds_; }
    int RangeCalls() const { return rangeCalls_; }

  private:
    uint64_t Next();

    uint64_t state_ = 0;
    std::deque<int32_t> ranges_;
    std::deque<float> values_;
    std::vector<int32_t> seeds_;
    int rangeCalls_ = 0;
};

}  // namespace zr::test
