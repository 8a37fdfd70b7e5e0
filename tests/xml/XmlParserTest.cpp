// Reading documents: the trees built from text, the top level, the host's node factory, and
// the errors of malformed input with their messages and positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/text/TextEncoding.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Parser.h"

namespace Zorbel::Xml {
namespace {

using Testing::Dump;
using Testing::LoadAndDump;
using Testing::LoadError;
using namespace std::string_view_literals;

// Each case pairs an input with the picture Dump draws of the loaded root. The cases show what
// loading keeps. Text is trimmed around line breaks and joined, so "\r\n\tx " and "\r\n y " become
// "xy". Entity references stay undecoded in raw values. An attribute without "=" gets an empty
// value. A repeated attribute keeps its last value. Text after the declaration becomes the
// declaration's own value. An unknown "<!" construct inside an element is dropped without error.
TEST(XmlParserTest, Trees) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {R"(<?xml version="1.0"?><a x='1'><b/>t</a>)", "decl:xml[version=1.0](el:a[x=1]{t}/(el:b/))"},
      {"<?xml?>\r\n<a>\r\n\tx <b/>\r\n y </a>", "decl:xml(el:a{xy}/(el:b/))"},
      {R"(<?xml?><a t="&lt;&amp;">&lt;x&gt; &#65; &unknown;</a>)",
       "decl:xml(el:a[t=&lt;&amp;]{&lt;x&gt; &#65; &unknown;}/)"},
      {"<?xml?><a x/>", "decl:xml(el:a[x=]/)"},
      {"<?xml?><a x></a>", "decl:xml(el:a[x=]/)"},
      {"<?xml?><a x = \"1\" y\t=\t'2'  ></a >", "decl:xml(el:a[x=1 y=2]/)"},
      {"<?xml?><a x=\"it's\" y='say \"hi\"' z=\"<>\"/>",
       "decl:xml(el:a[x=it's y=say \"hi\" z=<>]/)"},
      {"<?xml?><a x=\"1\" x=\"2\"/>", "decl:xml(el:a[x=2]/)"},
      {R"(<?xml-stylesheet href="s.xsl"?><r/>)", "xsl:xml-stylesheet[href=s.xsl](el:r/)"},
      {"<?xml?><!-- a -- b --><a><![CDATA[<&>]]]></a>",
       "decl:xml(comment:COMMENT{ a -- b }/ el:a/(cdata:CDATA{<&>]}/))"},
      {"<?xml?><!doctype html><a/>", "decl:xml(doctype:DOCTYPE{ html}/ el:a/)"},
      {R"(<?xml?><p:a xmlns:p="u" p:x="1"><p:b/></p:a>)",
       "decl:xml(el:p:a[xmlns:p=u p:x=1]/(el:p:b/))"},
      {"<?xml?><a>caf\xC3\xA9 \xF0\x9F\x98\x80</a>",
       "decl:xml(el:a{caf\xC3\xA9 \xF0\x9F\x98\x80}/)"},
      {"<?xml?><a><!x</a>", "decl:xml(el:a/)"},
      {"<?xml?>loose<a/>", "decl:xml{loose}(el:a/)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoadAndDump(c.text), c.tree);
  }
}

// When no declaration is ever reached, LoadAndDump yields "" because the document has no root.
// When one is reached, only the declaration and what follows it form the tree, and the earlier
// comment, document type and element leave no trace.
TEST(XmlParserTest, WhatStandsBeforeADeclarationIsDiscarded) {
  const struct {
    // A string_view keeps the embedded NUL of the last case, which a const char* would cut off
    // before the declaration.
    std::string_view text;
    const char* tree;
  } cases[] = {
      {"", ""},
      {" \r\n\t", ""},
      {"<a><b>x</b></a>", ""},
      {"<!-- c --><!DOCTYPE a><a/><?xml?><b/>", "decl:xml(el:b/)"},
      {"<a/>\0<?xml?>"sv, ""},  // a NUL ends the data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoadAndDump(c.text), c.tree);
  }
}

// Each expected text is only the start of the message. LoadError returns it with a position
// suffix, and the file name in it is empty because these documents have none. With prefixed tags
// the message names local names only, so p:a closed by q:a reports "a" twice. A character that
// ends the data is shown by its code, "#0" for NUL and "#$FFFF" for the three UTF-8 bytes of
// U+FFFF.
TEST(XmlParserTest, BrokenInputs) {
  const struct {
    std::string_view text;
    const char* message;
  } cases[] = {
      // Unclosed and mismatched tags.
      {"<?xml?><a>", "tag \"a\" not closed"},
      {"<?xml?><a><b></a>", "failed to close tag \"b\" - closing tag \"a\" found instead"},
      {"<?xml?><p:a xmlns:p='u'></q:a>",
       "failed to close tag \"a\" - closing tag \"a\" found instead"},
      {"<?xml?><a></a x>", "invalid character in closing tag a"},
      {"</a>", "parent node is not a xml element"},
      {"<?xml?><a x=\"1\"", "tag \"a\" not closed"},
      // Truncated text and values.
      {"<?xml?><a>some tex", "tag \"a\" not closed"},
      {"<?xml?><a x='1", "tag \"a\" not closed"},
      {"<?xml?><a><b>", "tag \"b\" not closed"},
      // Attribute syntax.
      {"<?xml?><a x=1/>", "invalid character"},
      {"<?xml?><a x y='1'/>", "invalid character while parsing attribute \"x\""},
      {"<?xml?><a xmlns:p y='1'/>", "invalid character while parsing namespace \"p\""},
      {"<?xml?><a =\"1\"/>", "invalid character for token"},
      {"<?xml?><a p:", "incomplete namespace declaration \"p\" for attribute name"},
      {"<?xml?><a p:x='1'/>", "namespace \"p\" not defined for attribute \"x\""},
      {"<?xml?><a x='1'\0"sv, "unexpected end of data (#0)"},
      {"<?xml?><a x\0"sv, "unexpected end of data (#0)"},
      {"<?xml?><a x='1'\xEF\xBF\xBF", "unexpected end of data (#$FFFF)"},
      {"<?xml?><a/ >", "\">\" expected behind \"/\""},
      {"<?xml?><a?>", "invalid charater \"?\" - only allowed for xml header tag"},
      {"<?xml version='1.0'?x>", "invalid charater - \">\" expected behind \"?\""},
      // Tag names.
      {"<?xml?>< ", "invalid char in tag name"},
      {"<?xml?>< \0"sv, "invalid char in tag name"},
      {"<?xml?><p:", "incomplete namespace declaration \"p\" for tag name"},
      {"<?xml?><p:a/>", "namespace \"p\" not defined for tag \"a\""},
      {"<?xml?><r><a xmlns:p='u'/><p:b/></r>", "namespace \"p\" not defined for tag \"b\""},
      // A declaration or stylesheet instruction is no ancestor of the elements after it.
      {"<?xml xmlns:p='u'?><p:a/>", "namespace declaration not allowed for node \"xml\""},
      {"<?xml-stylesheet xmlns:p='u'?><a p:x='1'/>",
       "namespace declaration not allowed for node \"xml-stylesheet\""},
      {"<?xml?><=/>", "invalid character for token"},
      // Content.
      {"<?xml?><a>x > y</a>", "invalid character \">\" found"},
      {"text", "node values only allowed for element nodes"},
      // Truncated comments, sections and document types.
      {"<?xml?><!-x-->", "\"<!--\" expected for valid comment, but \"<!-\" found"},
      {"<?xml?><a><!-- x", "invalid character found - \"-\" expected"},
      {"<?xml?><a><![CDATA[x", "invalid character found - \"]\" expected"},
      {"<?xml?><a><![CDAT[x]]></a>", "invalid character - \"CDATA[\" expected behind \"<![\""},
      {"<?xml?><a><![CDATA x", "invalid character - \"[\" expected behind \"<![CDATA\""},
      {"<!DOCTIPE a>", "\"<!DOCTYPE\" expected for valid doctype-definition, but \"<!D?\" found"},
      {"<!DOCTYPE a", "invalid character found - \">\" expected"},
      // Declarations.
      {"<?a:xml?>", "namespace declaration not allowed for xml core node"},
      {"<?php echo 1; ?>", "xml header expected"},
      {"<?XML?>", "xml header expected"},
      {"<?xml?><?xml?>", "xml header already exist"},
      {"<?xml?><?xml-stylesheet href='a'?><a/>", "xml header already exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = LoadError(c.text);
    // Printing the whole message on failure shows the position that starts_with does not check.
    EXPECT_TRUE(message.starts_with(std::string(c.message) + " [\"\" at ")) << message;
  }
}

// Positions count the characters read so far. The declaration is 7 characters and "<a>" 3 more, so
// the mismatch is seen after "</b" at 10 + 3 = 13. The unclosed case has 10 characters plus the
// one failed read at the end, giving 11.
TEST(XmlParserTest, ErrorsNameTheFileAndThePosition) {
  EXPECT_EQ(LoadError("<?xml?><a></b>"),
            "failed to close tag \"a\" - closing tag \"b\" found instead [\"\" at 13]");
  // Reading on at the end still counts.
  EXPECT_EQ(LoadError("<?xml?><a>"), "tag \"a\" not closed [\"\" at 11]");

  TQv_XmlDocument document;
  // The name set here takes the place of the empty quotes in the message suffix.
  document.SetFilename("in.xml");
  try {
    document.loadFromString("<?xml?><a x=1/>");
    FAIL() << "loaded";
  } catch (const EQv_XmlParseError& error) {
    // Here 12 is the 7 characters of the declaration plus the 5 of "<a x=", so the unquoted 1
    // itself is not yet counted.
    EXPECT_EQ(error.Message(), "invalid character [\"in.xml\" at 12]");
  }
}

TEST(XmlParserTest, PositionsCountCharactersWhateverTheEncoding) {
  // Counted in UTF-16 units, the position runs 13 up to "caf", then 1 for the é, 1 for the space,
  // 2 for the emoji and 3 for "</b", giving 20.
  const std::string text = "<?xml?><a>caf\xC3\xA9 \xF0\x9F\x98\x80</b>";
  const std::string utf8Error = LoadError(text);
  EXPECT_TRUE(utf8Error.ends_with(" at 20]")) << utf8Error;  // the emoji counts two
  // The same text, encoded with a byte-order mark in each encoding, must give the identical
  // message. The mark and the wider code units do not shift the position.
  for (Rtl::TEncoding encoding : {Rtl::teUTF16LE, Rtl::teUTF16BE, Rtl::teUTF8}) {
    SCOPED_TRACE(Rtl::EncodingName(encoding));
    const std::string bytes = Rtl::TextToBytes(text, encoding, true);
    TQv_XmlDocument document;
    try {
      document.loadFromBytes(Rtl::TBytes(bytes.begin(), bytes.end()));
      FAIL() << "loaded";
    } catch (const EQv_XmlParseError& error) {
      EXPECT_EQ(error.Message(), utf8Error);
    }
  }
}

// The text has names, values, a comment with inner "--" and a CDATA section with "]]" and "]>".
// The smaller buffer sizes tried are far shorter than these, and the tree must equal the one built
// with the default size.
TEST(XmlParserTest, TheResultDoesNotDependOnTheTokenBufferSize) {
  const std::string text =
      "<?xml version=\"1.0\"?><root xmlns:ns=\"urn:x\"><ns:item key=\"a long value\">text"
      "<!-- a comment that spans blocks -- --><![CDATA[ ]] ]> data ]]></ns:item>"
      "<!DOCTYPE inside><e a='1' b = \"2\"/></root>";
  const std::string expected = LoadAndDump(text);
  for (int size : {1, 2, 3, 5, 16, 4096}) {
    SCOPED_TRACE(size);
    TQv_XmlDocument document;
    document.SetTokenBufferSize(size);
    document.loadFromString(text);
    ASSERT_NE(document.Root(), nullptr);
    EXPECT_EQ(Dump(*document.Root()), expected);
  }
}

// Six "<" start a tag here, the closing "</a>" included. The second load has no declaration, so it
// builds nothing, yet its one tag still raises the count from 6 to 7.
TEST(XmlParserTest, NodeCountCountsEveryTagBegun) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><a><!--c--><b/><![CDATA[x]]></a>");
  EXPECT_EQ(document.NodeCount(), 6);
  document.loadFromString("<c/>");  // never reset
  EXPECT_EQ(document.NodeCount(), 7);
}

TEST(XmlParserTest, ASecondDeclarationFailsWhileARootIsSet) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><a/>");
  // A second declaration is refused as long as the document still has a root from the first load.
  EXPECT_THROW(document.loadFromString("<?xml?><b/>"), EQv_XmlParseError);
  // Clearing the root is enough to make the next declaration acceptable.
  document.SetRoot(nullptr);
  document.loadFromString("<?xml?><b/>");
  EXPECT_EQ(Dump(*document.Root()), "decl:xml(el:b/)");
}

// The load fails on p:y because no prefix p is declared. The picture shows a and c without "/",
// since neither was closed before the error.
TEST(XmlParserTest, WhatWasReadBeforeAnErrorStays) {
  TQv_XmlDocument document;
  EXPECT_THROW(document.loadFromString("<?xml?><a x='1'><b/><c p:y='2'/></a>"), EQv_XmlParseError);
  ASSERT_NE(document.Root(), nullptr);
  // The failing attribute is taken back; the element it was read for stays.
  EXPECT_EQ(Dump(*document.Root()), "decl:xml(el:a[x=1](el:b/ el:c))");
}

TEST(XmlParserTest, NestingDepthIsLimited) {
  const auto nested = [](int depth) {
    std::string text = "<?xml?>";
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  // An empty result means the 500-deep document loaded, staying under the 512-level limit the
  // message names.
  EXPECT_EQ(LoadError(nested(500)), "");
  EXPECT_TRUE(LoadError(nested(100000)).starts_with("tags nested deeper than 512 levels"));
}

// Inheriting the constructors alone is enough, because the tests only ask dynamic_cast which class
// the parser instantiated.
class TCustomElement : public TQv_XmlElement {
 public:
  using TQv_XmlElement::TQv_XmlElement;
};

TEST(XmlParserTest, DefaultNodeClassChoosesTheElementClass) {
  // The node class is a global setting, so it is put back right after loading. An expectation
  // failing later then cannot leave other tests building custom elements.
  SetDefaultNodeClass(TQv_XmlNodeClass::Of<TCustomElement>());
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><a><!--c--></a>");
  SetDefaultNodeClass(TQv_XmlNodeClass::Of<TQv_XmlElement>());

  // The declaration node at the root, the element a and the comment inside a were all built from
  // the chosen class.
  auto* a = dynamic_cast<TCustomElement*>(document.Root())->find("a");
  EXPECT_NE(dynamic_cast<TCustomElement*>(a), nullptr);
  EXPECT_NE(dynamic_cast<TCustomElement*>(a->Nodes()->front().get()), nullptr);
  // Only element classes are accepted, so naming the attribute class throws.
  EXPECT_THROW(SetDefaultNodeClass(TQv_XmlNodeClass::Of<TQv_XmlAttribute>()),
               Rtl::EArgumentException);
}

// The callback is called for each node about to be created, attributes and comments included. It
// gets the parent, the prefix, the name and the kind, and may hand back its own node through
// pNode. Leaving pNode null lets the parser build the default node. The expected list shows the
// order: the declaration comes with no parent ("-"), and an attribute comes with its element as
// parent.
TEST(XmlParserTest, OnCreateNodeSuppliesNodes) {
  struct Call {
    std::string parent;
    std::string name;
    TQv_XmlNodeKind kind;
  };
  std::vector<Call> calls;
  TQv_XmlDocument document;
  document.SetOnCreateNode([&](TQv_XmlDocument& pSender, TQv_StreamReader& pStream,
                               TQv_XmlNode* pCurrent, const std::string& pNamespace,
                               const std::string& pName, TQv_XmlNodeKind pKind,
                               TQv_XmlNode*& pNode) {
    EXPECT_EQ(&pSender, &document);
    // The prefix is joined to the name only when present, so unprefixed names appear bare.
    calls.push_back({pCurrent ? pCurrent->getQualifiedName() : "-",
                     pNamespace.empty() ? pName : pNamespace + ":" + pName, pKind});
    if (pName == "b") {
      // Positioned behind the name.
      EXPECT_EQ(pStream.Current(), ' ');
      pNode = new TCustomElement(&pSender, pCurrent, pNamespace, pName);
    } else if (pName == "y") {
      pNode = new TQv_XmlAttribute(&pSender, pCurrent, "", "y");
      // A raw value set by the host is what the picture shows, since no value is read for this
      // attribute.
      pNode->setRawValue("from host");
    } else if (pName == "free") {
      pNode = new TQv_XmlElement(&pSender, nullptr, "", "free");  // taken over by the load
    }
  });
  // The host's attribute y gets no value read: reading goes on behind its name.
  document.loadFromString("<?xml?><a x='1'><b y /><!--c--><free/></a>");

  // The free element was returned without a parent and does not appear among a's children.
  EXPECT_EQ(Dump(*document.Root()), "decl:xml(el:a[x=1]/(el:b[y=from host]/ comment:COMMENT{c}/))");
  auto* root = static_cast<TQv_XmlElement*>(document.Root());
  EXPECT_NE(dynamic_cast<TCustomElement*>(root->find("a")->find("b")), nullptr);
  const std::vector<std::string> expected = {"-:xml", "xml:a",     "a:x",   "a:b",
                                             "b:y",   "a:COMMENT", "a:free"};
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].parent + ":" + calls[i].name, expected[i]);
  }
  EXPECT_EQ(calls[5].kind, qvComment);
  EXPECT_EQ(calls[2].kind, qvAttribute);
}

// Only a is supplied, and it comes already closed, so the text "x" has no open element to go into.
// Position 11 is the 10 characters up to "<a>" plus the x.
TEST(XmlParserTest, TextAfterAClosedNodeIsRefused) {
  TQv_XmlDocument document;
  document.SetOnCreateNode([](TQv_XmlDocument& pSender, TQv_StreamReader&, TQv_XmlNode* pCurrent,
                              const std::string&, const std::string& pName, TQv_XmlNodeKind,
                              TQv_XmlNode*& pNode) {
    // Returning with pNode untouched lets the parser create every other node itself.
    if (pName != "a") return;
    pNode = new TQv_XmlElement(&pSender, pCurrent, "", "a");
    pNode->SetClosed(true);
  });
  try {
    document.loadFromString("<?xml?><a>x</a>");
    FAIL() << "loaded";
  } catch (const EQv_XmlParseError& error) {
    EXPECT_EQ(error.Message(), "invalid character found [\"\" at 11]");
  }
}

TEST(XmlParserTest, ADocumentTypeCannotBeSaved) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><!DOCTYPE a><a/>");
  // A document type is kept on loading, but writing the document back throws a storing error
  // instead.
  EXPECT_THROW(document.saveToString(true), EQv_XmlStoringError);
}

}  // namespace
}  // namespace Zorbel::Xml
