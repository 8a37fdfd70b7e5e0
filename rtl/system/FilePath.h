#pragma once
// Small helpers on file names given as text.
#include <string>
#include <string_view>

namespace Zorbel::Rtl {

inline constexpr char PathDelim = '/';

// APath with a path delimiter at its end; an empty path becomes a lone delimiter.
std::string IncludeTrailingPathDelimiter(std::string_view APath);

// The folder part of AFileName including its final delimiter ("dir/sub/" of "dir/sub/a.pas"), or
// the empty text when the name has no folder part.
std::string ExtractFilePath(std::string_view AFileName);

}  // namespace Zorbel::Rtl
