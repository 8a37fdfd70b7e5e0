#pragma once
// Case-insensitive comparison of names and list entries. Only the ASCII letters are folded, so
// the result never depends on the locale; other bytes compare by their unsigned value.
#include <string_view>

namespace Zorbel::Rtl {

bool SameText(std::string_view A, std::string_view B);

// Negative, zero or positive as A sorts before, with or after B.
int CompareText(std::string_view A, std::string_view B);

}  // namespace Zorbel::Rtl
