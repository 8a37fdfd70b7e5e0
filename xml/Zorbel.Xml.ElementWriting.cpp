// Writing an element, its attributes and its children as XML text.
#include <array>

#include "rtl/text/TextCompare.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"
#include "xml/Zorbel.Xml.Writer.h"

namespace Zorbel::Xml {
namespace {

struct DeclarationAttribute {
  std::string_view name;
  std::string_view fallback;
};

// A declaration always carries these three, in this order.
constexpr std::array<DeclarationAttribute, 3> kDeclarationAttributes = {{
    {"version", "1.0"},
    {"encoding", "UTF-8"},
    {"standalone", "yes"},
}};

// Compared without regard to letter case, with or without the hyphen, so "utf-8" and "Utf8" both
// pass.
bool IsUtf8Label(std::string_view pEncoding) {
  return Rtl::SameText(pEncoding, "UTF-8") || Rtl::SameText(pEncoding, "UTF8");
}

}  // namespace

void TQv_XmlElement::toStream(TQv_StreamWriter& pStream) const {
  // The first switch writes the opening marker and raises an error for any other kind. The second
  // switch writes the rest of the node.
  switch (fKind) {
    case qvDefault:
      pStream.write("<", true);
      break;
    case qvDocument:
    case qvStylesheet:
      pStream.write("<?", true);
      break;
    case qvData:
      pStream.write("<![CDATA[", true);
      break;
    case qvComment:
      pStream.write("<!--", true);
      break;
    default:
      throw EQv_XmlStoringError(fDocument, &pStream, "invalid node kind");
  }

  switch (fKind) {
    case qvDefault:
      writeName(pStream, getQualifiedName());
      writeAttributes(pStream);
      // Text or children mean an opening and a closing tag. Otherwise the short form is used, as
      // in <a x="1" />.
      if (fNodes || !getRawValue().empty()) {
        pStream.write(">");
        pStream.writeEscaped(getRawValue(), TXmlTextContext::Content);
        if (fNodes) {
          // When beautifying, children start on a new line, while an element with only text stays
          // on one line, as in <a>x</a>.
          if (pStream.Beautified()) pStream.crlf();
          writeChildren(pStream);
        }
        pStream.write("</", fNodes.has_value());
        pStream.write(getQualifiedName());
        pStream.write(">");
      } else {
        pStream.write(" />");
      }
      if (pStream.Beautified()) pStream.crlf();
      break;
    case qvDocument:
    case qvStylesheet:
      writeName(pStream, getQualifiedName());
      if (fKind == qvDocument) {
        // A declaration writes the fixed trio of version, encoding and standalone. A stylesheet
        // instruction writes its own attributes as they are stored.
        writeDeclarationAttributes(pStream);
      } else {
        writeAttributes(pStream);
      }
      pStream.write("?>");
      if (pStream.Beautified()) pStream.crlf();
      // The declaration's content follows it at the same depth.
      if (fNodes) {
        for (const auto& child : *fNodes) child->toStream(pStream);
      }
      break;
    case qvData:
      pStream.writeEscaped(getRawValue(), TXmlTextContext::Data);
      pStream.write("]]>");
      if (pStream.Beautified()) pStream.crlf();
      break;
    default:  // qvComment
      pStream.writeEscaped(getRawValue(), TXmlTextContext::Comment);
      pStream.write("-->");
      if (pStream.Beautified()) pStream.crlf();
      break;
  }
}

void TQv_XmlElement::writeDeclarationAttributes(TQv_StreamWriter& pStream) const {
  for (const auto& [name, fallback] : kDeclarationAttributes) {
    // Example: with version="1.1" and encoding="ISO-8859-1" but no standalone, the output is
    // version="1.1" encoding="UTF-8" standalone="yes".
    const TQv_XmlAttribute* attribute = fAttributes.find(name);
    // The text is always UTF-8, so no other encoding may be declared for it.
    const bool keep =
        attribute != nullptr && (name != "encoding" || IsUtf8Label(attribute->getRawValue()));
    if (keep) {
      attribute->toStream(pStream);
    } else {
      pStream.write(" ");
      pStream.write(name);
      pStream.write("=\"");
      pStream.write(fallback);
      pStream.write("\"");
    }
  }
}

void TQv_XmlElement::writeAttributes(TQv_StreamWriter& pStream) const {
  // Attributes follow the map's iteration order, and namespace declarations are included because
  // they live in the same map.
  for (const auto& [key, attribute] : fAttributes) attribute->toStream(pStream);
}

void TQv_XmlElement::writeChildren(TQv_StreamWriter& pStream) const {
  // Children are written one indentation level deeper, and the level is restored after the last
  // one.
  pStream.indent();
  for (const auto& child : *fNodes) child->toStream(pStream);
  pStream.outdent();
}

}  // namespace Zorbel::Xml
