// Control flow: jumps, halt, return, the markers of structured statements and protected blocks.
#include "script/executor/Handlers.h"
#include "script/executor/RunFrame.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {
namespace {

// The run frame works out the target and returns the next position, so conditional jumps reuse
// this once their test passes.
uint32_t DoJump(TZSRunFrame& ARun, const TZSInstruction& AInstr) { return ARun.TakeJump(AInstr); }

// With AOnZero true the branch is taken when the condition is zero, and with false when it is not;
// the condition is popped in both cases.
template <bool AOnZero>
uint32_t DoJumpIf(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const Rtl::TValue condition = ARun.PopValue();
  if (TValueUtils::IsZero(condition) != AOnZero) return AInstr.Next;
  return DoJump(ARun, AInstr);
}

// Returning End stops this block, and the recorded halt lets a calling block (see
// DoCallInstruction) stop as well.
uint32_t DoHalt(TZSRunFrame& ARun, const TZSInstruction&) {
  ARun.Halt();
  return TZSPreparedCode::End;
}

uint32_t DoReturn(TZSRunFrame& ARun, const TZSInstruction& AInstr) { return ARun.Return(AInstr); }

// Markers have no effect at run time; execution just moves on to the next instruction.
uint32_t DoMarker(TZSRunFrame&, const TZSInstruction& AInstr) { return AInstr.Next; }

// Without the layout of a try statement ZS_BC_TRY only marks the place.
uint32_t DoTry(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  return AInstr.Extra >= 0 ? ARun.EnterTry(AInstr) : AInstr.Next;
}

// Outside a protected block the finally marker is passed over like any other marker.
uint32_t DoFinally(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  if (ARun.Protecting()) ARun.EnterFinally(AInstr);
  return AInstr.Next;
}

}  // namespace

void AddFlowHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_JUMP] = DoJump;
  ATable[ZS_BC_JUMP_ON_ZERO] = DoJumpIf<true>;
  ATable[ZS_BC_JUMP_ON_NOTZERO] = DoJumpIf<false>;
  ATable[ZS_BC_HALT] = DoHalt;
  ATable[ZS_BC_RETURN] = DoReturn;
  for (const TZSByteCode marker : {ZS_BC_DELIM, ZS_BC_FOR_LOOP, ZS_BC_WHILE_LOOP, ZS_BC_REPEAT_LOOP,
                                   ZS_BC_CASE, ZS_BC_EXCEPT}) {
    ATable[marker] = DoMarker;
  }
  ATable[ZS_BC_TRY] = DoTry;
  ATable[ZS_BC_FINALLY] = DoFinally;
}

}  // namespace Zorbel
