// The document's settings, root and saving, the error classes and the default node class.
#include "xml/Zorbel.Xml.Document.h"

#include <algorithm>

#include "xml/XmlTreeParser.h"
#include "xml/XmlValueText.h"
#include "xml/Zorbel.Xml.Parser.h"
#include "xml/Zorbel.Xml.Writer.h"

namespace Zorbel::Xml {
namespace {

std::string ErrorText(const TQv_XmlDocument* pDocument, int64_t pPosition,
                      std::string_view pMessage) {
  // A null document gives an empty file name, so the message reads like "bad tag [\"\" at 7]".
  return fmt::format("{} [\"{}\" at {}]", pMessage, pDocument ? pDocument->Filename() : "",
                     pPosition);
}

TQv_XmlNodeClass& DefaultNodeClassSetting() {
  // A function-local static, so there is one setting for the whole process, created on first use
  // and shared by every document.
  static TQv_XmlNodeClass setting = TQv_XmlNodeClass::Of<TQv_XmlElement>();
  return setting;
}

}  // namespace

EQv_XmlParseError::EQv_XmlParseError(const TQv_XmlDocument* pDocument,
                                     const TQv_StreamReader* pStream, std::string_view pMessage)
    : Exception(ErrorText(pDocument, pStream ? pStream->Position() : 0, pMessage)) {}

EQv_XmlStoringError::EQv_XmlStoringError(const TQv_XmlDocument* pDocument, const TQv_StreamWriter*,
                                         std::string_view pMessage)
    : Exception(ErrorText(pDocument, 0, pMessage)) {}

const TQv_XmlNodeClass& DefaultNodeClass() { return DefaultNodeClassSetting(); }

void SetDefaultNodeClass(const TQv_XmlNodeClass& pClass) {
  // The check comes before the assignment, so a rejected class leaves the current setting in
  // place.
  if (!pClass.IsElementClass()) {
    throw Rtl::EArgumentException("the default node class must be an element class");
  }
  DefaultNodeClassSetting() = pClass;
}

TQv_XmlDocument::TQv_XmlDocument() : fFormat(Rtl::InvariantFormatSettings()) {}

TQv_XmlDocument::~TQv_XmlDocument() = default;

// Clamped at the lower end, so 0 or -5 become 1.
void TQv_XmlDocument::SetTokenBufferSize(int pSize) { fTokenBufferSize = std::max(pSize, 1); }

Rtl::TValue TQv_XmlDocument::StringToValue(std::string_view pData) const {
  return TextToValue(pData, fFormat);
}

// A new parser for each load; as a friend it writes this document's root and node count directly.
void TQv_XmlDocument::load(TQv_StreamReader& pReader) { TXmlTreeParser(*this, pReader).parse(); }

void TQv_XmlDocument::loadFromStream(Rtl::TStream* pStream) {
  TQv_StreamReader reader(pStream);
  // Rewound so that the whole stream is read, wherever the caller left its position.
  pStream->SetPosition(0);
  load(reader);
}

void TQv_XmlDocument::loadFromString(std::string_view pData) {
  Rtl::TStringStream stream(pData);
  TQv_StreamReader reader(&stream, false);
  load(reader);
}

void TQv_XmlDocument::loadFromBytes(const Rtl::TBytes& pData) {
  Rtl::TBytesStream stream(pData);
  loadFromStream(&stream);
}

void TQv_XmlDocument::loadFromFile(const std::string& pFilename) {
  // The file is opened read-only with sharing allowed. The filename is set only once the open has
  // succeeded, so a failed open keeps the old name.
  Rtl::TFileStream stream(pFilename, Rtl::fmOpenRead | Rtl::fmShareDenyNone);
  fFilename = pFilename;
  loadFromStream(&stream);
}

void TQv_XmlDocument::saveToStream(Rtl::TStream* pStream, bool pBeautify) const {
  // A null stream or a missing root writes nothing and raises no error.
  if (pStream == nullptr || !fRoot) return;
  TQv_StreamWriter writer(pStream, pBeautify);
  writeRoot(writer);
  writer.flush();
}

std::string TQv_XmlDocument::saveToString(bool pBeautify) const {
  if (!fRoot) return {};
  // With no stream the writer keeps the text, which is returned through Text().
  TQv_StreamWriter writer(nullptr, pBeautify);
  writeRoot(writer);
  return writer.Text();
}

void TQv_XmlDocument::writeRoot(TQv_StreamWriter& pWriter) const {
  // An attribute or namespace node cannot stand alone, so it is rejected before anything is
  // written.
  if (fRoot->Kind() == qvAttribute || fRoot->Kind() == qvNamespace) {
    throw EQv_XmlStoringError(this, &pWriter, "invalid node kind");
  }
  fRoot->toStream(pWriter);
}

Rtl::TBytes TQv_XmlDocument::saveToBytes(bool pBeautify) const {
  const std::string text = saveToString(pBeautify);
  // Copies the string's characters byte for byte.
  return Rtl::TBytes(text.begin(), text.end());
}

void TQv_XmlDocument::saveToFile(const std::string& pFilename, bool pBeautify) {
  // The filename changes even when the save then fails.
  fFilename = pFilename;
  // The text is complete before the file is touched.
  const std::string text = saveToString(pBeautify);
  Rtl::TFileStream stream(pFilename, Rtl::fmCreate);
  stream.WriteBytes(text);
}

}  // namespace Zorbel::Xml
