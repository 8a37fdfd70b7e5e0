// Scripts using a class that a C++ host binds and registers: overloaded constructors and
// methods, a default parameter value, array properties (the default one through `tally[i]`), a
// class property and TObject's class methods, compiled and run as a host runs them; and the
// compiler's errors for calls that fit no overload or several.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "rtl/streams/Streams.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel::Testing {
namespace {

using Rtl::TValue;

// Native class for the tests. FMade is static and counts constructions by either constructor
// across all instances.
class TTally : public Rtl::TObject {
 public:
  TTally() { ++FMade; }
  explicit TTally(int32_t AStart) : FTotal(AStart) { ++FMade; }

  int32_t Total() const { return FTotal; }
  // Adds ACount and returns the new total. The script calls ignore the returned value.
  int32_t Step(int32_t ACount) { return FTotal += ACount; }
  std::string Join(const std::string& AText, const std::string& ASeparator,
                   const std::string& AEnd) const {
    return AText + ASeparator + AEnd;
  }
  std::string DescribeInteger(int32_t) const { return "integer"; }
  std::string DescribeText(const std::string&) const { return "text"; }
  std::string DescribeFloat(double) const { return "float"; }
  // Uses at, so an index past the end throws. A negative index turns into a huge size_t and throws
  // too.
  int32_t Item(int32_t AIndex) const { return FItems.at(static_cast<std::size_t>(AIndex)); }
  // Grows the vector to fit the index and fills any gap with zeros. For example, SetItem(1, 6) on
  // an empty tally gives {0, 6}.
  void SetItem(int32_t AIndex, int32_t AValue) {
    if (AIndex >= static_cast<int32_t>(FItems.size())) FItems.resize(AIndex + 1);
    FItems.at(static_cast<std::size_t>(AIndex)) = AValue;
  }
  static int32_t Made() { return FMade; }
  static void SetMade(int32_t AValue) { FMade = AValue; }

 private:
  int32_t FTotal = 0;
  std::vector<int32_t> FItems;
  static inline int32_t FMade = 0;
};

// Binds TTally once through a static initialiser. The binding has two Create overloads told apart
// by argument count, a read-only Total, Step with ACount defaulting to 1, and Join with two
// defaults. It also has three Describe overloads told apart by argument kind, Items bound with a
// trailing true (which the script also reaches as t[i]), and Made as a class property.
Rtl::TClass TallyClass() {
  static const Rtl::TClass type = [] {
    Rtl::BindClass<TTally>("Host.TTally")
        .Constructor<>("Create")
        .Constructor<int32_t>("Create", "AStart")
        .Property("Total", &TTally::Total)
        .Method("Step", &TTally::Step, Rtl::Default("ACount", 1))
        .Method("Join", &TTally::Join, "AText", Rtl::Default("ASeparator", "-"),
                Rtl::Default("AEnd", "!"))
        .Method("Describe", &TTally::DescribeInteger, "AValue")
        .Method("Describe", &TTally::DescribeText, "AValue")
        .Method("Describe", &TTally::DescribeFloat, "AValue")
        .ArrayProperty("Items", &TTally::Item, &TTally::SetItem, true)
        .ClassProperty("Made", &TTally::Made, &TTally::SetMade);
    return Rtl::TypeInfoOf<TTally>()->AsClass();
  }();
  return type;
}

// Registers TTally and TMath with the host's settings (before a parser reads them).
bool RegisterHostTypes(TZorbelScriptParserSettings& ASettings) {
  // Both classes must be in the settings before the parser is built on them.
  ASettings.RegisterNativeClass(TallyClass());
  ASettings.RegisterNativeClass(MathLibraryClass());
  return true;
}

// A program compiled with the host's settings, kept alive to call its routines.
class THostProgram {
 public:
  // Parses ASource as host.pas and compiles it. Any compile error propagates from here, which is
  // what StatementError catches.
  explicit THostProgram(const std::string& ASource) : FParser(&FSettings), FCompiler(&FParser) {
    Rtl::TStringStream stream(ASource);
    FParser.LoadUnitFromStream(stream, "host.pas");
    FCompiler.SetOutputFileName({});
    FCompiler.Execute();
  }

  // The result of the program's function AName.
  TValue Call(std::string_view AName) {
    // Each call uses a fresh executor and first runs the bytecode. It then finds the program-unit
    // function named AName, calls it with no arguments and pops its result off the stack. An
    // unknown name throws.
    TZorbelScriptExecutor executor(&FCompiler);
    executor.Run(FCompiler.ByteCode(), true);
    for (const auto& symbol : FCompiler.Program()->GetProgramUnit()->Symbols) {
      if (symbol->Kind() == zsFunc && symbol->GetNameStr() == AName) {
        executor.Call(static_cast<PZSFunc>(symbol.get()), {});
        return executor.Context()->PopStackValue().Value;
      }
    }
    throw std::runtime_error("no routine " + std::string(AName));
  }

 private:
  TZorbelScriptParserSettings FSettings;
  // Declared between FSettings and FParser, so the registration runs after the settings exist and
  // before the parser is constructed from them.
  const bool FRegistered = RegisterHostTypes(FSettings);
  TZorbelScriptParserDelphi FParser;
  TZorbelScriptCompiler FCompiler;
};

// Each function creates its own tally and frees it, so no call depends on another.
constexpr char Program[] = R"(program Host;

function Plain: Integer;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.Total;
  t.Free;
end;

function Started: Integer;
var t: TTally;
begin
  t := TTally.Create(5);
  Result := t.Total;
  t.Free;
end;

function Stepped: Integer;
var t: TTally;
begin
  t := TTally.Create(10);
  t.Step;
  t.Step(5);
  Result := t.Total;
  t.Free;
end;

function Joined: String;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.Join('a') + t.Join('b', '+') + t.Join('c', '*', '.');
  t.Free;
end;

function DescribeInteger: String;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.Describe(3);
  t.Free;
end;

function DescribeText: String;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.Describe('three');
  t.Free;
end;

function DescribeFloat: String;
var t: TTally; x: Double;
begin
  t := TTally.Create;
  x := 3;
  Result := t.Describe(x / 2);
  t.Free;
end;

function Indexed: Integer;
var t: TTally;
begin
  t := TTally.Create;
  t.Items[0] := 4;
  t[1] := 6;
  Result := t[0] * 10 + t.Items[1];
  t.Free;
end;

function Made: Integer;
var a, b: TTally;
begin
  TTally.Made := 0;
  a := TTally.Create;
  b := TTally.Create(2);
  Result := TTally.Made;
  a.Free;
  b.Free;
end;

function ClassNameOfTally: String;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.ClassName;
  t.Free;
end;

function InheritsFromItsClass: Boolean;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.InheritsFrom(TTally);
  t.Free;
end;

function InheritsFromAnotherClass: Boolean;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.InheritsFrom(TMath);
  t.Free;
end;

function ClassTypesOfTwoTallies: Boolean;
var a, b: TTally;
begin
  a := TTally.Create;
  b := TTally.Create(1);
  Result := a.ClassType = b.ClassType;
  a.Free;
  b.Free;
end;

function ClassParentIsNil: Boolean;
var t: TTally;
begin
  t := TTally.Create;
  Result := t.ClassParent = nil;
  t.Free;
end;

function SmallIsZero: Boolean;
begin
  Result := TMath.IsZero(0.0000000000001);
end;

function HalfIsZero: Boolean;
begin
  Result := TMath.IsZero(0.5);
end;

function HalfIsZeroWithinOne: Boolean;
begin
  Result := TMath.IsZero(0.5, 1);
end;

begin
end.
)";

// Traced results: Stepped is 10 + 1 (the default) + 5 = 16. Joined is "a-!" + "b+!" + "c*.".
// Indexed is 4 * 10 + 6 = 46. Made is reset to 0 before two creations, so 2. The float overload is
// chosen for x / 2.
TEST(HostClass, ScriptsCallOverloadsDefaultsArrayAndClassProperties) {
  THostProgram program(Program);
  const struct {
    const char* Routine;
    TValue Expected;
  } cases[] = {
      {"Plain", TValue::From(0)},
      {"Started", TValue::From(5)},
      {"Stepped", TValue::From(16)},
      {"Joined", TValue::From(std::string("a-!b+!c*."))},
      {"DescribeInteger", TValue::From(std::string("integer"))},
      {"DescribeText", TValue::From(std::string("text"))},
      {"DescribeFloat", TValue::From(std::string("float"))},
      {"Indexed", TValue::From(46)},
      {"Made", TValue::From(2)},
      {"ClassNameOfTally", TValue::From(std::string("TTally"))},
      {"InheritsFromItsClass", TValue::From(true)},
      {"InheritsFromAnotherClass", TValue::From(false)},
      {"ClassTypesOfTwoTallies", TValue::From(true)},
      {"ClassParentIsNil", TValue::From(false)},
      {"SmallIsZero", TValue::From(true)},
      {"HalfIsZero", TValue::From(false)},
      {"HalfIsZeroWithinOne", TValue::From(true)},
  };
  for (const auto& c : cases) {
    // Compares through ToString, so the result and the expected value match by their text.
    EXPECT_EQ(program.Call(c.Routine).ToString(), c.Expected.ToString()) << c.Routine;
  }
}

// The message compiling a routine with the statement AStatement (t is a TTally) fails with.
std::string StatementError(const std::string& AStatement) {
  // Compiles the statement inside a procedure with t declared as a TTally. It returns the text
  // after the first "] - " in the message, the whole message if there is none, or "no error" when
  // compiling succeeds.
  try {
    THostProgram("program P; procedure Go; var t: TTally; begin " + AStatement +
                 "; end; begin end.");
  } catch (const Rtl::Exception& error) {
    const std::string& message = error.Message();
    const std::size_t dash = message.find("] - ");
    return dash == std::string::npos ? message : message.substr(dash + 4);
  }
  return "no error";
}

// t[0] has an unknown kind, so all three Describe overloads fit it and the call is ambiguous.
// Step's default makes it take 0 to 1 arguments.
TEST(HostClass, CallsThatFitNoOverloadOrSeveralAreRefusedNamingTheRoutine) {
  const struct {
    const char* Statement;
    const char* Message;
  } cases[] = {
      {"t := TTally.Create(1, 2)", "no overload of \"Create\" takes 2 argument(s)"},
      {"t.Describe(True)", "no overload of \"Describe\" takes arguments of kinds (boolean)"},
      {"t.Describe(t[0])",
       "ambiguous call of overloaded \"Describe\" with arguments of kinds "
       "(unknown)"},
      {"t.Step(1, 2)", "\"Step\" takes 0 to 1 argument(s), 2 given"},
      {"TMath.IsZero", "\"IsZero\" takes 1 to 2 argument(s), 0 given"},
      {"t.Items[1, 2] := 3", "\"Items\" takes 1 index(es), 2 given"},
      {"t.Items := 3", "array property \"Items\" needs an index"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatementError(c.Statement), c.Message) << c.Statement;
}

// Total is bound with only a getter, so writing it fails. A bare property read or type name is
// refused as a statement.
TEST(HostClass, WhatHoldsNoValueIsRefusedAsATargetOrAStatementWhenCompiling) {
  const struct {
    const char* Statement;
    const char* Message;
  } cases[] = {
      {"t.Total := 5", "failed to write-access property Total"},
      {"t.Step := 2", "cannot assign to routine \"Step\""},
      {"TTally := nil", "cannot assign to type \"TTally\""},
      {"t.Total", "statement has no effect"},
      {"TTally", "statement has no effect"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatementError(c.Statement), c.Message) << c.Statement;
}

}  // namespace
}  // namespace Zorbel::Testing
