// Streams over files, through the POSIX file interface.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"

namespace Zorbel::Rtl {
namespace {

// The system's text for an errno value, appended to every error message below.
std::string OsReason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// One read or write call moves at most this much, below every platform's limit.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

}  // namespace

TFileStream::TFileStream(const std::string& AFileName, uint16_t AMode) : FFileName(AFileName) {
  // fmCreate fills the whole high byte, so share flags alone never match it; the file is opened
  // read-write and emptied, with 0666 still reduced by the umask.
  if ((AMode & fmCreate) == fmCreate) {
    FHandle = ::open(AFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
      throw EFCreateError(fmt::format("Cannot create file \"{}\". {}", AFileName, OsReason(errno)));
    }
    return;
  }
  // The low two bits pick the access: 1 is write-only, 2 read-write, and 0 or 3 read-only.
  const int access = (AMode & 0x3) == fmOpenWrite       ? O_WRONLY
                     : (AMode & 0x3) == fmOpenReadWrite ? O_RDWR
                                                        : O_RDONLY;
  FHandle = ::open(AFileName.c_str(), access | O_CLOEXEC);
  // Saved at once, since fstat and close below may change errno.
  int error = errno;
  // A folder opens for reading, but is no file to stream.
  struct stat info {};
  // Opening a folder read-only succeeds, so fstat checks the kind and EISDIR becomes the reason.
  if (FHandle >= 0 && ::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    error = EISDIR;
  }
  if (FHandle < 0) {
    throw EFOpenError(fmt::format("Cannot open file \"{}\". {}", AFileName, OsReason(error)));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* ABuffer, int64_t ACount) {
  auto* bytes = static_cast<char*>(ABuffer);
  int64_t done = 0;
  // Repeats until ACount bytes arrive or the file ends, asking for at most 2^30 bytes per call; a
  // count below 1 returns 0.
  while (done < ACount) {
    const ssize_t n =
        ::read(FHandle, bytes + done, static_cast<size_t>(std::min(ACount - done, kMaxTransfer)));
    // An interrupted call is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      throw EReadError(fmt::format("Cannot read file \"{}\". {}", FFileName, OsReason(errno)));
    }
    if (n == 0) break;  // the end of the file
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* ABuffer, int64_t ACount) {
  const auto* bytes = static_cast<const char*>(ABuffer);
  int64_t done = 0;
  while (done < ACount) {
    const ssize_t n =
        ::write(FHandle, bytes + done, static_cast<size_t>(std::min(ACount - done, kMaxTransfer)));
    if (n < 0 && errno == EINTR) continue;
    // A zero result also throws, so the loop never spins without progress.
    if (n <= 0) {
      throw EWriteError(fmt::format("Cannot write file \"{}\". {}", FFileName, OsReason(errno)));
    }
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  // The size is fetched only for soFromEnd; size 100 with offset -10 gives 90.
  const int64_t target =
      SeekTarget(AOffset, AOrigin, Position(), AOrigin == soFromEnd ? Size() : 0);
  // The target is absolute; POSIX allows it past the end, and a later write leaves a gap that
  // reads as zeros.
  if (::lseek(FHandle, target, SEEK_SET) < 0) {
    throw EStreamError(fmt::format("Cannot seek in file \"{}\". {}", FFileName, OsReason(errno)));
  }
  return target;
}

int64_t TFileStream::Position() const { return ::lseek(FHandle, 0, SEEK_CUR); }

int64_t TFileStream::Size() const {
  struct stat info {};
  // A failing fstat reports size 0.
  return ::fstat(FHandle, &info) == 0 ? info.st_size : 0;
}

void TFileStream::SetSize(int64_t ASize) {
  CheckSize(ASize);
  if (::ftruncate(FHandle, ASize) != 0) {
    throw EStreamError(
        fmt::format("Cannot change the size of file \"{}\". {}", FFileName, OsReason(errno)));
  }
  // ftruncate leaves the offset where it was, so it is pulled back to the new end.
  if (Position() > ASize) Seek(ASize, soFromBeginning);
}

}  // namespace Zorbel::Rtl
