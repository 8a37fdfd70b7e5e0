// The engine's one-call runs: a script given as text (RunString) and a bytecode image file
// (ExecuteImage), as hosts and the command line's exec use them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "script/entities/EntityErrors.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/executor/Assembler.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;
using Testing::ErrorMessageOf;
using Testing::Program;
using Testing::TAssembler;
using Testing::TCapturingEngine;
using Testing::TScratchFolder;

// Loops until stopped.
const char* const EndlessLoop = "program Endless;\nbegin\n  while True do begin end;\nend.";

// An output file name is set, yet RunString must neither write that image nor leave a kept run
// behind.
TEST(EngineRunString, RunsTheTextAndSavesNoImage) {
  const TScratchFolder folder;
  TCapturingEngine run;
  const std::string image = folder.Path() + "/app.dcu";
  run.Engine.SetOutputFileName(image);
  run.Engine.RunString(Program("System.WriteLn('from text');"), "greeting.pas");
  EXPECT_THAT(run.Lines, ElementsAre("from text"));
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_TRUE(run.Engine.KeptRuns().empty());
}

// Each step's error reaches the host as that step raises it.
TEST(EngineRunString, TheErrorOfTheFailingStepPropagates) {
  // One engine is reused for three failing runs, which shows that a failed step does not keep the
  // next RunString from parsing, compiling and running.
  TZorbelScriptEngine engine(nullptr);
  EXPECT_NE(ErrorMessageOf([&] { engine.RunString("program Broken; begin x := ; end.", "a.pas"); }),
            "no error");
  // The parser's error position carries the file name given to RunString.
  EXPECT_EQ(engine.Parser()->ErrorPosition().File, "a.pas") << "the parse error names the text";
  // The compiler names the unit after the program in lower case, so "program Arity" is reported as
  // "arity", with the line and column of the call that has no arguments.
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptCompilerException>([&] {
              engine.RunString(
                  "program Arity;\nfunction Id(A: Integer): Integer;\nbegin\n  Result := A;\n"
                  "end;\nbegin\n  System.WriteLn(Id());\nend.",
                  "b.pas");
            }),
            "<COMPILER-ERROR>: arity [Line: 7, Col: 18] - \"Id\" takes 1 argument(s), 0 given");
  // Adding a string to an integer is only refused at run time, as an execution error that names
  // its second argument.
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptExecutionError>(
                [&] { engine.RunString(Program("System.WriteLn(1 + 'x');"), "c.pas"); }),
            "execution error: TValueUtils.Add failed: invalid operation on argument #2 type");
}

// The stop is requested before the run starts. The endless loop must then return without raising,
// so the test passes simply by getting past this call.
TEST(EngineRunString, AStoppedRunEndsAsAHaltWould) {
  TZorbelScriptEngine engine(nullptr);
  std::stop_source stop;
  stop.request_stop();
  engine.RunString(EndlessLoop, "endless.pas", stop.get_token());
}

// An image file of a program whose main block is ACode.
std::string ImageFile(const TScratchFolder& AFolder, const std::vector<uint8_t>& ACode) {
  // Wraps the raw bytecode as the main block of a program, serialises it, and writes it under one
  // fixed name, so each call overwrites the previous file in that folder.
  const std::vector<uint8_t> bytes = Testing::ImageOf(*Testing::ProgramWithMain(ACode));
  return AFolder.Write("hand.dcu", std::string(bytes.begin(), bytes.end()));
}

// The compiling engine saves the image because an output file name is set, and it is destroyed
// before a separate engine runs the file.
TEST(EngineExecuteImage, RunsAnImageCompileSaved) {
  const TScratchFolder folder;
  const std::string image = folder.Path() + "/hello.dcu";
  {
    TZorbelScriptEngine compiling(nullptr);
    compiling.SetOutputFileName(image);
    Rtl::TStringStream source(Program("System.WriteLn('from the image');"));
    compiling.LoadFromStream(source);
    compiling.Compile();
  }
  TCapturingEngine run;
  run.Engine.ExecuteImage(image);
  EXPECT_THAT(run.Lines, ElementsAre("from the image"));
}

// Nothing runs of an image that cannot be read or cannot run in this process.
TEST(EngineExecuteImage, AnImageThatCannotRunHereIsRefusedBeforeItRuns) {
  const TScratchFolder folder;
  TZorbelScriptEngine engine(nullptr);
  TAssembler pointer;
  // The main block pushes a pointer-typed constant and halts. The image must be refused while it
  // is read, before any instruction runs.
  pointer.Op(ZS_BC_PUSH).U8(ZS_BC_POINTER).I64(0x7F001234).Op(ZS_BC_HALT);
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptImageError>(
                [&] { engine.ExecuteImage(ImageFile(folder, pointer.Bytes())); }),
            "the image holds an address of the process that compiled it (Pointer value in Main "
            "initialization at position 0) and cannot run in another process");

  // A halt-only image is cut to its first 200 bytes. The reader has consumed 12 bytes when it
  // needs 297 more, and only 200 − 12 = 188 are left.
  const std::vector<uint8_t> halt = Testing::ImageOf(*Testing::ProgramWithMain({ZS_BC_HALT}));
  const std::string truncated =
      folder.Write("truncated.dcu", std::string(halt.begin(), halt.begin() + 200));
  EXPECT_EQ(ErrorMessageOf([&] { engine.ExecuteImage(truncated); }),
            "bytecode truncated - 297 bytes expected at position 12, 188 available");
  // A file that cannot be read is a script error like the others, placed in the file.
  EXPECT_NE(ErrorMessageOf<EZorbelScriptError>(
                [&] { engine.ExecuteImage(folder.Path() + "/none.dcu"); }),
            "no error");
}

// The bytecode pushes one integer and never pops it. Without the check the run succeeds; after
// SetCheckStackBalance(true) the same image fails with one slot left over.
TEST(EngineExecuteImage, TheEnginesStackCheckAppliesAndRunErrorsPropagate) {
  const TScratchFolder folder;
  TAssembler leaking;
  const std::string image = ImageFile(folder, leaking.PushInt32(1).Bytes());
  TZorbelScriptEngine engine(nullptr);
  engine.ExecuteImage(image);
  engine.SetCheckStackBalance(true);
  EXPECT_EQ(ErrorMessageOf<EZorbelScriptExecutionError>([&] { engine.ExecuteImage(image); }),
            "execution error: value stack not balanced: 1 slot(s) left after the main block of "
            "Main");
}

TEST(EngineExecuteImage, AStoppedRunEndsAsAHaltWould) {
  const TScratchFolder folder;
  TAssembler loop;
  // Here() is the offset of this very jump, so the jump targets itself and the loop never ends
  // unless stopped.
  loop.Jump(ZS_BC_JUMP, loop.Here());
  std::stop_source stop;
  stop.request_stop();
  TZorbelScriptEngine engine(nullptr);
  // As in the text run, a token stopped in advance makes ExecuteImage return instead of spinning.
  engine.ExecuteImage(ImageFile(folder, loop.Bytes()), stop.get_token());
}

}  // namespace
}  // namespace Zorbel
