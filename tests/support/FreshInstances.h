#pragma once

// Gives each test case new single instances: the listed types' instances end
// when the guard is made and again when it goes.
//
//   class SessionTest : public ::testing::Test {
//       zr::test::FreshInstances<zr::GameManagerForGame> fresh_;
//   };

namespace zr::test {

template <class... T>
class FreshInstances {
  public:
    FreshInstances() { (T::ResetInstance(), ...); }
    ~FreshInstances() { (T::ResetInstance(), ...); }
    FreshInstances(const FreshInstances&) = delete;
    FreshInstances& operator=(const FreshInstances&) = delete;
};

}  // namespace zr::test
