// The engine component: its settings when new, the pipeline steps and their order, kept runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "rtl/values/ClassRegistry.h"
#include "rtl/system/FilePath.h"
#include "rtl/system/StandardPaths.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Rtl::LinesOf;
using ::testing::ElementsAre;
using Testing::ErrorMessageOf;
using Testing::Program;
using Testing::TCapturingEngine;
using Testing::TScratchFolder;

// Qualified names in registration order, for comparison with the expected lists.
std::vector<std::string> Names(const std::vector<TZorbelScriptRegisteredType>& ATypes) {
  std::vector<std::string> names;
  for (const TZorbelScriptRegisteredType& type : ATypes) names.push_back(type.QualifiedName);
  return names;
}

TEST(Engine, ANewEngineSearchesTheProgramAndHomeFoldersAndKnowsTheLibraries) {
  TZorbelScriptEngine engine(nullptr);
  // A new engine's search paths are the program folder with a trailing delimiter, then the home
  // folder.
  EXPECT_THAT(LinesOf(engine.SearchPaths()),
              ElementsAre(Rtl::IncludeTrailingPathDelimiter(Rtl::TStandardPaths::GetProgramPath()),
                          TOS::GetHomePath()));
  EXPECT_EQ(engine.CompilerDirectives().Count(), 0);
  EXPECT_THAT(Names(engine.RegisteredEnums()),
              ElementsAre("FMX.OS.TArchitecture", "FMX.OS.TPlatform"));
  // The OS and Math library classes are there from the start; structs, sets and interfaces begin
  // empty.
  EXPECT_THAT(engine.RegisteredClasses(), ElementsAre(OSLibraryTypes().OS, MathLibraryClass()));
  EXPECT_TRUE(engine.RegisteredSets().empty());
  EXPECT_TRUE(engine.RegisteredStructs().empty());
  EXPECT_TRUE(engine.RegisteredInterfaces().empty());
  EXPECT_EQ(engine.Parser(), nullptr);
  EXPECT_EQ(engine.Compiler(), nullptr);
}

TEST(Engine, RegistrationAppendsWithoutCheckingForDuplicates) {
  TZorbelScriptEngine engine(nullptr);
  engine.RegisterNativeInterfaces({"My.IShape", "My.IShape"});
  engine.RegisterNativeInterface("My.IPen");
  engine.RegisterNativeClass(MathLibraryClass());
  EXPECT_THAT(engine.RegisteredInterfaces(), ElementsAre("My.IShape", "My.IShape", "My.IPen"));
  // Three classes: the two defaults plus Math a second time.
  EXPECT_EQ(engine.RegisteredClasses().size(), 3u);
}

TEST(Engine, LoadFromFileAppendsTheFilesFolderEveryTime) {
  const TScratchFolder folder;
  const std::string file = folder.Write("hello.pas", Program(""));
  TZorbelScriptEngine engine(nullptr);
  engine.LoadFromFile(file);
  engine.LoadFromFile(file);
  const std::vector<std::string> paths = LinesOf(engine.SearchPaths());
  // Two default paths plus the file's folder appended once for each load gives 4.
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[2], Rtl::ExtractFilePath(file));
  EXPECT_EQ(paths[3], Rtl::ExtractFilePath(file));
}

TEST(Engine, LoadFromFileFindsUnitsNextToTheFile) {
  const TScratchFolder folder;
  folder.Write("Greeting.pas",
               "unit Greeting;\ninterface\nfunction Text: String;\nimplementation\n"
               "function Text: String;\nbegin\n  Result := 'hello from a unit';\nend;\nend.");
  // Greeting is found because loading main.pas adds its folder to the search paths.
  const std::string file = folder.Write("main.pas", Program("System.WriteLn(Text());", "Greeting"));
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Engine.LoadFromFile(file);
  run.Engine.Compile();
  run.Engine.Execute(false);
  EXPECT_THAT(run.Lines, ElementsAre("hello from a unit"));
}

TEST(Engine, AFileThatCannotBeReadFailsWithTheFileError) {
  TZorbelScriptEngine engine(nullptr);
  // An unreadable path throws an EZorbelScriptError.
  EXPECT_NE(ErrorMessageOf<EZorbelScriptError>([&] { engine.LoadFromFile("/nonexistent/x.pas"); }),
            "no error");
}

// Each step needs the one before it; the error says which.
TEST(Engine, AStepAskedForTooEarlyNamesTheMissingStep) {
  TZorbelScriptEngine engine(nullptr);
  engine.SetOutputFileName({});
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { engine.Compile(); }),
            "Compile needs a loaded script: call LoadFromFile or LoadFromStream first");
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { engine.Execute(false); }),
            "Execute needs a compiled script: call Compile first");

  Rtl::TStringStream broken("program Broken; begin x := ; end.");
  EXPECT_NE(ErrorMessageOf([&] { engine.LoadFromStream(broken); }), "no error");
  // The failed parser stays, and that is why Compile can say the last load failed instead of that
  // none happened.
  EXPECT_NE(engine.Parser(), nullptr) << "the failed parser stays";
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { engine.Compile(); }),
            "Compile needs a loaded script: the last LoadFromStream failed");

  Rtl::TStringStream good(Program(""));
  engine.LoadFromStream(good);
  engine.Compile();
  Rtl::TStringStream again(Program(""));
  engine.LoadFromStream(again);
  // A new load drops the old compiler, so Execute again asks for Compile.
  EXPECT_EQ(engine.Compiler(), nullptr) << "a new load drops the compiler of the old one";
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { engine.Execute(false); }),
            "Execute needs a compiled script: call Compile first");
}

TEST(Engine, ExecuteRunsTheCompiledImageAgainAndKeepsRunsWhenAsked) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Run(Program("System.WriteLn('run');"));
  run.Engine.Execute(false);
  // Execute reruns the compiled image without a new load.
  EXPECT_THAT(run.Lines, ElementsAre("run", "run"));
  EXPECT_TRUE(run.Engine.KeptRuns().empty());
  run.Engine.Execute(true);
  run.Engine.Execute(true);
  // Each Execute(true) keeps its run, so two calls give two kept runs, and four lines were written
  // in all.
  EXPECT_EQ(run.Engine.KeptRuns().size(), 2u);
  EXPECT_EQ(run.Lines.size(), 4u);
}

TEST(Engine, AKeptRunsRoutinesCanBeCalledAfterwards) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Run(
      "program Kept;\n"
      "function Twice(AValue: Integer): Integer;\nbegin\n  Result := AValue * 2;\nend;\n"
      "procedure Hello;\nbegin\n  System.WriteLn('hello');\nend;\n"
      "begin\nend.",
      true);
  const TZorbelScriptKeptRun& kept = run.Engine.KeptRuns().back();
  const Rtl::TValue argument = Rtl::TValue::From<int32_t>(21);
  // The lowercase name still finds Twice, and the argument goes in as a pointer and a count.
  EXPECT_EQ(kept.Call("twice", {&argument, 1}).AsInteger(), 42);
  // A procedure's call gives an empty value.
  EXPECT_TRUE(kept.Call("Hello").IsEmpty());
  EXPECT_THAT(run.Lines, ElementsAre("hello"));
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { kept.Call("Missing"); }),
            "script routine \"Missing\" not found");
}

TEST(Engine, ItsCompilerDirectivesAreDefinedForEveryParse) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Engine.CompilerDirectives().Add("FIRST");
  run.Engine.CompilerDirectives().Add("SECOND");
  const std::string source = Program(
      "{$IFDEF FIRST}System.WriteLn('first');{$ENDIF}\n"
      "{$IFDEF SECOND}System.WriteLn('second');{$ENDIF}\n"
      "{$IFDEF THIRD}System.WriteLn('third');{$ENDIF}");
  run.Run(source);
  TZorbelScript& item = *run.Engine.Scripts().Add();
  item.SourceCode().SetText(source);
  item.Execute();
  // The directives hold for the engine's own parse and for the item's parse; THIRD is never
  // defined.
  EXPECT_THAT(run.Lines, ElementsAre("first", "second", "first", "second"));
}

TEST(Engine, CompileSavesTheImageUnderTheOutputFileName) {
  const TScratchFolder folder;
  TZorbelScriptEngine engine(nullptr);
  const std::string image = folder.Path() + "/out.dcu";
  engine.SetOutputFileName(image);
  Rtl::TStringStream source(Program(""));
  engine.LoadFromStream(source);
  engine.Compile();
  // Compile writes the image file under the output name.
  EXPECT_TRUE(std::filesystem::exists(image));
}

TEST(Engine, TheModuleMakesTheDispatcherCurrentAndTheEngineClassKnown) {
  // The embedded dispatcher is already the current I/O handler class, and the engine class is
  // known by name.
  EXPECT_EQ(CurrentIOHandlerClass(), &TZorbelScriptEmbeddedIODispatcher::ClassInstance());
  EXPECT_NE(Rtl::GetClass("TZorbelScriptEngine"), nullptr);
}

}  // namespace
}  // namespace Zorbel
