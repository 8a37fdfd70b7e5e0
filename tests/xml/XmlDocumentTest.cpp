// Documents: round trips of trees built in code, and loading and saving through strings, bytes,
// streams and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/Zorbel.Xml.Document.h"

namespace Zorbel::Xml {
namespace {

using Testing::Dump;

// A tree with every kind of node that can be written.
void BuildSample(TQv_XmlDocument& pDocument) {
  // The root is the declaration node: with kind qvDocument and name "xml", its attributes are
  // written as the `<?xml ...?>` header, as the expected text in BeautifiedSampleText shows.
  auto root = std::make_unique<TQv_XmlElement>(&pDocument, nullptr, "", "xml");
  root->SetKind(qvDocument);
  root->setAttributeRaw("version", "1.0");
  root->setAttributeRaw("encoding", "UTF-8");
  root->setAttributeRaw("standalone", "yes");
  TQv_XmlElement& top = root->addElement("p", "top");
  // The parent is an element, so the declaration registers itself with top, which then owns it;
  // the raw new is never deleted here.
  new TQv_XmlNamespace(&pDocument, &top, "", "p");
  top.getNamespace("p")->setRawValue("urn:sample");
  // setAttribute goes through the typed conversion, so "1.0" is stored as "1" and is written as
  // version="1".
  top.setAttribute("version", "1.0");
  top.addAttribute("count", 3);
  // The boolean is stored as the text "True", not "true".
  top.addAttribute("p:flag", true);
  TQv_XmlElement& comment = top.addElement("", "COMMENT");
  comment.SetKind(qvComment);
  comment.setRawValue(" generated ");
  TQv_XmlElement& item = top.addElement("", "item");
  // Raw values are written as they stand, so "&amp;" reaches the output unchanged and is not
  // escaped again.
  item.setRawValue("text &amp; more");
  TQv_XmlElement& value = item.addElement("", "value");
  TQv_XmlElement& data = value.addElement("", "CDATA");
  data.SetKind(qvData);
  // Inside the CDATA section the "<" is written without escaping.
  data.setRawValue("if a < b then");
  // An element with no value and no children is written self-closing, as "<p:empty />".
  top.addElement("p", "empty");
  // SetRoot takes ownership, so every node created above belongs to the document from here on.
  pDocument.SetRoot(std::move(root));
}

// Both output modes must survive a write, read and write cycle with identical text.
TEST(XmlDocumentTest, RoundTrips) {
  for (bool beautify : {true, false}) {
    SCOPED_TRACE(beautify);
    TQv_XmlDocument built;
    BuildSample(built);
    const std::string text = built.saveToString(beautify);

    TQv_XmlDocument read;
    read.loadFromString(text);
    ASSERT_NE(read.Root(), nullptr);
    // The reader also marks the nodes it has seen the end of.
    EXPECT_EQ(Dump(*read.Root(), false), Dump(*built.Root(), false));
    // Saving the tree that was read must give back the same bytes.
    EXPECT_EQ(read.saveToString(beautify), text);
  }
}

TEST(XmlDocumentTest, BeautifiedSampleText) {
  TQv_XmlDocument document;
  BuildSample(document);
  // Beautified output uses CRLF line ends and one tab per level. A value shares the line of its
  // start tag, while child elements start on new lines.
  EXPECT_EQ(document.saveToString(true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<p:top xmlns:p=\"urn:sample\" version=\"1\" count=\"3\" p:flag=\"True\">\r\n"
            "\t<!-- generated -->\r\n"
            "\t<item>text &amp; more\r\n"
            "\t\t<value>\r\n"
            "\t\t\t<![CDATA[if a < b then]]>\r\n"
            "\t\t</value>\r\n"
            "\t</item>\r\n"
            "\t<p:empty />\r\n"
            "</p:top>\r\n");
}

// Without a root nothing is written: the string is empty, an existing stream keeps its content,
// and a null stream raises nothing.
TEST(XmlDocumentTest, NothingIsSavedWithoutARoot) {
  TQv_XmlDocument document;
  EXPECT_EQ(document.saveToString(true), "");
  Rtl::TStringStream stream("old");
  document.saveToStream(&stream, true);
  EXPECT_EQ(stream.DataString(), "old");
  document.saveToStream(nullptr, true);
}

// A root that is an attribute rather than a declaration cannot be stored and makes the save throw.
TEST(XmlDocumentTest, ALoneAttributeMakesNoDocument) {
  TQv_XmlDocument document;
  document.SetRoot(std::make_unique<TQv_XmlAttribute>(&document, nullptr, "", "x"));
  EXPECT_THROW(document.saveToString(false), EQv_XmlStoringError);
}

// The stream holds 200 bytes and is positioned at its end. Afterwards it holds exactly the
// document text, so saving replaces the whole content rather than appending or overwriting from
// the position.
TEST(XmlDocumentTest, SavingReplacesTheStreamContent) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><a/>");
  const std::string expected = document.saveToString(false);
  Rtl::TStringStream stream(std::string(200, 'x'));
  stream.Seek(0, Rtl::soFromEnd);
  document.saveToStream(&stream, false);
  EXPECT_EQ(stream.DataString(), expected);
}

// A DOCTYPE node can be read but not stored, so the save fails and the old stream content must
// survive.
TEST(XmlDocumentTest, AFailedSaveLeavesTheStreamUntouched) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><!DOCTYPE a><a/>");
  Rtl::TStringStream stream("old");
  EXPECT_THROW(document.saveToStream(&stream, true), EQv_XmlStoringError);
  EXPECT_EQ(stream.DataString(), "old");
}

TEST(XmlDocumentTest, BytesAreUtf8WithoutMark) {
  TQv_XmlDocument document;
  document.loadFromString("<?xml?><a>caf\xC3\xA9</a>");
  const Rtl::TBytes bytes = document.saveToBytes(false);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), document.saveToString(false));
  // 0xEF would be the first byte of a UTF-8 byte order mark, so its absence shows none is written.
  EXPECT_NE(bytes.front(), 0xEF);
}

TEST(XmlDocumentTest, LoadsStreamsFromTheirStart) {
  const std::string bytes = Rtl::TextToBytes("<?xml?><a>\xC3\xA9</a>", Rtl::teUTF16BE, true);
  Rtl::TBytesStream stream(Rtl::TBytes(bytes.begin(), bytes.end()));
  // The stream is left at its end, so the load has to rewind it to read anything.
  stream.Seek(0, Rtl::soFromEnd);
  TQv_XmlDocument document;
  document.loadFromStream(&stream);
  // The UTF-16BE input comes back as UTF-8 text in the tree.
  EXPECT_EQ(Dump(*document.Root()), "decl:xml(el:a{\xC3\xA9}/)");
  EXPECT_THROW(document.loadFromStream(nullptr), Rtl::EArgumentException);
}

class XmlDocumentFileTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary path, and the file is removed afterwards even when the test
  // fails.
  void TearDown() override { std::filesystem::remove(path); }
  const std::string path = Testing::TemporaryPath(".xml");
};

TEST_F(XmlDocumentFileTest, SaveAndLoad) {
  TQv_XmlDocument saved;
  BuildSample(saved);
  saved.saveToFile(path, true);
  // Saving to a file records its name on the document, and loading from a file does the same.
  EXPECT_EQ(saved.Filename(), path);

  TQv_XmlDocument loaded;
  loaded.loadFromFile(path);
  EXPECT_EQ(loaded.Filename(), path);
  EXPECT_EQ(loaded.saveToString(true), saved.saveToString(true));
}

TEST_F(XmlDocumentFileTest, ErrorsNameTheFile) {
  {
    Rtl::TFileStream file(path, Rtl::fmCreate);
    // The file ends after the 10 bytes written, so the parser reports the unclosed tag at position
    // 11, with the file name in the message.
    file.WriteBytes("<?xml?><a>");
  }
  TQv_XmlDocument document;
  try {
    document.loadFromFile(path);
    FAIL() << "loaded";
  } catch (const EQv_XmlParseError& error) {
    EXPECT_EQ(error.Message(), "tag \"a\" not closed [\"" + path + "\" at 11]");
  }
}

// A save that throws must not truncate or overwrite the file written by the earlier good save.
TEST_F(XmlDocumentFileTest, AFailedSaveLeavesTheFileAsItWas) {
  TQv_XmlDocument good;
  good.loadFromString("<?xml?><a/>");
  good.saveToFile(path, false);

  TQv_XmlDocument bad;
  bad.loadFromString("<?xml?><!DOCTYPE a><a/>");
  EXPECT_THROW(bad.saveToFile(path, false), EQv_XmlStoringError);
  TQv_XmlDocument reloaded;
  reloaded.loadFromFile(path);
  EXPECT_EQ(reloaded.saveToString(false), good.saveToString(false));
}

TEST_F(XmlDocumentFileTest, MissingFile) {
  TQv_XmlDocument document;
  EXPECT_THROW(document.loadFromFile(path), Rtl::EFOpenError);
}

}  // namespace
}  // namespace Zorbel::Xml
