#pragma once
// The document's recursive reader: builds a node tree from the reader's text. The XML
// declaration (or stylesheet instruction) becomes the document's root and everything after it
// its content; what stands at the top level before it is checked and then discarded.
#include <memory>
#include <vector>

#include "xml/XmlScanner.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Parser.h"

namespace Zorbel::Xml {

class TXmlTreeParser {
 public:
  TXmlTreeParser(TQv_XmlDocument& pDocument, TQv_StreamReader& pReader);

  // Reads the whole input at the top level.
  void parse() { parseNodes(nullptr); }

 private:
  // Reads the content of pNode (none at the top level) up to its end.
  void parseNodes(TQv_XmlNode* pNode);
  // Reads a tag after its "<"; true when the content of the caller ends here.
  bool parseTag(TQv_XmlNode* pParent);
  bool parseComment(TQv_XmlNode* pParent);
  bool parseDocType(TQv_XmlNode* pParent);
  bool parseData(TQv_XmlNode* pParent);
  bool parseDeclaration(TQv_XmlNode* pParent);
  bool parseClosingTag(TQv_XmlNode* pParent);
  bool parseElement(TQv_XmlNode* pParent);
  // Reads the rest of a start tag; true when content follows.
  bool parseAttributes(TQv_XmlNode& pNode);
  void parseAttribute(TQv_XmlNode& pNode);
  // Reads the optional "= value" of an attribute or namespace declaration.
  void parseAttributeValue(TQv_XmlNode& pNode);

  // The host's node or else a new one of the default node class with that kind; a node that
  // does not belong to its parent is kept until the end of the load.
  TQv_XmlNode& makeNode(TQv_XmlNode* pParent, const std::string& pNamespace,
                        const std::string& pName, TQv_XmlNodeKind pKind);
  // The host's node, if its handler supplies one.
  TQv_XmlNode* hostNode(TQv_XmlNode* pParent, const std::string& pNamespace,
                        const std::string& pName, TQv_XmlNodeKind pKind);
  // Takes over a node that belongs to no element, so that it is destroyed with the load.
  void keepIfUnowned(TQv_XmlNode& pNode);
  // Takes a node out of its element and destroys it.
  void discard(TQv_XmlNode& pNode);
  // The next character must be pExpected.
  void expect(char16_t pExpected, std::string_view pMessage);

  TQv_XmlDocument& fDocument;
  TQv_StreamReader& fReader;
  TXmlScanner fScanner;
  int fDepth = 0;
  std::vector<std::unique_ptr<TQv_XmlNode>> fUnowned;
};

}  // namespace Zorbel::Xml
