/*
 * Reads tokens, names, quoted values and runs of text from TQv_StreamReader as UTF-16 units. Every
 * step goes through scan: it fetches a block from the reader's position and feeds units to a
 * predicate, then rewinds the reader to the first refused unit. So the position after a step is
 * exact even though whole blocks were read. fail throws EQv_XmlParseError with the document and
 * reader for its location.
 */
#include "xml/XmlScanner.h"

#include "rtl/text/TextEncoding.h"

namespace Zorbel::Xml {
namespace {

// A U+FFFF from the reader marks the end of data; next and scan turn it into -1.
constexpr int kEndCode = 0xFFFF;
// The length is given explicitly because the first unit is NUL; built from the pointer alone, the
// view would be empty.
constexpr std::u16string_view kDefaultStops(u"\0<>\uFFFF", 4);

// Only ASCII counts, so any non-ASCII character ends a token.
bool IsTokenChar(int pCode) {
  return (pCode >= 'A' && pCode <= 'Z') || (pCode >= 'a' && pCode <= 'z') ||
         (pCode >= '0' && pCode <= '9') || pCode == '_' || pCode == '-' || pCode == '.';
}

}  // namespace

TXmlScanner::TXmlScanner(const TQv_XmlDocument& pDocument, TQv_StreamReader& pReader)
    : fDocument(pDocument), fReader(pReader) {}

bool TXmlScanner::IsBlank(int pCode) {
  return pCode == 8 || pCode == 9 || pCode == 10 || pCode == 13 || pCode == 32;
}

int TXmlScanner::next() {
  const int code = fReader.Read();
  return code == kEndCode ? -1 : code;
}

void TXmlScanner::fail(std::string_view pMessage) const {
  throw EQv_XmlParseError(&fDocument, &fReader, pMessage);
}

template <class Continue>
int TXmlScanner::scan(Continue pContinue) {
  // at is the absolute position of fBlock[0], and each read seeks there first so the block's
  // offsets map back to positions.
  int64_t at = fReader.Position();
  for (;;) {
    fReader.SetPosition(at);
    const int count = fReader.Read(fBlock, 0, fDocument.TokenBufferSize());
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) {
      if (!pContinue(fBlock[i])) {
        // The reader is left on the refused unit, so the next step reads it again.
        fReader.SetPosition(at + i);
        return fBlock[i] == kEndCode ? -1 : fBlock[i];
      }
    }
    at += count;
  }
  fReader.SetPosition(at);
  return -1;
}

std::string TXmlScanner::readToken() {
  // Skips blanks without consuming the first unit that isn't one; a NUL (0) or the end (-1) gives
  // no token.
  const int first = scan([](char16_t c) { return IsBlank(c); });
  if (first <= 0) return {};
  if (!IsTokenChar(first)) fail("invalid character for token");
  std::string token;
  scan([&](char16_t c) {
    if (!IsTokenChar(c)) return false;
    // Token characters are ASCII, so narrowing to char loses nothing.
    token.push_back(static_cast<char>(c));
    return true;
  });
  return token;
}

TXmlName TXmlScanner::readName() {
  TXmlName name;
  name.Name = readToken();
  if (fReader.Current() == ':') {
    name.Namespace = std::move(name.Name);
    fReader.forward(1);
    name.Name = readToken();
  }
  return name;
}

std::string TXmlScanner::readUntilString(std::u16string_view pTerminator) {
  const int64_t start = fReader.Position();
  std::u16string text;
  const int stop = scan([&](char16_t c) {
    text.push_back(c);
    // scan stops on the terminator's last unit, so after the trim the position is reset to start
    // plus the text length, which is the terminator's first unit.
    return !std::u16string_view(text).ends_with(pTerminator);
  });
  // The terminator was never found: the text gathered so far is dropped.
  if (stop < 0) return {};
  text.resize(text.size() - pTerminator.size());
  fReader.SetPosition(start + static_cast<int64_t>(text.size()));
  return Rtl::Utf16ToUtf8(text);
}

std::string TXmlScanner::readUntilChars(std::u16string_view pStops) {
  const std::u16string_view stops = pStops.empty() ? kDefaultStops : pStops;
  std::u16string text;
  scan([&](char16_t c) {
    if (stops.find(c) != std::u16string_view::npos) return false;
    text.push_back(c);
    return true;
  });
  return Rtl::Utf16ToUtf8(text);
}

std::string TXmlScanner::readQuotedValue() {
  const int quote = scan([](char16_t c) { return IsBlank(c); });
  if (quote == 0) return {};
  if (quote != '"' && quote != '\'') fail("invalid character");
  fReader.forward(1);
  std::u16string value;
  const int closing = scan([&](char16_t c) {
    // Only the opening quote's kind closes the value, so 'say "hi"' keeps its double quotes.
    if (c == quote) return false;
    value.push_back(c);
    return true;
  });
  if (closing < 0) return {};
  // Steps over the closing quote so the next attribute is read after it.
  fReader.forward(1);
  return Rtl::Utf16ToUtf8(value);
}

}  // namespace Zorbel::Xml
