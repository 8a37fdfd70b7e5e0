// The compiler driver and the declarations: records, images, the image file, the protocol, the
// source map and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "script/executor/Zorbel.Script.Executor.h"
#include "tests/compiler/CompilerTestSupport.h"

namespace Zorbel::Testing {
namespace {

// Red takes its position 0 and Green its explicit 5. Blue gets 2, its position, rather than 6, the
// value after Green.
TEST(Compiler, EnumerationValuesTakeTheirExplicitOrdinalOrTheirPosition) {
  TCompiled compiled("program P; type TColor = (Red, Green = 5, Blue); begin end.");
  const auto& color = static_cast<const TZSEnum&>(*compiled.ProgramUnit()->Symbols[0]);
  ASSERT_EQ(color.ValueCount(), 3u);
  EXPECT_EQ(color.Values[0].Value, 0);
  EXPECT_EQ(color.Values[1].Value, 5);
  EXPECT_EQ(color.Values[2].Value, 2);
}

// Execute runs a second time over the same parsed tree, and both images must be byte for byte
// equal.
TEST(Compiler, TwoPassesOverOneTreeGiveEqualImages) {
  TCompiled compiled(
      "program P; function Twice(A: Integer): Integer; begin Result := A * 2; end; "
      "begin System.WriteLn(Twice(21)); end.");
  // The first image is copied out before Execute runs again, so the comparison is between two
  // passes.
  const std::string first(reinterpret_cast<const char*>(compiled.Compiler().ByteCode().Memory()),
                          compiled.Compiler().ByteCode().Size());
  compiled.Compiler().Execute();
  const std::string second(reinterpret_cast<const char*>(compiled.Compiler().ByteCode().Memory()),
                           compiled.Compiler().ByteCode().Size());
  EXPECT_EQ(first, second);
  // The System unit and the six native units follow the program unit.
  EXPECT_EQ(compiled.Compiler().Program()->UnitCount(), 8u);
}

TEST(Compiler, TheImageFileIsAPropertyAndNoNameSavesNothing) {
  const auto folder = std::filesystem::temp_directory_path() / "zorbel-compiler-image";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "out.dcu").string();
  // Any file left by an earlier run is removed, so the size check sees only this pass's output.
  std::filesystem::remove(file);
  TCompiled compiled("program P; begin end.");
  EXPECT_TRUE(compiled.Compiler().OutputFile().empty());
  // A fresh compiler defaults to "app.dcu"; TCompiled sets an empty name, which is why OutputFile
  // is empty and nothing is saved.
  EXPECT_EQ(TZorbelScriptCompiler(nullptr).OutputFileName(), "app.dcu");
  compiled.Compiler().SetOutputFileName(file);
  compiled.Compiler().Execute();
  EXPECT_EQ(compiled.Compiler().OutputFile(), file);
  // The saved file holds exactly the image bytes.
  EXPECT_EQ(std::filesystem::file_size(file),
            static_cast<uintmax_t>(compiled.Compiler().ByteCode().Size()));
  std::filesystem::remove_all(folder);
}

TEST(Compiler, TheProtocolHasALinePerDeclaration) {
  TCompiled compiled("program P;\nprocedure Go;\nbegin\nend;\nbegin\n  Go;\nend.");
  const std::string protocol = compiled.Compiler().GetProtocol();
  // The line gives the lowercased unit name in quotes, then the line and column of the
  // declaration, the lowercased routine name and the step, and ends with "\r\n".
  EXPECT_NE(protocol.find("\"p\" [2, 13] go - compiling method\r\n"), std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("go - compiling method source code"), std::string::npos);
}

TEST(Compiler, TheSourceMapNamesThePlaceOfEachInstruction) {
  TCompiled compiled(
      "program P;\nprocedure Go;\nvar x: Integer;\nbegin\n  x := 1;\n  x := x div "
      "0;\nend;\nbegin\n  Go;\nend.");
  const PZSFunc go = compiled.Routine("Go");
  ASSERT_NE(go, nullptr);
  // Source map entries are keyed by the routine's symbol ID and the block part; Find then takes a
  // byte offset in that block.
  const TZSBlockKey key{go->Symbol.ID, TZSBlockPart::Code};
  const auto first = compiled.Compiler().SourceMap().Find(key, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Unit, "P");
  EXPECT_EQ(first->Line, 5);
  // The division (after its two operands) is on line 6.
  const auto last = compiled.Compiler().SourceMap().Find(key, go->Code->Block.Buffer->Size() - 1);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->Line, 6);
}

// Inside the arguments of a call the routine called is the one compiled for; the instructions
// still belong to the block being written, and a run-time error in them is placed at their own
// statement.
TEST(Compiler, ARunTimeErrorInsideArgumentsOrAnIndexIsPlacedAtItsStatement) {
  const struct {
    const char* Name;
    const char* Statement;
  } cases[] = {
      {"in the arguments of a call", "n := Id(5 + s);"},
      {"in the arguments of a nested call", "n := Id(Id(5 + s));"},
      {"in an index", "n := a[5 + s];"},
      {"in an index inside arguments", "n := Id(a[5 + s]);"},
  };
  for (const auto& test : cases) {
    TCompiled compiled(
        "program P;\nfunction Id(A: Integer): Integer;\nbegin\n  Result := A;\nend;\n"
        "procedure Go;\nvar\n  n: Integer;\n  s: String;\n  a: array of Integer;\nbegin\n"
        "  s := 'x';\n  n := 1;\n  " +
        std::string(test.Statement) + "\nend;\nbegin\n  Go;\nend.");
    TZorbelScriptExecutor executor(&compiled.Compiler());
    // The executor is given the source map of the same compiler, so the error it raises can carry
    // a unit and a line.
    executor.SetSourceMap(&compiled.Compiler().SourceMap());
    try {
      executor.Run(compiled.Compiler().ByteCode());
      ADD_FAILURE() << test.Name << ": no error";
    } catch (const EZorbelScriptExecutionError& error) {
      ASSERT_TRUE(error.Location().has_value()) << test.Name;
      EXPECT_EQ(error.Location()->Unit, "P") << test.Name;
      EXPECT_EQ(error.Location()->Line, 14) << test.Name;
    }
  }
}

// AddEntity adds TBase again, so it comes after TChild. The compiler must still give the ancestor
// a lower index and link the child's Ancestor to its symbol ID.
TEST(Compiler, AClassWhoseAncestorComesLaterCompilesTheAncestorFirst) {
  const std::string source =
      "program P; type TBase = class end; TChild = class(TBase) end; begin end.";
  TZorbelScriptParserDelphi parser;
  Rtl::TStringStream stream(source);
  TZorbelScriptUnit* program = parser.LoadUnitFromStream(stream, "test.pas");
  // Move TBase behind TChild, as if it were declared after it.
  TZorbelScriptEntity* base = program->GetType("TBase");
  program->AddEntity(base);
  TZorbelScriptCompiler compiler(&parser);
  // An empty output name keeps Execute from writing a file.
  compiler.SetOutputFileName({});
  compiler.Execute();
  const auto* child = dynamic_cast<TZorbelScriptCustomClass*>(program->GetType("TChild"));
  const auto* ancestor = dynamic_cast<TZorbelScriptCustomClass*>(base);
  ASSERT_TRUE(child != nullptr && ancestor != nullptr);
  ASSERT_TRUE(child->Compiled() != nullptr && ancestor->Compiled() != nullptr);
  EXPECT_EQ(child->Compiled()->Ancestor.Symbol.ID, ancestor->Compiled()->Symbol.ID);
  EXPECT_LT(ancestor->Compiled()->Index, child->Compiled()->Index);
}

// The tree is edited after the first compile, and the test then compiles it again.
TEST(Compiler, AnIncrementStoresAsAnAssignmentOfTheSumWould) {
  // x := x becomes Inc(x): the sum is cast to the Byte x, so 255 + 1 wraps to 0.
  TCompiled compiled(
      "program P; function Next: Byte; var x: Byte; begin x := 255; x := x; Result := x; end; "
      "begin end.");
  const PZSFunc next = compiled.Routine("Next");
  ASSERT_NE(next, nullptr);
  TZorbelScriptCustomUnitEntity* program = compiled.Parser().GetUnitEntity("program");
  auto* method = dynamic_cast<TZorbelScriptMethod*>(program->GetValue("Next", false));
  ASSERT_NE(method, nullptr);
  TZorbelScriptOperation* assignment = nullptr;
  int found = 0;
  // The walk visits the children depth first in tree order. The second assignment found is "x :=
  // x", since "x := 255" comes first.
  std::function<void(TZorbelScriptEntity&)> find = [&](TZorbelScriptEntity& AEntity) {
    for (const auto& child : AEntity.Entities()) {
      auto* operation = dynamic_cast<TZorbelScriptOperation*>(child.get());
      if (operation != nullptr && operation->Op() == opAssign && ++found == 2)
        assignment = operation;
      find(*child);
    }
  };
  find(*method->Code());
  ASSERT_NE(assignment, nullptr);
  // Turning the operation into opInc and deleting its entity 1, the right-hand side, leaves the
  // Inc(x) of the comment.
  assignment->SetOp(opInc);
  assignment->DeleteEntity(1);
  compiled.Compiler().Execute();
  TZorbelScriptExecutor executor(&compiled.Compiler());
  executor.Run(compiled.Compiler().ByteCode(), true);
  executor.Call(compiled.Routine("Next"), {});
  // The routine's result is left on the stack, where the test pops it.
  EXPECT_EQ(executor.Context()->PopStackValue().Value.AsInteger(), 0);
}

// A call leaves nothing of its arguments behind, also when the routine's body is empty (a loop
// calling it would otherwise grow the stack with every pass).
TEST(Compiler, AnEmptyRoutineBodyTakesItsArgumentsAway) {
  TCompiled compiled("program P; procedure Go(A, B: Integer); begin end; begin end.");
  TZorbelScriptExecutor executor(&compiled.Compiler());
  executor.Run(compiled.Compiler().ByteCode(), true);
  // The stack count is taken after the program has run, so the only change can come from the call.
  const int32_t before = executor.Context()->GetStackCount();
  const Rtl::TValue arguments[] = {Rtl::TValue::From(1), Rtl::TValue::From(2)};
  executor.Call(compiled.Routine("Go"), arguments);
  EXPECT_EQ(executor.Context()->GetStackCount(), before);
}

TEST(Compiler, AFailedPassLeavesTheContextAsItFoundIt) {
  TZorbelScriptParserDelphi parser;
  // Go takes no arguments, so the call Go(1) inside TA.Go makes the pass fail partway through.
  Rtl::TStringStream stream(
      "program P; type TA = class procedure Go; end; procedure TA.Go; begin Go(1); end; "
      "begin end.");
  parser.LoadUnitFromStream(stream, "test.pas");
  TZorbelScriptCompiler compiler(&parser);
  compiler.SetOutputFileName({});
  EXPECT_THROW(compiler.Execute(), EZorbelScriptCompilerException);
  const TZorbelScriptCompilationContext& context = compiler.Context();
  // After the exception, every current pointer is null, no block key remains and auto-cast is off.
  EXPECT_EQ(context.CurrentUnit, nullptr);
  EXPECT_EQ(context.CurrentClass, nullptr);
  EXPECT_EQ(context.CurrentFunc, nullptr);
  EXPECT_EQ(context.CurrentBlock, nullptr);
  EXPECT_FALSE(context.CurrentBlockKey.has_value());
  EXPECT_FALSE(context.AutoCastMode);
}

// Source must fail to compile, and Message is a part of the text the error has to contain.
struct TRefusalCase {
  const char* Name;
  const char* Source;
  const char* Message;
};

const TRefusalCase RefusalCases[] = {
    {"TooFewArguments",
     "program P; function Add(A, B: Integer): Integer; begin Result := A + B; end; "
     "begin System.WriteLn(Add(1)); end.",
     "\"Add\" takes 2 argument(s), 1 given"},
    {"TooManyArguments", "program P; procedure Go; begin end; begin Go(1, 2); end.",
     "\"Go\" takes 0 argument(s), 2 given"},
    {"AHostRoutineWithoutItsArgument", "program P; begin System.WriteLn; end.",
     "\"WriteLn\" takes 1 argument(s), 0 given"},
    // What holds no value cannot be assigned to, nor stand alone as a statement.
    {"AssignToTypedConstant", "program P; const Limit: Integer = 5; begin Limit := 7; end.",
     "cannot assign to constant \"Limit\""},
    {"AssignToEnumerationValue",
     "program P; type TColor = (Red, Green); begin TColor.Green := 7; end.",
     "cannot assign to constant \"Green\""},
    {"AssignToLocalConstant",
     "program P; procedure Go; const Local = 3; begin Local := 9; end; begin Go; end.",
     "cannot assign to constant \"Local\""},
    {"AssignToType", "program P; type TColor = (Red, Green); begin TColor := 1; end.",
     "cannot assign to type \"TColor\""},
    {"AssignToOtherRoutine",
     "program P; function One: Integer; begin Result := 1; end; "
     "function Two: Integer; begin One := 2; end; begin Two; end.",
     "cannot assign to routine \"One\""},
    {"AssignToProcedure", "program P; procedure Go; begin Go := 1; end; begin Go; end.",
     "cannot assign to routine \"Go\""},
    {"AssignToReadOnlyProperty",
     "program P; type TA = class FB: Integer; property B: Integer read FB; end; "
     "procedure Go; var a: TA; begin a := TA.Create; a.B := 5; end; begin Go; end.",
     "failed to write-access property B"},
    {"TypeAsStatement", "program P; type TColor = (Red, Green); begin TColor; end.",
     "statement has no effect"},
    {"VariableAsStatement", "program P; procedure Go; var x: Integer; begin x; end; begin Go; end.",
     "statement has no effect"},
    {"MethodNeverImplemented", "program P; type TA = class procedure Go; end; begin end.",
     "unsatisfied forward declaration: TA.Go"},
    {"ComputationAsStatement",
     "program P; procedure Go; var x: Integer; begin x + 1; end; begin Go; end.",
     "statement has no effect"},
};

class Refusals : public testing::TestWithParam<TRefusalCase> {};

TEST_P(Refusals, NameTheProblem) {
  const std::string message = CompileError(GetParam().Source);
  // The case passes only if both the compiler error marker and the case's own fragment are in the
  // message, which is streamed when a check fails.
  EXPECT_NE(message.find("<COMPILER-ERROR>: "), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
}

// Each case is named after its Name field, so those names must be valid test names.
INSTANTIATE_TEST_SUITE_P(Compiler, Refusals, testing::ValuesIn(RefusalCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Code generation recurses into what an entity holds; an index chain a[0][0]... deeper than it
// may go is refused where the limit is crossed. A long operator chain is written in a loop and
// compiles whatever its length.
TEST(Compiler, NestingTooDeepToCompileIsRefusedButLongOperatorChainsCompile) {
  const auto program = [](const std::string& AExpression) {
    return "program P;\nprocedure Go;\nvar\n  a: array of Integer;\n  x: Integer;\nbegin\n"
           "  x := " +
           AExpression + ";\nend;\nbegin\nend.";
  };
  std::string indexes = "a";
  // Ten more index levels than MaxNestingDepth cross the limit; the expected message names 500
  // levels.
  for (int i = 0; i < TZorbelScriptCompilerBase::MaxNestingDepth + 10; ++i) indexes += "[0]";
  const std::string message = CompileError(program(indexes));
  EXPECT_NE(message.find("<COMPILER-ERROR>: p [Line: 7, Col: "), std::string::npos) << message;
  EXPECT_NE(message.find("] - nesting deeper than 500 levels"), std::string::npos) << message;

  std::string chain = "1";
  // Twenty times MaxNestingDepth subtractions must compile without error, which shows an operator
  // chain does not count against the nesting limit.
  for (int i = 0; i < 20 * TZorbelScriptCompilerBase::MaxNestingDepth; ++i) chain += " - 1";
  EXPECT_EQ(CompileError(program(chain)), "no error");
}

}  // namespace
}  // namespace Zorbel::Testing
