#pragma once
// Byte streams: the abstract TStream with exact little-endian typed reads and writes, growable
// memory streams (TMemoryStream, TBytesStream, TStringStream) and TFileStream.
//
// Positions and sizes are 64-bit. Seeking beyond the end is allowed: reading there gives no
// bytes, writing there fills the gap with zeros. A negative position or size raises EStreamError.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "rtl/values/Object.h"
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {

enum TSeekOrigin : uint8_t { soFromBeginning, soFromCurrent, soFromEnd };

// Modes of TFileStream. The share modes are accepted and ignored.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate =
      0xFF00,  // creates the file, or empties an existing one; opened for reading and writing
};

class TStream : public TObject {
 public:
  // Moves up to `ACount` bytes at the position and advances it; returns how many moved (0 at or
  // beyond the end, and for a count below 1).
  virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
  virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
  // Moves the position and returns it.
  virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
  virtual int64_t Position() const = 0;
  void SetPosition(int64_t APosition) { Seek(APosition, soFromBeginning); }
  virtual int64_t Size() const = 0;
  // Cuts or extends (with zeros) the stream; a position beyond the new end moves to the end.
  virtual void SetSize(int64_t ASize) = 0;

  // As Read and Write, raising EReadError or EWriteError unless all `ACount` bytes move.
  void ReadBuffer(void* ABuffer, int64_t ACount);
  void WriteBuffer(const void* ABuffer, int64_t ACount);
  // Copies `ACount` bytes from the source's position (ReadBuffer/WriteBuffer errors when it has
  // fewer); a count below 1 copies the whole source from its start. Returns the count copied.
  int64_t CopyFrom(TStream& ASource, int64_t ACount = 0);

  // Numbers stored little-endian, exactly as many bytes as the type has.
  template <typename T>
  requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)T ReadData() {
    std::array<std::byte, sizeof(T)> raw;
    ReadBuffer(raw.data(), sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw.begin(), raw.end());
    return std::bit_cast<T>(raw);
  }
  template <typename T>
  requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)void WriteData(T AValue) {
    auto raw = std::bit_cast<std::array<std::byte, sizeof(T)>>(AValue);
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw.begin(), raw.end());
    WriteBuffer(raw.data(), sizeof(T));
  }
  // `ACount` raw bytes (EReadError when fewer are left), and the raw bytes of a text.
  std::string ReadBytes(int64_t ACount);
  void WriteBytes(std::string_view ABytes);

 protected:
  // The position that Seek asks for; EStreamError when it is negative or not representable.
  static int64_t SeekTarget(int64_t AOffset, TSeekOrigin AOrigin, int64_t APosition, int64_t ASize);
  // EStreamError for a negative size.
  static void CheckSize(int64_t ASize);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t Position() const override { return FPosition; }
  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t ASize) override;

  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  // Reserves room for `ACapacity` bytes without changing the size.
  void SetCapacity(int64_t ACapacity);
  // Size and position 0.
  void Clear();

  // Replaces the content by the whole of `AStream` (read from its start); the position becomes 0.
  void LoadFromStream(TStream& AStream);
  // Writes the whole content at the target's position.
  void SaveToStream(TStream& AStream) const;
  void LoadFromFile(const std::string& AFileName);
  // Creates or replaces the file.
  void SaveToFile(const std::string& AFileName) const;

 protected:
  explicit TMemoryStream(TBytes ABytes) : FData(std::move(ABytes)) {}

  TBytes FData;

 private:
  // Resizes the block; EStreamError "Out of memory while expanding memory stream" when it
  // cannot grow.
  void Resize(int64_t ASize);

  int64_t FPosition = 0;
};

// A memory stream that starts with given bytes and hands them out.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(TBytes ABytes = {}) : TMemoryStream(std::move(ABytes)) {}

  const TBytes& Bytes() const { return FData; }
};

// A memory stream of text in an encoding (without byte-order mark).
class TStringStream : public TBytesStream {
 public:
  explicit TStringStream(std::string_view AText = {}, TEncoding AEncoding = teUTF8)
      : TBytesStream(), FEncoding(AEncoding) {
    WriteString(AText);
    SetPosition(0);
  }

  TEncoding Encoding() const { return FEncoding; }
  // The whole content, decoded.
  std::string DataString() const { return Decode(FEncoding, BytesView(FData)); }
  // Up to `ACount` bytes from the position, decoded.
  std::string ReadString(int64_t ACount);
  // The text, encoded, at the position.
  void WriteString(std::string_view AText) { WriteBytes(Encode(FEncoding, AText)); }

 private:
  TEncoding FEncoding;
};

// A stream over an open file.
class TFileStream : public TStream {
 public:
  // Opens or creates the file; EFOpenError "Cannot open file \"%s\". %s" or EFCreateError
  // "Cannot create file \"%s\". %s" with the operating system's reason.
  TFileStream(const std::string& AFileName, uint16_t AMode);
  ~TFileStream() override;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t Position() const override;
  int64_t Size() const override;
  void SetSize(int64_t ASize) override;

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace Zorbel::Rtl
