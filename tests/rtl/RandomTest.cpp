/*
 * Tests the global generator against its linear congruential step, state times Multiplier plus one
 * modulo 2^32, by computing seeds that lead to chosen states. The expected results show Random(n)
 * as n * state / 2^32 rounded down, with the range and float functions built on the same state.
 * The fixture saves the global seed before each test and restores it after, so no test changes
 * another's sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "rtl/system/Random.h"

namespace Zorbel::Rtl {
namespace {

constexpr uint32_t Multiplier = 134775813;

// The seed whose next state is AState: the generator's step run backwards.
uint32_t SeedBefore(uint32_t AState) {
  uint32_t inverse = Multiplier;  // Newton's iteration for the inverse modulo 2^32
  // The multiplier is odd, so it is its own inverse modulo 8; each step doubles the correct low
  // bits (3, 6, 12, 24, 48, 96), and five steps cover all 32.
  for (int i = 0; i < 5; ++i) inverse *= 2 - Multiplier * inverse;
  // Undoes state = seed * Multiplier + 1 by subtracting one and multiplying by the inverse.
  return (AState - 1) * inverse;
}

class RandomTest : public testing::Test {
 protected:
  void SetUp() override { FSavedSeed = RandSeed(); }
  void TearDown() override { SetRandSeed(FSavedSeed); }

 private:
  uint32_t FSavedSeed = 0;
};

TEST_F(RandomTest, StepsAndScalesAsTheLinearCongruentialRuleSays) {
  SetRandSeed(0xFFFFFFFF);
  // The next state is 0xFFFFFFFF * 134775813 + 1 modulo 2^32, and 10 * state / 2^32 is 9.69.
  EXPECT_EQ(Random(10), 9);
  EXPECT_EQ(RandSeed(), 4160191484u);
  SetRandSeed(SeedBefore(0x80000000));
  // 1000 * 2^31 / 2^32 is exactly 500.
  EXPECT_EQ(Random(1000), 500);
  EXPECT_EQ(Random(0), 0);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
  SetRandSeed(2024);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  SetRandSeed(2024);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1000), first[i]);
}

TEST_F(RandomTest, RangesExcludeTheirUpperBound) {
  SetRandSeed(7);
  // A range one wide can only give its lower bound.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(RandomRange(5, 6), 5);
  for (const uint32_t state : {0u, 0xFFFFFFFFu}) {
    SetRandSeed(SeedBefore(state));
    const int32_t value = Random(100);
    EXPECT_TRUE(value >= 0 && value < 100) << value;
    // The full 32-bit span does not overflow.
    constexpr auto Min = std::numeric_limits<int32_t>::min();
    constexpr auto Max = std::numeric_limits<int32_t>::max();
    SetRandSeed(SeedBefore(state));
    // The full range spans 2^32 - 1, and at state 0xFFFFFFFF the offset (2^32 - 1)^2 / 2^32 rounds
    // down to 2^32 - 2, giving Max - 1.
    EXPECT_EQ(RandomRange(Min, Max), state == 0 ? Min : Max - 1);
    SetRandSeed(SeedBefore(state));
    // The span is 5: state 0 gives -10, and 5 * 0xFFFFFFFF / 2^32 rounds down to 4, giving -6.
    EXPECT_EQ(RandomRange(-10, -5), state == 0 ? -10 : -6);
  }
}

TEST_F(RandomTest, FloatsStayBelowOneInStepsOfOneHundredThousandth) {
  SetRandSeed(SeedBefore(0xFFFFFFFF));
  const float largest = RandomFloat();
  // The largest state gives 0.99999, so the values come in steps of 0.00001 and never reach 1.
  EXPECT_EQ(largest, 0.99999f);
  EXPECT_LT(largest, 1.0f);
  SetRandSeed(SeedBefore(0));
  EXPECT_EQ(RandomFloat(), 0.0f);
  SetRandSeed(99);
  for (int i = 0; i < 1000; ++i) {
    const double scaled = static_cast<double>(RandomFloat()) * 100000;
    EXPECT_NEAR(scaled, std::round(scaled), 1e-2);
  }
}

TEST_F(RandomTest, FloatRangesStayBetweenTheBoundsInEitherOrder) {
  struct TCase {
    float Min, Max;
  };
  // The bounds may come in either order and may span nearly the whole float range, and the equal
  // pair must give back that one value.
  for (const auto& [a, b] :
       {TCase{3, 1}, TCase{1, 3}, TCase{-0.1f, 0.3f}, TCase{1e-7f, 3e38f}, TCase{2.5f, 2.5f}}) {
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    for (const uint32_t state : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      SetRandSeed(SeedBefore(state));
      const float value = RandomFloatRange(a, b);
      EXPECT_TRUE(value >= low && value <= high) << a << ", " << b << " gave " << value;
    }
  }
  SetRandSeed(SeedBefore(0));
  EXPECT_EQ(RandomFloatRange(3, 1), 1.0f);
  SetRandSeed(SeedBefore(0x80000000));
  // State 0 gives the smaller bound and the half-way state gives the midpoint, 2, in whatever
  // order the bounds were passed.
  EXPECT_EQ(RandomFloatRange(3, 1), 2.0f);
}

}  // namespace
}  // namespace Zorbel::Rtl
