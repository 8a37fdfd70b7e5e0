/*
 * TSmallSet stores membership as bit n of one 32-bit word for the member with ordinal n. Include,
 * Exclude and Contains each touch that single bit.
 */
#pragma once
// A set of the members of a small enumeration (at most 32 members), held as bits.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace Zorbel::Rtl {

template <typename TEnum>
class TSmallSet {
  static_assert(std::is_enum_v<TEnum>);

 public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<TEnum> AMembers) {
    for (const TEnum member : AMembers) Include(member);
  }

  constexpr bool Contains(TEnum AMember) const { return (FBits & Bit(AMember)) != 0; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Include(TEnum AMember) { FBits |= Bit(AMember); }
  constexpr void Exclude(TEnum AMember) { FBits &= ~Bit(AMember); }

  friend constexpr bool operator==(TSmallSet, TSmallSet) = default;

 private:
  // Ordinal 3 maps to 1 << 3 = 8. Ordinals are taken as unsigned, so members must lie in 0 .. 31.
  static constexpr uint32_t Bit(TEnum AMember) {
    return uint32_t{1} << static_cast<unsigned>(AMember);
  }

  uint32_t FBits = 0;
};

}  // namespace Zorbel::Rtl
