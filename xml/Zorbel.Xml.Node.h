#pragma once
// The XML object model: elements with ordered children, attributes and namespace declarations.
// Every node belongs to one document, whose settings govern the typed reading and writing of
// values; the node itself keeps its content as raw text. The XML declaration, a stylesheet
// instruction, a document type declaration, a CDATA section and a comment are elements too;
// their kind says what they are.
//
// Ownership: an element owns its children and its attributes (namespace declarations included).
// A node constructed with an element as its parent registers itself there and from then on
// belongs to that parent (addElement does this for child elements), so it must not be held by a
// smart pointer as well; a node constructed without one belongs to its creator.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/values/Object.h"
#include "rtl/values/Value.h"
#include "xml/XmlNodeMap.h"

namespace Zorbel::Xml {

class TQv_XmlDocument;
class TQv_StreamWriter;
class TQv_XmlElement;
class TQv_XmlAttribute;
class TQv_XmlNamespace;

enum TQv_XmlNodeKind : uint8_t {
  qvDefault,     // ordinary element
  qvDocument,    // the XML declaration
  qvDocType,     // a document type declaration
  qvStylesheet,  // a stylesheet instruction (target xml-stylesheet)
  qvData,        // a CDATA section
  qvComment,     // a comment
  qvAttribute,   // an attribute
  qvNamespace    // a namespace declaration
};

// The children of an element, in order.
using TQv_XmlNodes = std::vector<std::unique_ptr<TQv_XmlElement>>;
// Attributes by qualified name (namespace declarations under "xmlns:" plus their prefix).
using TQv_XmlAttributes = TQv_XmlNodeMap<std::unique_ptr<TQv_XmlAttribute>>;
// Namespace declarations by prefix; an index into the element's attributes, which own them.
using TQv_XmlNamespaces = TQv_XmlNodeMap<TQv_XmlNamespace*>;

class TQv_XmlNode : public Rtl::TObject {
 public:
  TQv_XmlNode(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
              std::string pName);

  TQv_XmlDocument* Document() const { return fDocument; }
  TQv_XmlNode* Parent() const { return fParent; }
  void SetParent(TQv_XmlNode* pParent) { fParent = pParent; }
  TQv_XmlNodeKind Kind() const { return fKind; }
  void SetKind(TQv_XmlNodeKind pKind) { fKind = pKind; }
  const std::string& Namespace() const { return fNamespace; }
  void SetNamespace(std::string pNamespace) { fNamespace = std::move(pNamespace); }
  const std::string& Name() const { return fName; }
  void SetName(std::string pName) { fName = std::move(pName); }
  // Set by the reader once it has met the node's end.
  bool Closed() const { return fClosed; }
  void SetClosed(bool pClosed) { fClosed = pClosed; }

  // The raw text as a typed value, through the document's StringToValue.
  virtual Rtl::TValue Value() const;
  // Stores the text of a value as raw text: date-times and other floats under the document's
  // format, any other value as its text form.
  virtual void SetValue(const Rtl::TValue& pValue);

  virtual const std::string& getRawValue() const { return fValue; }
  virtual void setRawValue(std::string pValue) { fValue = std::move(pValue); }
  // Adds text to the end of the raw text, as the reader does for each run of content.
  virtual void appendRawValue(std::string_view pText) { fValue += pText; }
  // prefix:name, or the name alone without a prefix.
  virtual std::string getQualifiedName() const;
  // Whether a declaration of the prefix is visible from this node.
  virtual bool defined(std::string_view pNamespace) const;
  virtual void toStream(TQv_StreamWriter& pStream) const = 0;

  // Case-sensitive comparison of prefix and local name.
  bool equals(std::string_view pNamespace, std::string_view pName) const;

 protected:
  // Writes a name of the node, refusing one that would make the text ill-formed.
  void writeName(TQv_StreamWriter& pStream, std::string_view pName) const;

  TQv_XmlDocument* fDocument;
  TQv_XmlNode* fParent;
  TQv_XmlNodeKind fKind = qvDefault;
  std::string fNamespace;
  std::string fName;
  std::string fValue;
  bool fClosed = false;
};

// A node class used for searching: a node matches when it is of that class or derives from it.
// For element classes it also constructs nodes, which is how the reader makes the elements of
// the host's choice.
class TQv_XmlNodeClass {
 public:
  template <std::derived_from<TQv_XmlNode> T>
  static TQv_XmlNodeClass Of() {
    TQv_XmlNodeClass result(
        [](const TQv_XmlNode& pNode) { return dynamic_cast<const T*>(&pNode) != nullptr; });
    if constexpr (std::derived_from<T, TQv_XmlElement> && !std::is_abstract_v<T>) {
      result.fCreate = [](TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                          std::string pName) -> TQv_XmlElement* {
        return new T(pDocument, pParent, std::move(pNamespace), std::move(pName));
      };
    }
    return result;
  }

  bool Matches(const TQv_XmlNode& pNode) const { return fMatches(pNode); }
  bool IsElementClass() const { return fCreate != nullptr; }
  // Constructs an element of this class (element classes only). Under an element parent the
  // new element belongs to that parent; otherwise the caller owns it.
  TQv_XmlElement* Create(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                         std::string pName) const {
    return fCreate(pDocument, pParent, std::move(pNamespace), std::move(pName));
  }

 private:
  using MatchFn = bool (*)(const TQv_XmlNode&);
  using CreateFn = TQv_XmlElement* (*)(TQv_XmlDocument*, TQv_XmlNode*, std::string, std::string);
  explicit TQv_XmlNodeClass(MatchFn pMatches) : fMatches(pMatches) {}

  MatchFn fMatches;
  CreateFn fCreate = nullptr;
};

class TQv_XmlElement : public TQv_XmlNode {
 public:
  // Under an element parent the new element appends itself to the parent's children.
  TQv_XmlElement(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                 std::string pName);
  // Destroys the children in order, then the attributes and namespace declarations.
  ~TQv_XmlElement() override;

  // The children; none until the first add, and none again after clear.
  const TQv_XmlNodes* Nodes() const { return fNodes ? &*fNodes : nullptr; }
  const TQv_XmlAttributes& Attributes() const { return fAttributes; }
  const TQv_XmlNamespaces& Namespaces() const { return fNamespaces; }

  // Creates a child element of class T, which belongs to this element, and returns it.
  template <std::derived_from<TQv_XmlElement> T = TQv_XmlElement>
  T& addElement(std::string pNamespace, std::string pName) {
    return *new T(fDocument, this, std::move(pNamespace), std::move(pName));
  }

  // Appends pNode to the children and takes it over; pNode's parent is left as it is.
  virtual void add(std::unique_ptr<TQv_XmlElement> pNode);
  // Takes pNode out of the children and destroys it.
  virtual void remove(TQv_XmlElement* pNode);
  // Destroys every child and drops the child list.
  virtual void clear();
  // The first child with that local name (the prefix is not compared), or none.
  virtual TQv_XmlElement* find(std::string_view pTagname) const;
  // The first child of that class, or none.
  virtual TQv_XmlElement* find(const TQv_XmlNodeClass& pClass) const;
  // The nearest ancestor of that class (or of that local name) while the ancestors are elements.
  TQv_XmlElement* searchUpwardsForNode(const TQv_XmlNodeClass& pClass) const;
  TQv_XmlElement* searchUpwardsForNode(std::string_view pTagName) const;

  // Stores pAttr under its qualified name and takes it over; an attribute of the same name is
  // destroyed.
  virtual void addAttribute(std::unique_ptr<TQv_XmlAttribute> pAttr);
  // Sets the value of the attribute stored under pAttr, creating one named pAttr (colons
  // included, no prefix) when there is none. A text is stored unchanged.
  virtual void addAttribute(const std::string& pAttr, const Rtl::TValue& pValue);
  virtual void addAttribute(const std::string& pAttr, const std::string& pValue);
  void addAttribute(const std::string& pAttr, const char* pValue);
  virtual void addAttribute(const std::string& pAttr, int32_t pValue);
  virtual void addAttribute(const std::string& pAttr, bool pValue);
  virtual void addAttribute(const std::string& pAttr, double pValue);
  virtual void addAttribute(const std::string& pAttr, float pValue);
  // Whether an attribute is stored under pAttr; its value is delivered in the requested type
  // ("", 0, False or the empty value when missing). A text is delivered as the attribute
  // reads; Integer, Boolean and Single go through the dynamic value's conversion, which raises
  // EInvalidCast when it has none; Double also parses text (retried with "," read as "."), and
  // gives False when it cannot.
  virtual bool getAttribute(const std::string& pAttr, Rtl::TValue& pValue) const;
  virtual bool getAttribute(const std::string& pAttr, std::string& pValue) const;
  virtual bool getAttribute(const std::string& pAttr, int32_t& pValue) const;
  virtual bool getAttribute(const std::string& pAttr, bool& pValue) const;
  virtual bool getAttribute(const std::string& pAttr, double& pValue) const;
  virtual bool getAttribute(const std::string& pAttr, float& pValue) const;
  // Takes the entry under pAttr's qualified name out of the attributes and hands it back.
  virtual std::unique_ptr<TQv_XmlAttribute> removeAttribute(const TQv_XmlAttribute* pAttr);
  // Destroys every attribute, namespace declarations included.
  virtual void clearAttributes();
  // Stores a namespace declaration among the attributes and indexes it by its prefix.
  virtual void addNamespace(std::unique_ptr<TQv_XmlNamespace> pNamespace);
  // Drops the declaration from the prefix index; it stays among the attributes.
  virtual void removeNamespace(const TQv_XmlNamespace* pNamespace);
  // Destroys every indexed namespace declaration.
  virtual void clearNamespaces();

  // The attribute's value as text, normalized by the typed conversion ("true" reads "True",
  // "007" reads "7", an empty text "(empty)"); "" when there is no such attribute.
  std::string getAttribute(std::string_view pName) const;
  // Stores the text through the typed conversion ("1.0" becomes "1", "" becomes "(empty)"),
  // creating the attribute when missing: a name with ":" gives prefix and local name.
  void setAttribute(std::string_view pName, std::string_view pText);
  // The raw text of an attribute, "" when there is none.
  std::string getAttributeRaw(std::string_view pName) const;
  // Stores pValue unchanged as the attribute's raw text, creating the attribute when missing.
  void setAttributeRaw(std::string_view pName, std::string pValue);
  // The namespace declaration of that prefix, or none.
  TQv_XmlNamespace* getNamespace(std::string_view pName) const;

  bool defined(std::string_view pNamespace) const override;
  void toStream(TQv_StreamWriter& pStream) const override;

 private:
  // The attribute stored under pName, or a new one that registers itself here; a name with ":"
  // gives prefix and local name.
  TQv_XmlAttribute& attributeForWriting(std::string_view pName);
  // The attribute's value converted to T by the dynamic value's conversion.
  template <class T>
  bool getConvertedAttribute(const std::string& pAttr, T& pValue) const;
  void writeDeclarationAttributes(TQv_StreamWriter& pStream) const;
  void writeAttributes(TQv_StreamWriter& pStream) const;
  void writeChildren(TQv_StreamWriter& pStream) const;

  std::optional<TQv_XmlNodes> fNodes;
  TQv_XmlAttributes fAttributes;
  TQv_XmlNamespaces fNamespaces;
};

class TQv_XmlAttribute : public TQv_XmlNode {
 public:
  // Under an element parent the attribute registers itself with the parent's addAttribute.
  TQv_XmlAttribute(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                   std::string pName);

  // The key under which the owning element stores the attribute.
  virtual std::string attributeKey() const { return getQualifiedName(); }

  // Writes a blank, the qualified name and the quoted value.
  void toStream(TQv_StreamWriter& pStream) const override;

 protected:
  struct NoRegistration {};
  TQv_XmlAttribute(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                   std::string pName, NoRegistration);
  void writeAssignment(TQv_StreamWriter& pStream, std::string_view pName) const;
};

// A namespace declaration, written as xmlns:name="value"; its name is the declared prefix.
class TQv_XmlNamespace : public TQv_XmlAttribute {
 public:
  // Under an element parent the declaration registers itself among the parent's attributes
  // and namespace declarations.
  TQv_XmlNamespace(TQv_XmlDocument* pDocument, TQv_XmlNode* pParent, std::string pNamespace,
                   std::string pName);

  // "xmlns:" and the prefix, so that a declaration never displaces an attribute of the same name.
  std::string attributeKey() const override;

  // True when this declaration is the one of that prefix.
  bool defined(std::string_view pNamespace) const override;
  void toStream(TQv_StreamWriter& pStream) const override;
};

}  // namespace Zorbel::Xml
