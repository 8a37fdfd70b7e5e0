#pragma once
// Case-insensitive comparison of names and list entries. Only the ASCII letters are folded, so
// the result never depends on the locale; other bytes compare by their unsigned value.
#include <string>
#include <string_view>

namespace Zorbel::Rtl {

bool SameText(std::string_view ALeft, std::string_view ARight);

// Negative, zero or positive as ALeft sorts before, with or after ARight.
int CompareText(std::string_view ALeft, std::string_view ARight);

// The text with its ASCII letters in upper, respectively lower case; other bytes unchanged.
std::string UpperCaseAscii(std::string_view AText);
std::string LowerCaseAscii(std::string_view AText);

}  // namespace Zorbel::Rtl
