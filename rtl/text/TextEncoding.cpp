// Encodings other than plain UTF-8 text, and byte-order marks.
#include "rtl/text/TextEncoding.h"

#include <algorithm>
#include <array>

namespace Zorbel::Rtl {
namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same number, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Any other character is looked
// up in the table, and its index plus 0x80 is the byte; a character that is not there becomes '?'.
char EncodeWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  const auto found = std::find(kWindows1252High.begin(), kWindows1252High.end(), c);
  return found == kWindows1252High.end()
             ? '?'
             : static_cast<char>(0x80 + (found - kWindows1252High.begin()));
}

bool IsBigEndian(TEncoding encoding) { return encoding == teUTF16BE || encoding == teUTF32BE; }

// Reads `size` bytes at `pos` as one unsigned number in the encoding's byte order.
char32_t ReadUnit(TEncoding encoding, std::string_view bytes, size_t pos, size_t size) {
  char32_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    const auto byte =
        static_cast<unsigned char>(bytes[pos + (IsBigEndian(encoding) ? i : size - 1 - i)]);
    value = (value << 8) | byte;
  }
  return value;
}

void AppendUnit(std::string& bytes, TEncoding encoding, char32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const size_t shift = 8 * (IsBigEndian(encoding) ? size - 1 - i : i);
    bytes += static_cast<char>((value >> shift) & 0xFF);
  }
}

char32_t DecodeUtf16(TEncoding encoding, std::string_view bytes, size_t& pos) {
  // A trailing partial unit consumes the rest of the input and yields U+FFFD, so the caller's loop
  // always ends.
  if (bytes.size() - pos < 2) {
    pos = bytes.size();
    return kReplacementCharacter;
  }
  const char32_t unit = ReadUnit(encoding, bytes, pos, 2);
  pos += 2;
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  // Only a high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600. An unpaired surrogate yields U+FFFD and consumes just its own unit, so the
  // next unit is decoded anew.
  if (unit <= 0xDBFF && bytes.size() - pos >= 2) {
    const char32_t low = ReadUnit(encoding, bytes, pos, 2);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      pos += 2;
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return kReplacementCharacter;
}

char32_t DecodeUtf32(TEncoding encoding, std::string_view bytes, size_t& pos) {
  if (bytes.size() - pos < 4) {
    pos = bytes.size();
    return kReplacementCharacter;
  }
  const char32_t value = ReadUnit(encoding, bytes, pos, 4);
  pos += 4;
  // Values above U+10FFFF and surrogate values are not characters and yield U+FFFD.
  return value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? kReplacementCharacter : value;
}

}  // namespace

std::string_view EncodingName(TEncoding AEncoding) {
  switch (AEncoding) {
    case teUTF8:
      return "UTF-8";
    case teUTF16LE:
      return "UTF-16LE";
    case teUTF16BE:
      return "UTF-16BE";
    case teUTF32LE:
      return "UTF-32LE";
    case teUTF32BE:
      return "UTF-32BE";
    case teWindows1252:
      return "windows-1252";
    case teLatin1:
      return "ISO-8859-1";
    case teASCII:
      return "US-ASCII";
  }
  // Reached only for a value outside the enumerators, which is then named UTF-8.
  return "UTF-8";
}

std::string_view Preamble(TEncoding AEncoding) {
  using namespace std::string_view_literals;
  switch (AEncoding) {
    case teUTF8:
      return "\xEF\xBB\xBF"sv;
    case teUTF16LE:
      return "\xFF\xFE"sv;
    case teUTF16BE:
      return "\xFE\xFF"sv;
    case teUTF32LE:
      return "\xFF\xFE\x00\x00"sv;
    case teUTF32BE:
      return "\x00\x00\xFE\xFF"sv;
    default:
      return {};
  }
}

char32_t DecodeNext(TEncoding AEncoding, std::string_view ABytes, size_t& APos) {
  // The byte is read before the dispatch, which is why APos must be below the size for every
  // encoding.
  const auto byte = static_cast<unsigned char>(ABytes[APos]);
  switch (AEncoding) {
    case teUTF8:
      return DecodeUtf8(ABytes, APos);
    case teUTF16LE:
    case teUTF16BE:
      return DecodeUtf16(AEncoding, ABytes, APos);
    case teUTF32LE:
    case teUTF32BE:
      return DecodeUtf32(AEncoding, ABytes, APos);
    case teWindows1252:
      ++APos;
      // Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
      return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
    case teLatin1:
      ++APos;
      return byte;
    case teASCII:
      ++APos;
      return byte < 0x80 ? byte : kReplacementCharacter;
  }
  ++APos;
  return kReplacementCharacter;
}

size_t CompleteLength(TEncoding AEncoding, std::string_view ABytes) {
  const size_t size = ABytes.size();
  switch (AEncoding) {
    case teUTF8: {
      // A lead byte among the last three whose sequence runs past the end starts the remainder.
      for (size_t back = 1; back <= std::min<size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(ABytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        // A buffer ending in E2 82 skips 82 as a continuation, then finds E2 at back 2 needing 3
        // bytes, so the last two bytes are held back. A complete sequence or an ASCII byte at the
        // end keeps the whole size.
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
      }
      // When the last three bytes are all continuations, the whole buffer is offered and
      // DecodeUtf8 reports what is malformed.
      return size;
    }
    case teUTF16LE:
    case teUTF16BE: {
      // An odd trailing byte waits for its partner.
      const size_t even = size - size % 2;
      if (even >= 2) {
        const char32_t last = ReadUnit(AEncoding, ABytes, even - 2, 2);
        if (last >= 0xD800 && last <= 0xDBFF) return even - 2;  // waits for its low surrogate
      }
      return even;
    }
    case teUTF32LE:
    case teUTF32BE:
      return size - size % 4;
    default:
      return size;
  }
}

std::string Decode(TEncoding AEncoding, std::string_view ABytes) {
  if (AEncoding == teUTF8) return SanitizeUtf8(ABytes);
  std::string text;
  text.reserve(ABytes.size());
  // DecodeNext advances at least one byte on each call, so the loop ends.
  for (size_t pos = 0; pos < ABytes.size();) AppendUtf8(text, DecodeNext(AEncoding, ABytes, pos));
  return text;
}

std::string Encode(TEncoding AEncoding, std::string_view AText) {
  if (AEncoding == teUTF8) return SanitizeUtf8(AText);
  std::string bytes;
  bytes.reserve(AText.size());
  for (size_t pos = 0; pos < AText.size();) {
    // The text is decoded as UTF-8 first, so malformed input reaches the target as U+FFFD, which
    // the single-byte encodings then write as '?'.
    const char32_t c = DecodeUtf8(AText, pos);
    switch (AEncoding) {
      case teUTF16LE:
      case teUTF16BE:
        if (c < 0x10000) {
          AppendUnit(bytes, AEncoding, c, 2);
        } else {
          // A character above U+FFFF is split into a high and a low surrogate, the reverse of
          // DecodeUtf16.
          AppendUnit(bytes, AEncoding, 0xD800 + ((c - 0x10000) >> 10), 2);
          AppendUnit(bytes, AEncoding, 0xDC00 + ((c - 0x10000) & 0x3FF), 2);
        }
        break;
      case teUTF32LE:
      case teUTF32BE:
        AppendUnit(bytes, AEncoding, c, 4);
        break;
      case teWindows1252:
        bytes += EncodeWindows1252(c);
        break;
      case teLatin1:
        bytes += c <= 0xFF ? static_cast<char>(c) : '?';
        break;
      default:
        // teASCII and any value outside the enumerators keep only the 7-bit characters.
        bytes += c < 0x80 ? static_cast<char>(c) : '?';
        break;
    }
  }
  return bytes;
}

TDetectedEncoding DetectEncoding(std::string_view ABytes, TEncoding ADefaultEncoding) {
  // UTF-32LE before UTF-16LE: its mark begins with the UTF-16LE one.
  for (const TEncoding encoding : {teUTF32LE, teUTF32BE, teUTF8, teUTF16LE, teUTF16BE}) {
    if (ABytes.starts_with(Preamble(encoding))) return {encoding, Preamble(encoding).size()};
  }
  return {ADefaultEncoding, 0};
}

std::string BytesToText(std::string_view ABytes, TEncoding ADefaultEncoding) {
  const TDetectedEncoding detected = DetectEncoding(ABytes, ADefaultEncoding);
  // The mark is skipped, so it never appears in the text.
  return Decode(detected.Encoding, ABytes.substr(detected.BomLength));
}

std::string TextToBytes(std::string_view AText, TEncoding AEncoding, bool AWriteBom) {
  // Preamble is empty for the single-byte encodings, so AWriteBom adds nothing for them.
  std::string bytes(AWriteBom ? Preamble(AEncoding) : std::string_view{});
  return bytes + Encode(AEncoding, AText);
}

}  // namespace Zorbel::Rtl
