/*
 * Escapes raw node text for four writing contexts and checks qualified names. AppendEscaped walks
 * the text one character at a time through NextCharacter. Malformed UTF-8 and characters XML
 * refuses become U+FFFD; a single-byte character goes to ReplacementFor, which picks what its
 * context needs. Unchanged runs between replacements are copied in one piece. BeginsReference lets
 * existing references through, so text read from a document keeps its form, and IsXmlQualifiedName
 * checks each side of the colon with IsNCName.
 */
#include "xml/XmlEscaping.h"

#include <cstddef>
#include <cstdint>

#include "rtl/text/TextEncoding.h"

namespace Zorbel::Xml {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Decodes the character at pAt into pCode and returns its length in bytes; malformed bytes give
// U+FFFD, which pMalformed then tells apart from a U+FFFD that is really there.
std::size_t NextCharacter(std::string_view pText, std::size_t pAt, char32_t& pCode,
                          bool& pMalformed) {
  // A byte below 0x80 is a whole character and can't be malformed, so the decoder is skipped.
  const auto lead = static_cast<unsigned char>(pText[pAt]);
  if (lead < 0x80) {
    pCode = lead;
    pMalformed = false;
    return 1;
  }
  std::size_t next = pAt;
  pCode = Rtl::DecodeUtf8(pText, next);
  // A decoded U+FFFD counts as malformed unless the bytes consumed are exactly its own three-byte
  // encoding, so a real U+FFFD passes as valid.
  pMalformed = pCode == Rtl::kReplacementCharacter && pText.substr(pAt, next - pAt) != kReplacement;
  return next - pAt;
}

// Tab, LF and CR are the only controls allowed; surrogates, U+FFFE and U+FFFF fall outside every
// range.
bool IsXmlChar(char32_t pCode) {
  return pCode == 0x9 || pCode == 0xA || pCode == 0xD || (pCode >= 0x20 && pCode <= 0xD7FF) ||
         (pCode >= 0xE000 && pCode <= 0xFFFD) || (pCode >= 0x10000 && pCode <= 0x10FFFF);
}

// ':' is absent, since qualified names are split at the colon before each half is checked.
bool IsNameStartChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name without ":".
bool IsNCName(std::string_view pName) {
  // An empty half is how "", "a:" and ":a" fail.
  if (pName.empty()) return false;
  for (std::size_t at = 0; at < pName.size();) {
    const bool first = at == 0;
    char32_t code;
    bool malformed;
    at += NextCharacter(pName, at, code, malformed);
    // Only the first character must be a start character, so "a1" passes and "1a" fails at offset
    // 0.
    if (malformed || !(first ? IsNameStartChar(code) : IsNameChar(code))) return false;
  }
  return true;
}

bool IsDigit(char c, int pBase) {
  return (c >= '0' && c <= '9') ||
         (pBase == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Whether the "&" at pAt begins a reference that every XML reader resolves: one of the five
// predefined entities or a character reference to a character XML allows.
bool BeginsReference(std::string_view pText, std::size_t pAt) {
  const std::string_view rest = pText.substr(pAt + 1);
  for (std::string_view entity : {"lt;", "gt;", "amp;", "quot;", "apos;"}) {
    if (rest.starts_with(entity)) return true;
  }
  if (!rest.starts_with('#')) return false;
  // Only a lowercase "#x" selects hex. In "&#X41;" the 'X' is no decimal digit, so no digit is
  // read and the "&" gets escaped.
  const int base = rest.starts_with("#x") ? 16 : 10;
  std::size_t at = base == 16 ? 2 : 1;
  uint32_t code = 0;
  const std::size_t first = at;
  while (at < rest.size() && IsDigit(rest[at], base)) {
    const char c = rest[at];
    // OR-ing 0x20 lowercases 'A'-'F', so both cases give 10-15.
    const uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    // Growth stops once the code passes 0x10FFFF. With twenty nines, the eighth digit returns
    // false (9999999 > 1114111) long before uint32_t could wrap to a small allowed value.
    if (code > 0x10FFFF) return false;
    code = code * base + digit;
    ++at;
  }
  // Requires at least one digit, then ';' straight after, then an allowed code, so "&#;", "&#x;"
  // and "&#0;" all fail.
  return at > first && at < rest.size() && rest[at] == ';' && IsXmlChar(code);
}

// length covers matches longer than one byte, such as the three bytes of "]]>".
struct Replacement {
  std::string_view with;   // empty to keep the text
  std::size_t length = 1;  // bytes replaced
};

// What to write for the ASCII character at pAt.
Replacement ReplacementFor(std::string_view pRaw, std::size_t pAt, TXmlTextContext pContext) {
  const char c = pRaw[pAt];
  switch (pContext) {
    case TXmlTextContext::AttributeValue:
      // Values are written in double quotes, so only '"' needs a reference; the case then falls
      // through to the content rules.
      if (c == '"') return {"&quot;"};
      [[fallthrough]];
    case TXmlTextContext::Content:
      if (c == '<') return {"&lt;"};
      if (c == '>') return {"&gt;"};
      if (c == '&' && !BeginsReference(pRaw, pAt)) return {"&amp;"};
      return {};
    case TXmlTextContext::Data:
      // The section is closed after "]]" and a new one opens with ">". For "]]]>", offset 0
      // doesn't match, and the match at offset 1 consumes the last three bytes.
      if (pRaw.substr(pAt).starts_with("]]>")) return {"]]]]><![CDATA[>", 3};
      return {};
    case TXmlTextContext::Comment:
      // A dash gets a blank after it when a dash follows or when it is last, so neither "--" nor a
      // dash before the closing "-->" can appear.
      if (c == '-' && (pAt + 1 == pRaw.size() || pRaw[pAt + 1] == '-')) return {"- "};
      return {};
  }
  return {};
}

}  // namespace

void AppendEscaped(std::string& pOut, std::string_view pRaw, TXmlTextContext pContext) {
  std::size_t copied = 0;  // start of the run not yet appended unchanged
  // Appends the unchanged bytes waiting before pAt, then pWith, and moves copied past the pLength
  // bytes replaced.
  auto replace = [&](std::size_t pAt, std::size_t pLength, std::string_view pWith) {
    pOut.append(pRaw, copied, pAt - copied);
    pOut.append(pWith);
    copied = pAt + pLength;
  };
  for (std::size_t at = 0; at < pRaw.size();) {
    char32_t code;
    bool malformed;
    const std::size_t length = NextCharacter(pRaw, at, code, malformed);
    // Checked before any context rule, so CDATA and comments lose control characters too.
    if (malformed || !IsXmlChar(code)) {
      replace(at, length, kReplacement);
      at += length;
      continue;
    }
    // Multibyte characters never need a context replacement and are only copied.
    if (length == 1) {
      const Replacement replacement = ReplacementFor(pRaw, at, pContext);
      if (!replacement.with.empty()) {
        replace(at, replacement.length, replacement.with);
        at += replacement.length;
        continue;
      }
    }
    at += length;
  }
  // The tail after the last replacement; text with no replacement is copied here in one piece.
  pOut.append(pRaw, copied, pRaw.size() - copied);
}

bool IsXmlQualifiedName(std::string_view pName) {
  // The split is at the first colon, so a second colon ends up in the local part, where IsNCName
  // refuses it ("a:b:c").
  const std::size_t colon = pName.find(':');
  if (colon == std::string_view::npos) return IsNCName(pName);
  return IsNCName(pName.substr(0, colon)) && IsNCName(pName.substr(colon + 1));
}

}  // namespace Zorbel::Xml
