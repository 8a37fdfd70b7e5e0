// Stopping a run through the stop token given to Execute: before the run starts, from another
// thread while it loops, and that a stop does not reach the next run; a script item's run
// likewise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Testing::Program;
using Testing::TCapturingEngine;

// Writes "running", loops until stopped and would then write "after".
const char* const EndlessLoop =
    "program Endless;\n"
    "procedure Spin;\nbegin\n  while True do begin end;\nend;\n"
    "begin\n  System.WriteLn('running');\n  Spin();\n  System.WriteLn('after');\nend.";

TEST(EngineStop, AStopAskedBeforeTheRunStartsRunsNothing) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  Rtl::TStringStream source(Program("System.WriteLn('ran');"));
  run.Engine.LoadFromStream(source);
  run.Engine.Compile();
  std::stop_source stop;
  stop.request_stop();
  run.Engine.Execute(false, stop.get_token());
  EXPECT_TRUE(run.Lines.empty());
}

TEST(EngineStop, AStopFromAnotherThreadEndsAnEndlessLoopAndTheNextRunIsNotStopped) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  std::stop_source stop;
  // Once the script runs, another thread asks it to stop.
  std::jthread stopper;
  run.Output.SetOnIOWriteLn([&](Rtl::TObject*, const std::string& AValue) {
    run.Lines.push_back(AValue);
    if (AValue == "running") stopper = std::jthread([&stop] { stop.request_stop(); });
  });
  Rtl::TStringStream source(EndlessLoop);
  run.Engine.LoadFromStream(source);
  run.Engine.Compile();
  run.Engine.Execute(false, stop.get_token());
  EXPECT_THAT(run.Lines, ElementsAre("running"));

  run.Lines.clear();
  stopper = std::jthread();
  std::stop_source fresh;
  Rtl::TStringStream finite(Program("System.WriteLn('whole');"));
  run.Engine.LoadFromStream(finite);
  run.Engine.Compile();
  run.Engine.Execute(false, fresh.get_token());
  EXPECT_THAT(run.Lines, ElementsAre("whole"));
}

TEST(ItemStop, AnItemsRunEndsWhenItsStopIsAsked) {
  struct TCase {
    const char* Name;
    bool StopBeforeStart;
    bool ThroughTheEngine;  // RunScript rather than the item's Execute
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"a stop asked before the run starts runs nothing", true, false, {}},
      {"a stop asked from the script's own output ends its loop", false, false, {"running"}},
      {"the engine's RunScript passes the stop on", false, true, {"running"}},
  };
  for (const TCase& test : cases) {
    TCapturingEngine run;
    run.Engine.SetOutputFileName({});
    TZorbelScript& item = *run.Engine.Scripts().Add();
    item.SourceCode().SetText(EndlessLoop);
    std::stop_source stop;
    if (test.StopBeforeStart) stop.request_stop();
    run.Output.SetOnIOWriteLn([&](Rtl::TObject*, const std::string& AValue) {
      run.Lines.push_back(AValue);
      if (AValue == "running") stop.request_stop();
    });
    if (test.ThroughTheEngine) {
      run.Engine.RunScript(&item, stop.get_token());
    } else {
      item.Execute(stop.get_token());
    }
    EXPECT_THAT(run.Lines, ElementsAreArray(test.Expected)) << test.Name;
  }
}

}  // namespace
}  // namespace Zorbel
