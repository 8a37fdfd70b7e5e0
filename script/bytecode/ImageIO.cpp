/*
 * Implements the bounded little-endian reads and the matching writes. Every reader access calls
 * Require before the position moves, so a failed read throws and leaves the position unchanged.
 * Floats travel as the bits of an integer of the same width and GUIDs as their byte form, so each
 * reader method mirrors the writer method of the same name.
 */
#include "script/bytecode/ImageIO.h"

#include <bit>

namespace Zorbel {

void TZSImageReader::Require(std::size_t ACount) const {
  if (ACount > Remaining()) {
    throw EZorbelScriptByteCodeException(
        fmt::format("bytecode truncated - {} bytes expected at position {}, {} available", ACount,
                    FPosition, Remaining()));
  }
}

uint64_t TZSImageReader::ReadLittleEndian(std::size_t AWidth) {
  Require(AWidth);
  uint64_t value = 0;
  // Byte i fills bits 8i to 8i+7, so the bytes 01 02 read with a width of 2 give 0x0201.
  for (std::size_t i = 0; i < AWidth; ++i) value |= uint64_t{FBytes[FPosition + i]} << (8 * i);
  FPosition += AWidth;
  return value;
}

float TZSImageReader::F32() { return std::bit_cast<float>(U32()); }

double TZSImageReader::F64() { return std::bit_cast<double>(static_cast<uint64_t>(I64())); }

Rtl::TGUID TZSImageReader::Guid() {
  return Rtl::TGUID::FromBytes(Bytes(Rtl::TGUID::ByteSize).data());
}

std::span<const uint8_t> TZSImageReader::Bytes(std::size_t ACount) {
  Require(ACount);
  // The span views the caller's buffer, so it is valid only while that buffer lives.
  const auto bytes = FBytes.subspan(FPosition, ACount);
  FPosition += ACount;
  return bytes;
}

void TZSImageWriter::WriteLittleEndian(uint64_t AValue, std::size_t AWidth) {
  // Only the low AWidth bytes are written, lowest first; higher bits of AValue are dropped.
  for (std::size_t i = 0; i < AWidth; ++i)
    FBytes.push_back(static_cast<uint8_t>(AValue >> (8 * i)));
}

void TZSImageWriter::F32(float AValue) { U32(std::bit_cast<uint32_t>(AValue)); }

void TZSImageWriter::F64(double AValue) { I64(std::bit_cast<int64_t>(AValue)); }

void TZSImageWriter::Guid(const Rtl::TGUID& AValue) { Bytes(AValue.ToBytes()); }

}  // namespace Zorbel
