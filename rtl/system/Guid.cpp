/*
 * Converts TGUID among its fields, a 16-byte stored form and the braced text form, makes random
 * identities through libuuid and hashes them for unordered containers. The stored form keeps D1,
 * D2 and D3 little-endian, while the generator's bytes are read big-endian, so NewGuid and ToBytes
 * order the same field differently. TryStringToGUID checks length, braces and hyphens before
 * reading any digit, and StringToGUID only wraps it with EConvertError.
 */
#include "rtl/system/Guid.h"

#include <fmt/format.h>
#include <uuid/uuid.h>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {
namespace {

// Offsets of the hyphens in the braced text form; every other position between the braces is a
// hexadecimal digit.
constexpr std::size_t TextLength = 38;
// The braced form puts '{' at 0 and D1's eight digits at 1 to 8, so the first hyphen falls at 9.
constexpr std::array<std::size_t, 4> HyphenPositions{9, 14, 19, 24};

// -1 marks a non-hexadecimal character, which ReadHex treats as failure.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads ACount hexadecimal digits starting at APos; false when one of them is not a digit.
bool ReadHex(std::string_view AText, std::size_t APos, std::size_t ACount, uint64_t& AValue) {
  AValue = 0;
  for (std::size_t i = 0; i < ACount; ++i) {
    const int digit = HexDigitValue(AText[APos + i]);
    if (digit < 0) return false;
    // Four bits per digit: "1A" gives 1, then 0x1A.
    AValue = AValue << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

// Big-endian fields, as the generator and the text form order the bytes.
uint64_t ReadBigEndian(const uint8_t* ABytes, std::size_t ACount) {
  uint64_t value = 0;
  // Bytes 12 34 give 0x1234.
  for (std::size_t i = 0; i < ACount; ++i) value = value << 8 | ABytes[i];
  return value;
}

}  // namespace

TGUID::TBytes TGUID::ToBytes() const {
  TBytes bytes{};
  // Lowest byte first: D1 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(D1 >> (8 * i));
  for (std::size_t i = 0; i < 2; ++i) bytes[4 + i] = static_cast<uint8_t>(D2 >> (8 * i));
  for (std::size_t i = 0; i < 2; ++i) bytes[6 + i] = static_cast<uint8_t>(D3 >> (8 * i));
  for (std::size_t i = 0; i < D4.size(); ++i) bytes[8 + i] = D4[i];
  return bytes;
}

TGUID TGUID::FromBytes(const uint8_t* ABytes) {
  TGUID guid;
  // ABytes must hold at least 16 bytes; each field is rebuilt low byte first, undoing ToBytes.
  for (std::size_t i = 0; i < 4; ++i) guid.D1 |= static_cast<uint32_t>(ABytes[i]) << (8 * i);
  guid.D2 = static_cast<uint16_t>(ABytes[4] | ABytes[5] << 8);
  guid.D3 = static_cast<uint16_t>(ABytes[6] | ABytes[7] << 8);
  for (std::size_t i = 0; i < guid.D4.size(); ++i) guid.D4[i] = ABytes[8 + i];
  return guid;
}

TGUID NewGuid() {
  uuid_t raw;
  uuid_generate_random(raw);
  TGUID guid;
  guid.D1 = static_cast<uint32_t>(ReadBigEndian(raw, 4));
  guid.D2 = static_cast<uint16_t>(ReadBigEndian(raw + 4, 2));
  guid.D3 = static_cast<uint16_t>(ReadBigEndian(raw + 6, 2));
  for (std::size_t i = 0; i < guid.D4.size(); ++i) guid.D4[i] = raw[8 + i];
  return guid;
}

std::string GUIDToString(const TGUID& AGUID) {
  const auto& d = AGUID.D4;
  return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}",
                     AGUID.D1, AGUID.D2, AGUID.D3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

bool TryStringToGUID(std::string_view AText, TGUID& AGUID) {
  // Checking the length first keeps every index below within the 38 characters.
  if (AText.size() != TextLength || AText.front() != '{' || AText.back() != '}') return false;
  for (const std::size_t pos : HyphenPositions) {
    if (AText[pos] != '-') return false;
  }
  uint64_t d1 = 0, d2 = 0, d3 = 0;
  if (!ReadHex(AText, 1, 8, d1) || !ReadHex(AText, 10, 4, d2) || !ReadHex(AText, 15, 4, d3)) {
    return false;
  }
  TGUID guid;
  guid.D1 = static_cast<uint32_t>(d1);
  guid.D2 = static_cast<uint16_t>(d2);
  guid.D3 = static_cast<uint16_t>(d3);
  // D4 is split by the last hyphen: two bytes before it, six after.
  for (std::size_t i = 0; i < guid.D4.size(); ++i) {
    // i = 0 and 1 read at 20 and 22; i = 2 to 7 read at 25, 27, up to 35, ending just before the
    // brace at 37.
    const std::size_t pos = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
    uint64_t byte = 0;
    if (!ReadHex(AText, pos, 2, byte)) return false;
    guid.D4[i] = static_cast<uint8_t>(byte);
  }
  // AGUID is written only on success; a failed parse leaves it unchanged.
  AGUID = guid;
  return true;
}

TGUID StringToGUID(std::string_view AText) {
  TGUID guid;
  if (!TryStringToGUID(AText, guid)) {
    throw EConvertError(fmt::format("\"{}\" is not a valid GUID value", AText));
  }
  return guid;
}

}  // namespace Zorbel::Rtl

std::size_t std::hash<Zorbel::Rtl::TGUID>::operator()(
    const Zorbel::Rtl::TGUID& AGUID) const noexcept {
  const auto bytes = AGUID.ToBytes();
  uint64_t low = 0, high = 0;
  // The 16 stored bytes become two 64-bit words, low byte first.
  for (std::size_t i = 0; i < 8; ++i) {
    low |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    high |= static_cast<uint64_t>(bytes[8 + i]) << (8 * i);
  }
  // Random identities are already well mixed; the multiplier spreads hand-made ones too.
  return static_cast<std::size_t>((low ^ (high * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL);
}
