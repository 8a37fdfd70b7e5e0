// Where the engine's errors point. Every path out of the engine raises one error type with its
// place in a file and, for runs, the call chain. The members of a host's class are declared when
// a script first names them, so they belong to the host's unit, which has no text; a compile
// error they raise names the place in the script that uses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "rtl/binding/Binding.h"
#include "script/ErrorReport.h"
#include "script/entities/EntityErrors.h"
#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

enum class TProbeKind : uint8_t { Small, Large };

// A host class whose method gives a type the host never registers with the engine.
class TProbe : public Rtl::TObject {
 public:
  TProbeKind Kind() const { return TProbeKind::Small; }
};

Rtl::TClass ProbeClass() {
  static const Rtl::TClass type = [] {
    Rtl::BindEnum<TProbeKind>("Probe.TProbeKind", {"Small", "Large"});
    Rtl::BindClass<TProbe>("Probe.TProbe").Constructor<>("Create").Method("Kind", &TProbe::Kind);
    return Rtl::TypeInfoOf<TProbe>()->AsClass();
  }();
  return type;
}

TEST(EnginePlaces, ACompileErrorOfAHostMemberIsPlacedWhereTheScriptUsesIt) {
  Testing::TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Engine.RegisterNativeClass(ProbeClass());
  try {
    run.Run(
        "program Test;\nuses Probe;\nprocedure Main;\nvar p: TProbe;\nbegin\n"
        "  p := TProbe.Create;\n  System.WriteLn(p.Kind);\nend;\nbegin\n  Main;\nend.");
    FAIL() << "compiled";
  } catch (const EZorbelScriptCompilerException& error) {
    EXPECT_EQ(error.UnitName(), "test");
    EXPECT_EQ(error.Position().Y, 7);
    EXPECT_EQ(error.Message(),
              "<COMPILER-ERROR>: test [Line: 7, Col: " + std::to_string(error.Position().X) +
                  "] - variable symbolkind for result not set");
  }
}

// Hosts show script errors: none of them is a silent abort.
static_assert(!std::is_base_of_v<Rtl::EAbort, EZorbelScriptRuntimeError>);
static_assert(std::is_base_of_v<EZorbelScriptError, EZorbelScriptRuntimeError>);
static_assert(std::is_base_of_v<EZorbelScriptError, EZorbelScriptExecutionError>);
static_assert(std::is_base_of_v<EZorbelScriptError, EZorbelScriptParserException>);
static_assert(std::is_base_of_v<EZorbelScriptError, EZorbelScriptCompilerException>);
static_assert(std::is_base_of_v<EZorbelScriptError, EZorbelScriptEngineError>);

// The report of the EZorbelScriptError the action raises, with its call chain; an error of any
// other type fails the test.
std::vector<std::string> ReportOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EZorbelScriptError& error) {
    return ErrorReport(error, {.CallChain = true});
  }
  return {"no error"};
}

const char* const KeptProgram =
    "program Kept;\n"
    "function Divide(A, B: Integer): Integer;\nbegin\n  Result := A div B;\nend;\n"
    "function Outer(A: Integer): Integer;\nbegin\n  Result := Divide(A, 0);\nend;\n"
    "begin\nend.";

TEST(EnginePlaces, EveryPathRaisesOneErrorTypeWithItsPlace) {
  using TEngine = Testing::TCapturingEngine;
  const auto call = [](TEngine& AEngine, std::vector<Rtl::TValue> AArgs) {
    AEngine.Run(KeptProgram, true);
    AEngine.Engine.KeptRuns().back().Call("Outer", AArgs);
  };
  struct TCase {
    const char* Path;
    std::function<void(TEngine&)> Action;
    std::vector<std::string> Report;
  };
  const TCase cases[] = {
      {"a step asked for too early", [](TEngine& AEngine) { AEngine.Engine.Compile(); },
       {"Compile needs a loaded script: call LoadFromFile or LoadFromStream first"}},
      {"a file that cannot be read",
       [](TEngine& AEngine) { AEngine.Engine.LoadFromFile("/nonexistent/x.pas"); },
       {"/nonexistent/x.pas: Cannot open file \"/nonexistent/x.pas\". No such file or directory"}},
      {"parsing", [](TEngine& AEngine) { AEngine.Run("program P;\nbegin\n  x := ;\nend."); },
       {"test.pas:3:3: <PARSER-ERROR>: x [Line: 3, Col: 3] - variable, method reference or type "
        "\"x\" not found by \"TZorbelScriptStatement\""}},
      {"compiling",
       [](TEngine& AEngine) { AEngine.Run("program P;\nprocedure Later; forward;\nbegin\nend."); },
       {"test.pas:2:16: <COMPILER-ERROR>: p [Line: 2, Col: 16] - unsatisfied forward "
        "declaration: Later"}},
      {"running",
       [](TEngine& AEngine) {
         AEngine.Run(
             "program P;\nfunction Half(A: Integer): Integer;\nbegin\n  Result := A mod 0;\n"
             "end;\nbegin\n  System.WriteLn(Half(4));\nend.");
       },
       {"test.pas:4:19: execution error: TValueUtils.Modulo failed: Division by zero",
        "  at Half (test.pas:4:19)", "  at <main> (test.pas:7:18)"}},
      {"calling a kept run's routine",
       [&](TEngine& AEngine) { call(AEngine, {Rtl::TValue::From<int32_t>(7)}); },
       {"test.pas:4:19: TValueUtils.IntDivide failed: Division by zero",
        "  at Divide (test.pas:4:19)", "  at Outer (test.pas:8:13)"}},
      {"calling it with too few arguments", [&](TEngine& AEngine) { call(AEngine, {}); },
       {"test.pas:6:15: script routine \"Outer\" takes 1 argument(s), 0 given"}},
  };
  for (const TCase& test : cases) {
    TEngine engine;
    engine.Engine.SetOutputFileName({});
    EXPECT_THAT(ReportOf([&] { test.Action(engine); }), ::testing::ElementsAreArray(test.Report))
        << test.Path;
  }
}

}  // namespace
}  // namespace Zorbel
