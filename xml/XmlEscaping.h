#pragma once
// Making raw node text safe to write. Raw text is kept as it appears in a document (references
// such as "&lt;" stay undecoded), so writing escapes only what can never stand literally where
// it is written; text that was read from well-formed XML is written back unchanged.
//
// Everywhere: bytes that are not valid UTF-8 and characters XML cannot carry (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF) become U+FFFD.
#include <string>
#include <string_view>

namespace Zorbel::Xml {

enum class TXmlTextContext {
  // Element content: "<" and ">" become references, "&" too unless it begins a predefined
  // entity or a character reference.
  Content,
  // A value in double quotes: as content, and '"' becomes "&quot;".
  AttributeValue,
  // The inside of a CDATA section: a "]]>" is split across two sections.
  Data,
  // The inside of a comment: a blank separates dashes that would form "--" or touch the end.
  Comment,
};

void AppendEscaped(std::string& pOut, std::string_view pRaw, TXmlTextContext pContext);

// Whether pName is a qualified name XML accepts: an XML name with at most one ":", which
// neither begins nor ends it.
bool IsXmlQualifiedName(std::string_view pName);

}  // namespace Zorbel::Xml
