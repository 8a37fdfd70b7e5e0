// Constants and stack moves: ZS_BC_PUSH, ZS_BC_POP, frame slots, copies, ZS_BC_FLIP,
// ZS_BC_STACKPOS, ZS_BC_NEWSET and the increments of frame slots.
#include <fmt/format.h>

#include "script/executor/Handlers.h"
#include "script/executor/RunFrame.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

uint32_t DoPush(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  ARun.Push(nullptr, AInstr.Value);
  return AInstr.Next;
}

uint32_t DoPop(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  ARun.Pop();
  return AInstr.Next;
}

// ZS_BC_GET_STACKVALUE and ZS_BC_COPY: a copy of the frame slot, value and symbol.
uint32_t DoGetStackValue(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  TZorbelScriptStackValue copy = ARun.Slot(AInstr.A);
  ARun.Push(std::move(copy));
  return AInstr.Next;
}

uint32_t DoSetStackValue(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  TValue value = ARun.PopValue();
  TZSRunFrame::Store(ARun.Slot(AInstr.A), std::move(value));
  return AInstr.Next;
}

uint32_t DoCopyTop(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  TZorbelScriptStackValue copy = ARun.Top();
  ARun.Push(std::move(copy));
  return AInstr.Next;
}

uint32_t DoFlip(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  ARun.Stack().Flip();
  return AInstr.Next;
}

uint32_t DoStackPos(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  ARun.Push(nullptr, TValue::From(static_cast<int32_t>(ARun.Stack().Size())));
  return AInstr.Next;
}

// Sets are 64-bit images: bit n stands for ordinal n. Ordinals outside 0 .. 63 do not fit the
// image and are refused.
int64_t SetOrdinal(const TValue& AMember) {
  const int64_t ordinal = AMember.AsOrdinal();
  if (ordinal < 0 || ordinal > 63) {
    throw Rtl::EAbort(fmt::format("invalid set element {} - ordinals 0 .. 63 allowed", ordinal));
  }
  return ordinal;
}

// The set of the popped ordinals.
uint32_t DoNewSet(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  std::vector<TValue> members;
  for (int32_t i = 0; i < AInstr.A; ++i) members.push_back(ARun.PopValue());
  uint64_t image = 0;
  for (const TValue& member : members) image |= uint64_t{1} << SetOrdinal(member);
  ARun.Push(nullptr, TValue::From(static_cast<int64_t>(image)));
  return AInstr.Next;
}

// The set of the ordinals lo .. hi; empty when hi comes before lo.
uint32_t DoSetRange(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue lower = ARun.PopValue();
  const TValue upper = ARun.PopValue();
  uint64_t image = 0;
  if (lower.AsOrdinal() <= upper.AsOrdinal()) {
    const int64_t low = SetOrdinal(lower);
    const int64_t high = SetOrdinal(upper);
    image = (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
  }
  ARun.Push(nullptr, TValue::From(static_cast<int64_t>(image)));
  return AInstr.Next;
}

// ZS_BC_INC and ZS_BC_DEC: the frame slot plus or minus the Integer 1, not cast to the variable's
// value kind.
template <bool AIncrement>
uint32_t DoStep(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  if (AInstr.Kind != 0) throw Rtl::EAbort("invalid kind of variable incrementation");
  TZorbelScriptStackValue& slot = ARun.Slot(AInstr.A);
  const TValue one = TValue::From(int32_t{1});
  slot.Value =
      AIncrement ? TValueUtils::Add(slot.Value, one) : TValueUtils::Subtract(slot.Value, one);
  return AInstr.Next;
}

}  // namespace

void AddStackHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_PUSH] = DoPush;
  ATable[ZS_BC_POP] = DoPop;
  ATable[ZS_BC_GET_STACKVALUE] = DoGetStackValue;
  ATable[ZS_BC_COPY] = DoGetStackValue;
  ATable[ZS_BC_SET_STACKVALUE] = DoSetStackValue;
  ATable[ZS_BC_COPYTOP] = DoCopyTop;
  ATable[ZS_BC_FLIP] = DoFlip;
  ATable[ZS_BC_STACKPOS] = DoStackPos;
  ATable[ZS_BC_NEWSET] = DoNewSet;
  ATable[ZS_BC_SETRANGE] = DoSetRange;
  ATable[ZS_BC_INC] = DoStep<true>;
  ATable[ZS_BC_DEC] = DoStep<false>;
}

}  // namespace Zorbel
