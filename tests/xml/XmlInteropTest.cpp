// Working with other XML software: a standard parser (xmllint) accepts what we write and reads
// the same character data from it, and we read ordinary XML files we did not write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "rtl/streams/Streams.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/Zorbel.Xml.Document.h"

namespace Zorbel::Xml {
namespace {

using Testing::Dump;
using namespace std::string_view_literals;

// ZORBEL_TEST_FIXTURES is supplied by the build; the XML fixture files live in its xml
// subdirectory.
const std::string kFixtures = std::string(ZORBEL_TEST_FIXTURES) + "/xml/";

// status stays -1 when the pipe cannot be opened; otherwise it is the value returned by pclose.
struct CommandResult {
  int status;
  std::string output;  // standard output and error together
};

// The command runs through the shell with stderr redirected into stdout, so warnings show up in
// output and one string carries everything the tool printed.
CommandResult RunCommand(const std::string& pCommand) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((pCommand + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, count);
  // pclose returns the wait status of the shell, so 0 means the command exited with status 0.
  result.status = pclose(pipe);
  return result;
}

class XmlInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // command -v exits non-zero when xmllint cannot be found, and then every test of this fixture
    // is skipped rather than failed.
    if (std::system("command -v xmllint > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xmllint is not installed";
    }
  }
  void TearDown() override { std::filesystem::remove(path); }

  // Writes the document to the file and lets xmllint check it; no complaint at all is accepted,
  // namespace warnings included.
  void ExpectAccepted(TQv_XmlDocument& pDocument, bool pBeautify) {
    pDocument.saveToFile(path, pBeautify);
    // The single quotes make the shell pass the path as one argument.
    const CommandResult result = RunCommand("xmllint --noout '" + path + "'");
    EXPECT_EQ(result.status, 0);
    // On failure the written text is printed next to xmllint's complaints.
    EXPECT_EQ(result.output, "") << pDocument.saveToString(pBeautify);
  }

  std::string XPath(const std::string& pExpression) {
    // The output includes anything xmllint prints on stderr, and a printed result ends with a
    // newline, which is why the expected strings end in "\n".
    return RunCommand("xmllint --xpath '" + pExpression + "' '" + path + "'").output;
  }

  const std::string path = Testing::TemporaryPath(".xml");
};

// The tree is filled with content that XML cannot hold literally: quotes, markup characters,
// control bytes, a NUL, broken UTF-8, "]]>" in text and CDATA, and "--" in a comment. The writer
// has to escape or rework all of it so that xmllint raises no complaint in either mode.
TEST_F(XmlInteropTest, WhatWeWriteIsWellFormed) {
  TQv_XmlDocument document;
  auto root = std::make_unique<TQv_XmlElement>(&document, nullptr, "", "xml");
  root->SetKind(qvDocument);
  root->setAttributeRaw("encoding", "latin1");
  TQv_XmlElement& top = root->addElement("n", "caf\xC3\xA9");
  new TQv_XmlNamespace(&document, &top, "", "n");
  top.getNamespace("n")->setRawValue("urn:n?a=1&b=2");
  top.setAttributeRaw("q", "say \"hi\" <now> & 'then' &amp;\tend");
  // The string_view literal keeps the embedded NUL and the bytes after it; a plain C string would
  // end at the NUL.
  top.setAttributeRaw("n:bad", std::string("bell\x07 nul\0 broken\xC3("sv));
  TQv_XmlElement& text = top.addElement("", "text");
  text.setRawValue("1 < 2 > 0 & &unknown; &#0; &#65; ]]> \xEF\xBF\xBE");
  TQv_XmlElement& data = top.addElement("", "data");
  // Each of the three contents becomes its own CDATA section, and two of them contain "]]>", which
  // cannot appear inside a CDATA section as written.
  for (const char* content : {"x]]>y", "]]]]>>", "plain"}) {
    TQv_XmlElement& section = data.addElement("", "");
    section.SetKind(qvData);
    section.setRawValue(content);
  }
  TQv_XmlElement& comment = top.addElement("", "");
  comment.SetKind(qvComment);
  // XML forbids "--" inside a comment and a comment ending in "-", so this raw value cannot be
  // written unchanged.
  comment.setRawValue("--a---b-");
  document.SetRoot(std::move(root));

  ExpectAccepted(document, true);
  ExpectAccepted(document, false);
  // A standard reader gets back the characters the raw text stands for.
  // (A standard reader turns the tab of an attribute value into a blank.)
  EXPECT_EQ(XPath("string(/*/@q)"), "say \"hi\" <now> & 'then' & end\n");
  // The three CDATA sections are read back joined together, with their "]]>" sequences intact.
  EXPECT_EQ(XPath("string(/*/data)"), "x]]>y]]]]>>plain\n");
}

TEST_F(XmlInteropTest, ReadsAnOrdinaryFile) {
  TQv_XmlDocument document;
  document.loadFromFile(kFixtures + "catalog.xml");
  ASSERT_NE(document.Root(), nullptr);
  // Entity and character references such as "&amp;" and "&#233;" are kept in the raw values as
  // they appear in the file; the reader does not resolve them.
  EXPECT_EQ(Dump(*document.Root()),
            "decl:xml[version=1.0 encoding=UTF-8]("
            "comment:COMMENT{ A small catalogue, written by hand. }/ "
            "el:catalog[xmlns:dc=http://purl.org/dc/elements/1.1/ lang=en]/("
            "el:book[id=b1 dc:format=paperback]/("
            "el:dc:title{Tom &amp; Jerry &lt;Classics&gt;}/ "
            "el:price[currency=EUR]{12.50}/ "
            "el:note{Say &quot;hi&quot; &amp; &apos;bye&apos; &#65;&#x42;}/) "
            "el:book[id=b2]/("
            "el:dc:title{Caf&#233; Stories}/ "
            "el:blurb/(cdata:CDATA{Use <b> & </b> freely}/) "
            "el:empty/)))");

  // Written back, it is still well-formed and carries the same data.
  ExpectAccepted(document, true);
  ExpectAccepted(document, false);
  // xmllint resolves the kept references, so "&#65;&#x42;" comes out as "AB".
  EXPECT_EQ(XPath("string(//note)"), "Say \"hi\" & 'bye' AB\n");
  EXPECT_EQ(XPath("string(//blurb)"), "Use <b> & </b> freely\n");
}

TEST_F(XmlInteropTest, FilesTheReaderTakesWithoutAResultOrRefuses) {
  TQv_XmlDocument plain;
  plain.loadFromFile(kFixtures + "no-declaration.xml");
  // A file without an XML declaration loads without error but gives no root at all.
  EXPECT_EQ(plain.Root(), nullptr);

  TQv_XmlDocument withType;
  withType.loadFromFile(kFixtures + "doctype.xml");
  EXPECT_EQ(Dump(*withType.Root()),
            "decl:xml[version=1.0](doctype:DOCTYPE{ note SYSTEM \"note.dtd\"}/ "
            "el:note/(el:to{Anna}/))");
  // The DOCTYPE node reads fine but makes any save throw.
  EXPECT_THROW(withType.saveToString(true), EQv_XmlStoringError);

  const struct {
    const char* file;
    const char* message;
  } refused[] = {
      {"stylesheet-after-declaration.xml", "xml header already exist"},
      {"processing-instruction.xml", "xml header expected"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file);
    TQv_XmlDocument document;
    try {
      document.loadFromFile(kFixtures + r.file);
      ADD_FAILURE() << "loaded";
    } catch (const EQv_XmlParseError& error) {
      // Only the start of the message is compared, up to the file name and " at ", so the exact
      // position is not pinned.
      EXPECT_TRUE(error.Message().starts_with(std::string(r.message) + " [\"" + kFixtures + r.file +
                                              "\" at "))
          << error.Message();
    }
  }
}

}  // namespace
}  // namespace Zorbel::Xml
