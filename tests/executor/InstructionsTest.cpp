// Data and control-flow instructions: constants, stack moves, stores with their casts, operators,
// increments, sets, jumps, loops and case statements as the compiler lays them out.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/executor/ExecutorSupport.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

// Adds nothing to ExecutorTest, so every test drives one executor whose stack keeps what earlier
// runs in the same test left on it; the counts and pops below rely on that.
class Instructions : public ExecutorTest {};

// Bare code evaluated to the text form of its result, or to its error.
struct TEvalCase {
  // Shown by SCOPED_TRACE, so a failing assertion names its case.
  const char* Name;
  // Either raw bytes or an assembler's output; Eval runs it as a bare block.
  std::vector<uint8_t> Code;
  std::string Expected;  // the result's text form, or the full error message
};

// The operand pushed last is the left one: PushInt32(3).PushInt32(10).Op(ZS_BC_SUB) computes 10 -
// 3 = 7, and PushInt32(2).PushInt32(7).Op(ZS_BC_DIV) gives 3.5, so division of integers is real.
TEST_F(Instructions, EvaluatedToTheirResults) {
  // Worked values: shl by 33 acts as shl by 1 (1 -> 2); -1 shr 28 gives 15, the top four bits
  // moved down; set {0, 3} is 1 + 8 = 9; range 2..4 is 4 + 8 + 16 = 28; 0..63 sets all 64 bits,
  // read as -1; 3 in 12 is True since 12 has bits 2 and 3; 0.1 + 0.2 and 0.3 compare equal. Jump
  // target 21 is the block's length (6 + 9 + 6 bytes), so the second push is skipped.
  const TEvalCase cases[] = {
      {"the value pushed last is the left operand",
       {71, 85, 3, 0, 0, 0, 71, 85, 4, 0, 0, 0, ZS_BC_LT},
       "False"},
      {"text + text", TAssembler().PushString("B").PushString("A").Op(ZS_BC_ADD).Bytes(), "AB"},
      {"subtract", TAssembler().PushInt32(3).PushInt32(10).Op(ZS_BC_SUB).Bytes(), "7"},
      {"multiply", TAssembler().PushInt64(3).PushInt32(5).Op(ZS_BC_MUL).Bytes(), "15"},
      {"divide", TAssembler().PushInt32(2).PushInt32(7).Op(ZS_BC_DIV).Bytes(), "3.5"},
      {"modulo", TAssembler().PushInt32(2).PushInt32(-7).Op(ZS_BC_MOD).Bytes(), "-1"},
      {"whole division rounds toward zero",
       TAssembler().PushInt32(2).PushInt32(-7).Op(ZS_BC_INTDIV).Bytes(), "-3"},
      {"whole division of Int64", TAssembler().PushInt32(7).PushInt64(3000000000).Op(ZS_BC_INTDIV).Bytes(),
       "428571428"},
      {"and of whole numbers is bitwise",
       TAssembler().PushInt32(10).PushInt32(12).Op(ZS_BC_AND).Bytes(), "8"},
      {"or of whole numbers is bitwise",
       TAssembler().PushInt32(10).PushInt32(12).Op(ZS_BC_OR).Bytes(), "14"},
      {"xor of whole numbers is bitwise",
       TAssembler().PushInt32(10).PushInt32(12).Op(ZS_BC_XOR).Bytes(), "6"},
      {"False comes before True",
       TAssembler().PushBool(true).PushBool(false).Op(ZS_BC_LT).Bytes(), "True"},
      {"negate", TAssembler().PushInt32(5).Op(ZS_BC_NOT).Bytes(), "-5"},
      {"and", TAssembler().PushBool(true).PushBool(false).Op(ZS_BC_AND).Bytes(), "False"},
      {"or", TAssembler().PushBool(true).PushBool(false).Op(ZS_BC_OR).Bytes(), "True"},
      {"xor", TAssembler().PushBool(true).PushBool(true).Op(ZS_BC_XOR).Bytes(), "False"},
      {"bit and", TAssembler().PushInt32(6).PushInt32(3).Op(ZS_BC_BITAND).Bytes(), "2"},
      {"shl", TAssembler().PushInt32(33).PushInt32(1).Op(ZS_BC_SHL).Bytes(), "2"},
      {"shr", TAssembler().PushInt32(28).PushInt32(-1).Op(ZS_BC_SHR).Bytes(), "15"},
      {"in", TAssembler().PushInt32(12).PushInt32(3).Op(ZS_BC_IN).Bytes(), "True"},
      {"leq", TAssembler().PushInt32(3).PushInt32(3).Op(ZS_BC_LEQ).Bytes(), "True"},
      {"neq", TAssembler().PushDouble(0.3).PushDouble(0.1 + 0.2).Op(ZS_BC_NEQ).Bytes(), "False"},
      {"range check",
       TAssembler().PushInt32(5).PushInt32(1).PushInt32(9).Op(ZS_BC_RANGECHECK).Bytes(), "True"},
      {"copy top", TAssembler().PushInt32(4).Op(ZS_BC_COPYTOP).Op(ZS_BC_MUL).Bytes(), "16"},
      {"copy", TAssembler().PushInt32(4).PushInt32(1).Op(ZS_BC_COPY).I32(0).Bytes(), "4"},
      {"flip", TAssembler().PushInt32(1).PushInt32(10).Op(ZS_BC_FLIP).Op(ZS_BC_SUB).Bytes(), "-9"},
      {"pop", TAssembler().PushInt32(1).PushInt32(2).Op(ZS_BC_POP).Bytes(), "1"},
      {"stack position", TAssembler().PushInt32(1).PushInt32(2).Op(ZS_BC_STACKPOS).Bytes(), "2"},
      {"new set", TAssembler().PushInt32(0).PushInt32(3).Op(ZS_BC_NEWSET).I32(2).Bytes(), "9"},
      {"empty set", TAssembler().Op(ZS_BC_NEWSET).I32(0).Bytes(), "0"},
      {"set range", TAssembler().PushInt32(4).PushInt32(2).Op(ZS_BC_SETRANGE).Bytes(), "28"},
      {"set range of all 64 ordinals",
       TAssembler().PushInt32(63).PushInt32(0).Op(ZS_BC_SETRANGE).Bytes(), "-1"},
      {"set range whose upper bound comes first is empty",
       TAssembler().PushInt32(1).PushInt32(99).Op(ZS_BC_SETRANGE).Bytes(), "0"},
      {"empty text", {ZS_BC_PUSH, ZS_BC_STRING, 0, 0, 0, 0}, ""},
      {"null", {ZS_BC_PUSH, ZS_BC_NULL}, "(empty)"},
      {"jump to the end of the block",
       TAssembler().PushInt32(1).JumpTo(ZS_BC_JUMP, 21).PushInt32(2).Bytes(), "1"},
      {"jump beyond the end", TAssembler().PushInt32(1).JumpTo(ZS_BC_JUMP, 1000).Bytes(), "1"},
      {"jump into an operand",
       {ZS_BC_JUMP, 10, 0, 0, 0, 0, 0, 0, 0, ZS_BC_PUSH, ZS_BC_HALT},
       "(empty)"},
      // Refusals, with their full messages.
      {"push of an enumeration",
       {ZS_BC_PUSH, ZS_BC_ENUM, 0, 0, 0, 0, 0, 0, 0, 0},
       "execution error: <PUSH>: enum values not supported yet"},
      {"push of an unknown kind", {ZS_BC_PUSH, 77}, "execution error: <PUSH>: invalid value type"},
      {"push cut off",
       {ZS_BC_PUSH, ZS_BC_ORD_8BYTE, 1, 2},
       "execution error: <PUSH>: bytecode truncated - operand of ZS_BC_PUSH cut off at position 2"},
      {"operand cut off",
       {ZS_BC_GET_STACKVALUE, 0, 0},
       "execution error: bytecode truncated - operand of ZS_BC_GET_STACKVALUE cut off at position "
       "1"},
      {"negative jump target", TAssembler().JumpTo(ZS_BC_JUMP, -1).Bytes(),
       "execution error: invalid jump target -1 at position 0 - outside of the block"},
      {"5 + 'x'", TAssembler().PushString("x").PushInt32(5).Op(ZS_BC_ADD).Bytes(),
       "execution error: TValueUtils.Add failed: invalid operation on argument #2 type"},
      {"power", TAssembler().PushInt32(2).PushInt32(2).Op(ZS_BC_POW).Bytes(),
       "execution error: TValueUtils.Power failed: not implemented yet"},
      {"is of a value that names no type",
       TAssembler().PushInt32(1).PushInt32(2).Op(ZS_BC_ISTYPE).Bytes(),
       "execution error: invalid operation on argument #2 type"},
      {"pop of an empty stack",
       {ZS_BC_POP},
       "execution error: Unbalanced stack or queue operation"},
      {"jump on text", TAssembler().PushString("0").JumpTo(ZS_BC_JUMP_ON_ZERO, 0).Bytes(),
       "execution error: invalid stack value type"},
      {"increment of another kind", TAssembler().PushInt32(1).Op(ZS_BC_INC).U8(1).I32(0).Bytes(),
       "execution error: invalid kind of variable incrementation"},
      {"set range beyond 63", TAssembler().PushInt32(64).PushInt32(60).Op(ZS_BC_SETRANGE).Bytes(),
       "execution error: invalid set element 64 - ordinals 0 .. 63 allowed"},
      {"set member beyond 63", TAssembler().PushInt32(64).Op(ZS_BC_NEWSET).I32(1).Bytes(),
       "execution error: invalid set element 64 - ordinals 0 .. 63 allowed"},
      {"set member of text", TAssembler().PushString("a").Op(ZS_BC_NEWSET).I32(1).Bytes(),
       "execution error: Invalid class typecast"},
  };
  // Every case runs on the same executor, one after another.
  for (const TEvalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts on an empty stack; without this, "pop of an empty stack" would pop a value
    // left by an earlier case and "stack position" would count it.
    Executor.Context()->PopStackValues(StackCount());
    std::string actual;
    try {
      // Eval's result is the value left on top of the stack.
      actual = Eval(c.Code).ToString();
    } catch (const EZorbelScriptExecutionError& error) {
      // The message carries the "execution error: " prefix, which Expected includes.
      actual = error.Message();
    }
    EXPECT_EQ(actual, c.Expected);
  }
}

// A two-member enumeration whose values are neither Boolean nor numeric, to test the jump's
// refusal of other enumerations.
enum class TTestColor : uint8_t { Red, Green };

TEST_F(Instructions, ConditionalJumpsOnBooleansButNotOtherEnumerations) {
  // False counts as zero, so the jump to 1000, past the end, is taken and the push of 2 never
  // runs; the result is the 1 pushed first.
  EXPECT_EQ(Eval(TAssembler()
                     .PushInt32(1)
                     .PushBool(false)
                     .JumpTo(ZS_BC_JUMP_ON_ZERO, 1000)
                     .PushInt32(2)
                     .Bytes())
                .ToString(),
            "1");
  // Pushed straight onto the stack with no symbol; the jump below finds it on top and refuses it
  // by its kind, although Green is not the first member.
  Executor.Context()->PushStackValue(nullptr, TValue::From(TTestColor::Green));
  EXPECT_EQ(EvalError(TAssembler().JumpTo(ZS_BC_JUMP_ON_ZERO, 0).Bytes()),
            "execution error: invalid stack value type");
}

// NaN is not zero, so jump-on-zero falls through and jump-on-not-zero is taken.
TEST_F(Instructions, ConditionalJumpsOnNaN) {
  const double nan = std::nan("");
  EXPECT_EQ(Eval(TAssembler()
                     .PushInt32(1)
                     .PushDouble(nan)
                     .JumpTo(ZS_BC_JUMP_ON_ZERO, 1000)
                     .PushInt32(2)
                     .Bytes())
                .ToString(),
            "2")
      << "a NaN is not zero: no jump";
  EXPECT_EQ(Eval(TAssembler()
                     .PushInt32(1)
                     .PushDouble(nan)
                     .JumpTo(ZS_BC_JUMP_ON_NOTZERO, 1000)
                     .PushInt32(2)
                     .Bytes())
                .ToString(),
            "1");
}

// Each value is stored into local x of the variable's kind and read back, so the result shows the
// cast.
TEST_F(Instructions, StoresCastToTheVariablesValueKind) {
  struct TCase {
    TZSByteCode Kind;
    std::vector<uint8_t> Push;
    std::string Expected;
  };
  // 300 into one unsigned byte wraps to 300 - 256 = 44; 256 into a Boolean gives False; 2.5 -> 2
  // and 3.5 -> 4 round half to even; the text "12" is parsed.
  const TCase cases[] = {
      {ZS_BC_ORD_U1BYTE, TAssembler().PushInt32(300).Bytes(), "44"},
      {ZS_BC_BOOL, TAssembler().PushInt32(256).Bytes(), "False"},
      {ZS_BC_ORD_4BYTE, TAssembler().PushDouble(2.5).Bytes(), "2"},
      {ZS_BC_ORD_4BYTE, TAssembler().PushDouble(3.5).Bytes(), "4"},
      {ZS_BC_ORD_4BYTE, TAssembler().PushString("12").Bytes(), "12"},
      {ZS_BC_ORD_8BYTE, TAssembler().PushInt32(7).Bytes(), "7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    // The push comes first, then Set(0).Get(0) stores into x (slot 0) and pushes it back as the
    // result.
    auto code = TAssembler();
    std::vector<uint8_t> bytes = c.Push;
    const auto rest = code.Set(0).Get(0).Bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    // Locals are x in slot 0 and "result"; only x is written.
    const TValue result =
        CallFunction(MakeFunction("F", {{"x", c.Kind}, {"result", c.Kind}}, bytes, 0, true));
    EXPECT_EQ(result.ToString(), c.Expected);
    // The kind, not only the text, must match the variable's.
    EXPECT_EQ(result.TypeInfo(), ValueKindTypeInfo(c.Kind));
  }
  // A slot that belongs to no variable takes the value as it is.
  EXPECT_EQ(Eval(TAssembler().PushInt32(1).PushDouble(2.5).Set(0).Bytes()).TypeInfo(),
            &Rtl::TypeInfo_Double);
}

// INC and DEC take a one-byte kind, 0 here (another kind is refused), and a four-byte slot index;
// 9 + 1 - 1 + 1 = 10.
TEST_F(Instructions, IncrementKeepsTheKindThatAddGives) {
  const TValue result = CallFunction(MakeFunction("F", {{"result", ZS_BC_ORD_8BYTE}},
                                                  TAssembler()
                                                      .PushInt64(9)
                                                      .Set(0)
                                                      .Op(ZS_BC_INC)
                                                      .U8(0)
                                                      .I32(0)
                                                      .Op(ZS_BC_DEC)
                                                      .U8(0)
                                                      .I32(0)
                                                      .Op(ZS_BC_INC)
                                                      .U8(0)
                                                      .I32(0)
                                                      .Get(0)
                                                      .Bytes(),
                                                  0, true));
  // The Int64 kind survives each step, as an Int64 plus one gives.
  EXPECT_EQ(result.TypeInfo(), &Rtl::TypeInfo_Int64);
  EXPECT_EQ(result.AsInt64(), 10);
}

// while i < 5 do begin sum := sum + i; i := i + 1 end, with sum and i Int32 locals.
TEST_F(Instructions, WhileLoop) {
  // sum = 0 + 1 + 2 + 3 + 4 = 10.
  TAssembler code;
  const auto top = code.NewLabel();
  const auto exit = code.NewLabel();
  // WHILE_LOOP opens the loop and the DELIM bound at exit closes it; both locals are set first.
  code.PushInt32(0).Set(0).PushInt32(0).Set(1).Op(ZS_BC_WHILE_LOOP);
  // 5 then i are pushed, so the test is i < 5; when it fails the jump leaves for exit.
  code.Bind(top).PushInt32(5).Get(1).Op(ZS_BC_LT).Jump(ZS_BC_JUMP_ON_ZERO, exit);
  code.Get(1).Get(0).Op(ZS_BC_ADD).Set(0);
  code.PushInt32(1).Get(1).Op(ZS_BC_ADD).Set(1);
  code.Jump(ZS_BC_JUMP, top).Bind(exit).Op(ZS_BC_DELIM).Get(0);
  EXPECT_EQ(CallFunction(MakeFunction("F", {{"sum", ZS_BC_ORD_4BYTE}, {"i", ZS_BC_ORD_4BYTE}},
                                      code.Bytes(), 0, true))
                .AsInteger(),
            10);
}

// for i := 1 to 100 do sum := sum + i, laid out as the compiler does, with Int64 locals.
TEST_F(Instructions, ForLoop) {
  // 1 + 2 + ... + 100 = 100 * 101 / 2 = 5050.
  TAssembler code;
  const auto top = code.NewLabel();
  const auto exit = code.NewLabel();
  // The sum starts at 0 before the FOR_LOOP marker; the counter i is set to 1 after it.
  code.PushInt32(0).Set(0).Op(ZS_BC_FOR_LOOP).PushInt32(1).Set(1);
  // i <= 100, with i as the left operand because it is pushed last.
  code.Bind(top).PushInt32(100).Get(1).Op(ZS_BC_LEQ).Jump(ZS_BC_JUMP_ON_ZERO, exit);
  code.Get(1).Get(0).Op(ZS_BC_ADD).Set(0);
  // Increments slot 1 (i) with kind 0, then jumps back to the test.
  code.Op(ZS_BC_INC).U8(0).I32(1).Jump(ZS_BC_JUMP, top);
  code.Bind(exit).Op(ZS_BC_DELIM).Get(0);
  const TValue sum = CallFunction(
      MakeFunction("F", {{"sum", ZS_BC_ORD_8BYTE}, {"i", ZS_BC_ORD_8BYTE}}, code.Bytes(), 0, true));
  // Int32 pushes stored into Int64 locals are cast on each store, so the sum stays Int64.
  EXPECT_EQ(sum.TypeInfo(), &Rtl::TypeInfo_Int64);
  EXPECT_EQ(sum.AsInt64(), 5050);
}

// case s of 1: r := 10; 2..5: r := 20; else r := 30 end.
std::vector<uint8_t> CaseStatement(int32_t ASelector) {
  // The CASE marker opens the statement and the selector stays on the stack through every test;
  // each test works on a copy of it.
  TAssembler code;
  const auto one = code.NewLabel();
  const auto range = code.NewLabel();
  const auto otherwise = code.NewLabel();
  const auto end = code.NewLabel();
  code.Op(ZS_BC_CASE).PushInt32(ASelector);
  // Copy of the selector = 1 jumps to the first branch.
  code.Op(ZS_BC_COPYTOP).PushInt32(1).Op(ZS_BC_EQ).Jump(ZS_BC_JUMP_ON_NOTZERO, one);
  // Copy of the selector checked against 2..5, bounds included.
  code.Op(ZS_BC_COPYTOP)
      .PushInt32(2)
      .PushInt32(5)
      .Op(ZS_BC_RANGECHECK)
      .Jump(ZS_BC_JUMP_ON_NOTZERO, range);
  // No match goes to the else branch.
  code.Jump(ZS_BC_JUMP, otherwise).Jump(ZS_BC_JUMP, end);
  code.Bind(one).PushInt32(10).Set(0).Jump(ZS_BC_JUMP, end);
  code.Bind(range).PushInt32(20).Set(0).Jump(ZS_BC_JUMP, end);
  code.Bind(otherwise).PushInt32(30).Set(0);
  // The DELIM closes the case, POP drops the selector left under it, and r (slot 0) is pushed as
  // the result.
  code.Bind(end).Op(ZS_BC_DELIM).Op(ZS_BC_POP).Get(0);
  return code.Bytes();
}

TEST_F(Instructions, CaseWithARange) {
  // 1 hits the exact label, 2 and 5 are the range's bounds, and 6 and 0 fall outside both.
  for (const auto& [selector, expected] :
       std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 20}, {5, 20}, {6, 30}, {0, 30}}) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(CallFunction(MakeFunction("F", {{"result", ZS_BC_ORD_4BYTE}}, CaseStatement(selector),
                                        0, true))
                  .AsInteger(),
              expected);
    EXPECT_EQ(StackCount(), 0) << "the selector is dropped";
  }
}

// Main pushes two arguments and calls a two-parameter function with no locals, no result and no
// code.
TEST_F(Instructions, FunctionWithEmptyBodyLeavesItsArguments) {
  auto program =
      ProgramWithMain(TAssembler().PushInt32(1).PushInt32(2).CallRoutine(0).Op(ZS_BC_HALT).Bytes());
  // Symbol 0, the index CallRoutine(0) refers to.
  program->GetProgramUnit()->AddSymbol(MakeFunction("Empty", {}, {}, 2));
  Run(*program);
  // Both arguments are still on the stack after the return.
  EXPECT_EQ(StackCount(), 2);
}

// Main pushes 7 below the two arguments; the procedure copies slot -2 into its local x and pushes
// 5.
TEST_F(Instructions, ProcedureLeavesTheCallersStackAsItWas) {
  auto program = ProgramWithMain(
      TAssembler().PushInt32(7).PushInt32(1).PushInt32(2).CallRoutine(0).Op(ZS_BC_HALT).Bytes());
  program->GetProgramUnit()->AddSymbol(MakeFunction(
      "P", {{"x", ZS_BC_ORD_4BYTE}}, TAssembler().Get(-2).Set(0).PushInt32(5).Bytes(), 2));
  Run(*program);
  // Only the 7 is left: the procedure's arguments and the 5 it pushed are gone.
  ASSERT_EQ(StackCount(), 1);
  EXPECT_EQ(Executor.Context()->PopStackValue().Value.AsInteger(), 7);
}

// CALL needs a routine symbol on top of the stack.
TEST_F(Instructions, CallOfSomethingElse) {
  // An Int32 on top is refused.
  EXPECT_EQ(EvalError(TAssembler().PushInt32(1).Op(ZS_BC_CALL).Bytes()),
            "execution error: invalid stack value");
  // A value of the function-symbol pointer type holding 0 names no routine and gets its own
  // message.
  Executor.Context()->PushStackValue(nullptr, TValue::MakeInline(SymbolPointerType(zsFunc), 0));
  EXPECT_EQ(EvalError({ZS_BC_CALL}), "execution error: empty stack value");
}

}  // namespace
}  // namespace Zorbel
