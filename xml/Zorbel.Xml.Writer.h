#pragma once
// The text buffer that nodes write themselves into: it keeps the indentation when beautifying
// and is flushed into a byte stream as UTF-8 once the whole tree is written.
#include <string>
#include <string_view>

#include "rtl/values/Object.h"
#include "xml/XmlEscaping.h"

namespace Zorbel::Rtl {
class TStream;
}

namespace Zorbel::Xml {

class TQv_StreamWriter : public Rtl::TObject {
 public:
  // pStream is the target of flush and is not owned; it may be missing when only the text is
  // wanted.
  TQv_StreamWriter(Rtl::TStream* pStream, bool pBeautify);

  // Line breaks and indentation are written.
  bool Beautified() const { return fBeautified; }
  // The text written so far.
  const std::string& Text() const { return fText; }

  // Appends pData, preceded by the current indentation when pIndent is set and beautifying.
  void write(std::string_view pData, bool pIndent = false);
  // Appends raw node text made safe for where it stands (see XmlEscaping.h).
  void writeEscaped(std::string_view pRaw, TXmlTextContext pContext);
  // Appends CR LF.
  void crlf();
  // One tab more or less of indentation; only when beautifying.
  void indent();
  void outdent();
  // Replaces the target's content with the text, encoded as UTF-8 without a byte-order mark.
  void flush();

 private:
  bool fBeautified;
  std::string fIndent;
  Rtl::TStream* fStream;
  std::string fText;
};

}  // namespace Zorbel::Xml
