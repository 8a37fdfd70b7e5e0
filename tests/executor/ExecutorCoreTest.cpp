// The executor core: runs of images and their refusals, unsupported opcodes, halt and return
// across blocks, keep-alive and Call, the call-depth limit, the stack address check, the stack
// balance check, the dumps.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "rtl/system/DebugLog.h"
#include "tests/executor/ExecutorSupport.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

// Adds nothing to ExecutorTest; the tests below use its Executor and its run, eval and stack-count
// helpers.
class ExecutorCore : public ExecutorTest {};

TEST_F(ExecutorCore, SmallestImageHaltsAtOnceAndLeavesTheStackAlone) {
  // The host pushes a slot before the run. The count of 1 afterwards shows that a halted run
  // leaves slots it did not push.
  Executor.Context()->PushStackValue(nullptr, TValue::From(7));
  auto program = ProgramWithMain({ZS_BC_HALT});
  // The image of a program with only a halt is 310 bytes. The structure test below cuts it to 200
  // so that the cut lands inside the image.
  ASSERT_EQ(ImageOf(*program).size(), 310u);
  Run(*program);
  EXPECT_TRUE(Executor.Halted());
  EXPECT_EQ(StackCount(), 1);
  EXPECT_EQ(Executor.Program(), nullptr) << "the program is freed without keep-alive";
}

// Each malformed image is refused before any code runs: no program unit at all, an empty main
// block, byte 1 zeroed (refused as incompatible) and an image cut to 200 of 310 bytes. The stack
// count of 0 at the end confirms that nothing was pushed.
TEST_F(ExecutorCore, StructureIsCheckedBeforeAnyInstructionRuns) {
  EXPECT_EQ(RunError(ImageOf(TZSProgram())),
            "execution error: invalid bytecode structure - no program unit found");
  EXPECT_EQ(RunError(*ProgramWithMain({})),
            "execution error: invalid bytecode structure - initialization section empty");
  auto image = ImageOf(*ProgramWithMain({ZS_BC_HALT}));
  image[1] = 0;
  EXPECT_EQ(RunError(image), "execution error: bytecode not compatible with application");
  image = ImageOf(*ProgramWithMain({ZS_BC_HALT}));
  image.resize(200);
  // Only the prefix is compared because the truncation message goes on with details. The streamed
  // text shows the full message when the check fails.
  EXPECT_TRUE(RunError(image).starts_with("execution error: bytecode truncated"))
      << RunError(image);
  EXPECT_EQ(StackCount(), 0);
}

TEST_F(ExecutorCore, UnsupportedOpcodesStopTheRun) {
  // Codes with no name print "?". Named codes that are not instructions, such as ZS_BC_ORD_4BYTE,
  // which PushInt32 uses as an operand kind, print their name.
  const std::pair<TZSByteCode, const char*> cases[] = {
      {4, "execution error: bytecode not supported: ?"},
      {128, "execution error: bytecode not supported: ZS_BC_DEBUG"},
      {200, "execution error: bytecode not supported: ?"},
      {ZS_BC_NONE, "execution error: bytecode not supported: ZS_BC_NONE"},
      {ZS_BC_ORD_4BYTE, "execution error: bytecode not supported: ZS_BC_ORD_4BYTE"},
  };
  for (const auto& [opcode, message] : cases) {
    // Each program pushes 1 and then hits the bad opcode, so the second push never runs.
    EXPECT_EQ(RunError(*ProgramWithMain(TAssembler().PushInt32(1).Op(opcode).PushInt32(2).Bytes())),
              message);
  }
  // The failed runs do not unwind what they pushed. With five cases, five slots accumulate on the
  // shared stack, one from each run.
  EXPECT_EQ(StackCount(), static_cast<int32_t>(std::size(cases))) << "one push before each";
}

// The opcode table says which codes run; the handler table must agree, code for code.
TEST(HandlerTable, ExactlyTheOpcodesThatRunHaveAHandler) {
  const TZorbelScriptExecutor executor;
  // All 256 byte values are checked in both directions: a handler exists exactly when the opcode
  // table says the code runs.
  for (int code = 0; code < 256; ++code) {
    const auto byteCode = static_cast<TZSByteCode>(code);
    EXPECT_EQ(executor.ByteCodeHandler(byteCode) != nullptr, OpcodeInfo(byteCode).Runs)
        << code << " " << ByteCodeName(byteCode);
  }
}

TEST_F(ExecutorCore, HaltInANestedCallStopsEveryBlock) {
  // Main calls F (symbol 0), F calls G (symbol 1), G halts; nothing after the halt runs and no
  // result is delivered on the way out.
  TAssembler main;
  // The push of 1 after the call would show up on the stack if main went on after G halted; the
  // expected count of 0 proves it did not.
  main.CallRoutine(0).PushInt32(1);
  auto program = ProgramWithMain(main.Bytes());
  TAssembler f;
  f.PushInt32(10).CallRoutine(1).PushInt32(11);
  program->GetProgramUnit()->AddSymbol(
      MakeFunction("F", {{"result", ZS_BC_ORD_4BYTE}}, f.Bytes(), 0, true));
  program->GetProgramUnit()->AddSymbol(
      MakeFunction("G", {{"result", ZS_BC_ORD_4BYTE}},
                   TAssembler().PushInt32(20).Op(ZS_BC_HALT).PushInt32(21).Bytes(), 0, true));
  Run(*program);
  EXPECT_TRUE(Executor.Halted());
  EXPECT_EQ(StackCount(), 0) << "the frames of F and G are discarded";
  EXPECT_EQ(Executor.CallDepth(), 0);
}

TEST_F(ExecutorCore, ReturnEndsOnlyTheInnermostBlock) {
  // The body stores 5 into the result local at slot 0 and then returns. The later store of 6 is
  // skipped, so the call yields 5.
  const TValue result = CallFunction(MakeFunction(
      "F", {{"result", ZS_BC_ORD_4BYTE}},
      TAssembler().PushInt32(5).Set(0).Op(ZS_BC_RETURN).PushInt32(6).Set(0).Bytes(), 0, true));
  EXPECT_EQ(result.AsInteger(), 5);
  EXPECT_EQ(StackCount(), 0);

  // The main block goes on behind the call.
  TAssembler main;
  // P returns before it pushes 99. Main then continues and pushes 3, which is the only slot left
  // when the run ends.
  main.CallRoutine(0).PushInt32(3);
  auto program = ProgramWithMain(main.Bytes());
  program->GetProgramUnit()->AddSymbol(
      MakeFunction("P", {}, TAssembler().Op(ZS_BC_RETURN).PushInt32(99).Bytes()));
  Run(*program);
  ASSERT_EQ(StackCount(), 1);
  EXPECT_EQ(Executor.Context()->PopStackValue().Value.AsInteger(), 3);
}

TEST_F(ExecutorCore, KeepAliveAndCall) {
  // Main is a single DELIM, so the run only loads the program, and the true argument to Run keeps
  // it alive afterwards. Twice reads its argument at -1 twice, adds the two, stores the sum in
  // slot 0 and pushes it back: 21 + 21 = 42.
  auto program = ProgramWithMain({ZS_BC_DELIM});
  program->GetProgramUnit()->AddSymbol(
      MakeFunction("Twice", {{"result", ZS_BC_ORD_8BYTE}},
                   TAssembler().Get(-1).Get(-1).Op(ZS_BC_ADD).Set(0).Get(0).Bytes(), 1, true));
  Run(*program, true);
  ASSERT_NE(Executor.Program(), nullptr);
  auto* twice = static_cast<TZSFunc*>(Executor.ProgramUnit()->Symbols[0].get());
  const TValue argument = TValue::From(21);
  Executor.Call(twice, std::span(&argument, 1));
  ASSERT_EQ(StackCount(), 1);
  const TValue result = Executor.Context()->PopStackValue().Value;
  // The sum is read back from the 8-byte result local. The test expects Int64 here, while a plain
  // Integer addition under Eval gives Integer.
  EXPECT_EQ(result.TypeInfo(), &Rtl::TypeInfo_Int64);
  EXPECT_EQ(result.AsInt64(), 42);

  // Without keep-alive the program is gone; a function without program cannot be called.
  Run(*program);
  EXPECT_EQ(Executor.Program(), nullptr);
  // Loose belongs to no program, so Call throws EAbort. ADD_FAILURE records the case where no
  // exception was thrown.
  TZSFunc loose(TestGuid(9), "Loose");
  try {
    Executor.Call(&loose, {});
    ADD_FAILURE();
  } catch (const Rtl::EAbort& error) {
    EXPECT_EQ(error.Message(), "call not possible - program rtti information not found");
  }
}

// The run halts in main, and the kept program still answers to Call. F would leave its result on
// the stack, so an empty stack shows that nothing ran after the halt.
TEST_F(ExecutorCore, CallAfterAHaltedRunRunsNothing) {
  auto program = ProgramWithMain({ZS_BC_HALT});
  program->GetProgramUnit()->AddSymbol(MakeFunction(
      "F", {{"result", ZS_BC_ORD_4BYTE}}, TAssembler().PushInt32(1).Set(0).Bytes(), 0, true));
  Run(*program, true);
  Executor.Call(static_cast<TZSFunc*>(Executor.ProgramUnit()->Symbols[0].get()), {});
  EXPECT_EQ(StackCount(), 0);
}

// With CheckStackBalance, a unit section that runs to its end must give the value stack back at
// the size it found it; a halted section may leave what it was working on.
TEST_F(ExecutorCore, StackBalanceCheckFailsTheSectionThatLeavesSlots) {
  // Three sections are covered: Main's main block, Main's finalization and the initialization of
  // the used unit "Second". An empty vector leaves that section unset.
  struct TSections {
    std::vector<uint8_t> Main, Finalize, UsedInit;
  };
  const std::vector<uint8_t> pushOne = TAssembler().PushInt32(1).Bytes();
  const std::vector<uint8_t> balanced = TAssembler().PushInt32(1).Op(ZS_BC_POP).Bytes();
  const struct {
    const char* Name;
    TSections Sections;
    const char* Error;
  } cases[] = {
      {"a block that drops what it pushes", {balanced, balanced, balanced}, ""},
      {"the main block leaves three",
       {TAssembler().PushInt32(1).PushInt32(2).PushInt32(3).Bytes(), {}, {}},
       "execution error: value stack not balanced: 3 slot(s) left after the main block of Main"},
      {"a used unit's initialization leaves one",
       {balanced, {}, pushOne},
       "execution error: value stack not balanced: 1 slot(s) left after the initialization of "
       "Second"},
      {"the finalization leaves one",
       {balanced, pushOne, {}},
       "execution error: value stack not balanced: 1 slot(s) left after the finalization of Main"},
      {"a halt leaves what its block was working on",
       {TAssembler().PushInt32(1).Op(ZS_BC_HALT).Bytes(), balanced, {}},
       ""},
      {"a finalization takes one that a halted main block left",
       {TAssembler().PushInt32(1).PushInt32(2).Op(ZS_BC_HALT).Bytes(),
        TAssembler().Op(ZS_BC_POP).Bytes(), {}},
       "execution error: value stack not balanced: 1 slot(s) missing after the finalization of "
       "Main"},
  };
  // A slot the host pushed before the run is not the run's.
  Executor.Context()->PushStackValue(nullptr, TValue::From(7));
  // Every case first runs with the check off, where it must always succeed, and then with the
  // check on. The host slot pushed above stays below every run and is never counted.
  for (const auto& [name, sections, error] : cases) {
    auto program = ProgramWithMain(sections.Main);
    if (!sections.Finalize.empty()) program->GetProgramUnit()->Finalize = CodeOf(sections.Finalize);
    // A new "Second" unit is built on each pass, since AddUnit takes ownership of it.
    auto used = std::make_unique<TZSUnit>(TestGuid(3), "Second");
    if (!sections.UsedInit.empty()) used->Init = CodeOf(sections.UsedInit);
    program->AddUnit(std::move(used));

    Executor.SetCheckStackBalance(false);
    EXPECT_EQ(RunError(*program), "") << name << ": no check unless asked for";
    Executor.SetCheckStackBalance(true);
    // In the last case, the halted main leaves 2 slots and the finalization then pops 1. Measured
    // against the size the finalization started from, that is 1 slot missing.
    EXPECT_EQ(RunError(*program), error) << name;
  }
}

// ... and a script routine must end with its locals alone on its frame, its result above them.
TEST_F(ExecutorCore, StackBalanceCheckFailsTheRoutineThatLeavesSlots) {
  // Every routine has a "result" local. A function must end with that local and its pushed result
  // on the frame; a procedure must end with its locals alone.
  const struct {
    const char* Name;
    std::vector<uint8_t> Body;
    bool HasResult;
    const char* Error;
  } cases[] = {
      {"a function that leaves its result alone", TAssembler().PushInt32(5).Set(0).Get(0).Bytes(),
       true, ""},
      {"a procedure that leaves two", TAssembler().PushInt32(1).PushInt32(2).Bytes(), false,
       "execution error: value stack not balanced: 2 slot(s) left after the call of R"},
      {"a function that does not push its result", TAssembler().PushInt32(5).Set(0).Bytes(), true,
       "execution error: value stack not balanced: 1 slot(s) missing after the call of R"},
      {"a halt leaves what the routine was working on",
       TAssembler().PushInt32(1).Op(ZS_BC_HALT).Bytes(), false, ""},
  };
  Executor.SetCheckStackBalance(true);
  for (const auto& [name, body, hasResult, error] : cases) {
    TAssembler main;
    main.CallRoutine(0);
    // Main pops the returned value, so main's own block stays balanced and any error comes from
    // R's frame.
    if (hasResult) main.Op(ZS_BC_POP);
    auto program = ProgramWithMain(main.Bytes());
    const std::vector<std::pair<std::string, TZSByteCode>> locals = {{"result", ZS_BC_ORD_4BYTE}};
    program->GetProgramUnit()->AddSymbol(MakeFunction("R", locals, body, 0, hasResult));
    EXPECT_EQ(RunError(*program), error) << name;
  }
}

// R(n): if n > 0 then R(n - 1).
std::unique_ptr<TZSFunc> Recursion() {
  // The argument sits at -1. If the comparison gives zero, control jumps to done; otherwise the
  // argument minus 1 is left on the stack as the argument of the nested call.
  TAssembler code;
  const auto done = code.NewLabel();
  code.PushInt32(0).Get(-1).Op(ZS_BC_GT).Jump(ZS_BC_JUMP_ON_ZERO, done);
  code.PushInt32(1).Get(-1).Op(ZS_BC_SUB).CallRoutine(0);
  code.Bind(done).Op(ZS_BC_DELIM);
  return MakeFunction("R", {}, code.Bytes(), 1);
}

TEST_F(ExecutorCore, CallDepthLimitAtExactly128) {
  // Main passes ADepth - 1, so R runs for ADepth - 1 down to 0, which is ADepth nested calls in
  // all. With the default limit, 128 calls are refused and 127 are allowed.
  auto calls = [this](int32_t ADepth) {
    TAssembler main;
    main.PushInt32(ADepth - 1).CallRoutine(0);
    auto program = ProgramWithMain(main.Bytes());
    program->GetProgramUnit()->AddSymbol(Recursion());
    return RunError(*program);
  };
  EXPECT_EQ(calls(128), "execution error: maximum callstack size reached = 128 / 128");
  EXPECT_EQ(Executor.CallDepth(), 0) << "the depth is restored after the refused call";
  EXPECT_EQ(StackCount(), 0) << "the frames are discarded";
  EXPECT_EQ(calls(127), "");
  EXPECT_EQ(StackCount(), 0);

  // With the limit at 10, the 10 calls R(9)..R(0) reach the limit and are refused.
  Executor.SetMaxCallStack(10);
  EXPECT_EQ(calls(10), "execution error: maximum callstack size reached = 10 / 10");
}

TEST_F(ExecutorCore, DeepRecursionStopsBeforeTheNativeStackRunsOut) {
  // The call limit is set too high to apply, so the guard on the native stack must end the
  // recursion first. The depth counter still returns to 0 afterwards.
  Executor.SetMaxCallStack(100000000);
  auto program = ProgramWithMain(TAssembler().PushInt32(100000000).CallRoutine(0).Bytes());
  program->GetProgramUnit()->AddSymbol(Recursion());
  EXPECT_TRUE(RunError(*program).starts_with("execution error: native stack exhausted"));
  EXPECT_EQ(Executor.CallDepth(), 0);
}

TEST_F(ExecutorCore, InvalidStackAddress) {
  try {
    // On an empty stack, index -1 is refused. The message gives the index and the stack's slot
    // count.
    Executor.Context()->GetStackValuePtr(-1);
    ADD_FAILURE();
  } catch (const Rtl::EAbort& error) {
    EXPECT_EQ(error.Message(), "invalid stack address: -1 / 0");
  }
  // After one push, index 1 is already past the end: "1 / 1".
  EXPECT_EQ(EvalError(TAssembler().PushInt32(1).Get(1).Bytes()),
            "execution error: invalid stack address: 1 / 1");
}

TEST_F(ExecutorCore, EvalReturnsTheTopValue) {
  const TValue sum = Eval(TAssembler().PushInt32(1).PushInt32(2).Op(ZS_BC_ADD).Bytes());
  EXPECT_EQ(sum.TypeInfo(), &Rtl::TypeInfo_Integer);
  EXPECT_EQ(sum.AsInteger(), 3);
  // Empty code on an empty stack gives an empty value. Once the host has pushed "left", the same
  // empty code returns that slot, because Eval reads the top of the whole stack.
  EXPECT_EQ(Eval({}).TypeInfo(), nullptr);
  Executor.Context()->PushStackValue(nullptr, TValue::From(std::string("left")));
  EXPECT_EQ(Eval({}).AsString(), "left");
  EXPECT_EQ(Eval(TAssembler().PushInt32(1).Op(ZS_BC_HALT).Bytes()).TypeInfo(), nullptr)
      << "a halted evaluation has no result";
}

TEST_F(ExecutorCore, MaxJumpsEndsEndlessLoopsOnEveryPathAJumpTakes) {
  // Each loop counts slot 0 up forever: a plain jump back, a fused store with a plain jump, and
  // a fused condition with the jump back that runs it in place.
  const auto plain = [] {
    TAssembler code;
    const auto top = code.Here();
    return code.Jump(ZS_BC_JUMP, top).Bytes();
  };
  const auto fusedStore = [] {
    TAssembler code;
    code.PushInt32(0);
    const auto top = code.Here();
    return code.PushInt32(1).Get(0).Op(ZS_BC_ADD).Set(0).Jump(ZS_BC_JUMP, top).Bytes();
  };
  const auto fusedCondition = [] {
    TAssembler code;
    const auto exit = code.NewLabel();
    code.PushInt32(0);
    const auto top = code.Here();
    // The counter starts at 0 and only grows, so the condition never becomes false. Only the jump
    // allowance of 1000 can end this loop.
    code.PushInt32(0).Get(0).Op(ZS_BC_GEQ).Jump(ZS_BC_JUMP_ON_ZERO, exit);  // counter >= 0
    code.PushInt32(1).Get(0).Op(ZS_BC_ADD).Set(0).Jump(ZS_BC_JUMP, top);
    return code.Bind(exit).Bytes();
  };
  Executor.SetMaxJumps(1000);
  // Halted being true after each loop shows that the exhausted jump allowance stopped the run.
  for (const auto& loop : {plain(), fusedStore(), fusedCondition()}) {
    Eval(loop);
    EXPECT_TRUE(Executor.Halted());
  }
  // Each run starts with the whole allowance again.
  const TValue ended = Eval(TAssembler().PushInt32(7).Bytes());
  EXPECT_FALSE(Executor.Halted());
  EXPECT_EQ(ended.AsInteger(), 7);
}

TEST_F(ExecutorCore, InstructionsThatNeedTheProgramFailUnderEval) {
  // Under Eval there is no program, so GET_METHOD, the first instruction of CallRoutine, fails.
  EXPECT_EQ(EvalError(TAssembler().CallRoutine(0).Bytes()),
            "execution error: ZS_BC_GET_METHOD failed - no program available (evaluation)");
}

TEST_F(ExecutorCore, HeapCounterLimit) {
  // The counter reaches the maximum at 60 + 40 = 100. Reaching 100 already throws; the limit does
  // not wait to be exceeded.
  Executor.SetMaxHeapSize(100);
  Executor.IncHeapSize(60);
  try {
    Executor.IncHeapSize(40);
    ADD_FAILURE();
  } catch (const EZorbelScriptRuntimeError& error) {
    EXPECT_EQ(error.Message(), "maximum heapsize reached = 100 / 100");
  }
  EXPECT_EQ(Executor.HeapSize(), 100u) << "the addition stays counted";
  Executor.DecHeapSize(100);
  EXPECT_EQ(Executor.HeapSize(), 0u);
}

TEST_F(ExecutorCore, TerminateStopsAnEndlessLoopFromAnotherThread) {
  // The main block jumps to position 0 forever, so only Terminate from the test thread can end the
  // run, and join waits for the runner to stop.
  const auto image = ImageOf(*ProgramWithMain(TAssembler().JumpTo(ZS_BC_JUMP, 0).Bytes()));
  std::thread runner([&] { Executor.Run(*StreamOf(image)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Executor.Terminate();
  runner.join();
  EXPECT_TRUE(Executor.Halted());
}

TEST_F(ExecutorCore, AnotherThreadHoldsTheStackLockAtTheNextSafePoint) {
  // An endless loop that changes the stack: push, pop, jump back.
  const auto image = ImageOf(
      *ProgramWithMain(TAssembler().PushInt32(1).Op(ZS_BC_POP).JumpTo(ZS_BC_JUMP, 0).Bytes()));
  std::thread runner([&] { Executor.Run(*StreamOf(image)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop pushes and pops without end. A count of 0 under the lock shows the lock is taken
  // between whole instructions, never between the push and the pop, and equal counts 5 ms apart
  // show the runner is held while the lock is taken.
  for (int round = 0; round < 3; ++round) {
    Executor.Lock();
    const int32_t before = StackCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(StackCount(), before) << "nothing moves while the lock is held";
    EXPECT_EQ(before, 0) << "the lock comes between whole instructions";
    Executor.Unlock();
  }
  // Terminate comes after the last Unlock; otherwise the runner would still be held at a safe
  // point when join waits for it.
  Executor.Terminate();
  runner.join();
}

// Replaces the debug log sink to collect lines in order, and puts the previous sink back when
// destroyed, so later tests log as before.
class DebugLogCapture {
 public:
  DebugLogCapture() {
    FPrevious = Rtl::SetDebugLogSink([this](std::string_view ALine) { Lines.emplace_back(ALine); });
  }
  ~DebugLogCapture() { Rtl::SetDebugLogSink(FPrevious); }
  std::vector<std::string> Lines;

 private:
  Rtl::TDebugLogSink FPrevious;
};

TEST_F(ExecutorCore, Dumps) {
  TZSVar local(TestGuid(1), "Counter");
  local.Index = 3;
  // The first slot has no variable, so it prints as "? [\"?\"]". The second slot prints its
  // variable's index 3 and name.
  Executor.Context()->PushStackValue(nullptr, TValue::From(5));
  Executor.Context()->PushStackValue(&local, TValue::From(std::string("x")));
  DebugLogCapture log;
  Executor.Context()->LogStackValues();
  Executor.Context()->LogCallStack();
  // Slots are listed from the top down between END and START banners. The empty call stack prints
  // only its two banners.
  const std::vector<std::string> expected = {
      "--- STACK END ------------------------------------------------------",
      "1 : 3 [\"Counter\"] = x",
      "0 : ? [\"?\"] = 5",
      "--- STACK START --------------------------------------------------------",
      "--- CALLSTACK END ------------------------------------------------------",
      "--- CALLSTACK START --------------------------------------------------------",
  };
  EXPECT_EQ(log.Lines, expected);
}

TEST_F(ExecutorCore, ToJSONDescribesThePublicProperties) {
  const std::string json = Executor.ToJSON();
  // Only the presence of each quoted property name is checked, not the values or the layout.
  for (const char* name :
       {"\"Compiler\"", "\"Context\"", "\"MaxStackSize\"", "\"MaxCallStack\"", "\"MaxHeapSize\""}) {
    EXPECT_NE(json.find(name), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace Zorbel
