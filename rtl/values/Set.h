#pragma once
// TSet<E>: a set of an enumeration (or of small integers) with ordinals 0 .. 63, held as one
// 64-bit word whose bit n stands for ordinal n. Bound set types give their values to scripts.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {

template <typename E>
class TSet {
  static_assert(std::is_enum_v<E> || std::is_integral_v<E>, "TSet needs an enumeration");

 public:
  using TElement = E;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> AElements) {
    for (const E element : AElements) Include(element);
  }
  static constexpr TSet FromBits(uint64_t ABits) {
    TSet result;
    result.FBits = ABits;
    return result;
  }

  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr bool Contains(E AElement) const { return (FBits & Bit(AElement)) != 0; }
  constexpr TSet& Include(E AElement) {
    FBits |= Bit(AElement);
    return *this;
  }
  constexpr TSet& Exclude(E AElement) {
    FBits &= ~Bit(AElement);
    return *this;
  }

  friend constexpr TSet operator+(TSet A, TSet B) { return FromBits(A.FBits | B.FBits); }
  friend constexpr TSet operator-(TSet A, TSet B) { return FromBits(A.FBits & ~B.FBits); }
  friend constexpr TSet operator*(TSet A, TSet B) { return FromBits(A.FBits & B.FBits); }
  friend constexpr bool operator==(TSet A, TSet B) = default;

 private:
  static constexpr uint64_t Bit(E AElement) {
    const auto ordinal = static_cast<int64_t>(AElement);
    if (ordinal < 0 || ordinal > 63) throw ERangeError();
    return uint64_t{1} << ordinal;
  }

  uint64_t FBits = 0;
};

}  // namespace Zorbel::Rtl
