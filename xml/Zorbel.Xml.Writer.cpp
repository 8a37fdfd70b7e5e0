/*
 * Nodes append to an in-memory text through write, writeEscaped and crlf; indent and outdent
 * change a tab prefix that write adds only when asked to and beautifying is on. Nothing reaches
 * the stream until flush replaces its whole content with the text.
 */
#include "xml/Zorbel.Xml.Writer.h"

#include "rtl/streams/Streams.h"

namespace Zorbel::Xml {

TQv_StreamWriter::TQv_StreamWriter(Rtl::TStream* pStream, bool pBeautify)
    : fBeautified(pBeautify), fStream(pStream) {}

void TQv_StreamWriter::write(std::string_view pData, bool pIndent) {
  // Only the indentation depends on beautifying; crlf writes its line break whatever the setting.
  if (pIndent && fBeautified) fText += fIndent;
  fText += pData;
}

void TQv_StreamWriter::writeEscaped(std::string_view pRaw, TXmlTextContext pContext) {
  AppendEscaped(fText, pRaw, pContext);
}

void TQv_StreamWriter::crlf() { fText += "\r\n"; }

void TQv_StreamWriter::indent() {
  if (fBeautified) fIndent += '\t';
}

void TQv_StreamWriter::outdent() {
  // An outdent at zero depth does nothing, so unbalanced calls cannot go below no indentation.
  if (fBeautified && !fIndent.empty()) fIndent.pop_back();
}

void TQv_StreamWriter::flush() {
  if (fStream == nullptr) return;
  // Writing from the start means a second flush writes the same text again rather than appending
  // it.
  fStream->SetPosition(0);
  fStream->WriteBytes(fText);
  // What an earlier, longer content left behind would follow the text otherwise.
  fStream->SetSize(static_cast<int64_t>(fText.size()));
}

}  // namespace Zorbel::Xml
