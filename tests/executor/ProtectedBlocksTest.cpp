// try ... except and try ... finally on the compiler's layout: the normal and the error paths,
// Exit and break out of the protected statements, Halt, nesting, and errors raised in the
// handlers themselves.
#include <gtest/gtest.h>

#include <functional>

#include "tests/executor/ExecutorSupport.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

using TPart = std::function<void(TAssembler&)>;

const TPart Nothing = [](TAssembler&) {};

// ZS_BC_TRY; J1 → body; J2 → except; J3 → finally; J4 → end; body; ZS_BC_FINALLY, the finally
// part, → J4; ZS_BC_EXCEPT, the except part, → J3; end: ZS_BC_DELIM.
void TryStatement(TAssembler& ACode, const TPart& ABody, const TPart& AFinally,
                  const TPart& AExcept) {
  const auto body = ACode.NewLabel();
  const auto exceptPart = ACode.NewLabel();
  const auto finallyPart = ACode.NewLabel();
  const auto end = ACode.NewLabel();
  const auto j3 = ACode.NewLabel();
  const auto j4 = ACode.NewLabel();
  ACode.Op(ZS_BC_TRY).Jump(ZS_BC_JUMP, body).Jump(ZS_BC_JUMP, exceptPart);
  ACode.Bind(j3).Jump(ZS_BC_JUMP, finallyPart).Bind(j4).Jump(ZS_BC_JUMP, end);
  ACode.Bind(body);
  ABody(ACode);
  ACode.Bind(finallyPart).Op(ZS_BC_FINALLY);
  AFinally(ACode);
  ACode.Jump(ZS_BC_JUMP, j4).Bind(exceptPart).Op(ZS_BC_EXCEPT);
  AExcept(ACode);
  ACode.Jump(ZS_BC_JUMP, j3).Bind(end).Op(ZS_BC_DELIM);
}

// The log is slot 0 of the frame: each part adds its own number to it.
TPart Log(int32_t AValue) {
  return [AValue](TAssembler& ACode) { ACode.PushInt32(AValue).Get(0).Op(ZS_BC_ADD).Set(0); };
}

TPart Then(TPart AFirst, TPart ASecond) {
  return [=](TAssembler& ACode) {
    AFirst(ACode);
    ASecond(ACode);
  };
}

// Leaves a slot behind and fails: 5 + 'x'.
const TPart Fail = [](TAssembler& ACode) {
  ACode.PushInt32(77).PushString("x").PushInt32(5).Op(ZS_BC_ADD);
};
const std::string FailMessage =
    "execution error: TValueUtils.Add failed: invalid operation on argument #2 type";

class ProtectedBlocks : public ExecutorTest {
 protected:
  // Runs the statements in the main block with the log in slot 0; returns the run's error.
  std::string RunMain(const TPart& AStatements) {
    TAssembler code;
    code.PushInt32(0);
    AStatements(code);
    return RunError(*ProgramWithMain(code.Bytes()));
  }
  int32_t LogValue() { return Executor.Context()->GetStackValuePtr(0)->Value.AsInteger(); }
};

TEST_F(ProtectedBlocks, TryExceptNormalPath) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Log(1), Nothing, Log(10));
              Log(100)(c);
            }),
            "");
  EXPECT_EQ(LogValue(), 101);
  EXPECT_EQ(StackCount(), 1);
}

TEST_F(ProtectedBlocks, TryExceptErrorPath) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Then(Log(1), Then(Fail, Log(2))), Nothing, Log(10));
              Log(100)(c);
            }),
            "");
  EXPECT_EQ(LogValue(), 111);
  EXPECT_EQ(StackCount(), 1) << "what the protected statements left is gone";
}

TEST_F(ProtectedBlocks, TryFinallyNormalPath) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Log(1), Log(10), Nothing);
              Log(100)(c);
            }),
            "");
  EXPECT_EQ(LogValue(), 111);
}

TEST_F(ProtectedBlocks, TryFinallyErrorPathRunsTheFinallyPartAndRaisesTheErrorUnchanged) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Then(Log(1), Then(Fail, Log(2))), Log(10), Nothing);
              Log(100)(c);
            }),
            FailMessage);
  EXPECT_EQ(LogValue(), 11);
}

TEST_F(ProtectedBlocks, ErrorInAFunctionCalledFromTheProtectedStatements) {
  TAssembler main;
  main.PushInt32(0);
  TryStatement(
      main, [](TAssembler& c) { c.CallRoutine(0); }, Nothing, Log(10));
  auto program = ProgramWithMain(main.Bytes());
  TAssembler failing;
  Fail(failing);
  program->GetProgramUnit()->AddSymbol(
      MakeFunction("Failing", {{"x", ZS_BC_ORD_4BYTE}}, failing.Bytes()));
  EXPECT_EQ(RunError(*program), "");
  EXPECT_EQ(LogValue(), 10);
  EXPECT_EQ(StackCount(), 1) << "the callee's frame is gone";
  EXPECT_EQ(Executor.CallDepth(), 0);
}

TEST_F(ProtectedBlocks, ExitRunsTheFinallyPartFirst) {
  // result := 1; try Exit finally result := result + 10 end; result := 99
  TAssembler code;
  code.PushInt32(1).Set(0);
  TryStatement(
      code, [](TAssembler& c) { c.Op(ZS_BC_RETURN); }, Log(10), Nothing);
  code.PushInt32(99).Set(0);
  code.Get(0);
  const TValue result =
      CallFunction(MakeFunction("F", {{"result", ZS_BC_ORD_4BYTE}}, code.Bytes(), 0, true));
  EXPECT_EQ(result.AsInteger(), 11);
}

TEST_F(ProtectedBlocks, BreakOutOfTheProtectedStatementsRunsTheFinallyPart) {
  // while True do try break finally log := log + 10 end; log := log + 100
  EXPECT_EQ(RunMain([](TAssembler& c) {
              const auto top = c.NewLabel();
              const auto exit = c.NewLabel();
              c.Op(ZS_BC_WHILE_LOOP).Bind(top).PushBool(true).Jump(ZS_BC_JUMP_ON_ZERO, exit);
              TryStatement(
                  c, [exit](TAssembler& b) { b.Jump(ZS_BC_JUMP, exit); }, Log(10), Nothing);
              c.Jump(ZS_BC_JUMP, top).Bind(exit).Op(ZS_BC_DELIM);
              Log(100)(c);
            }),
            "");
  EXPECT_EQ(LogValue(), 110);
}

TEST_F(ProtectedBlocks, HaltStopsAtOnce) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Then(Log(1), [](TAssembler& b) { b.Op(ZS_BC_HALT); }), Log(10),
                           Log(20));
              Log(100)(c);
            }),
            "");
  EXPECT_TRUE(Executor.Halted());
  EXPECT_EQ(LogValue(), 1);
}

TEST_F(ProtectedBlocks, NestedStatements) {
  // try (try fail except log += 10 end; fail) finally log += 100 end: the inner error is
  // handled, the second one runs the outer finally part and goes on.
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(
                  c,
                  [](TAssembler& b) {
                    TryStatement(b, Fail, Nothing, Log(10));
                    Fail(b);
                  },
                  Log(100), Nothing);
            }),
            FailMessage);
  EXPECT_EQ(LogValue(), 110);
}

TEST_F(ProtectedBlocks, ErrorsRaisedByTheHandlersGoOutward) {
  // An error in the except part is not caught by its own statement but by the outer one.
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(
                  c, [](TAssembler& b) { TryStatement(b, Fail, Nothing, Fail); }, Nothing,
                  Log(1000));
            }),
            "");
  EXPECT_EQ(LogValue(), 1000);

  // An error in a finally part that runs for another error replaces it.
  Executor.Context()->PopStackValues(StackCount());
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(
                  c, Fail, [](TAssembler& b) { b.Op(ZS_BC_POP).Op(ZS_BC_POP); }, Nothing);
            }),
            "execution error: Unbalanced stack or queue operation");
}

TEST_F(ProtectedBlocks, BothPartsEmptySwallowTheError) {
  EXPECT_EQ(RunMain([](TAssembler& c) {
              TryStatement(c, Fail, Nothing, Nothing);
              Log(5)(c);
            }),
            "");
  EXPECT_EQ(LogValue(), 5);
}

TEST_F(ProtectedBlocks, ManyRoundsInALoop) {
  // for 10000 rounds: try fail except log += 1 end
  EXPECT_EQ(RunMain([](TAssembler& c) {
              c.PushInt32(0);  // slot 1: the round counter
              const auto top = c.NewLabel();
              const auto exit = c.NewLabel();
              c.Bind(top).PushInt32(10000).Get(1).Op(ZS_BC_LT).Jump(ZS_BC_JUMP_ON_ZERO, exit);
              TryStatement(c, Fail, Nothing, Log(1));
              c.PushInt32(1).Get(1).Op(ZS_BC_ADD).Set(1).Jump(ZS_BC_JUMP, top);
              c.Bind(exit).Op(ZS_BC_DELIM);
            }),
            "");
  EXPECT_EQ(LogValue(), 10000);
  EXPECT_EQ(StackCount(), 2);
}

TEST_F(ProtectedBlocks, TryWithoutTheLayoutIsAPlainMarker) {
  EXPECT_EQ(Eval(TAssembler().Op(ZS_BC_TRY).PushInt32(4).Bytes()).AsInteger(), 4);
  TAssembler failing;
  Fail(failing.Op(ZS_BC_TRY));
  EXPECT_EQ(EvalError(failing.Bytes()), FailMessage);
}

}  // namespace
}  // namespace Zorbel
