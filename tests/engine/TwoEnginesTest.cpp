// Two engines running at once in two threads, each made, run and freed in its thread with a
// script item that writes many lines: every item receives exactly the lines of its own run, in
// order and nothing of the other's, through the items' events and through an engine's handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

constexpr int LineCount = 200000;

// Where the test takes the lines from.
enum class TRoute { ItemEvents, EngineHandler };

// What one thread's engine received.
struct TReceived {
  std::vector<std::string> Lines;
  std::string Error;

  // The first line that is not the one expected at its place, or "" when all are right.
  std::string FirstWrongLine(const std::string& ATag) const {
    if (Lines.size() != LineCount) return "received " + std::to_string(Lines.size()) + " lines";
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (Lines[i] != ATag + " " + std::to_string(i + 1)) {
        return "line " + std::to_string(i) + ": " + Lines[i];
      }
    }
    return {};
  }
};

// Makes an engine with one item that writes LineCount lines "<tag> <n>", runs the item and
// records what arrives by ARoute. A line that names another engine or item is recorded marked.
void RunTaggedEngine(const std::string& ATag, TRoute ARoute, TReceived& AReceived) {
  TZorbelScriptEngine engine(nullptr);
  engine.SetOutputFileName({});
  TZorbelScript& item = *engine.Scripts().Add();
  item.SetDisplayName(ATag);
  item.SourceCode().SetText(
      "program Lines;\nprocedure Main;\nvar i: Integer;\nbegin\n  for i := 1 to " +
      std::to_string(LineCount) + " do System.WriteLn('" + ATag +
      " ' + i.ToString);\nend;\nbegin\n  Main();\nend.");
  if (ARoute == TRoute::ItemEvents) {
    item.SetOnIOWriteLn([&](Rtl::TObject* ASender, const std::string& AValue) {
      AReceived.Lines.push_back(ASender == &item ? AValue : "foreign: " + AValue);
    });
  } else {
    auto io = std::make_shared<TZorbelScriptIOFunctions>();
    io->OnWriteLn = [&](const TZorbelScriptIOSender& ASender, const std::string& AValue) {
      const bool own = ASender.Engine == &engine && ASender.Script == &item;
      AReceived.Lines.push_back(own ? AValue : "foreign: " + AValue);
    };
    engine.SetIOHandler(io);
  }
  try {
    item.Execute();
  } catch (const std::exception& e) {
    AReceived.Error = e.what();
  }
}

TEST(TwoEngines, InTwoThreadsEachItemReceivesExactlyItsOwnLines) {
  for (const TRoute route : {TRoute::ItemEvents, TRoute::EngineHandler}) {
    const char* const routeName = route == TRoute::ItemEvents ? "item events" : "engine handler";
    TReceived first;
    TReceived second;
    {
      const std::jthread one([&] { RunTaggedEngine("first", route, first); });
      const std::jthread two([&] { RunTaggedEngine("second", route, second); });
    }
    EXPECT_EQ(first.Error, "") << routeName;
    EXPECT_EQ(second.Error, "") << routeName;
    EXPECT_EQ(first.FirstWrongLine("first"), "") << routeName;
    EXPECT_EQ(second.FirstWrongLine("second"), "") << routeName;
  }
}

}  // namespace
}  // namespace Zorbel
