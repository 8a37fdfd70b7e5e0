#pragma once
// Text encodings: UTF-8 decoding that never reads past the end, UTF-16 and UTF-32, the 8-bit
// code pages Windows-1252 and ISO-8859-1, and byte-order-mark detection. Text is UTF-8 in
// std::string; encoded bytes are std::string too (or a TBytes vector). Undecodable input gives
// U+FFFD and never fails; a character a code page lacks is written as '?'.
//
// The platform's default 8-bit code page is UTF-8, so text "converted to the 8-bit code page" is
// written with teUTF8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Rtl {

using TBytes = std::vector<uint8_t>;

inline std::string_view BytesView(const TBytes& ABytes) {
  return {reinterpret_cast<const char*>(ABytes.data()), ABytes.size()};
}

enum TEncoding : uint8_t {
  teUTF8,
  teUTF16LE,
  teUTF16BE,
  teUTF32LE,
  teUTF32BE,
  teWindows1252,
  teLatin1,  // ISO-8859-1
  teASCII,   // 7-bit; other bytes decode as U+FFFD
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The encoding's name as text declarations use it: "UTF-8", "UTF-16LE", "windows-1252", ….
std::string_view EncodingName(TEncoding AEncoding);
// The byte-order mark of the encoding; empty for the single-byte encodings.
std::string_view Preamble(TEncoding AEncoding);

// Decodes one code point of UTF-8 at `APos` and advances past it. A malformed sequence (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a sequence cut short
// by the end or by another lead byte) gives U+FFFD and advances past its longest valid prefix,
// at least one byte.
char32_t DecodeUtf8(std::string_view AText, size_t& APos);
// Appends a code point as UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& AText, char32_t ACodePoint);
bool IsValidUtf8(std::string_view AText);
// The text with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view AText);
// The number of code points (malformed sequences count as one each).
size_t CodePointCount(std::string_view AText);

std::u16string Utf8ToUtf16(std::string_view AText);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view AText);
// The number of UTF-16 code units of the text, without converting it.
size_t Utf16Length(std::string_view AText);

// Decodes one character of `ABytes` in the encoding at `APos` and advances past it; bytes that do
// not form a character give U+FFFD. `APos` must be below ABytes.size().
char32_t DecodeNext(TEncoding AEncoding, std::string_view ABytes, size_t& APos);
// The length of the longest prefix of `ABytes` that ends on a character boundary: what a reader
// of chunks may decode now, keeping the rest for the next chunk.
size_t CompleteLength(TEncoding AEncoding, std::string_view ABytes);

// Bytes in the encoding to UTF-8 text, and back. No byte-order mark is read or written.
std::string Decode(TEncoding AEncoding, std::string_view ABytes);
std::string Encode(TEncoding AEncoding, std::string_view AText);

struct TDetectedEncoding {
  TEncoding Encoding;
  size_t BomLength;  // 0 when there was no byte-order mark
};
// The encoding that a byte-order mark at the start of `ABytes` names (UTF-8, UTF-16LE/BE,
// UTF-32LE/BE), else `ADefaultEncoding` with a BOM length of 0.
TDetectedEncoding DetectEncoding(std::string_view ABytes, TEncoding ADefaultEncoding = teUTF8);
// Decodes bytes whose byte-order mark, if any, names their encoding; else `ADefaultEncoding`.
std::string BytesToText(std::string_view ABytes, TEncoding ADefaultEncoding = teUTF8);
// Encodes text, with the encoding's byte-order mark in front when `AWriteBom`.
std::string TextToBytes(std::string_view AText, TEncoding AEncoding, bool AWriteBom);

}  // namespace Zorbel::Rtl
