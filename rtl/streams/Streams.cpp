// The stream operations common to every stream.
#include "rtl/streams/Streams.h"

#include <fmt/format.h>

#include <vector>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {

void TStream::ReadBuffer(void* ABuffer, int64_t ACount) {
  auto* bytes = static_cast<char*>(ABuffer);
  int64_t done = 0;
  while (done < ACount) {
    // Each Read may move fewer bytes; a result of 0 means the data ran out, which becomes
    // EReadError instead of an endless loop.
    const int64_t moved = Read(bytes + done, ACount - done);
    if (moved <= 0) throw EReadError();
    done += moved;
  }
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount) {
  const auto* bytes = static_cast<const char*>(ABuffer);
  int64_t done = 0;
  while (done < ACount) {
    const int64_t moved = Write(bytes + done, ACount - done);
    if (moved <= 0) throw EWriteError();
    done += moved;
  }
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t ACount) {
  constexpr int64_t kChunkSize = 64 * 1024;
  if (ACount <= 0) {
    ASource.SetPosition(0);
    ACount = ASource.Size();
  }
  // The buffer is no larger than needed: a 100000-byte copy uses 65536 bytes, moved as 65536 then
  // 34464.
  std::vector<char> chunk(static_cast<size_t>(std::min(ACount, kChunkSize)));
  for (int64_t left = ACount; left > 0;) {
    const int64_t n = std::min(left, kChunkSize);
    // When the source runs short this throws, and the chunks already written stay in this stream.
    ASource.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return ACount;
}

std::string TStream::ReadBytes(int64_t ACount) {
  if (ACount <= 0) return {};
  // Checked before allocating: the count may come from damaged data.
  if (ACount > Size() - Position()) throw EReadError();
  std::string bytes(static_cast<size_t>(ACount), '\0');
  ReadBuffer(bytes.data(), ACount);
  return bytes;
}

void TStream::WriteBytes(std::string_view ABytes) {
  WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
}

int64_t TStream::SeekTarget(int64_t AOffset, TSeekOrigin AOrigin, int64_t APosition,
                            int64_t ASize) {
  // Size 10 with offset -3 from the end gives 7; offset -11 gives -1 and throws below.
  const int64_t base = AOrigin == soFromBeginning ? 0
                       : AOrigin == soFromCurrent ? APosition
                                                  : ASize;
  int64_t target = 0;
  // An overflowing sum, such as the largest position plus 1, is rejected before it can wrap.
  if (__builtin_add_overflow(base, AOffset, &target)) throw EStreamError("Invalid stream position");
  if (target < 0) throw EStreamError(fmt::format("Invalid stream position {}", target));
  return target;
}

void TStream::CheckSize(int64_t ASize) {
  if (ASize < 0) throw EStreamError(fmt::format("Invalid stream size {}", ASize));
}

}  // namespace Zorbel::Rtl
