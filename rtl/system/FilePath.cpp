/*
 * Two text helpers for file names that append or split on the '/' delimiter, without touching the
 * file system.
 */
#include "rtl/system/FilePath.h"

namespace Zorbel::Rtl {

std::string IncludeTrailingPathDelimiter(std::string_view APath) {
  std::string path(APath);
  // "dir" becomes "dir/"; "dir/" stays as it is.
  if (path.empty() || path.back() != PathDelim) path += PathDelim;
  return path;
}

std::string ExtractFilePath(std::string_view AFileName) {
  const auto delimiter = AFileName.rfind(PathDelim);
  return delimiter == std::string_view::npos ? std::string()
                                             : std::string(AFileName.substr(0, delimiter + 1));
}

}  // namespace Zorbel::Rtl
