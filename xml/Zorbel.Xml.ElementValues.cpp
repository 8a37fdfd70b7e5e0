// Typed reading and writing of an element's attributes.
#include <algorithm>

#include "xml/XmlValueText.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Xml {

// An existing attribute is updated in place and keeps its prefix. Otherwise a new one is made with
// no prefix and the whole of pAttr as its name, even when pAttr contains a colon.
void TQv_XmlElement::addAttribute(const std::string& pAttr, const Rtl::TValue& pValue) {
  TQv_XmlAttribute* attribute = fAttributes.find(pAttr);
  if (attribute == nullptr) attribute = new TQv_XmlAttribute(fDocument, this, "", pAttr);
  attribute->SetValue(pValue);
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, const std::string& pValue) {
  addAttribute(pAttr, Rtl::TValue::From(pValue));
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, const char* pValue) {
  addAttribute(pAttr, std::string(pValue));
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, int32_t pValue) {
  addAttribute(pAttr, Rtl::TValue::From(pValue));
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, bool pValue) {
  addAttribute(pAttr, Rtl::TValue::From(pValue));
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, double pValue) {
  addAttribute(pAttr, Rtl::TValue::From(pValue));
}

void TQv_XmlElement::addAttribute(const std::string& pAttr, float pValue) {
  addAttribute(pAttr, Rtl::TValue::From(pValue));
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, Rtl::TValue& pValue) const {
  const TQv_XmlAttribute* attribute = fAttributes.find(pAttr);
  // A missing attribute sets pValue to the empty value and returns false.
  pValue = attribute ? attribute->Value() : Rtl::TValue();
  return attribute != nullptr;
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, std::string& pValue) const {
  Rtl::TValue value;
  const bool found = getAttribute(pAttr, value);
  // Every value has a text, so a number or a Boolean reads as it is written.
  pValue = value.IsText() || value.IsEmpty() ? value.AsString()
                                             : ValueToText(value, FormatOf(fDocument));
  return found;
}

template <class T>
bool TQv_XmlElement::getConvertedAttribute(const std::string& pAttr, T& pValue) const {
  Rtl::TValue value;
  const bool found = getAttribute(pAttr, value);
  // The conversion runs even when nothing was found, and the result reports only whether the
  // attribute exists.
  pValue = value.AsType<T>();
  return found;
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, int32_t& pValue) const {
  return getConvertedAttribute(pAttr, pValue);
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, bool& pValue) const {
  return getConvertedAttribute(pAttr, pValue);
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, float& pValue) const {
  return getConvertedAttribute(pAttr, pValue);
}

bool TQv_XmlElement::getAttribute(const std::string& pAttr, double& pValue) const {
  // Zeroed first, so every false return leaves 0.
  pValue = 0;
  Rtl::TValue value;
  if (!getAttribute(pAttr, value)) return false;
  // Integer, Int64 and Float values convert directly to a double without any text parsing.
  switch (value.Kind()) {
    case Rtl::tkInteger:
    case Rtl::tkInt64:
    case Rtl::tkFloat:
      pValue = value.AsFloat();
      return true;
    default:
      break;
  }
  if (!value.IsText()) return false;
  const Rtl::TFormatSettings& format = FormatOf(fDocument);
  std::string text = value.AsString();
  if (Rtl::TryStrToFloat(text, pValue, format)) return true;
  // The second try turns every comma into a dot, so "3,14" under settings whose decimal separator
  // is "." parses as 3.14 on the retry.
  std::replace(text.begin(), text.end(), ',', '.');
  if (Rtl::TryStrToFloat(text, pValue, format)) return true;
  pValue = 0;
  return false;
}

std::string TQv_XmlElement::getAttribute(std::string_view pName) const {
  const TQv_XmlAttribute* attribute = fAttributes.find(pName);
  // Goes through ValueToText, so a stored Double or date reads back as text under the document's
  // format.
  return attribute ? ValueToText(attribute->Value(), FormatOf(fDocument)) : std::string();
}

void TQv_XmlElement::setAttribute(std::string_view pName, std::string_view pText) {
  // The text is typed first: "42" is stored as an Integer and "yes" as text. The name is split
  // into prefix and local name only when a new attribute has to be made.
  attributeForWriting(pName).SetValue(TextToValue(pText, FormatOf(fDocument)));
}

}  // namespace Zorbel::Xml
