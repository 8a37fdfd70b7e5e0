// Writing trees as text: layout with and without beautifying, declarations, sections, comments,
// and the escaping that keeps the text well-formed.
#include <gtest/gtest.h>

#include "xml/XmlEscaping.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Writer.h"

namespace Zorbel::Xml {
namespace {

// The declaration a qvDocument root writes when it holds no attributes of its own: version 1.0,
// encoding UTF-8 and standalone yes, in that order.
constexpr std::string_view kDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// All elements belong to the one document in the fixture, and each NewRoot call replaces that
// document's root.
class XmlWriterTest : public ::testing::Test {
 protected:
  // Writes a top element built by the test.
  std::string Write(const TQv_XmlNode& pNode, bool pBeautify) {
    TQv_StreamWriter writer(nullptr, pBeautify);
    pNode.toStream(writer);
    // Text() returns what toStream wrote, so a test compares the two layouts just by flipping
    // pBeautify on the same node.
    return writer.Text();
  }

  TQv_XmlElement& NewRoot(std::string pName, TQv_XmlNodeKind pKind = qvDefault) {
    auto root = std::make_unique<TQv_XmlElement>(&document, nullptr, "", std::move(pName));
    root->SetKind(pKind);
    // The reference is taken before the move, because root is empty once the document holds the
    // element.
    TQv_XmlElement& result = *root;
    document.SetRoot(std::move(root));
    return result;
  }

  TQv_XmlDocument document;
};

// Beautified output ends each line with CRLF and indents one tab per level, while compact output
// adds no whitespace; an element with nothing inside closes itself as "<a x=\"1\" />".
TEST_F(XmlWriterTest, ElementLayouts) {
  TQv_XmlElement& a = NewRoot("a");
  a.setAttributeRaw("x", "1");
  EXPECT_EQ(Write(a, true), "<a x=\"1\" />\r\n");
  EXPECT_EQ(Write(a, false), "<a x=\"1\" />");

  a.addElement("", "b");
  EXPECT_EQ(Write(a, true), "<a x=\"1\">\r\n\t<b />\r\n</a>\r\n");
  EXPECT_EQ(Write(a, false), "<a x=\"1\"><b /></a>");

  // The element's own text goes straight after the start tag, ahead of the line for each child.
  a.setRawValue("t");
  EXPECT_EQ(Write(a, true), "<a x=\"1\">t\r\n\t<b />\r\n</a>\r\n");

  // clear() drops the child but keeps the text "t", and text alone closes on the same line.
  a.clear();
  EXPECT_EQ(Write(a, true), "<a x=\"1\">t</a>\r\n");
}

// The layout depends on whether the element ever had children, not on how many it has now: with
// none left, the closing tag still gets a line of its own.
TEST_F(XmlWriterTest, ElementWhoseChildrenWereRemovedKeepsItsClosingTag) {
  TQv_XmlElement& a = NewRoot("a");
  TQv_XmlElement& b = a.addElement("", "b");
  a.remove(&b);
  EXPECT_EQ(Write(a, true), "<a>\r\n</a>\r\n");
}

// The declaration's children start at depth 0, so <tolm> is not indented under it; beautify adds
// only a CRLF after the declaration.
TEST_F(XmlWriterTest, NestedIndentationUnderADeclaration) {
  TQv_XmlElement& xml = NewRoot("xml", qvDocument);
  TQv_XmlElement& tolm = xml.addElement("", "tolm");
  tolm.setAttributeRaw("version", "1");
  tolm.addElement("", "ast").addElement("", "unit").setAttributeRaw("name", "System");
  EXPECT_EQ(document.saveToString(true), std::string(kDeclaration) +
                                             "\r\n"
                                             "<tolm version=\"1\">\r\n"
                                             "\t<ast>\r\n"
                                             "\t\t<unit name=\"System\" />\r\n"
                                             "\t</ast>\r\n"
                                             "</tolm>\r\n");
  EXPECT_EQ(
      document.saveToString(false),
      std::string(kDeclaration) + "<tolm version=\"1\"><ast><unit name=\"System\" /></ast></tolm>");
}

// The order in which attributes were set doesn't matter: version, encoding and standalone are
// written in that fixed order, and the unknown "other" is left out.
TEST_F(XmlWriterTest, DeclarationWritesItsThreeAttributesInOrder) {
  TQv_XmlElement& xml = NewRoot("xml", qvDocument);
  EXPECT_EQ(Write(xml, false), kDeclaration);

  xml.setAttributeRaw("standalone", "no");
  xml.setAttributeRaw("other", "dropped");
  xml.setAttributeRaw("version", "1.1");
  EXPECT_EQ(Write(xml, false), R"(<?xml version="1.1" encoding="UTF-8" standalone="no"?>)");
}

// An encoding that names UTF-8 in any letter case is kept as given; any other name is written as
// "UTF-8".
TEST_F(XmlWriterTest, DeclarationAlwaysNamesUtf8) {
  TQv_XmlElement& xml = NewRoot("xml", qvDocument);
  xml.setAttributeRaw("encoding", "utf-8");
  EXPECT_EQ(Write(xml, false), R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)");
  // The text is written in UTF-8 whatever the tree says, so it must not claim another encoding.
  xml.setAttributeRaw("encoding", "ISO-8859-1");
  EXPECT_EQ(Write(xml, false), kDeclaration);
}

// The instruction's href is written inside "<?xml-stylesheet ...?>" and its child r follows at
// depth 0. CDATA text keeps its "<" unescaped, and the comment keeps its blanks.
TEST_F(XmlWriterTest, StylesheetSectionAndComment) {
  TQv_XmlElement& style = NewRoot("xml-stylesheet", qvStylesheet);
  style.setAttributeRaw("href", "a.xsl");
  TQv_XmlElement& root = style.addElement("", "r");
  TQv_XmlElement& data = root.addElement("", "");
  data.SetKind(qvData);
  data.setRawValue("x < y");
  TQv_XmlElement& comment = root.addElement("", "");
  comment.SetKind(qvComment);
  comment.setRawValue(" note ");
  EXPECT_EQ(document.saveToString(true),
            "<?xml-stylesheet href=\"a.xsl\"?>\r\n"
            "<r>\r\n"
            "\t<![CDATA[x < y]]>\r\n"
            "\t<!-- note -->\r\n"
            "</r>\r\n");
}

// Created with new, the namespace node registers itself with a. Entries come out in insertion
// order (id, then xmlns:p, then p:x), and the element's prefix gives "p:a".
TEST_F(XmlWriterTest, NamespaceDeclarationsAreWrittenAmongTheAttributes) {
  TQv_XmlElement& a = NewRoot("a");
  a.SetNamespace("p");
  a.setAttributeRaw("id", "7");
  new TQv_XmlNamespace(&document, &a, "", "p");
  a.getNamespace("p")->setRawValue("urn:p");
  a.setAttributeRaw("p:x", "1");
  EXPECT_EQ(Write(a, false), R"(<p:a id="7" xmlns:p="urn:p" p:x="1" />)");
}

// In the attribute, '"' becomes &quot; and the single quote stays. In the content, "&amp;" and
// "&#65;" are already references and are kept, while each bare "&" of "&&" is escaped.
TEST_F(XmlWriterTest, RawTextIsEscapedWhereItWouldBreakTheText) {
  TQv_XmlElement& a = NewRoot("a");
  a.setAttributeRaw("q", "say \"a<b\" & 'c'");
  a.setRawValue("1 < 2 && 3 > 2 &amp; &#65;");
  EXPECT_EQ(Write(a, false),
            "<a q=\"say &quot;a&lt;b&quot; &amp; 'c'\">"
            "1 &lt; 2 &amp;&amp; 3 &gt; 2 &amp; &#65;</a>");
}

// Each row is a root that can't be written. The thrown EQv_XmlStoringError names the reason, the
// document's file name and position 0.
TEST_F(XmlWriterTest, NodesThatCannotBeWritten) {
  const struct {
    const char* name;
    TQv_XmlNodeKind kind;
    const char* message;
  } cases[] = {
      {"DOCTYPE", qvDocType, "invalid node kind [\"out.xml\" at 0]"},
      {"a", qvAttribute, "invalid node kind [\"out.xml\" at 0]"},
      {"a", qvNamespace, "invalid node kind [\"out.xml\" at 0]"},
      {"", qvDefault, "invalid node name \"\" [\"out.xml\" at 0]"},
      {"a b", qvDefault, "invalid node name \"a b\" [\"out.xml\" at 0]"},
      {"1a", qvDefault, "invalid node name \"1a\" [\"out.xml\" at 0]"},
  };
  // The file name is set once, before the loop, so every expected message can carry "out.xml".
  document.SetFilename("out.xml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass replaces the root, so every case starts from a fresh element.
    TQv_XmlElement& node = NewRoot(c.name, c.kind);
    try {
      Write(node, true);
      ADD_FAILURE() << "written";
    } catch (const EQv_XmlStoringError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

// addAttribute takes "p:q:r" without complaint; only the writer's name check refuses its second
// colon.
TEST_F(XmlWriterTest, AttributeNamesAreChecked) {
  TQv_XmlElement& a = NewRoot("a");
  a.addAttribute("p:q:r", "1");
  EXPECT_THROW(Write(a, false), EQv_XmlStoringError);
}

// Traces: "&#0;" and "&#x110000;" name characters XML refuses, and "&nbsp;" is not one of the five
// predefined entities, so their "&" is escaped. A control byte becomes the replacement character,
// and "]]]>" splits after the two "]" that come before ">".
TEST(XmlEscapingTest, Contexts) {
  const struct {
    TXmlTextContext context;
    std::string_view raw;
    std::string_view written;
  } cases[] = {
      {TXmlTextContext::Content, "plain text", "plain text"},
      {TXmlTextContext::Content, "a<b>c", "a&lt;b&gt;c"},
      {TXmlTextContext::Content, "AT&T", "AT&amp;T"},
      {TXmlTextContext::Content, "&", "&amp;"},
      {TXmlTextContext::Content, "&lt;&gt;&amp;&quot;&apos;", "&lt;&gt;&amp;&quot;&apos;"},
      {TXmlTextContext::Content, "&#65;&#x41;&#x10FFFF;", "&#65;&#x41;&#x10FFFF;"},
      {TXmlTextContext::Content, "&#0;", "&amp;#0;"},
      {TXmlTextContext::Content, "&#x110000;", "&amp;#x110000;"},
      {TXmlTextContext::Content, "&#99999999999999999999;", "&amp;#99999999999999999999;"},
      {TXmlTextContext::Content, "&#;&#x;&lt", "&amp;#;&amp;#x;&amp;lt"},
      {TXmlTextContext::Content, "&nbsp;", "&amp;nbsp;"},
      {TXmlTextContext::Content, "\"quoted\" 'single'", "\"quoted\" 'single'"},
      {TXmlTextContext::Content, "tab\tline\r\n", "tab\tline\r\n"},
      {TXmlTextContext::Content, "bell\x07", "bell\xEF\xBF\xBD"},
      {TXmlTextContext::Content, std::string_view("nul\0", 4), "nul\xEF\xBF\xBD"},
      {TXmlTextContext::Content, "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {TXmlTextContext::Content, "bad\xC3(", "bad\xEF\xBF\xBD("},
      {TXmlTextContext::Content, "\xEF\xBF\xBE", "\xEF\xBF\xBD"},
      {TXmlTextContext::AttributeValue, "say \"hi\" <now>", "say &quot;hi&quot; &lt;now&gt;"},
      {TXmlTextContext::Data, "a < b & c", "a < b & c"},
      {TXmlTextContext::Data, "a]]>b", "a]]]]><![CDATA[>b"},
      {TXmlTextContext::Data, "]]]>", "]]]]]><![CDATA[>"},
      {TXmlTextContext::Comment, "a - b", "a - b"},
      {TXmlTextContext::Comment, "a--b", "a- -b"},
      {TXmlTextContext::Comment, "end-", "end- "},
      {TXmlTextContext::Comment, "--->", "- - ->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    std::string out;
    AppendEscaped(out, c.raw, c.context);
    EXPECT_EQ(out, c.written);
  }
}

// Exactly one colon may stand inside a name, never at its edge. Non-ASCII name characters pass,
// and a cut-off multibyte sequence fails.
TEST(XmlEscapingTest, QualifiedNames) {
  for (std::string_view name : {"a", "_a", "a-b.c1", "p:a", "caf\xC3\xA9", "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_TRUE(IsXmlQualifiedName(name)) << name;
  }
  for (std::string_view name :
       {"", "1a", "-a", ".a", "a b", "a:", ":a", "a:b:c", "a:1", "a<b", "a\"", "\xC3("}) {
    EXPECT_FALSE(IsXmlQualifiedName(name)) << name;
  }
}

}  // namespace
}  // namespace Zorbel::Xml
