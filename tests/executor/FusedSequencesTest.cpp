// The sequences the executor runs as one (operand, operand, operator, store or branch; a loop's
// step and back jump) give exactly what their instructions give one by one: on the fast kinds,
// on every other kind, with slots outside the stack, with errors, and entered in the middle.
#include <gtest/gtest.h>

#include <functional>

#include "tests/executor/ExecutorSupport.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

class FusedSequences : public ExecutorTest {
 protected:
  // The code run as a function with the typed locals; its result is the top slot.
  std::string Result(const std::vector<std::pair<std::string, TZSByteCode>>& ALocals,
                     const TAssembler& ACode) {
    try {
      const TValue result = CallFunction(MakeFunction("F", ALocals, ACode.Bytes(), 0, true));
      return std::string(result.TypeInfo() != nullptr ? result.TypeInfo()->Name() : "") + ":" +
             result.ToString();
    } catch (const EZorbelScriptExecutionError& error) {
      return error.Message();
    }
  }
};

TEST_F(FusedSequences, StoresCastAndKeepTheirKinds) {
  // x := a + b with a, b Int64 and x Int32: the sum is cast.
  EXPECT_EQ(Result({{"a", ZS_BC_ORD_8BYTE}, {"b", ZS_BC_ORD_8BYTE}, {"x", ZS_BC_ORD_4BYTE}},
                   TAssembler()
                       .PushInt64(0x100000005)
                       .Set(0)
                       .PushInt32(2)
                       .Set(1)
                       .Get(1)
                       .Get(0)
                       .Op(ZS_BC_ADD)
                       .Set(2)
                       .Get(2)),
            "Integer:7");
  // Integers wrap in place.
  EXPECT_EQ(
      Result(
          {{"x", ZS_BC_ORD_4BYTE}},
          TAssembler().PushInt32(INT32_MAX).Set(0).PushInt32(1).Get(0).Op(ZS_BC_ADD).Set(0).Get(0)),
      "Integer:-2147483648");
  // Text goes the general way.
  EXPECT_EQ(
      Result(
          {{"s", ZS_BC_STRING}},
          TAssembler().PushString("b").Set(0).PushString("a").Get(0).Op(ZS_BC_ADD).Set(0).Get(0)),
      "string:ba");
  // A comparison stored into a Boolean.
  EXPECT_EQ(Result({{"f", ZS_BC_BOOL}},
                   TAssembler().PushInt32(2).PushInt32(1).Op(ZS_BC_LT).Set(0).Get(0)),
            "Boolean:True");
  // Doubles, and their faults.
  EXPECT_EQ(
      Result(
          {{"d", ZS_BC_FLT_8BYTE}},
          TAssembler().PushDouble(0.25).Set(0).PushDouble(0.5).Get(0).Op(ZS_BC_MUL).Set(0).Get(0)),
      "Double:0.125");
  EXPECT_EQ(Result({{"d", ZS_BC_FLT_8BYTE}},
                   TAssembler().PushDouble(1e308).Set(0).Get(0).Get(0).Op(ZS_BC_ADD).Set(0)),
            "execution error: TValueUtils.Add failed: Floating point overflow");
}

TEST_F(FusedSequences, SlotsOutsideTheStackFailAsTheInstructionsDo) {
  EXPECT_EQ(Result({{"x", ZS_BC_ORD_4BYTE}}, TAssembler().Get(5).Get(0).Op(ZS_BC_ADD).Set(0)),
            "execution error: invalid stack address: 5 / 1");
  // The left operand may be the copy of the right one just pushed.
  EXPECT_EQ(Result({{"x", ZS_BC_ORD_4BYTE}},
                   TAssembler().PushInt32(20).Set(0).Get(0).Get(1).Op(ZS_BC_ADD).Set(0).Get(0)),
            "Integer:40");
  EXPECT_EQ(Result({{"x", ZS_BC_ORD_4BYTE}},
                   TAssembler().PushInt32(2).Set(0).PushInt32(1).Get(0).Op(ZS_BC_ADD).Set(7)),
            "execution error: invalid stack address: 7 / 1");
  EXPECT_EQ(StackCount(), 0);
}

TEST_F(FusedSequences, RefusalsKeepTheirMessages) {
  EXPECT_EQ(Result({{"x", ZS_BC_ORD_4BYTE}},
                   TAssembler().PushInt32(5).Set(0).PushString("x").Get(0).Op(ZS_BC_ADD).Set(0)),
            "execution error: TValueUtils.Add failed: invalid operation on argument #2 type");
  EXPECT_EQ(
      Result({{"x", ZS_BC_ORD_4BYTE}},
             TAssembler().PushString("x").PushInt32(1).Op(ZS_BC_LT).JumpTo(ZS_BC_JUMP_ON_ZERO, 0)),
      "execution error: TValueUtils.Compare failed: invalid operation on argument #2 type");
}

TEST_F(FusedSequences, JumpIntoTheMiddleOfASequence) {
  // A jump to the ADD of "push 1; get x; add; set x" adds the two slots pushed before it.
  TAssembler code;
  const auto middle = code.NewLabel();
  code.PushInt32(10).Set(0).PushInt32(7).PushInt32(5).Jump(ZS_BC_JUMP, middle);
  code.PushInt32(1).Get(0).Bind(middle).Op(ZS_BC_ADD).Set(0).Get(0);
  EXPECT_EQ(Result({{"x", ZS_BC_ORD_4BYTE}}, code), "Integer:12");
}

// while x < n do x := x + step, with x, n and step in slots 0, 1 and 2.
void AppendCountingLoop(TAssembler& ACode) {
  const auto top = ACode.NewLabel();
  const auto exit = ACode.NewLabel();
  ACode.Bind(top).Get(1).Get(0).Op(ZS_BC_LT).Jump(ZS_BC_JUMP_ON_ZERO, exit);
  ACode.Get(2).Get(0).Op(ZS_BC_ADD).Set(0).Jump(ZS_BC_JUMP, top);
  ACode.Bind(exit).Op(ZS_BC_DELIM).Get(0);
}

TEST_F(FusedSequences, LoopsOnEveryKind) {
  struct TCase {
    TZSByteCode Kind;
    std::function<void(TAssembler&)> Init;
    std::string Expected;
  };
  const TCase cases[] = {
      {ZS_BC_ORD_8BYTE,
       [](TAssembler& c) { c.PushInt32(0).Set(0).PushInt32(1000).Set(1).PushInt32(3).Set(2); },
       "Int64:1002"},
      {ZS_BC_ORD_4BYTE,
       [](TAssembler& c) { c.PushInt32(-10).Set(0).PushInt32(10).Set(1).PushInt32(7).Set(2); },
       "Integer:11"},
      {ZS_BC_FLT_8BYTE,
       [](TAssembler& c) { c.PushInt32(0).Set(0).PushDouble(10).Set(1).PushDouble(2.5).Set(2); },
       "Double:10"},
      {ZS_BC_STRING,
       [](TAssembler& c) {
         c.PushString("").Set(0).PushString("aaa").Set(1).PushString("a").Set(2);
       },
       "string:aaa"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ValueKindName(c.Kind));
    TAssembler code;
    c.Init(code);
    AppendCountingLoop(code);
    EXPECT_EQ(Result({{"x", c.Kind}, {"n", c.Kind}, {"step", c.Kind}}, code), c.Expected);
  }
}

TEST_F(FusedSequences, DownwardForLoopWithAnIntegerCounter) {
  // for i := 5 downto 1 do s := s + i
  TAssembler code;
  const auto top = code.NewLabel();
  const auto exit = code.NewLabel();
  code.PushInt32(0).Set(0).Op(ZS_BC_FOR_LOOP).PushInt32(5).Set(1);
  code.Bind(top).PushInt32(1).Get(1).Op(ZS_BC_GEQ).Jump(ZS_BC_JUMP_ON_ZERO, exit);
  code.Get(1).Get(0).Op(ZS_BC_ADD).Set(0).Op(ZS_BC_DEC).U8(0).I32(1).Jump(ZS_BC_JUMP, top);
  code.Bind(exit).Op(ZS_BC_DELIM).Get(0);
  EXPECT_EQ(Result({{"s", ZS_BC_ORD_4BYTE}, {"i", ZS_BC_ORD_4BYTE}}, code), "Integer:15");
}

}  // namespace
}  // namespace Zorbel
