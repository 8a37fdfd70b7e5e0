#include "script/parser/UnitFiles.h"

#include <filesystem>
#include <system_error>

#include "rtl/text/TextCompare.h"

namespace Zorbel {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& APath) {
  std::error_code error;
  return fs::is_regular_file(APath, error);
}

// APath itself, else the file in its folder whose name equals its name but for letter case.
std::optional<std::string> FindInFolder(const fs::path& APath) {
  if (IsFile(APath)) return APath.string();
  const fs::path folder = APath.has_parent_path() ? APath.parent_path() : fs::path(".");
  const std::string wanted = APath.filename().string();
  std::optional<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (Rtl::SameText(name.string(), wanted) && IsFile(entry->path()) &&
        (!found || name < found->filename())) {
      found = entry->path();
    }
  }
  if (!found) return std::nullopt;
  return (APath.has_parent_path() ? *found : found->filename()).string();
}

}  // namespace

std::optional<std::string> FindUnitFile(const std::string& AFilename,
                                        std::span<const std::string> ASearchPaths) {
  if (auto found = FindInFolder(AFilename)) return found;
  for (const std::string& path : ASearchPaths) {
    // The paths usually end in a separator; one is added where it is missing.
    if (auto found = FindInFolder(fs::path(path) / AFilename)) return found;
  }
  return std::nullopt;
}

}  // namespace Zorbel
