#pragma once
// The Unicode classes of characters above 127 that the lexer needs.
#include <cstdint>

namespace Zorbel {

// True for code points of the Unicode letter categories (Lu, Ll, Lt, Lm, Lo) and decimal digits
// (Nd); for ASCII the same as the identifier table without '_'.
bool IsUnicodeLetterOrDigit(char32_t ACodePoint);

// What a character above 127 adds to an identifier hash: its UTF-16 code unit, or the sum of both
// surrogates for a character outside the Basic Multilingual Plane.
constexpr std::uint32_t Utf16HashValue(char32_t ACodePoint) {
  if (ACodePoint < 0x10000) return ACodePoint;
  const char32_t offset = ACodePoint - 0x10000;
  return (0xD800 + (offset >> 10)) + (0xDC00 + (offset & 0x3FF));
}

// True for the bytes that continue a UTF-8 sequence; the others start a character.
constexpr bool IsUtf8Continuation(unsigned char AByte) { return (AByte & 0xC0) == 0x80; }

}  // namespace Zorbel
