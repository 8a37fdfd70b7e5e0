// The sequences the executor runs as one (operand, operand, operator, store or branch; a loop's
// step and back jump) give exactly what their instructions give one by one: on the fast kinds,
// on every other kind, with slots outside the stack, with errors, and entered in the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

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
      // Unsigned limits beyond the signed range of their width.
      {ZS_BC_ORD_U4BYTE,
       [](TAssembler& c) {
         c.PushInt32(0).Set(0).PushInt64(3000000000).Set(1).PushInt64(1000000000).Set(2);
       },
       "Cardinal:3000000000"},
      {ZS_BC_ORD_U8BYTE,
       [](TAssembler& c) {
         c.PushInt32(0).Set(0).PushInt64(INT64_MIN + 1).Set(1).PushInt64(int64_t{1} << 62).Set(2);
       },
       "UInt64:13835058055282163712"},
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

TEST_F(FusedSequences, ForLoopsCountAcrossTheSignedRange) {
  // for i := from to limit do s := s + 1, with s, i and limit in slots 0, 1 and 2: the step is
  // not cast back, so an unsigned counter keeps counting in the kind its increment gives.
  struct TCase {
    TZSByteCode Kind;
    int64_t From;
    int64_t Limit;
  };
  const TCase cases[] = {
      {ZS_BC_ORD_4BYTE, -2, 1},
      {ZS_BC_ORD_U4BYTE, 2147483646, 2147483649},
      {ZS_BC_ORD_U8BYTE, INT64_MAX - 1, INT64_MIN + 1},  // 2^63 - 2 to 2^63 + 1
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ValueKindName(c.Kind));
    TAssembler code;
    const auto top = code.NewLabel();
    const auto exit = code.NewLabel();
    code.PushInt32(0).Set(0).Op(ZS_BC_FOR_LOOP).PushInt64(c.From).Set(1).PushInt64(c.Limit).Set(2);
    code.Bind(top).Get(2).Get(1).Op(ZS_BC_LEQ).Jump(ZS_BC_JUMP_ON_ZERO, exit);
    code.PushInt32(1).Get(0).Op(ZS_BC_ADD).Set(0).Op(ZS_BC_INC).U8(0).I32(1).Jump(ZS_BC_JUMP, top);
    code.Bind(exit).Op(ZS_BC_DELIM).Get(0);
    EXPECT_EQ(Result({{"s", ZS_BC_ORD_4BYTE}, {"i", c.Kind}, {"limit", c.Kind}}, code),
              "Integer:4");
  }
}

using TPush = std::function<void(TAssembler&)>;

TPush Int32(int32_t AValue) {
  return [AValue](TAssembler& c) { c.PushInt32(AValue); };
}
TPush Int64(int64_t AValue) {
  return [AValue](TAssembler& c) { c.PushInt64(AValue); };
}
TPush Cardinal(uint32_t AValue) {
  return [AValue](TAssembler& c) {
    c.Op(ZS_BC_PUSH).U8(ZS_BC_ORD_U4BYTE).I32(static_cast<int32_t>(AValue));
  };
}
TPush UInt64(uint64_t AValue) {
  return [AValue](TAssembler& c) {
    c.Op(ZS_BC_PUSH).U8(ZS_BC_ORD_U8BYTE).I64(static_cast<int64_t>(AValue));
  };
}
TPush Double(double AValue) {
  return [AValue](TAssembler& c) { c.PushDouble(AValue); };
}

TEST_F(FusedSequences, ComparisonsOfUnsignedAndInfiniteValues) {
  // Each comparison runs plainly (a marker keeps it apart from its operands), fused with its
  // result pushed, stored, and branched on.
  struct TCase {
    const char* Name;
    TPush Left;
    TZSByteCode Comparison;
    TPush Right;
    bool Expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const TCase cases[] = {
      {"Cardinal 3000000000 > 0", Cardinal(3000000000), ZS_BC_GT, Int32(0), true},
      {"0 < Cardinal 3000000000", Int32(0), ZS_BC_LT, Cardinal(3000000000), true},
      {"Cardinal = Int64", Cardinal(3000000000), ZS_BC_EQ, Int64(3000000000), true},
      {"Cardinal > small Cardinal", Cardinal(3000000000), ZS_BC_GT, Cardinal(5), true},
      {"UInt64 2^63 > 0", UInt64(uint64_t{1} << 63), ZS_BC_GT, Int64(0), true},
      {"-1 < UInt64 max", Int64(-1), ZS_BC_LT, UInt64(UINT64_MAX), true},
      {"UInt64 max >= UInt64 2^63", UInt64(UINT64_MAX), ZS_BC_GEQ, UInt64(uint64_t{1} << 63), true},
      {"inf = inf", Double(inf), ZS_BC_EQ, Double(inf), true},
      {"inf > inf", Double(inf), ZS_BC_GT, Double(inf), false},
      {"inf <> inf", Double(inf), ZS_BC_NEQ, Double(inf), false},
      {"-inf < inf", Double(-inf), ZS_BC_LT, Double(inf), true},
      {"1 < inf", Int32(1), ZS_BC_LT, Double(inf), true},
      {"NaN = NaN", Double(std::nan("")), ZS_BC_EQ, Double(std::nan("")), false},
  };
  const std::string expected[] = {"Boolean:False", "Boolean:True"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto operands = [&c](TAssembler& code) -> TAssembler& {
      c.Right(code);
      c.Left(code);
      return code;
    };
    TAssembler plain;
    operands(plain).Op(ZS_BC_DELIM).Op(c.Comparison);
    TAssembler pushed;
    operands(pushed).Op(c.Comparison);
    TAssembler stored;
    operands(stored).Op(c.Comparison).Set(0).Get(0);
    TAssembler branched;
    const auto no = branched.NewLabel();
    const auto done = branched.NewLabel();
    operands(branched).Op(c.Comparison).Jump(ZS_BC_JUMP_ON_ZERO, no);
    branched.PushBool(true).Jump(ZS_BC_JUMP, done).Bind(no).PushBool(false);
    branched.Bind(done).Op(ZS_BC_DELIM);
    for (const TAssembler* code : {&plain, &pushed, &stored, &branched}) {
      EXPECT_EQ(Result({{"f", ZS_BC_BOOL}}, *code), expected[c.Expected]);
    }
  }
}

}  // namespace
}  // namespace Zorbel
