// The node base, attributes and namespace declarations.
#include "xml/Zorbel.Xml.Node.h"

#include "xml/XmlValueText.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Writer.h"

namespace Zorbel::Xml {

TQv_XmlNode::TQv_XmlNode(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                         std::string pName)
    : fDocument(pDocument),
      fParent(pParent),
      fNamespace(std::move(pNamespace)),
      fName(std::move(pName)) {}

// The node stores only text, so the conversion runs on each call under the document's current
// format.
Rtl::TValue TQv_XmlNode::Value() const { return TextToValue(getRawValue(), FormatOf(fDocument)); }

void TQv_XmlNode::SetValue(const Rtl::TValue& pValue) {
  setRawValue(ValueToText(pValue, FormatOf(fDocument)));
}

std::string TQv_XmlNode::getQualifiedName() const {
  // Prefix "x" with name "id" gives "x:id"; an empty prefix gives "id" alone.
  return fNamespace.empty() ? fName : fNamespace + ":" + fName;
}

bool TQv_XmlNode::defined(std::string_view pNamespace) const {
  // A plain node declares nothing itself, so the question climbs the parents and ends false at the
  // root; elements and namespace declarations answer for themselves.
  return fParent != nullptr && fParent->defined(pNamespace);
}

bool TQv_XmlNode::equals(std::string_view pNamespace, std::string_view pName) const {
  return fNamespace == pNamespace && fName == pName;
}

void TQv_XmlNode::writeName(TQv_StreamWriter& pStream, std::string_view pName) const {
  // The name is checked before it is written, so an ill-formed name never reaches the text; the
  // error carries the document and the stream.
  if (!IsXmlQualifiedName(pName)) {
    throw EQv_XmlStoringError::CreateFmt(fDocument, &pStream, "invalid node name \"{}\"", pName);
  }
  pStream.write(pName);
}

TQv_XmlAttribute::TQv_XmlAttribute(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent,
                                   std::string pNamespace, std::string pName)
    : TQv_XmlAttribute(pDocument, pParent, std::move(pNamespace), std::move(pName),
                       NoRegistration()) {
  // The delegated constructor only builds the node, and the namespace subclass delegates to it as
  // well, so registering here alone keeps a declaration from being stored as a plain attribute
  // too; from here on the element owns this object.
  if (auto* element = dynamic_cast<TQv_XmlElement*>(pParent)) {
    element->addAttribute(std::unique_ptr<TQv_XmlAttribute>(this));
  }
}

TQv_XmlAttribute::TQv_XmlAttribute(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent,
                                   std::string pNamespace, std::string pName, NoRegistration)
    : TQv_XmlNode(pDocument, pParent, std::move(pNamespace), std::move(pName)) {
  fKind = qvAttribute;
}

void TQv_XmlAttribute::toStream(TQv_StreamWriter& pStream) const {
  writeAssignment(pStream, getQualifiedName());
}

void TQv_XmlAttribute::writeAssignment(TQv_StreamWriter& pStream, std::string_view pName) const {
  pStream.write(" ");
  writeName(pStream, pName);
  pStream.write("=\"");
  // The raw text is escaped for the attribute-value context, inside the double quotes written
  // around it.
  pStream.writeEscaped(getRawValue(), TXmlTextContext::AttributeValue);
  pStream.write("\"");
}

TQv_XmlNamespace::TQv_XmlNamespace(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent,
                                   std::string pNamespace, std::string pName)
    : TQv_XmlAttribute(pDocument, pParent, std::move(pNamespace), std::move(pName),
                       NoRegistration()) {
  fKind = qvNamespace;
  // Registers through addNamespace alone, which stores the declaration among the attributes as
  // well as in the prefix index.
  if (auto* element = dynamic_cast<TQv_XmlElement*>(pParent)) {
    element->addNamespace(std::unique_ptr<TQv_XmlNamespace>(this));
  }
}

// Prefix "p" without a namespace gives the key "xmlns:p", kept apart from an attribute stored as
// "p".
std::string TQv_XmlNamespace::attributeKey() const { return "xmlns:" + getQualifiedName(); }

// Answers only for its own prefix and does not ask its parent.
bool TQv_XmlNamespace::defined(std::string_view pNamespace) const { return fName == pNamespace; }

void TQv_XmlNamespace::toStream(TQv_StreamWriter& pStream) const {
  // Prefix "p" with raw value "v" is written as xmlns:p="v" after a leading blank.
  writeAssignment(pStream, "xmlns:" + fName);
}

}  // namespace Zorbel::Xml
