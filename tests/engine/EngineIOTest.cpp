// The input and output handler set on an engine: it receives the text of every run of its
// engine (Execute, the items, calls into kept runs) and is told which engine and item writes or
// reads; the items' events then receive nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Testing::Program;

// Writes one line of each kind and one of what it reads.
const std::string WritesAndReads = Program(
    "System.Write('w'); System.WriteLn('l'); System.WriteLn(System.Read() + System.ReadLn());");
// Keeps a routine that writes.
const char* const KeptHello =
    "program Kept;\nprocedure Hello;\nbegin\n  System.WriteLn('hello');\nend;\nbegin\nend.";

// An engine whose handler records "<sender> <kind> <text>", the sender being the item's name
// or "engine"; reads give "<sender>-r" and "<sender>-rl". It has an item "item" with an event
// that records too.
class TEngineWithHandler {
 public:
  TEngineWithHandler() : Item(*Engine.Scripts().Add()) {
    Engine.SetOutputFileName({});
    Item.SetDisplayName("item");
    Item.SetOnIOWriteLn(
        [this](Rtl::TObject*, const std::string& AValue) { Records.push_back("event " + AValue); });
    auto io = std::make_shared<TZorbelScriptIOFunctions>();
    io->OnWrite = Recorder("W");
    io->OnWriteLn = Recorder("L");
    io->OnRead = [this](const TZorbelScriptIOSender& ASender) { return Name(ASender) + "-r"; };
    io->OnReadLn = [this](const TZorbelScriptIOSender& ASender) { return Name(ASender) + "-rl"; };
    Engine.SetIOHandler(io);
  }

  void Run(const std::string& ASource, bool AKeepAlive = false) {
    Rtl::TStringStream stream(ASource);
    Engine.LoadFromStream(stream);
    Engine.Compile();
    Engine.Execute(AKeepAlive);
  }

  TZorbelScriptEngine Engine{nullptr};
  TZorbelScript& Item;
  std::vector<std::string> Records;

 private:
  std::string Name(const TZorbelScriptIOSender& ASender) const {
    EXPECT_EQ(ASender.Engine, &Engine);
    return ASender.Script != nullptr ? ASender.Script->DisplayName() : "engine";
  }
  TZorbelScriptIOFunctions::TWrite Recorder(const std::string& AKind) {
    return [this, AKind](const TZorbelScriptIOSender& ASender, const std::string& AValue) {
      Records.push_back(Name(ASender) + " " + AKind + " " + AValue);
    };
  }
};

TEST(EngineIO, TheHandlerIsToldWhichRunWritesAndReads) {
  struct TCase {
    const char* Name;
    std::function<void(TEngineWithHandler&)> Run;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"the engine's Execute",
       [](TEngineWithHandler& AEngine) { AEngine.Run(WritesAndReads); },
       {"engine W w", "engine L l", "engine L engine-rengine-rl"}},
      {"an item's run",
       [](TEngineWithHandler& AEngine) {
         AEngine.Item.SourceCode().SetText(WritesAndReads);
         AEngine.Item.Execute();
       },
       {"item W w", "item L l", "item L item-ritem-rl"}},
      {"a call into the engine's kept run",
       [](TEngineWithHandler& AEngine) {
         AEngine.Run(KeptHello, true);
         AEngine.Engine.KeptRuns().back().Call("Hello");
       },
       {"engine L hello"}},
      {"a call into an item's kept run",
       [](TEngineWithHandler& AEngine) {
         AEngine.Item.SetKeepAlive(true);
         AEngine.Item.SourceCode().SetText(KeptHello);
         AEngine.Item.Execute();
         AEngine.Engine.KeptRuns().back().Call("Hello");
       },
       {"item L hello"}},
      {"a call into the kept run of an item freed since",
       [](TEngineWithHandler& AEngine) {
         AEngine.Item.SetKeepAlive(true);
         AEngine.Item.SourceCode().SetText(KeptHello);
         AEngine.Item.Execute();
         AEngine.Engine.Scripts().Delete(0);
         AEngine.Engine.KeptRuns().back().Call("Hello");
       },
       {"engine L hello"}},
  };
  for (const TCase& test : cases) {
    TEngineWithHandler engine;
    test.Run(engine);
    EXPECT_THAT(engine.Records, ElementsAreArray(test.Expected)) << test.Name;
  }
}

TEST(EngineIO, WithoutAHandlerTheTextGoesToTheHandlerClassAgain) {
  TEngineWithHandler engine;
  engine.Engine.SetIOHandler(nullptr);
  engine.Run(Program("System.WriteLn('to the items');"));
  EXPECT_THAT(engine.Records, ElementsAre("event to the items"));
}

}  // namespace
}  // namespace Zorbel
