// The XML export of a load: every registered unit under one "ast" element.
#include "rtl/text/DateTime.h"
#include "rtl/text/FormatSettings.h"
#include "script/parser/Zorbel.Script.Parser.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel {

std::string TZorbelScriptParser::SaveToString() const {
  Xml::TQv_XmlDocument document;
  auto root = std::make_unique<Xml::TQv_XmlElement>(&document, nullptr, "", "xml");
  root->SetKind(Xml::qvDocument);
  root->setAttributeRaw("version", "1.0");
  root->setAttributeRaw("encoding", "UTF-8");
  root->setAttributeRaw("standalone", "yes");
  Xml::TQv_XmlElement& tolm = root->addElement("", "tolm");
  tolm.setAttribute("version", "1.0");
  // The time of the export, so two exports of the same load differ in this attribute.
  tolm.setAttribute("timestamp", Rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", Rtl::Now(),
                                                     Rtl::InvariantFormatSettings()));
  tolm.setAttribute("author", "ZorbelScript");
  Xml::TQv_XmlElement& ast = tolm.addElement("", "ast");
  document.SetRoot(std::move(root));
  for (const auto& entry : FUnitEntities) {
    // Each unit writes itself under ast, in the order the map iterates, with entities, types and
    // values all selected.
    entry.Value->SaveToXml(&ast, {XmlEntities, XmlTypes, XmlValues});
  }
  return document.saveToString(/*pBeautify=*/true);
}

void TZorbelScriptParser::SaveToStream(Rtl::TStream& AStream) const {
  // The whole text is built in memory before anything is written at the stream's position.
  AStream.WriteBytes(SaveToString());
}

void TZorbelScriptParser::SaveToFile(const std::string& AFileName) const {
  // The text is built before the file is opened, so a failure while building leaves an existing
  // file untouched.
  const std::string text = SaveToString();
  Rtl::TFileStream file(AFileName, Rtl::fmCreate);
  file.WriteBytes(text);
}

}  // namespace Zorbel
