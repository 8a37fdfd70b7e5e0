// Streams over memory.
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"

namespace Zorbel::Rtl {

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t available = Size() - FPosition;
  const int64_t n = std::min(count, available);
  if (n <= 0) return 0;
  std::memmove(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = 0;
  if (__builtin_add_overflow(FPosition, count, &end)) return 0;
  // The source may lie in this stream's own memory, which growing moves.
  const auto* source = static_cast<const uint8_t*>(buffer);
  const uint8_t* begin = FData.data();
  const bool inside =
      std::greater_equal<>()(source, begin) && std::less<>()(source, begin + FData.size());
  const size_t sourceOffset = inside ? static_cast<size_t>(source - begin) : 0;
  if (end > Size()) Resize(end);
  if (inside) source = FData.data() + sourceOffset;
  std::memmove(FData.data() + FPosition, source, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = SeekTarget(offset, origin, FPosition, Size());
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size) {
  CheckSize(size);
  Resize(size);
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::SetCapacity(int64_t capacity) {
  CheckSize(capacity);
  try {
    FData.reserve(static_cast<size_t>(capacity));
  } catch (const std::exception&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

void TMemoryStream::Resize(int64_t size) {
  // std::vector grows geometrically, so a run of small writes stays linear.
  try {
    FData.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {  // bad_alloc or length_error
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  if (&stream == this) return;
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  SetSize(size);
  stream.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

std::string TStringStream::ReadString(int64_t count) {
  const int64_t n = std::min(count, Size() - Position());
  return n <= 0 ? std::string() : Decode(FEncoding, ReadBytes(n));
}

}  // namespace Zorbel::Rtl
