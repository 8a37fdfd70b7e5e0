#include "rtl/text/TextCompare.h"

#include <algorithm>

namespace Zorbel::Rtl {
namespace {

unsigned char FoldAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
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

bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return FoldAscii(a) == FoldAscii(b);
         });
}

int CompareText(std::string_view A, std::string_view B) {
  const std::size_t common = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = FoldAscii(A[i]) - FoldAscii(B[i]);
    if (difference != 0) return difference;
  }
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

}  // namespace Zorbel::Rtl
