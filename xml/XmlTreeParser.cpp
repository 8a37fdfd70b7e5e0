/*
 * Builds the node tree from the scanner's steps by recursive descent. parseNodes reads a node's
 * content and hands each "<" to parseTag, which picks a closing tag, comment, doctype, CDATA
 * section, declaration or element. Nodes come from the document's OnCreateNode hook when it
 * supplies one, else from DefaultNodeClass; any node not held by an element goes to fUnowned. A
 * true result from a parse step ends the current parseNodes level, while false keeps reading
 * content. fDepth counts active parseNodes levels against kMaxDepth.
 */
#include "xml/XmlTreeParser.h"

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Xml {
namespace {

// Deeper documents are refused rather than read with ever more stack.
constexpr int kMaxDepth = 512;

// Whether an element holds pNode: as its last child (where a new element appends itself) or as
// its attribute.
bool BelongsToElement(const TQv_XmlNode& pNode) {
  // Only an element can hold a node, so a null or non-element parent means not held.
  const auto* parent = dynamic_cast<const TQv_XmlElement*>(pNode.Parent());
  if (parent == nullptr) return false;
  if (const auto* attribute = dynamic_cast<const TQv_XmlAttribute*>(&pNode)) {
    // The key must lead to this very node; if another attribute took the key, this one is not
    // held.
    return parent->Attributes().find(attribute->attributeKey()) == attribute;
  }
  const TQv_XmlNodes* children = parent->Nodes();
  // Only the last child is checked, since that is where a new element appends itself.
  return children != nullptr && !children->empty() && children->back().get() == &pNode;
}

std::string Trimmed(const std::string& pText) {
  // Bytes up to 32 are trimmed; bytes of UTF-8 multibyte characters are 0x80 or higher and stay.
  const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t first = 0;
  size_t last = pText.size();
  while (first < last && isTrimmed(pText[first])) ++first;
  while (last > first && isTrimmed(pText[last - 1])) --last;
  return pText.substr(first, last - first);
}

}  // namespace

TXmlTreeParser::TXmlTreeParser(TQv_XmlDocument& pDocument, TQv_StreamReader& pReader)
    : fDocument(pDocument), fReader(pReader), fScanner(pDocument, pReader) {}

void TXmlTreeParser::parseNodes(TQv_XmlNode* pNode) {
  // The destructor gives the level back on every exit, the exceptions from fail included.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{++fDepth};
  // Checked after the increment: depth 512 is allowed and the 513th level fails.
  if (fDepth > kMaxDepth) fScanner.fail("tags nested deeper than {} levels", kMaxDepth);

  for (;;) {
    const int c = fScanner.next();
    // Content ends quietly at NUL or the end; parseElement then checks whether its element got
    // closed.
    if (c <= 0) return;  // NUL or the end
    if (TXmlScanner::IsBlank(c)) continue;
    if (c == '<') {
      if (parseTag(pNode)) return;
      continue;
    }
    if (c == '>') fScanner.fail("invalid character \">\" found");
    if (pNode != nullptr && pNode->Closed()) fScanner.fail("invalid character found");
    auto* element = dynamic_cast<TQv_XmlElement*>(pNode);
    if (element == nullptr) fScanner.fail("node values only allowed for element nodes");
    // Puts back the first character of the text so readUntilChars includes it.
    fReader.revert(1);
    // Text runs between children add to the element's value instead of replacing it.
    element->appendRawValue(Trimmed(fScanner.readUntilChars({})));
  }
}

bool TXmlTreeParser::parseTag(TQv_XmlNode* pParent) {
  // Every tag counts, closing tags and unknown "<!" forms included.
  ++fDocument.fNodeCount;
  switch (fScanner.next()) {
    case '/':
      return parseClosingTag(pParent);
    case 0:
    case -1:
      return false;
    case '!':
      switch (fScanner.next()) {
        case '-':
          return parseComment(pParent);
        case 'D':
        case 'd':
          return parseDocType(pParent);
        case '[':
          return parseData(pParent);
        default:
          return false;
      }
    case '?':
      return parseDeclaration(pParent);
    default:
      // Puts back the name's first character for readName.
      fReader.revert(1);
      return parseElement(pParent);
  }
}

bool TXmlTreeParser::parseClosingTag(TQv_XmlNode* pParent) {
  auto* parent = dynamic_cast<TQv_XmlElement*>(pParent);
  if (parent == nullptr) fScanner.fail("parent node is not a xml element");
  const TXmlName name = fScanner.readName();
  if (!parent->equals(name.Namespace, name.Name)) {
    fScanner.fail("failed to close tag \"{}\" - closing tag \"{}\" found instead", parent->Name(),
                  name.Name);
  }
  int c;
  // Reads past blanks; the first other character must be '>'.
  do {  // blanks may stand before the ">"
    c = fScanner.next();
  } while (TXmlScanner::IsBlank(c));
  if (c != '>') fScanner.fail("invalid character in closing tag {}", name.Name);
  // parseElement checks this flag after parseNodes returns; true then ends that element's content
  // level.
  parent->SetClosed(true);
  return true;
}

bool TXmlTreeParser::parseComment(TQv_XmlNode* pParent) {
  // parseTag already consumed "<!-", so one more '-' completes the opener.
  expect('-', "\"<!--\" expected for valid comment, but \"<!-\" found");
  TQv_XmlNode& node = makeNode(pParent, "", "COMMENT", qvComment);
  // On success the position is left on the first '-' of "-->", which the three expects consume.
  // Without a terminator the value is empty, the position is at the end, and the first expect
  // fails.
  node.setRawValue(fScanner.readUntilString(u"-->"));
  expect('-', "invalid character found - \"-\" expected");
  expect('-', "invalid character found - \"-\" expected");
  expect('>', "invalid character found - \">\" expected");
  node.SetClosed(true);
  return false;
}

bool TXmlTreeParser::parseDocType(TQv_XmlNode* pParent) {
  // parseTag consumed the 'D' (or 'd'), so it is put back in front of the rest of the token before
  // comparing.
  if (!Rtl::SameText(std::string("D").append(fScanner.readToken()), "DOCTYPE")) {
    fScanner.fail("\"<!DOCTYPE\" expected for valid doctype-definition, but \"<!D?\" found");
  }
  TQv_XmlNode& node = makeNode(pParent, "", "DOCTYPE", qvDocType);
  node.setRawValue(fScanner.readUntilChars(u">"));
  expect('>', "invalid character found - \">\" expected");
  node.SetClosed(true);
  return false;
}

bool TXmlTreeParser::parseData(TQv_XmlNode* pParent) {
  // "CDATA" ends at '[', which is not a token character, leaving '[' for the next expect.
  if (fScanner.readToken() != "CDATA") {
    fScanner.fail("invalid character - \"CDATA[\" expected behind \"<![\"");
  }
  expect('[', "invalid character - \"[\" expected behind \"<![CDATA\"");
  TQv_XmlNode& node = makeNode(pParent, "", "CDATA", qvData);
  node.setRawValue(fScanner.readUntilString(u"]]>"));
  expect(']', "invalid character found - \"]\" expected");
  expect(']', "invalid character found - \"]\" expected");
  expect('>', "invalid character found - \">\" expected");
  node.SetClosed(true);
  return false;
}

bool TXmlTreeParser::parseDeclaration(TQv_XmlNode* pParent) {
  const std::string target = fScanner.readToken();
  // A prefixed target such as "xml:x" is refused.
  if (fReader.Current() == ':')
    fScanner.fail("namespace declaration not allowed for xml core node");
  if (target != "xml" && target != "xml-stylesheet") fScanner.fail("xml header expected");
  // A document allows one declaration: the first sets the root, so a second one fails here.
  if (fDocument.Root() != nullptr) fScanner.fail("xml header already exist");
  const TQv_XmlNodeKind kind = target == "xml-stylesheet" ? qvStylesheet : qvDocument;
  TQv_XmlNode* root = hostNode(pParent, "", target, kind);
  if (root == nullptr) {
    root = DefaultNodeClass().Create(&fDocument, nullptr, "", target);
    root->SetKind(kind);
  } else if (BelongsToElement(*root)) {
    throw Rtl::EArgumentException("the node of a declaration must not belong to an element");
  }
  fDocument.SetRoot(std::unique_ptr<TQv_XmlNode>(root));
  // After "?>" the rest of the document is parsed as the declaration's children, and returning
  // true ends the caller's level.
  if (parseAttributes(*root)) parseNodes(root);
  return true;
}

bool TXmlTreeParser::parseElement(TQv_XmlNode* pParent) {
  const TXmlName name = fScanner.readName();
  // An empty local name means either no name character at all or a prefix with nothing after its
  // ':'.
  if (name.Name.empty()) {
    if (name.Namespace.empty()) fScanner.fail("invalid char in tag name");
    fScanner.fail("incomplete namespace declaration \"{}\" for tag name", name.Namespace);
  }
  TQv_XmlNode& node = makeNode(pParent, name.Namespace, name.Name, qvDefault);
  // true means '>' was read and content follows; false means "/>" already closed the node.
  if (parseAttributes(node)) parseNodes(&node);
  // Checked after the content is parsed, by which point this element's own xmlns attributes are
  // registered.
  if (!name.Namespace.empty() && !node.defined(name.Namespace)) {
    fScanner.fail("namespace \"{}\" not defined for tag \"{}\"", name.Namespace, name.Name);
  }
  if (!node.Closed()) fScanner.fail("tag \"{}\" not closed", node.getQualifiedName());
  return false;
}

bool TXmlTreeParser::parseAttributes(TQv_XmlNode& pNode) {
  // Both NUL and the end fail inside a tag, since the tag never finished.
  while (!fReader.eod()) {
    const int c = fScanner.next();
    switch (c) {
      case 0:
        fScanner.fail("unexpected end of data (#0)");
      case -1:
        fScanner.fail("unexpected end of data (#$FFFF)");
      case '/':
        pNode.SetClosed(true);
        expect('>', "\">\" expected behind \"/\"");
        return false;
      case '>':
        return true;
      // '?' closes only a declaration or stylesheet instruction; true makes the caller parse what
      // follows as its children.
      case '?':
        if (pNode.Kind() != qvDocument && pNode.Kind() != qvStylesheet) {
          fScanner.fail("invalid charater \"?\" - only allowed for xml header tag");
        }
        expect('>', "invalid charater - \">\" expected behind \"?\"");
        return true;
      default:
        if (TXmlScanner::IsBlank(c)) continue;
        fReader.revert(1);
        parseAttribute(pNode);
    }
  }
  return false;
}

void TXmlTreeParser::parseAttribute(TQv_XmlNode& pNode) {
  const TXmlName name = fScanner.readName();
  if (name.Name.empty()) {
    if (name.Namespace.empty()) fScanner.fail("missing attribute name - invalid character found");
    fScanner.fail("incomplete namespace declaration \"{}\" for attribute name", name.Namespace);
  }
  TQv_XmlNode* attribute = nullptr;
  try {
    // For "xmlns:p" the local name is the prefix being declared; a bare "xmlns" has no prefix and
    // is parsed as a plain attribute.
    if (name.Namespace == "xmlns") {
      // Only an ordinary element declares a prefix: a declaration or stylesheet instruction
      // holds what follows it only in the tree, not in the text, so a prefix it declared would
      // be in scope for elements that the written text leaves without one.
      if (pNode.Kind() != qvDefault || dynamic_cast<TQv_XmlElement*>(&pNode) == nullptr) {
        fScanner.fail("namespace declaration not allowed for node \"{}\"",
                      pNode.getQualifiedName());
      }
      // Registers itself with the element, which owns it from then on.
      attribute = new TQv_XmlNamespace(&fDocument, &pNode, "", name.Name);
      // The value is read only after registration, so if it fails, the catch below can take the
      // node back out.
      parseAttributeValue(*attribute);
    } else {
      // The hook may supply the attribute; a supplied one is kept as it is, and no value is read
      // for it here.
      attribute = hostNode(&pNode, name.Namespace, name.Name, qvAttribute);
      if (attribute == nullptr) {
        attribute = new TQv_XmlAttribute(&fDocument, &pNode, name.Namespace, name.Name);
        keepIfUnowned(*attribute);
        parseAttributeValue(*attribute);
      } else {
        keepIfUnowned(*attribute);
      }
      if (!name.Namespace.empty() && !attribute->defined(name.Namespace)) {
        fScanner.fail("namespace \"{}\" not defined for attribute \"{}\"", name.Namespace,
                      name.Name);
      }
    }
  } catch (...) {
    // discard takes the node out of its element; one that is not held stays in fUnowned.
    if (attribute != nullptr) discard(*attribute);
    throw;
  }
}

void TXmlTreeParser::parseAttributeValue(TQv_XmlNode& pNode) {
  while (!fReader.eod()) {
    const int c = fScanner.next();
    switch (c) {
      case 0:
        fScanner.fail("unexpected end of data (#0)");
      case -1:
        fScanner.fail("unexpected end of data (#$FFFF)");
      case '/':
      case '>':
        // An attribute without '=' has no value; the unit is put back for parseAttributes.
        fReader.revert(1);  // an attribute without a value
        return;
      case '=':
        pNode.setRawValue(fScanner.readQuotedValue());
        return;
      default:
        if (TXmlScanner::IsBlank(c)) continue;
        if (pNode.Kind() == qvNamespace) {
          fScanner.fail("invalid character while parsing namespace \"{}\"",
                        pNode.getQualifiedName());
        }
        fScanner.fail("invalid character while parsing attribute \"{}\"", pNode.getQualifiedName());
    }
  }
}

TQv_XmlNode& TXmlTreeParser::makeNode(TQv_XmlNode* pParent, const std::string& pNamespace,
                                      const std::string& pName, TQv_XmlNodeKind pKind) {
  TQv_XmlNode* node = hostNode(pParent, pNamespace, pName, pKind);
  if (node == nullptr) {
    // The default class creates the node under pParent; the kind is set afterwards.
    node = DefaultNodeClass().Create(&fDocument, pParent, pNamespace, pName);
    node->SetKind(pKind);
  }
  keepIfUnowned(*node);
  return *node;
}

TQv_XmlNode* TXmlTreeParser::hostNode(TQv_XmlNode* pParent, const std::string& pNamespace,
                                      const std::string& pName, TQv_XmlNodeKind pKind) {
  TQv_XmlNode* node = nullptr;
  if (fDocument.OnCreateNode()) {
    // The hook may leave node null, which makes the caller create a default node.
    fDocument.OnCreateNode()(fDocument, fReader, pParent, pNamespace, pName, pKind, node);
  }
  return node;
}

void TXmlTreeParser::keepIfUnowned(TQv_XmlNode& pNode) {
  // A node held by no element is kept here so it is destroyed with the load.
  if (!BelongsToElement(pNode)) fUnowned.emplace_back(&pNode);
}

void TXmlTreeParser::discard(TQv_XmlNode& pNode) {
  if (!BelongsToElement(pNode)) return;  // already kept, and destroyed with the load
  auto* parent = static_cast<TQv_XmlElement*>(pNode.Parent());
  if (auto* attribute = dynamic_cast<TQv_XmlAttribute*>(&pNode)) {
    parent->removeAttribute(attribute);
  } else {
    parent->remove(static_cast<TQv_XmlElement*>(&pNode));
  }
}

void TXmlTreeParser::expect(char16_t pExpected, std::string_view pMessage) {
  // NUL (0) and the end (-1) never match, so a truncated construct fails here.
  if (fScanner.next() != pExpected) fScanner.fail(pMessage);
}

}  // namespace Zorbel::Xml
