// The engine as a component: script items, loading with and without design-time state, the
// library binder and the removal notifications between binder and engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Rtl::LinesOf;
using ::testing::ElementsAre;
using Testing::Program;
using Testing::TCapturingEngine;

// Counts its binds and, when given a log, notes them there.
class TCountingBinder : public TZorbelScriptLibraryBinder {
 public:
  using TZorbelScriptLibraryBinder::TZorbelScriptLibraryBinder;
  // Counts every bind and logs the engine's name, so a test can see binding come before the items'
  // output.
  void Bind() override {
    ++Binds;
    if (Log != nullptr) Log->push_back("bound " + Engine()->Name());
  }
  int Binds = 0;
  // Not owned; when null, binds are only counted.
  std::vector<std::string>* Log = nullptr;
};

// An engine on a form (an owning component) with one auto-start item and a binder, loaded the
// way a stored form is.
struct TForm {
  // The binder and engine are linked both ways and the engine named before loading, because the
  // bind logs that name; the loading pair then plays a stored form being read, and the engine
  // leaves the form afterwards, staying with Run, which holds it as a member.
  explicit TForm(bool ADesigning) {
    if (ADesigning) Form.SetDesigning(true);
    Run.Engine.SetOutputFileName({});
    TZorbelScript& item = *Run.Engine.Scripts().Add();
    item.SourceCode().SetText(Program("System.WriteLn('started');"));
    item.SetAutoStart(true);
    Run.Engine.SetLibraryBinder(Binder);
    Binder->SetEngine(&Run.Engine);
    Binder->Log = &Run.Lines;
    Run.Engine.SetName("Engine1");
    Form.InsertComponent(&Run.Engine);
    Form.BeginLoading();
    Form.EndLoading();
    Form.RemoveComponent(&Run.Engine);
  }

  // Declared before Binder, which takes the form as its owner when it is created.
  Rtl::TComponent Form{nullptr};
  TCapturingEngine Run;
  TCountingBinder* Binder = new TCountingBinder(&Form);
};

TEST(EngineComponent, LoadingBindsTheLibrariesAndStartsTheAutoStartItems) {
  const TForm form(false);
  EXPECT_EQ(form.Binder->Binds, 1);
  // The bind is logged before the auto-start item's output.
  EXPECT_THAT(form.Run.Lines, ElementsAre("bound Engine1", "started"));
}

TEST(EngineComponent, NothingStartsWhileTheFormIsBeingDesigned) {
  const TForm form(true);
  EXPECT_EQ(form.Binder->Binds, 0);
  // A designing form neither binds nor starts any item.
  EXPECT_TRUE(form.Run.Lines.empty());
}

TEST(EngineComponent, RunScriptsStartsOnlyAutoStartItemsInOrder) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  for (const char* text : {"one", "two", "three"}) {
    TZorbelScript& item = *run.Engine.Scripts().Add();
    item.SourceCode().SetText(Program(std::string("System.WriteLn('") + text + "');"));
    // Only "two" is not auto-start, so RunScripts writes "one" then "three"; the
    // RunScript(nullptr) call adds no line.
    item.SetAutoStart(std::string_view(text) != "two");
  }
  run.Engine.RunScripts();
  run.Engine.RunScript(nullptr);
  EXPECT_THAT(run.Lines, ElementsAre("one", "three"));
}

TEST(EngineComponent, AnItemErrorStopsRunScripts) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  // The first item cannot compile, and the error leaves RunScripts before the second item runs.
  for (const char* body : {"x := ;", "System.WriteLn('never');"}) {
    TZorbelScript& item = *run.Engine.Scripts().Add();
    item.SourceCode().SetText(Program(body));
    item.SetAutoStart(true);
  }
  EXPECT_NE(Testing::ErrorMessageOf([&] { run.Engine.RunScripts(); }), "no error");
  EXPECT_TRUE(run.Lines.empty());
}

// This test and the next check both directions: freeing either side clears the other's pointer to
// it.
TEST(EngineComponent, FreeingTheBinderClearsTheEnginesReference) {
  TZorbelScriptEngine engine(nullptr);
  auto* binder = new TCountingBinder(nullptr);
  engine.SetLibraryBinder(binder);
  binder->SetEngine(&engine);
  delete binder;
  EXPECT_EQ(engine.LibraryBinder(), nullptr);
}

TEST(EngineComponent, FreeingTheEngineClearsTheBindersReference) {
  TCountingBinder binder(nullptr);
  auto* engine = new TZorbelScriptEngine(nullptr);
  binder.SetEngine(engine);
  engine->SetLibraryBinder(&binder);
  delete engine;
  EXPECT_EQ(binder.Engine(), nullptr);
}

TEST(ScriptItem, ANewItemHoldsTheDefaultProgram) {
  TZorbelScriptEngine engine(nullptr);
  const TZorbelScript& item = *engine.Scripts().Add();
  EXPECT_THAT(
      LinesOf(item.SourceCode()),
      ElementsAre("program MyZorbelScript;", "", "  procedure Main();", "  begin",
                  "    // write some code here ...", "  end;", "", "begin", "  Main();", "end."));
  EXPECT_FALSE(item.AutoStart());
  EXPECT_FALSE(item.KeepAlive());
  EXPECT_FALSE(item.OnIOWriteLn());
  engine.SetOutputFileName({});
  // The default program runs without error and writes nothing.
  engine.Scripts().Items(0)->Execute();
}

TEST(ScriptItem, AssignCopiesOnlyTheNameAndTheSource) {
  TZorbelScriptEngine engine(nullptr);
  TZorbelScript& source = *engine.Scripts().Add();
  source.SetDisplayName("Source");
  source.SourceCode().SetText("program Other; begin end.");
  source.SetAutoStart(true);
  source.SetKeepAlive(true);
  source.SetOnIOWrite([](Rtl::TObject*, const std::string&) {});
  TZorbelScript& target = *engine.Scripts().Add();
  // Only the display name and the source are copied; the auto-start and keep-alive flags and the
  // OnIOWrite event keep their defaults.
  target.Assign(&source);
  EXPECT_EQ(target.DisplayName(), "Source");
  EXPECT_THAT(LinesOf(target.SourceCode()), ElementsAre("program Other; begin end."));
  EXPECT_FALSE(target.AutoStart());
  EXPECT_FALSE(target.KeepAlive());
  EXPECT_FALSE(target.OnIOWrite());
  // Assigning from anything other than an item throws EConvertError.
  EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EConvertError>([&] { target.Assign(&engine.Scripts()); }),
            "Cannot assign a TZorbelScriptCollection to a TZorbelScript");
}

TEST(ScriptItem, SetScriptsCopiesTheItemsOfAnotherCollection) {
  TZorbelScriptEngine from(nullptr);
  from.Scripts().Add()->SetDisplayName("First");
  from.Scripts().Add()->SetDisplayName("Second");
  TZorbelScriptEngine to(nullptr);
  to.SetScripts(from.Scripts());
  ASSERT_EQ(to.Scripts().Count(), 2);
  EXPECT_EQ(to.Scripts().Items(1)->DisplayName(), "Second");
}

// Running an item with keep-alive adds to the engine's kept runs but does not touch the parser of
// the engine's own load, so a later Execute repeats the engine's program.
TEST(ScriptItem, AKeptItemRunStaysWithTheEngineAndLeavesItsLastLoadAlone) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Run(Program("System.WriteLn('engine');"));
  TZorbelScriptParserDelphi* parser = run.Engine.Parser();
  TZorbelScript& item = *run.Engine.Scripts().Add();
  item.SourceCode().SetText(Program("System.WriteLn('item');"));
  item.SetKeepAlive(true);
  item.Execute();
  EXPECT_EQ(run.Engine.KeptRuns().size(), 1u);
  EXPECT_EQ(run.Engine.Parser(), parser);
  run.Engine.Execute(false);
  EXPECT_THAT(run.Lines, ElementsAre("engine", "item", "engine"));
}

TEST(ScriptItem, AnItemOutsideAnEngineCannotRun) {
  TZorbelScript item(nullptr);
  // An item without an engine refuses to run; its empty display name shows as "".
  EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EComponentError>([&] { item.Execute(); }),
            "script item \"\" belongs to no engine");
}

}  // namespace
}  // namespace Zorbel
