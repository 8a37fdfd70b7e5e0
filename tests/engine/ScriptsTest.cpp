// Scripts run end to end through the engine: the libraries every engine registers (TMath, TOS)
// and text beyond ASCII, through a script item and through a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "rtl/values/Value.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Testing::Program;
using Testing::TCapturingEngine;

// The expected lines pin the library's rounding rules: Round sends 2.5 to 2 and 3.5 to 4, so
// halves go to the even neighbour. Floor of -0.5 is -1, and DegNormalize maps -90 to 270. The
// second line prints without ToString and still shows 45.
TEST(EngineScripts, TMathComputesForScripts) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Run(
      Program("System.WriteLn(TMath.Sin(TMath.DegToRad(90)).ToString);\n"
              "System.WriteLn(TMath.RadToDeg(TMath.ArcTan2(1, 1)));\n"
              "System.WriteLn(TMath.Round(2.5).ToString + ' ' + TMath.Round(3.5).ToString);\n"
              "System.WriteLn(TMath.Floor(-0.5).ToString + ' ' + TMath.Ceil(0.1).ToString);\n"
              "System.WriteLn(TMath.DegNormalize(-90).ToString);\n"
              "System.WriteLn(TMath.Power(2, 10).ToString);",
              "Zorbel.Script.Lib.Math"));
  EXPECT_THAT(run.Lines, ElementsAre("1", "45", "2 4", "-1 1", "270", "1024"));
}

// Sqrt(-1) must raise rather than return a value. Only "before" is captured, so the script stops
// at the fault and the following WriteLn never runs.
TEST(EngineScripts, AFloatFaultOfTMathStopsTheScript) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  const std::string message = Testing::ErrorMessageOf([&] {
    run.Run(Program("System.WriteLn('before'); TMath.Sqrt(-1); System.WriteLn('after');",
                    "Zorbel.Script.Lib.Math"));
  });
  EXPECT_THAT(message, HasSubstr("Invalid floating point operation"));
  EXPECT_THAT(run.Lines, ElementsAre("before"));
}

// The first expected line is "Linux", so this test only passes on a Linux host. Home and cache
// paths must equal what the host's own TOS returns.
TEST(EngineScripts, TOSTellsPlatformArchitectureAndFolders) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Run(
      "program Platform;\n"
      "uses FMX.OS;\n"
      "function PlatformName(AValue: TPlatform): String;\n"
      "begin\n"
      "  case AValue of\n"
      "    TPlatform.Windows: Result := 'Windows';\n"
      "    TPlatform.MacOS: Result := 'MacOS';\n"
      "    TPlatform.Linux: Result := 'Linux';\n"
      "  else\n"
      "    Result := 'other';\n"
      "  end;\n"
      "end;\n"
      "function ArchitectureName(AValue: TArchitecture): String;\n"
      "begin\n"
      "  case AValue of\n"
      "    TArchitecture.IntelX64: Result := 'IntelX64';\n"
      "    TArchitecture.ARM64: Result := 'ARM64';\n"
      "  else\n"
      "    Result := 'other';\n"
      "  end;\n"
      "end;\n"
      "begin\n"
      "  System.WriteLn(PlatformName(TOS.Platform));\n"
      "  System.WriteLn(ArchitectureName(TOS.Architecture));\n"
      "  System.WriteLn(TOS.GetHomePath);\n"
      "  System.WriteLn(TOS.GetCachePath());\n"
      "end.");
  // The script's architecture name is compared with the host value's text form. The two match only
  // where that text equals the case label the script prints.
  const Rtl::TValue architecture = Rtl::TValue::From(TOS::Architecture());
  EXPECT_THAT(run.Lines, ElementsAre("Linux", architecture.ToString(), TOS::GetHomePath(),
                                     TOS::GetCachePath()));
}

// "Grüße, 世界 ✓": two-, three- and three-byte UTF-8 sequences.
constexpr const char* NonAscii =
    "Gr\xC3\xBC\xC3\x9F"
    "e, \xE4\xB8\x96\xE7\x95\x8C \xE2\x9C\x93";

TEST(EngineScripts, NonAsciiTextRoundTripsThroughAnItem) {
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  // The output item from TCapturingEngine is already in the collection. This second item's WriteLn
  // lines still land in run.Lines because that item records the lines of every script.
  TZorbelScript& item = *run.Engine.Scripts().Add();
  item.SourceCode().SetText(Program(std::string("System.WriteLn('") + NonAscii + "');"));
  // The item runs its own source text directly, without the engine's LoadFromStream, Compile and
  // Execute steps.
  item.Execute();
  EXPECT_THAT(run.Lines, ElementsAre(NonAscii));
}

TEST(EngineScripts, NonAsciiTextRoundTripsThroughAFile) {
  // The process id keeps concurrent test processes from sharing one file. Writing in binary keeps
  // the UTF-8 bytes exactly as given.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("zorbel-utf8-" + std::to_string(::getpid()) + ".pas");
  std::ofstream(file, std::ios::binary)
      << Program(std::string("System.WriteLn('") + NonAscii + "');");
  TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Engine.LoadFromFile(file.string());
  // The file is deleted before Compile, so the loaded source must already be held in memory;
  // compiling cannot reread the file.
  std::filesystem::remove(file);
  run.Engine.Compile();
  run.Engine.Execute(false);
  EXPECT_THAT(run.Lines, ElementsAre(NonAscii));
}

}  // namespace
}  // namespace Zorbel
