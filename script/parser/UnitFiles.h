#pragma once
// Finding a unit file. Script names ignore letter case but file systems may not: `uses mathutils`
// must find MathUtils.pas. In each folder the exact name is tried first, then a name that differs
// only in letter case (the first in name order, so the choice does not depend on the folder's
// listing order).
#include <optional>
#include <span>
#include <string>

namespace Zorbel {

// AFilename as given (relative to the working folder), else appended to each search path in
// order; nullopt when none exists.
std::optional<std::string> FindUnitFile(const std::string& AFilename,
                                        std::span<const std::string> ASearchPaths);

}  // namespace Zorbel
