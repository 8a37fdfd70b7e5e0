// Protected blocks: try ... except and try ... finally, on the instruction layout the compiler
// gives them (see TZSTryRegion).
//
// ZS_BC_TRY opens its region and goes to the protected statements. An error raised while they
// run is caught: the stack is cut back to its size at the ZS_BC_TRY; a try ... except goes on
// with the except part (and from there past the statement), a try ... finally runs the finally
// part and raises the error again at its end (J4). Leaving the protected statements by Exit or
// by a jump out of them (break, continue) runs the finally part first, and then goes on leaving.
// Halt stops at once. Regions belong to one run of a block: an error inside a called function
// reaches the caller's regions through the call instruction.
#include "script/executor/RunFrame.h"

namespace Zorbel {

namespace {

// Runs an action when a scope ends, however it ends: brings the frame's Protecting() up to date
// after a region operation.
template <typename TAction>
class TUpdateOnExit {
 public:
  explicit TUpdateOnExit(TAction AAction) : FAction(AAction) {}
  ~TUpdateOnExit() { FAction(); }
  TUpdateOnExit(const TUpdateOnExit&) = delete;
  TUpdateOnExit& operator=(const TUpdateOnExit&) = delete;

 private:
  TAction FAction;
};

}  // namespace

const TZSRunFrame::TOpenTry* TZSRunFrame::InnermostAt(uint32_t APosition) {
  // A region whose protected statements do not hold the position was left without passing its
  // end (cannot happen with compiled code); it is stale.
  while (!FTries.empty() && !FTries.back().Region->InBody(APosition)) FTries.pop_back();
  return FTries.empty() ? nullptr : &FTries.back();
}

uint32_t TZSRunFrame::EnterTry(const TZSInstruction& ATry) {
  const TUpdateOnExit update([this] { Update(); });
  if (SafePointStops()) return TZSPreparedCode::End;
  const TZSTryRegion& region = Code.Regions[ATry.Extra];
  while (!FTries.empty() &&
         (FTries.back().Region == &region || !FTries.back().Region->InBody(ATry.Position))) {
    FTries.pop_back();
  }
  FTries.push_back({&region, FStack.Size()});
  return region.BodyIndex;
}

void TZSRunFrame::EnterFinally(const TZSInstruction& AFinally) {
  const TUpdateOnExit update([this] { Update(); });
  if (!FTries.empty() && FTries.back().Region->FinallyIndex == Code.IndexOf(AFinally)) {
    FTries.pop_back();
  }
}

uint32_t TZSRunFrame::RunFinallyThen(const TOpenTry& ATry, TLeaving ALeaving) {
  FLeaving.push_back(std::move(ALeaving));
  return ATry.Region->FinallyIndex;
}

uint32_t TZSRunFrame::Jump(const TZSInstruction& AJump, uint32_t ATargetIndex, int64_t ATarget) {
  const TUpdateOnExit update([this] { Update(); });
  if (!FLeaving.empty() && FLeaving.back().Region->LeaveIndex == Code.IndexOf(AJump)) {
    TLeaving leaving = std::move(FLeaving.back());
    FLeaving.pop_back();
    return ContinueLeaving(AJump, std::move(leaving));
  }
  if (const TOpenTry* open = InnermostAt(AJump.Position)) {
    const TZSTryRegion& region = *open->Region;
    if (ATarget < region.BodyStart || ATarget > region.FinallyStart) {
      const TOpenTry left = *open;
      FTries.pop_back();
      return RunFinallyThen(left, {&region, TLeaving::lkJump, nullptr, ATargetIndex, ATarget});
    }
  }
  return ATargetIndex;
}

uint32_t TZSRunFrame::Return(const TZSInstruction& AReturn) {
  const TUpdateOnExit update([this] { Update(); });
  if (const TOpenTry* open = InnermostAt(AReturn.Position)) {
    const TOpenTry left = *open;
    FTries.pop_back();
    return RunFinallyThen(left, {left.Region, TLeaving::lkReturn, nullptr});
  }
  Executor.FReturned = true;
  return TZSPreparedCode::End;
}

uint32_t TZSRunFrame::ContinueLeaving(const TZSInstruction& ALeave, TLeaving ALeaving) {
  switch (ALeaving.Kind) {
    case TLeaving::lkRaise:
      std::rethrow_exception(ALeaving.Error);
    case TLeaving::lkReturn:
      return Return(ALeave);
    case TLeaving::lkJump:
      break;
  }
  return Jump(ALeave, ALeaving.TargetIndex, ALeaving.Target);
}

uint32_t TZSRunFrame::HandleError(uint32_t AFailIndex, std::exception_ptr AError) {
  const TUpdateOnExit update([this] { Update(); });
  if (SafePointStops()) return TZSPreparedCode::End;
  const uint32_t position = Code.Instructions[AFailIndex].Position;
  // An error in a finally part that runs on the way out replaces what it ran for.
  while (!FLeaving.empty() && FLeaving.back().Region->InFinally(position)) FLeaving.pop_back();
  const TOpenTry* open = InnermostAt(position);
  if (open == nullptr) std::rethrow_exception(AError);
  const TOpenTry caught = *open;
  FTries.pop_back();
  FStack.Shrink(caught.StackCount);
  if (caught.Region->HandlesErrors) return caught.Region->ExceptIndex;
  return RunFinallyThen(caught, {caught.Region, TLeaving::lkRaise, std::move(AError)});
}

}  // namespace Zorbel
