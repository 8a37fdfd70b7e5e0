// The stream operations common to every stream.
#include "rtl/streams/Streams.h"

#include <fmt/format.h>

#include <vector>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {

void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* bytes = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t moved = Read(bytes + done, count - done);
    if (moved <= 0) throw EReadError();
    done += moved;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t moved = Write(bytes + done, count - done);
    if (moved <= 0) throw EWriteError();
    done += moved;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  constexpr int64_t kChunkSize = 64 * 1024;
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<char> chunk(static_cast<size_t>(std::min(count, kChunkSize)));
  for (int64_t left = count; left > 0;) {
    const int64_t n = std::min(left, kChunkSize);
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return count;
}

std::string TStream::ReadBytes(int64_t count) {
  if (count <= 0) return {};
  // Checked before allocating: the count may come from damaged data.
  if (count > Size() - Position()) throw EReadError();
  std::string bytes(static_cast<size_t>(count), '\0');
  ReadBuffer(bytes.data(), count);
  return bytes;
}

void TStream::WriteBytes(std::string_view bytes) {
  WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

int64_t TStream::SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
  const int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position : size;
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) throw EStreamError("Invalid stream position");
  if (target < 0) throw EStreamError(fmt::format("Invalid stream position {}", target));
  return target;
}

void TStream::CheckSize(int64_t size) {
  if (size < 0) throw EStreamError(fmt::format("Invalid stream size {}", size));
}

}  // namespace Zorbel::Rtl
