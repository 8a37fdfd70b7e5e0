#pragma once
// Little-endian reading and writing of the bytecode image. The reader never reads past its
// buffer: every read that would fails with EZorbelScriptByteCodeException, so a truncated or
// corrupt image stops with a clear error instead of touching foreign memory, and counts are
// checked against the bytes that remain before anything is allocated for them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/system/Guid.h"
#include "rtl/streams/Streams.h"

namespace Zorbel {

ZORBEL_DECLARE_EXCEPTION(EZorbelScriptByteCodeException, Rtl::Exception, "invalid bytecode")

class TZSImageReader {
 public:
  explicit TZSImageReader(std::span<const uint8_t> ABytes) : FBytes(ABytes) {}

  uint8_t U8() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
  uint16_t U16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
  uint32_t U32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(ReadLittleEndian(8)); }
  float F32();
  double F64();
  Rtl::TGUID Guid();
  // The next ACount bytes, consumed.
  std::span<const uint8_t> Bytes(std::size_t ACount);
  // Fails unless ACount more bytes are there; for counts read from the image before anything is
  // allocated for them.
  void Require(std::size_t ACount) const;

  std::size_t Position() const { return FPosition; }
  std::size_t Remaining() const { return FBytes.size() - FPosition; }
  bool AtEnd() const { return FPosition >= FBytes.size(); }

 private:
  uint64_t ReadLittleEndian(std::size_t AWidth);

  std::span<const uint8_t> FBytes;
  std::size_t FPosition = 0;
};

class TZSImageWriter {
 public:
  void U8(uint8_t AValue) { FBytes.push_back(AValue); }
  void U16(uint16_t AValue) { WriteLittleEndian(AValue, 2); }
  void U32(uint32_t AValue) { WriteLittleEndian(AValue, 4); }
  void I32(int32_t AValue) { U32(static_cast<uint32_t>(AValue)); }
  void I64(int64_t AValue) { WriteLittleEndian(static_cast<uint64_t>(AValue), 8); }
  void F32(float AValue);
  void F64(double AValue);
  void Guid(const Rtl::TGUID& AValue);
  void Bytes(std::span<const uint8_t> ABytes) {
    FBytes.insert(FBytes.end(), ABytes.begin(), ABytes.end());
  }

  const std::vector<uint8_t>& Data() const { return FBytes; }

 private:
  void WriteLittleEndian(uint64_t AValue, std::size_t AWidth);

  std::vector<uint8_t> FBytes;
};

// Runs AReadFn over the bytes from the stream's position on, and leaves the position behind what
// was consumed.
template <typename TReadFn>
auto ReadFromStream(Rtl::TStream& AStream, TReadFn AReadFn) {
  const int64_t start = AStream.Position();
  const std::string bytes = AStream.ReadBytes(std::max<int64_t>(AStream.Size() - start, 0));
  TZSImageReader reader({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  auto result = AReadFn(reader);
  AStream.SetPosition(start + static_cast<int64_t>(reader.Position()));
  return result;
}

// Runs AWriteFn and writes what it produced to the stream, also when it fails part way.
template <typename TWriteFn>
void WriteToStream(Rtl::TStream& AStream, TWriteFn AWriteFn) {
  TZSImageWriter writer;
  auto flush = [&] {
    AStream.WriteBuffer(writer.Data().data(), static_cast<int64_t>(writer.Data().size()));
  };
  try {
    AWriteFn(writer);
  } catch (...) {
    flush();
    throw;
  }
  flush();
}

}  // namespace Zorbel
