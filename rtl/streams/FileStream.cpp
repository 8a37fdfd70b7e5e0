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

std::string OsReason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// One read or write call moves at most this much, below every platform's limit.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
  if ((mode & fmCreate) == fmCreate) {
    FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
      throw EFCreateError(fmt::format("Cannot create file \"{}\". {}", fileName, OsReason(errno)));
    }
    return;
  }
  const int access = (mode & 0x3) == fmOpenWrite       ? O_WRONLY
                     : (mode & 0x3) == fmOpenReadWrite ? O_RDWR
                                                       : O_RDONLY;
  FHandle = ::open(fileName.c_str(), access | O_CLOEXEC);
  int error = errno;
  // A folder opens for reading, but is no file to stream.
  struct stat info {};
  if (FHandle >= 0 && ::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    error = EISDIR;
  }
  if (FHandle < 0) {
    throw EFOpenError(fmt::format("Cannot open file \"{}\". {}", fileName, OsReason(error)));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  auto* bytes = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::read(FHandle, bytes + done, static_cast<size_t>(std::min(count - done, kMaxTransfer)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      throw EReadError(fmt::format("Cannot read file \"{}\". {}", FFileName, OsReason(errno)));
    }
    if (n == 0) break;  // the end of the file
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::write(FHandle, bytes + done, static_cast<size_t>(std::min(count - done, kMaxTransfer)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw EWriteError(fmt::format("Cannot write file \"{}\". {}", FFileName, OsReason(errno)));
    }
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t target = SeekTarget(offset, origin, Position(), origin == soFromEnd ? Size() : 0);
  if (::lseek(FHandle, target, SEEK_SET) < 0) {
    throw EStreamError(fmt::format("Cannot seek in file \"{}\". {}", FFileName, OsReason(errno)));
  }
  return target;
}

int64_t TFileStream::Position() const { return ::lseek(FHandle, 0, SEEK_CUR); }

int64_t TFileStream::Size() const {
  struct stat info {};
  return ::fstat(FHandle, &info) == 0 ? info.st_size : 0;
}

void TFileStream::SetSize(int64_t size) {
  CheckSize(size);
  if (::ftruncate(FHandle, size) != 0) {
    throw EStreamError(
        fmt::format("Cannot change the size of file \"{}\". {}", FFileName, OsReason(errno)));
  }
  if (Position() > size) Seek(size, soFromBeginning);
}

}  // namespace Zorbel::Rtl
