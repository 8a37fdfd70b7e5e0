// Streams over memory.
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"

namespace Zorbel::Rtl {

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  // A position past the end gives a negative count, so reading there returns 0; a count below 1
  // does too.
  const int64_t available = Size() - FPosition;
  const int64_t n = std::min(ACount, available);
  if (n <= 0) return 0;
  std::memmove(ABuffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  int64_t end = 0;
  // An end beyond the int64 range writes nothing and returns 0.
  if (__builtin_add_overflow(FPosition, ACount, &end)) return 0;
  // The source may lie in this stream's own memory, which growing moves.
  const auto* source = static_cast<const uint8_t*>(ABuffer);
  const uint8_t* begin = FData.data();
  const bool inside =
      std::greater_equal<>()(source, begin) && std::less<>()(source, begin + FData.size());
  // std::greater_equal and std::less order even pointers into unrelated memory; the offset, unlike
  // the pointer, survives the block moving.
  const size_t sourceOffset = inside ? static_cast<size_t>(source - begin) : 0;
  // Growing past a gap left by seeking beyond the end fills it with zeros.
  if (end > Size()) Resize(end);
  if (inside) source = FData.data() + sourceOffset;
  // memmove, because source and target may overlap when the source is the stream's own data.
  std::memmove(FData.data() + FPosition, source, static_cast<size_t>(ACount));
  FPosition = end;
  return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  FPosition = SeekTarget(AOffset, AOrigin, FPosition, Size());
  return FPosition;
}

void TMemoryStream::SetSize(int64_t ASize) {
  CheckSize(ASize);
  Resize(ASize);
  // A position beyond a cut end moves to it; one inside stays.
  FPosition = std::min(FPosition, ASize);
}

void TMemoryStream::SetCapacity(int64_t ACapacity) {
  CheckSize(ACapacity);
  try {
    FData.reserve(static_cast<size_t>(ACapacity));
  } catch (const std::exception&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

void TMemoryStream::Resize(int64_t ASize) {
  // std::vector grows geometrically, so a run of small writes stays linear.
  try {
    FData.resize(static_cast<size_t>(ASize));
  } catch (const std::exception&) {  // bad_alloc or length_error
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& AStream) {
  // A stream loaded from itself is left as it is, position included.
  if (&AStream == this) return;
  AStream.SetPosition(0);
  const int64_t size = AStream.Size();
  // Sizing first lets ReadBuffer fill the block directly; it throws if the source delivers fewer
  // bytes.
  SetSize(size);
  AStream.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& AStream) const {
  AStream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& AFileName) {
  TFileStream file(AFileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& AFileName) const {
  TFileStream file(AFileName, fmCreate);
  SaveToStream(file);
}

std::string TStringStream::ReadString(int64_t ACount) {
  // Clamped to the bytes left, so ReadBytes never sees more than remain; a position past the end
  // returns an empty text.
  const int64_t n = std::min(ACount, Size() - Position());
  return n <= 0 ? std::string() : Decode(FEncoding, ReadBytes(n));
}

}  // namespace Zorbel::Rtl
