/*
 * Folds only the ASCII letters and compares byte by byte, so results never depend on the locale.
 * SameText and CompareText share FoldAscii for their folding.
 */
#include "rtl/text/TextCompare.h"

#include <algorithm>

namespace Zorbel::Rtl {
namespace {

unsigned char FoldAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Returns unsigned char, so bytes from 0x80 up sort above ASCII whether or not char is signed.
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}  // namespace

std::string UpperCaseAscii(std::string_view AText) {
  std::string result(AText);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

std::string LowerCaseAscii(std::string_view AText) {
  std::string result(AText);
  for (char& c : result) c = static_cast<char>(FoldAscii(c));
  return result;
}

bool SameText(std::string_view ALeft, std::string_view ARight) {
  return ALeft.size() == ARight.size() &&
         std::equal(ALeft.begin(), ALeft.end(), ARight.begin(),
                    [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
}

int CompareText(std::string_view ALeft, std::string_view ARight) {
  const std::size_t common = std::min(ALeft.size(), ARight.size());
  for (std::size_t i = 0; i < common; ++i) {
    // The result is the difference of the first unequal folded bytes, not just -1 or 1: "a"
    // against "C" gives -2.
    const int difference = FoldAscii(ALeft[i]) - FoldAscii(ARight[i]);
    if (difference != 0) return difference;
  }
  // When one text is a prefix of the other, the shorter one sorts first.
  return ALeft.size() < ARight.size() ? -1 : ALeft.size() > ARight.size() ? 1 : 0;
}

}  // namespace Zorbel::Rtl
