// The XML export of a load: its layout, and the three ways to get the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "rtl/streams/Streams.h"
#include "tests/parser/ParserTestSupport.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Testing {
namespace {

std::string FixturePath(const std::string& AName) {
  return std::string(ZORBEL_TEST_FIXTURES) + "/parser/" + AName;
}

std::string ReadFile(const std::string& APath) {
  // Binary mode keeps \r\n as written, so comparisons see the exact bytes. A missing file gives
  // the empty text.
  std::ifstream file(APath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text with what changes from run to run (the time stamp, entity GUIDs) masked.
std::string Masked(const std::string& AText) {
  // The patterns are static, so they are compiled once rather than on every Masked call.
  static const std::regex timestamp(R"(timestamp="[^"]*")");
  static const std::regex guid(
      R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  // Replaces the time stamp first, then each braced upper-case hexadecimal GUID, with a fixed
  // marker.
  return std::regex_replace(std::regex_replace(AText, timestamp, R"(timestamp="*")"), guid,
                            "{GUID}");
}

class Export : public testing::Test {
 protected:
  // Every test starts from a fresh parser that has loaded CountTo.pas. The fixture folder is on
  // the search path so the units CountTo uses can be found.
  Export() {
    settings.AddSearchPath(std::string(ZORBEL_TEST_FIXTURES) + "/parser/");
    // The parser keeps a pointer to settings. Members are destroyed in reverse order, so settings
    // outlives the parser.
    parser = std::make_unique<TZorbelScriptParserDelphi>(&settings);
    parser->LoadUnitFromFile(FixturePath("CountTo.pas"));
  }

  TZorbelScriptParserSettings settings;
  std::unique_ptr<TZorbelScriptParserDelphi> parser;
};

TEST_F(Export, TheDocumentLayout) {
  const std::string text = parser->SaveToString();
  // Lines end in \r\n, and the first line is the XML declaration.
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
  static const std::regex tolm(
      R"(\r\n<tolm version="1" timestamp="\d{4}-\d\d-\d\d \d\d:\d\d:\d\d" author="ZorbelScript">\r\n\t<ast>\r\n\t\t<unit )");
  EXPECT_TRUE(std::regex_search(text, tolm)) << text.substr(0, 300);

  // The text reads back, with every unit of the load under "ast" in registration order.
  Xml::TQv_XmlDocument document;
  document.loadFromString(text);
  const auto* root = dynamic_cast<const Xml::TQv_XmlElement*>(document.Root());
  ASSERT_NE(root, nullptr);
  const Xml::TQv_XmlElement* ast = root->find("tolm")->find("ast");
  ASSERT_TRUE(ast != nullptr && ast->Nodes() != nullptr);
  std::vector<std::string> names;
  for (const auto& unit : *ast->Nodes()) names.push_back(unit->getAttribute("name"));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "System", "System.SysUtils", "System.Math", "System.Math.Vectors",
                       "System.Types", "System.Classes", "System.UITypes", "CountTo", "Counter"}));
}

TEST_F(Export, MatchesTheFixture) {
  const std::string fixture = FixturePath("CountTo.xml");
  const std::string text = Masked(parser->SaveToString());
  // Setting ZORBEL_UPDATE_FIXTURES rewrites the fixture from the current masked output before the
  // comparison, which then matches by construction.
  if (std::getenv("ZORBEL_UPDATE_FIXTURES") != nullptr)
    std::ofstream(fixture, std::ios::binary) << text;
  EXPECT_EQ(text, ReadFile(fixture));
}

TEST_F(Export, StreamAndFileHoldExactlyTheText) {
  const std::string text = Masked(parser->SaveToString());
  Rtl::TBytesStream stream;
  // The stream already holds text, so this shows that SaveToStream appends at the current position
  // instead of writing from the start.
  stream.WriteBytes("head:");
  parser->SaveToStream(stream);
  EXPECT_EQ(Masked(std::string(Rtl::BytesView(stream.Bytes()))), "head:" + text);

  TScratchFolder folder("export");
  // The file first holds twice as many bytes as the export. A save that did not truncate would
  // leave trailing x characters and fail the comparison.
  const std::string path = folder.Write("out.xml", std::string(text.size() * 2, 'x'));
  parser->SaveToFile(path);
  EXPECT_EQ(Masked(ReadFile(path)), text);
}

}  // namespace
}  // namespace Zorbel::Testing
