#pragma once
// The arithmetic of the script's number operators, in one place: the value operations, their
// inline fast paths and the executor's fused instructions all compute with these kernels, so a
// fast path cannot drift from the tables. Integers wrap around (two's complement) at 64 bits; a
// 32-bit result is the low half of the 64-bit one. Float results are checked by the callers.
#include <cstdint>

namespace Zorbel::Arithmetic {

struct TAdd {
  static constexpr int64_t Integer(int64_t ALeft, int64_t ARight) {
    return static_cast<int64_t>(static_cast<uint64_t>(ALeft) + static_cast<uint64_t>(ARight));
  }
  static constexpr double Float(double ALeft, double ARight) { return ALeft + ARight; }
};

struct TSubtract {
  static constexpr int64_t Integer(int64_t ALeft, int64_t ARight) {
    return static_cast<int64_t>(static_cast<uint64_t>(ALeft) - static_cast<uint64_t>(ARight));
  }
  static constexpr double Float(double ALeft, double ARight) { return ALeft - ARight; }
};

struct TMultiply {
  static constexpr int64_t Integer(int64_t ALeft, int64_t ARight) {
    return static_cast<int64_t>(static_cast<uint64_t>(ALeft) * static_cast<uint64_t>(ARight));
  }
  static constexpr double Float(double ALeft, double ARight) { return ALeft * ARight; }
};

}  // namespace Zorbel::Arithmetic
