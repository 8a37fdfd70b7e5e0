#pragma once
// The reader's scanning steps: tokens, names, quoted values and runs of text up to a terminator.
// Each fetches text from the reader in blocks of the document's token buffer size and leaves the
// reader's position where the step says. Text is taken as it stands: no entity or character
// reference is decoded.
#include <string>
#include <string_view>

#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Parser.h"

namespace Zorbel::Xml {

struct TXmlName {
  std::string Namespace;  // the prefix; empty for none
  std::string Name;       // the local name
};

class TXmlScanner {
 public:
  TXmlScanner(const TQv_XmlDocument& pDocument, TQv_StreamReader& pReader);

  // Skips blanks, then the longest run of token characters (empty at a NUL or the end); the
  // position is left behind it. A run must start with a token character.
  std::string readToken();
  // A token, and when a ":" follows it, that token as prefix and the next one as local name.
  TXmlName readName();
  // The text up to the terminator, the position left on its first character; without one, no
  // text and the position at the end.
  std::string readUntilString(std::u16string_view pTerminator);
  // The text up to the first character of pStops, the position left on it; without one, all
  // the rest. Empty pStops stands for NUL, "<" and ">".
  std::string readUntilChars(std::u16string_view pStops);
  // Skips blanks, then a value in single or double quotes; the position is left behind the
  // closing quote. A NUL gives no value; a value without its closing quote gives no value and
  // leaves the position at the end.
  std::string readQuotedValue();

  [[noreturn]] void fail(std::string_view pMessage) const;
  template <typename... Args>
  [[noreturn]] void fail(fmt::format_string<Args...> pMessage, Args&&... pArgs) const {
    throw EQv_XmlParseError::CreateFmt(&fDocument, &fReader, pMessage,
                                       std::forward<Args>(pArgs)...);
  }

  // The next character, advancing; 0 for a NUL and -1 at the end, where a U+FFFF counts as
  // the end too.
  int next();

  static bool IsBlank(int pCode);

 private:
  // Walks the text from the position, fetched in blocks, until pContinue refuses a character;
  // the position is left on that character, whose code is returned (-1 at the end and for
  // U+FFFF).
  template <class Continue>
  int scan(Continue pContinue);

  const TQv_XmlDocument& fDocument;
  TQv_StreamReader& fReader;
  std::u16string fBlock;
};

}  // namespace Zorbel::Xml
