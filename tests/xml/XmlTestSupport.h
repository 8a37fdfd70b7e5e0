#pragma once
// Helpers of the XML tests: a compact text picture of a node tree, so that a test can compare a
// whole tree in one expectation, and the message of a failed load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Xml::Testing {

// kind:qualified-name, then [key=raw ...] for attributes, {raw} for a non-empty raw text, "/"
// for a closed node (unless pShowClosed is false) and (child child ...) for a child list,
// e.g. el:a[x=1]{t}/(el:b/).
inline std::string Dump(const TQv_XmlNode& pNode, bool pShowClosed = true) {
  static constexpr std::string_view kKinds[] = {"el",    "decl",    "doctype", "xsl",
                                                "cdata", "comment", "attr",    "ns"};
  std::string text = std::string(kKinds[pNode.Kind()]) + ":" + pNode.getQualifiedName();
  const auto* element = dynamic_cast<const TQv_XmlElement*>(&pNode);
  if (element != nullptr && !element->Attributes().empty()) {
    text += "[";
    for (const auto& [key, attribute] : element->Attributes()) {
      if (text.back() != '[') text += " ";
      text += key + "=" + attribute->getRawValue();
    }
    text += "]";
  }
  if (!pNode.getRawValue().empty()) text += "{" + pNode.getRawValue() + "}";
  if (pNode.Closed() && pShowClosed) text += "/";
  if (element != nullptr && element->Nodes() != nullptr) {
    text += "(";
    for (const auto& child : *element->Nodes()) {
      if (text.back() != '(') text += " ";
      text += Dump(*child, pShowClosed);
    }
    text += ")";
  }
  return text;
}

// The picture of the root after loading pText, or "" without a root.
inline std::string LoadAndDump(std::string_view pText) {
  TQv_XmlDocument document;
  document.loadFromString(pText);
  return document.Root() ? Dump(*document.Root()) : std::string();
}

// The message of the error a load of pText raises, or "" when it loads.
inline std::string LoadError(std::string_view pText) {
  TQv_XmlDocument document;
  try {
    document.loadFromString(pText);
  } catch (const EQv_XmlParseError& error) {
    return error.Message();
  }
  return {};
}

// A file name in the temporary folder that no other test, running at the same time, uses.
inline std::string TemporaryPath(std::string_view pExtension) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string("zorbel_") + test->test_suite_name() + "_" + test->name() +
                           "_" + std::to_string(getpid()) + std::string(pExtension);
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace Zorbel::Xml::Testing
