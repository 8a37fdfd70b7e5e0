// Operators. Two-operand operators pop the left operand (on top), then the right one, and push
// the result without symbol.
#include "script/executor/Comparisons.h"
#include "script/executor/Handlers.h"
#include "script/executor/ObjectClasses.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {
namespace {

using namespace Comparisons;
using Rtl::TValue;
using TBinary = TValue (*)(const TValue&, const TValue&);

template <TBinary AOperation>
uint32_t DoBinary(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue left = ARun.PopValue();
  const TValue right = ARun.PopValue();
  ARun.Push(nullptr, AOperation(left, right));
  return AInstr.Next;
}

// The comparisons turn TValueUtils.Compare into a Boolean.
template <bool (*AHolds)(int32_t)>
uint32_t DoCompare(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue left = ARun.PopValue();
  const TValue right = ARun.PopValue();
  ARun.Push(nullptr, TValue::From(AHolds(TValueUtils::Compare(left, right))));
  return AInstr.Next;
}

// The unary minus.
uint32_t DoNegate(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue operand = ARun.PopValue();
  ARun.Push(nullptr, TValueUtils::Negate(operand));
  return AInstr.Next;
}

uint32_t DoRangeCheck(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue high = ARun.PopValue();
  const TValue low = ARun.PopValue();
  const TValue value = ARun.PopValue();
  ARun.Push(nullptr, TValueUtils::InRange(value, low, high));
  return AInstr.Next;
}

// `as`: the result carries the symbol of the target type. An object must be of the target class
// (its actual class or an ancestor); nil stays nil.
uint32_t DoAs(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZorbelScriptStackValue left = ARun.Pop();
  TZorbelScriptStackValue right = ARun.Pop();
  RefuseFreedObject(left.Value);
  TValue result = TValueUtils::TypeCast(ARun.Context._Program, left.Value, left.Ref, right.Value);
  const PZSSymbolID target = ValueSymbol(right.Value);
  if (result.Kind() == Rtl::tkClass && result.AsObject() != nullptr && target != nullptr &&
      target->Kind() == zsClass && !IsInstanceOf(result, target)) {
    throw Rtl::EInvalidCast();
  }
  ARun.Push(right.Ref, std::move(result));
  return AInstr.Next;
}

// `is`: True for an object of the target class or interface; False for nil.
uint32_t DoIsType(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue left = ARun.PopValue();
  const TValue right = ARun.PopValue();
  ARun.Push(nullptr, TValue::From(IsInstanceOf(left, ValueSymbol(right))));
  return AInstr.Next;
}

}  // namespace

void AddOperatorHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_ADD] = DoBinary<TValueUtils::Add>;
  ATable[ZS_BC_SUB] = DoBinary<TValueUtils::Subtract>;
  ATable[ZS_BC_MUL] = DoBinary<TValueUtils::Multiply>;
  ATable[ZS_BC_DIV] = DoBinary<TValueUtils::Divide>;
  ATable[ZS_BC_MOD] = DoBinary<TValueUtils::Modulo>;
  ATable[ZS_BC_INTDIV] = DoBinary<TValueUtils::IntDivide>;
  ATable[ZS_BC_POW] = DoBinary<TValueUtils::Power>;
  ATable[ZS_BC_LT] = DoCompare<Less>;
  ATable[ZS_BC_LEQ] = DoCompare<LessOrEqual>;
  ATable[ZS_BC_GT] = DoCompare<Greater>;
  ATable[ZS_BC_GEQ] = DoCompare<GreaterOrEqual>;
  ATable[ZS_BC_EQ] = DoCompare<Equal>;
  ATable[ZS_BC_NEQ] = DoCompare<NotEqual>;
  ATable[ZS_BC_NOT] = DoNegate;
  ATable[ZS_BC_AND] = DoBinary<TValueUtils::BoolAnd>;
  ATable[ZS_BC_OR] = DoBinary<TValueUtils::BoolOr>;
  ATable[ZS_BC_XOR] = DoBinary<TValueUtils::BoolXor>;
  ATable[ZS_BC_BITAND] = DoBinary<TValueUtils::BitAnd>;
  ATable[ZS_BC_BITOR] = DoBinary<TValueUtils::BitOr>;
  ATable[ZS_BC_BITXOR] = DoBinary<TValueUtils::BitXor>;
  ATable[ZS_BC_SHL] = DoBinary<TValueUtils::ShiftLeft>;
  ATable[ZS_BC_SHR] = DoBinary<TValueUtils::ShiftRight>;
  ATable[ZS_BC_IN] = DoBinary<TValueUtils::InCheck>;
  ATable[ZS_BC_RANGECHECK] = DoRangeCheck;
  ATable[ZS_BC_AS] = DoAs;
  ATable[ZS_BC_ISTYPE] = DoIsType;
}

}  // namespace Zorbel
