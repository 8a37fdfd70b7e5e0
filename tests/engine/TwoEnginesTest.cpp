// Two engines running at once in two threads, each with a script item that writes many lines:
// every item receives exactly the lines of its own run, in order, and nothing of the other.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

constexpr int LineCount = 200000;

// An engine with one item that writes LineCount lines "<tag> <n>" and records what it receives.
struct TTaggedEngine {
  explicit TTaggedEngine(const std::string& ATag) : Tag(ATag), Item(*Engine.Scripts().Add()) {
    Engine.SetOutputFileName({});
    Item.SetDisplayName(ATag);
    Item.SourceCode().SetText("program Lines;\nprocedure Main;\nvar i: Integer;\nbegin\n"
                              "  for i := 1 to " + std::to_string(LineCount) +
                              " do System.WriteLn('" + ATag + " ' + i.ToString);\nend;\n"
                              "begin\n  Main();\nend.");
    Item.SetOnIOWriteLn([this](Rtl::TObject*, const std::string& AValue) { Lines.push_back(AValue); });
  }

  // Runs the item; an error is kept for the check.
  void Run() {
    try {
      Item.Execute();
    } catch (const std::exception& e) {
      Error = e.what();
    }
  }

  // The first line that is not the one expected at its place, or "" when all are right.
  std::string FirstWrongLine() const {
    if (Lines.size() != LineCount) return "received " + std::to_string(Lines.size()) + " lines";
    for (int i = 0; i < LineCount; ++i) {
      const std::string expected = Tag + " " + std::to_string(i + 1);
      if (Lines[i] != expected) return "line " + std::to_string(i) + ": " + Lines[i];
    }
    return {};
  }

  std::string Tag;
  TZorbelScriptEngine Engine{nullptr};
  TZorbelScript& Item;
  std::vector<std::string> Lines;
  std::string Error;
};

TEST(TwoEngines, ItemsInTwoThreadsReceiveExactlyTheirOwnLines) {
  TTaggedEngine first("first");
  TTaggedEngine second("second");
  {
    std::jthread one([&] { first.Run(); });
    std::jthread two([&] { second.Run(); });
  }
  for (const TTaggedEngine* engine : {&first, &second}) {
    EXPECT_EQ(engine->Error, "") << engine->Tag;
    EXPECT_EQ(engine->FirstWrongLine(), "") << engine->Tag;
  }
}

}  // namespace
}  // namespace Zorbel
