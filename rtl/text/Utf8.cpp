// UTF-8 decoding and encoding, and UTF-16 conversion.
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

char32_t DecodeUtf8(std::string_view AText, size_t& APos) {
  const auto byte = [&AText](size_t i) { return static_cast<unsigned char>(AText[i]); };
  // APos must be below AText.size(), since the lead byte is read without a check.
  const unsigned char lead = byte(APos);
  if (lead < 0x80) {
    ++APos;
    return lead;
  }
  // The sequence length and the range of the second byte that excludes overlong forms,
  // surrogates and values above U+10FFFF.
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Leads from 0x80 to 0xC1 (continuations and overlong two-byte forms) and from 0xF5 up fall
  // through to a one-byte U+FFFD.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 needs a second byte from A0 up to exclude overlong forms, and ED needs one up to 9F to
    // exclude surrogates; F0 from 90 and F4 up to 8F bound four-byte values to U+10000..U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++APos;
    return kReplacementCharacter;
  }
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const size_t at = APos + i;
    const bool valid = at < AText.size() &&
                       (i == 1 ? byte(at) >= low && byte(at) <= high : IsContinuation(byte(at)));
    if (!valid) {
      // APos stops at the offending byte, so the valid prefix is consumed as one U+FFFD and that
      // byte is decoded afresh on the next call.
      APos = at;
      return kReplacementCharacter;
    }
    codePoint = (codePoint << 6) | (byte(at) & 0x3F);
  }
  APos += length;
  return codePoint;
}

void AppendUtf8(std::string& AText, char32_t ACodePoint) {
  if (IsSurrogate(ACodePoint) || ACodePoint > 0x10FFFF) ACodePoint = kReplacementCharacter;
  if (ACodePoint < 0x80) {
    AText += static_cast<char>(ACodePoint);
  } else if (ACodePoint < 0x800) {
    AText += static_cast<char>(0xC0 | (ACodePoint >> 6));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else if (ACodePoint < 0x10000) {
    AText += static_cast<char>(0xE0 | (ACodePoint >> 12));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else {
    AText += static_cast<char>(0xF0 | (ACodePoint >> 18));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  }
}

bool IsValidUtf8(std::string_view AText) {
  for (size_t pos = 0; pos < AText.size();) {
    const size_t start = pos;
    // A literal U+FFFD decodes to the same value as an error, so the bytes at start are compared
    // with its encoding to tell the two apart.
    if (DecodeUtf8(AText, pos) == kReplacementCharacter && AText.compare(start, 3, "\uFFFD") != 0) {
      return false;
    }
  }
  return true;
}

std::string SanitizeUtf8(std::string_view AText) {
  if (IsValidUtf8(AText)) return std::string(AText);
  std::string result;
  result.reserve(AText.size());
  for (size_t pos = 0; pos < AText.size();) AppendUtf8(result, DecodeUtf8(AText, pos));
  return result;
}

size_t CodePointCount(std::string_view AText) {
  size_t count = 0;
  for (size_t pos = 0; pos < AText.size(); ++count) DecodeUtf8(AText, pos);
  return count;
}

std::u16string Utf8ToUtf16(std::string_view AText) {
  std::u16string result;
  // Each UTF-8 byte yields at most one UTF-16 unit, so the byte count is an upper bound.
  result.reserve(AText.size());
  for (size_t pos = 0; pos < AText.size();) {
    const char32_t c = DecodeUtf8(AText, pos);
    if (c < 0x10000) {
      result += static_cast<char16_t>(c);
    } else {
      result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view AText) {
  std::string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t c = AText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      // The pre-increment consumes the low surrogate, so the loop does not visit it again.
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[++i] - 0xDC00);
    }
    AppendUtf8(result, c);  // an unpaired surrogate becomes U+FFFD here
  }
  return result;
}

size_t Utf16Length(std::string_view AText) {
  size_t length = 0;
  // Counts the way Utf8ToUtf16 emits units: two above U+FFFF and one otherwise, U+FFFD for
  // malformed bytes included.
  for (size_t pos = 0; pos < AText.size();) length += DecodeUtf8(AText, pos) >= 0x10000 ? 2 : 1;
  return length;
}

}  // namespace Zorbel::Rtl
