#pragma once
// What an instruction handler sees of the machine while a block runs: the frame, the prepared
// code, the value stack and the flags, and the protected blocks (try statements) entered in this
// run of the block.
//
// The stack operations are those of TZSValueStack, relative to the frame.
#include <exception>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "script/executor/PreparedCode.h"
#include "script/executor/Zorbel.Script.Executor.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {

class TZSRunFrame {
 public:
  TZSRunFrame(TZorbelScriptExecutor& AExecutor, TZorbelScriptContext& AContext,
              const TZSPreparedCode& ACode)
      : Executor(AExecutor),
        Context(AContext),
        Code(ACode),
        FStack(AExecutor.Stack),
        FStackOffset(AContext.StackOffset) {}
  TZSRunFrame(const TZSRunFrame&) = delete;
  TZSRunFrame& operator=(const TZSRunFrame&) = delete;

  TZorbelScriptExecutor& Executor;
  TZorbelScriptContext& Context;
  const TZSPreparedCode& Code;

  // ---- Value stack ------------------------------------------------------------------------------

  TZSValueStack& Stack() { return FStack; }
  void Push(PZSSymbolID ARef, Rtl::TValue AValue) { FStack.Push(ARef, std::move(AValue)); }
  void Push(TZorbelScriptStackValue AValue) { FStack.Push(std::move(AValue)); }
  TZorbelScriptStackValue Pop() { return FStack.Pop(); }
  Rtl::TValue PopValue() { return FStack.Pop().Value; }
  TZorbelScriptStackValue& Top() { return FStack.Top(); }
  // The frame-relative slot AIndex; "invalid stack address: %d / %d" outside the stack.
  TZorbelScriptStackValue& Slot(int32_t AIndex) {
    return FStack.At(int64_t{FStackOffset} + AIndex);
  }
  // The frame-relative slot AIndex, nullptr when it is outside the stack.
  TZorbelScriptStackValue* SlotOrNull(int32_t AIndex) {
    return FStack.AtOrNull(int64_t{FStackOffset} + AIndex);
  }
  // Stores into a variable's slot convert to the variable's value kind; other slots take the
  // value as it is. The slot keeps its symbol.
  static void Store(TZorbelScriptStackValue& ASlot, Rtl::TValue AValue) {
    if (ASlot.Ref != nullptr && ASlot.Ref->Kind() == zsVar) {
      ASlot.Value = TValueUtils::Cast(AValue, static_cast<const TZSVar*>(ASlot.Ref)->TypeKind);
    } else {
      ASlot.Value = std::move(AValue);
    }
  }

  // ---- Machine state ----------------------------------------------------------------------------

  bool Halted() const { return Executor.FHalted; }
  void Halt() { Executor.FHalted = true; }
  TZSStackLock& StackLock() { return Executor.FStackLock; }
  // The call instruction's work on this frame.
  void Call() { Executor.DoCall(Context); }

  // ---- Protected blocks -------------------------------------------------------------------------
  // The handlers of ZS_BC_TRY, ZS_BC_FINALLY, the jumps and ZS_BC_RETURN call these while a
  // protected block of this run is open; RunBlock calls HandleError for an error.

  bool Protecting() const { return FProtecting; }
  // The jump instruction AJump taken: its target, by way of finally parts it leaves. A jump is a
  // safe point at which another thread waiting for the stack lock gets it.
  // True when a jump is only a change of place: no protected block to leave, no other thread
  // waiting for the stack lock, no request to terminate.
  // Each asking counts the jump against the run's limit.
  bool IsPlainJump() {
    Executor.CountJump();
    return !FProtecting && !Executor.FStackLock.HasWaiting() && !Executor.TerminateRequested();
  }
  uint32_t TakeJump(const TZSInstruction& AJump) {
    if (SafePointStops()) [[unlikely]]
      return TZSPreparedCode::End;
    if (Protecting()) [[unlikely]]
      return Jump(AJump, AJump.TargetIndex, AJump.Target);
    return AJump.TargetIndex;
  }
  // A place where control may turn back (a jump, entering or handling a protected block): a
  // thread waiting for the stack lock gets it, and a requested termination halts. True when the
  // block must stop.
  bool SafePointStops() {
    Executor.CountJump();
    StackLock().YieldToWaiting();
    if (!Executor.TerminateRequested()) [[likely]]
      return false;
    Halt();
    return true;
  }
  // Opens the region of a ZS_BC_TRY and returns where its protected statements start.
  uint32_t EnterTry(const TZSInstruction& ATry);
  // ZS_BC_FINALLY reached: the protected statements of its region ended normally.
  void EnterFinally(const TZSInstruction& AFinally);
  // A jump that is taken. A jump that leaves protected statements runs their finally part
  // first; J4 ending a finally part goes on with what led into it.
  uint32_t Jump(const TZSInstruction& AJump, uint32_t ATargetIndex, int64_t ATarget);
  // ZS_BC_RETURN: runs the finally parts of the protected blocks it leaves, then ends the block.
  uint32_t Return(const TZSInstruction& AReturn);
  // An error raised by the instruction at AFailIndex: the index to go on with when a protected
  // block takes it; otherwise the error is raised again.
  uint32_t HandleError(uint32_t AFailIndex, std::exception_ptr AError);

 private:
  // A region whose protected statements are running.
  struct TOpenTry {
    const TZSTryRegion* Region;
    std::size_t StackCount;  // stack size when the region was entered
  };
  // A finally part running on the way out: what happens when it has run.
  struct TLeaving {
    enum TKind : uint8_t { lkRaise, lkReturn, lkJump };
    const TZSTryRegion* Region;
    TKind Kind;
    std::exception_ptr Error;
    uint32_t TargetIndex = 0;
    int64_t Target = 0;
  };

  // Closes the innermost open region whose protected statements hold APosition, closing stale
  // ones above it; nullptr when there is none.
  const TOpenTry* InnermostAt(uint32_t APosition);
  uint32_t RunFinallyThen(const TOpenTry& ATry, TLeaving ALeaving);
  uint32_t ContinueLeaving(const TZSInstruction& ALeave, TLeaving ALeaving);

  // Keeps Protecting() up to date after the region lists changed.
  void Update() { FProtecting = !FTries.empty() || !FLeaving.empty(); }

  TZSValueStack& FStack;
  const int32_t FStackOffset;  // the frame's, fixed while the block runs
  std::vector<TOpenTry> FTries;
  std::vector<TLeaving> FLeaving;
  bool FProtecting = false;
};

}  // namespace Zorbel
