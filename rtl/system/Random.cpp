#include "rtl/system/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

namespace Zorbel::Rtl {
namespace {

// Full period 2^32 (the increment is odd and the multiplier minus one divisible by four).
constexpr uint32_t Multiplier = 134775813;
constexpr uint32_t Increment = 1;

std::atomic<uint32_t> GSeed{0};

// Advances the state and returns the new one.
uint32_t NextState() {
  uint32_t current = GSeed.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = current * Multiplier + Increment;
  } while (!GSeed.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

// The multiply-high rule: ARange * state / 2^32, always below ARange (for ARange > 0).
uint32_t RandomBelow(uint32_t ARange) {
  return static_cast<uint32_t>((static_cast<uint64_t>(ARange) * NextState()) >> 32);
}

}  // namespace

uint32_t RandSeed() { return GSeed.load(std::memory_order_relaxed); }

void SetRandSeed(uint32_t ASeed) { GSeed.store(ASeed, std::memory_order_relaxed); }

void Randomize() { SetRandSeed(std::random_device{}()); }

int32_t Random(int32_t ARange) {
  return static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(ARange)));
}

int32_t RandomRange(int32_t AMin, int32_t AMax) {
  // Unsigned arithmetic wraps where the signed difference would overflow, so even the full
  // 32-bit span stays within AMin .. AMax - 1.
  const uint32_t min = static_cast<uint32_t>(AMin);
  return static_cast<int32_t>(min + RandomBelow(static_cast<uint32_t>(AMax) - min));
}

float RandomFloat() {
  constexpr int32_t Steps = 100000;  // 10 to the 5th power
  return static_cast<float>(static_cast<double>(Random(Steps)) / Steps);
}

float RandomFloatRange(float AMin, float AMax) {
  const auto centre = static_cast<float>((static_cast<double>(AMin) + AMax) * 0.5);
  const auto width = static_cast<float>(std::fabs(static_cast<double>(AMax) - AMin));
  const double fraction = std::ldexp(static_cast<double>(NextState()), -32);
  const auto result = static_cast<float>(centre + width * (fraction - 0.5));
  // Rounding the centre and the width to single precision may move the extremes one step past
  // the bounds; the result must stay between them.
  return std::min(std::max(result, std::min(AMin, AMax)), std::max(AMin, AMax));
}

}  // namespace Zorbel::Rtl
