#pragma once
// 128-bit identities: entities, compilation passes and bytecode symbols are told apart by them.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Zorbel::Rtl {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  // Size of the stored form: D1, D2 and D3 little-endian, then the eight bytes of D4.
  static constexpr std::size_t ByteSize = 16;
  using TBytes = std::array<uint8_t, ByteSize>;

  bool IsEmpty() const { return *this == TGUID{}; }

  TBytes ToBytes() const;
  static TGUID FromBytes(const uint8_t* ABytes);

  friend bool operator==(const TGUID&, const TGUID&) = default;
  friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

// A fresh random (version 4) identity.
TGUID NewGuid();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits.
std::string GUIDToString(const TGUID& AGUID);

// Reads the 38-character braced form (either letter case); EConvertError on anything else.
TGUID StringToGUID(std::string_view AText);
bool TryStringToGUID(std::string_view AText, TGUID& AGUID);

}  // namespace Zorbel::Rtl

template <>
struct std::hash<Zorbel::Rtl::TGUID> {
  std::size_t operator()(const Zorbel::Rtl::TGUID& AGUID) const noexcept;
};
