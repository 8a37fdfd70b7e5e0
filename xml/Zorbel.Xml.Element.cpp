// Elements: children, searching, and the attribute and namespace maps.
#include <algorithm>

#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Xml {

// Under an element parent the new node hands itself to that parent's child list, which then owns
// it. Under a null or non-element parent the caller keeps ownership.
TQv_XmlElement::TQv_XmlElement(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent,
                               std::string pNamespace, std::string pName)
    : TQv_XmlNode(pDocument, pParent, std::move(pNamespace), std::move(pName)) {
  if (auto* parent = dynamic_cast<TQv_XmlElement*>(pParent)) {
    parent->add(std::unique_ptr<TQv_XmlElement>(this));
  }
}

TQv_XmlElement::~TQv_XmlElement() {
  // Children go first, then the prefix index and the attributes. The index is emptied before the
  // attribute entries that own its declarations are destroyed.
  clear();
  clearAttributes();
}

void TQv_XmlElement::add(std::unique_ptr<TQv_XmlElement> pNode) {
  // The child list is made on first use. A missing list, not an empty one, means no children, and
  // writing checks exactly that to choose between " />" and a closing tag.
  if (!fNodes) fNodes.emplace();
  fNodes->push_back(std::move(pNode));
}

// Matches by address, and erasing the owning pointer destroys the child. A node that is not a
// child leaves the list unchanged.
void TQv_XmlElement::remove(TQv_XmlElement* pNode) {
  if (!fNodes) return;
  const auto found = std::find_if(fNodes->begin(), fNodes->end(),
                                  [pNode](const auto& pChild) { return pChild.get() == pNode; });
  if (found != fNodes->end()) fNodes->erase(found);
}

void TQv_XmlElement::clear() {
  if (!fNodes) return;
  // In order, each child destroyed while the list still holds the later ones.
  for (auto& child : *fNodes) child.reset();
  // Drops the list itself, so the element again has no child list rather than an empty one.
  fNodes.reset();
}

// Returns the first direct child whose name matches exactly, with letter case significant.
// Grandchildren are not searched.
TQv_XmlElement* TQv_XmlElement::find(std::string_view pTagname) const {
  if (!fNodes) return nullptr;
  for (const auto& child : *fNodes) {
    if (child->Name() == pTagname) return child.get();
  }
  return nullptr;
}

TQv_XmlElement* TQv_XmlElement::find(const TQv_XmlNodeClass& pClass) const {
  if (!fNodes) return nullptr;
  for (const auto& child : *fNodes) {
    if (pClass.Matches(*child)) return child.get();
  }
  return nullptr;
}

namespace {

// The first element ancestor that satisfies pMatches; the walk stops at a non-element.
template <class Match>
TQv_XmlElement* SearchUpwards(const TQv_XmlNode& pStart, Match pMatches) {
  // The walk starts at the parent, so the element itself is never a match.
  for (TQv_XmlNode* node = pStart.Parent(); node != nullptr; node = node->Parent()) {
    auto* element = dynamic_cast<TQv_XmlElement*>(node);
    if (element == nullptr) return nullptr;
    if (pMatches(*element)) return element;
  }
  return nullptr;
}

}  // namespace

TQv_XmlElement* TQv_XmlElement::searchUpwardsForNode(const TQv_XmlNodeClass& pClass) const {
  return SearchUpwards(*this, [&](const TQv_XmlElement& pNode) { return pClass.Matches(pNode); });
}

TQv_XmlElement* TQv_XmlElement::searchUpwardsForNode(std::string_view pTagName) const {
  return SearchUpwards(*this,
                       [&](const TQv_XmlElement& pNode) { return pNode.Name() == pTagName; });
}

void TQv_XmlElement::addAttribute(std::unique_ptr<TQv_XmlAttribute> pAttr) {
  // The key is computed before pAttr is moved into the map.
  std::string key = pAttr->attributeKey();
  std::unique_ptr<TQv_XmlAttribute> displaced = fAttributes.put(std::move(key), std::move(pAttr));
  // A displaced declaration must leave the prefix index before it is destroyed.
  if (auto* declaration = dynamic_cast<TQv_XmlNamespace*>(displaced.get())) {
    removeNamespace(declaration);
  }
}

std::unique_ptr<TQv_XmlAttribute> TQv_XmlElement::removeAttribute(const TQv_XmlAttribute* pAttr) {
  std::unique_ptr<TQv_XmlAttribute> removed = fAttributes.take(pAttr->attributeKey());
  if (auto* declaration = dynamic_cast<TQv_XmlNamespace*>(removed.get())) {
    removeNamespace(declaration);
  }
  return removed;
}

void TQv_XmlElement::clearAttributes() {
  fNamespaces.takeAll();
  fAttributes.takeAll();  // destroyed in order as the returned entries go
}

void TQv_XmlElement::addNamespace(std::unique_ptr<TQv_XmlNamespace> pNamespace) {
  // The raw pointer and the prefix are taken before ownership moves into the attribute map. The
  // prefix index then points at the entry that the map owns.
  TQv_XmlNamespace* declaration = pNamespace.get();
  std::string prefix = declaration->getQualifiedName();
  addAttribute(std::move(pNamespace));
  fNamespaces.put(std::move(prefix), declaration);
}

// The index entry goes only if it still points at this declaration, so a later declaration with
// the same prefix stays indexed.
void TQv_XmlElement::removeNamespace(const TQv_XmlNamespace* pNamespace) {
  const std::string prefix = pNamespace->getQualifiedName();
  if (fNamespaces.find(prefix) == pNamespace) fNamespaces.take(prefix);
}

void TQv_XmlElement::clearNamespaces() {
  // Every index entry is handed back, and each declaration's attribute entry is taken out of the
  // map; the discarded result destroys it.
  for (auto& [prefix, declaration] : fNamespaces.takeAll()) {
    fAttributes.take(declaration->attributeKey());
  }
}

bool TQv_XmlElement::defined(std::string_view pNamespace) const {
  // Falls back to the base node's lookup when this element declares no such prefix.
  return fNamespaces.find(pNamespace) != nullptr || TQv_XmlNode::defined(pNamespace);
}

std::string TQv_XmlElement::getAttributeRaw(std::string_view pName) const {
  const TQv_XmlAttribute* attribute = fAttributes.find(pName);
  // A missing attribute reads as empty text, the same as an attribute whose value is empty.
  return attribute ? attribute->getRawValue() : std::string();
}

void TQv_XmlElement::setAttributeRaw(std::string_view pName, std::string pValue) {
  attributeForWriting(pName).setRawValue(std::move(pValue));
}

TQv_XmlNamespace* TQv_XmlElement::getNamespace(std::string_view pName) const {
  return fNamespaces.find(pName);
}

// Example: "xs:type" gives prefix "xs" and local name "type". "a:b:c" gives "a" and "b", dropping
// the third part, and "xs:" raises a parse error.
TQv_XmlAttribute& TQv_XmlElement::attributeForWriting(std::string_view pName) {
  if (TQv_XmlAttribute* existing = fAttributes.find(pName)) return *existing;
  std::string prefix;
  std::string localName(pName);
  if (const std::size_t colon = pName.find(':'); colon != std::string_view::npos) {
    // Only the first two parts count; a name ending in its prefix declares nothing.
    const std::size_t end = pName.find(':', colon + 1);
    prefix = pName.substr(0, colon);
    localName = pName.substr(colon + 1, end == std::string_view::npos ? end : end - colon - 1);
    if (localName.empty()) {
      throw EQv_XmlParseError(fDocument, nullptr,
                              "invalid attribute name - incomplete namespace declaration");
    }
  }
  return *new TQv_XmlAttribute(fDocument, this, std::move(prefix), std::move(localName));
}

}  // namespace Zorbel::Xml
