// A kept run's routines called by the host: the arguments must fit the routine's parameters in
// number and kind, refusals name the routine and point at its declaration, and records pass for
// parameters of their record type.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "script/ErrorReport.h"
#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

struct TSpot {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TSize {
  int32_t Width = 0;
};

const char* const Routines =
    "program Kept;\n"
    "uses Spots;\n"
    "function Twice(AValue: Integer): Integer;\nbegin\n  Result := AValue * 2;\nend;\n"
    "function Half(AValue: Double): Double;\nbegin\n  Result := AValue / 2;\nend;\n"
    "function Greet(AName: string; ALoud: Boolean): string;\nbegin\n"
    "  if ALoud then Result := 'HELLO ' + AName else Result := 'hello ' + AName;\nend;\n"
    "function Area(ASpot: TSpot): Integer;\nbegin\n  Result := ASpot.X * ASpot.Y;\nend;\n"
    "function Moved(ASpot: TSpot): Integer;\nbegin\n"
    "  ASpot.X := ASpot.X + 10;\n  Result := ASpot.X;\nend;\n"
    "begin\nend.";

// Every test gets a new engine that has already loaded, compiled and run Routines, so the routines
// can be called at once.
class KeptRunCall : public ::testing::Test {
 protected:
  KeptRunCall() {
    // The record bindings go through a function-local static so they are made once per process,
    // while the engine registrations below repeat for each new fixture's engine.
    static const bool bound = [] {
      Rtl::BindRecord<TSpot>("Spots.TSpot").Field("X", &TSpot::X).Field("Y", &TSpot::Y);
      Rtl::BindRecord<TSize>("Spots.TSize").Field("Width", &TSize::Width);
      return true;
    }();
    (void)bound;
    Run.Engine.SetOutputFileName({});
    Run.Engine.RegisterNativeStruct({"Spots.TSpot", Rtl::TypeInfoOf<TSpot>()});
    Run.Engine.RegisterNativeStruct({"Spots.TSize", Rtl::TypeInfoOf<TSize>()});
    // Call takes the last kept run, so this run must leave one behind.
    Run.Run(Routines, true);
  }

  // Always calls into the most recent kept run; a refused call throws EZorbelScriptEngineError
  // instead of returning.
  Rtl::TValue Call(const char* AName, const std::vector<Rtl::TValue>& AArgs) {
    return Run.Engine.KeptRuns().back().Call(AName, AArgs);
  }

  Testing::TCapturingEngine Run;
};

Rtl::TValue I(int32_t AValue) { return Rtl::TValue::From(AValue); }
Rtl::TValue S(const char* AValue) { return Rtl::TValue::From(std::string(AValue)); }

TEST_F(KeptRunCall, ArgumentsThatDoNotFitAreRefusedAtTheRoutinesDeclaration) {
  struct TCase {
    const char* Routine;
    std::vector<Rtl::TValue> Args;
    const char* Report;
  };
  // Argument count is judged before kinds, an empty TValue is reported as "nothing", and neither a
  // Double nor a record of another type is narrowed or converted to fit.
  const TCase cases[] = {
      {"Twice", {}, "test.pas:3:15: script routine \"Twice\" takes 1 argument(s), 0 given"},
      {"Twice", {I(1), I(2)},
       "test.pas:3:15: script routine \"Twice\" takes 1 argument(s), 2 given"},
      {"Twice", {S("21")},
       "test.pas:3:15: script routine \"Twice\": argument 1 (AValue) must be Int32, not String"},
      {"Twice", {Rtl::TValue::From(2.5)},
       "test.pas:3:15: script routine \"Twice\": argument 1 (AValue) must be Int32, not Double"},
      {"Twice", {Rtl::TValue()},
       "test.pas:3:15: script routine \"Twice\": argument 1 (AValue) must be Int32, not nothing"},
      {"Half", {S("1")},
       "test.pas:7:14: script routine \"Half\": argument 1 (AValue) must be Double, not String"},
      {"Greet", {S("you"), I(1)},
       "test.pas:11:15: script routine \"Greet\": argument 2 (ALoud) must be Boolean, not Int32"},
      {"Greet", {I(1), Rtl::TValue::From(true)},
       "test.pas:11:15: script routine \"Greet\": argument 1 (AName) must be String, not Int32"},
      {"Area", {I(12)},
       "test.pas:15:14: script routine \"Area\": argument 1 (ASpot) must be TSpot, not Int32"},
      {"Area", {Rtl::TValue::From(TSize{3})},
       "test.pas:15:14: script routine \"Area\": argument 1 (ASpot) must be TSpot, not TSize"},
  };
  for (const TCase& test : cases) {
    try {
      Call(test.Routine, test.Args);
      // Reached only when the call did not throw; printing the expected report names the case that
      // wrongly passed.
      ADD_FAILURE() << test.Report;
    } catch (const EZorbelScriptEngineError& error) {
      // Only the first line of the error report is compared.
      EXPECT_EQ(ErrorReport(error).front(), test.Report);
    }
  }
  // A refused call leaves nothing behind: the next call runs as if it was the first.
  EXPECT_EQ(Call("Twice", {I(21)}).AsInteger(), 42);
}

TEST_F(KeptRunCall, ArgumentsOfAKindTheParameterTakesArriveInTheParametersKind) {
  struct TCase {
    const char* Routine;
    std::vector<Rtl::TValue> Args;
    std::string Result;
  };
  // Unlike the refused cases, int64 and uint8 integers reach an Int32 parameter, an Int32 reaches
  // a Double one (5 gives 2.5), and a single char reaches a string one.
  const TCase cases[] = {
      {"Twice", {I(21)}, "42"},
      {"Twice", {Rtl::TValue::From<int64_t>(21)}, "42"},
      {"Twice", {Rtl::TValue::From<uint8_t>(21)}, "42"},
      {"Half", {I(5)}, "2.5"},
      {"Half", {Rtl::TValue::From(5.0)}, "2.5"},
      {"Greet", {S("you"), Rtl::TValue::From(true)}, "HELLO you"},
      {"Greet", {Rtl::TValue::From(u'x'), Rtl::TValue::From(false)}, "hello x"},
  };
  for (const TCase& test : cases) {
    // Comparing text checks each routine's result whatever its kind; the routine name is printed
    // when a case fails.
    EXPECT_EQ(Call(test.Routine, test.Args).ToString(), test.Result) << test.Routine;
  }
}

// Area gives 3 * 4 = 12; Moved adds 10 to its parameter and returns 13, yet the host's X stays 3
// afterwards.
TEST_F(KeptRunCall, ARecordPassesForAParameterOfItsTypeAsACopy) {
  const TSpot spot{3, 4};
  const Rtl::TValue argument = Rtl::TValue::From(spot);
  EXPECT_EQ(Call("Area", {argument}).AsInteger(), 12);
  EXPECT_EQ(Call("Moved", {argument}).AsInteger(), 13);
  EXPECT_EQ(argument.AsType<TSpot>().X, 3) << "the routine changed its own copy";
}

}  // namespace
}  // namespace Zorbel
