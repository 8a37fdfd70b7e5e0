#include "script/executor/Fusion.h"

#include <cmath>
#include <type_traits>

#include "script/executor/Comparisons.h"
#include "script/executor/Handlers.h"
#include "script/executor/RunFrame.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {
namespace {

using Rtl::TValue;
using TBinary = TValue (*)(const TValue&, const TValue&);
using THolds = bool (*)(int32_t);

// ---- Fused handlers ----------------------------------------------------------------------------
//
// Each handler tries a fast path for Int32, Int64 and Double values that neither allocates nor
// calls out; everything else goes to its slow path, kept out of line so that the fast path stays
// small.

#define ZORBEL_INLINE [[gnu::always_inline]] inline
#define ZORBEL_COLD [[gnu::noinline, gnu::cold]]

struct TOperands {
  const TValue* Left;
  const TValue* Right;
};

// The two operands; false when a slot is outside the stack.
ZORBEL_INLINE bool Fetch(TZSRunFrame& ARun, const TZSFusion& AFusion, TOperands& AOperands) {
  AOperands.Right = AFusion.RightConstant;
  if (AOperands.Right == nullptr) {
    const TZorbelScriptStackValue* slot = ARun.SlotOrNull(AFusion.RightIndex);
    if (slot == nullptr) return false;
    AOperands.Right = &slot->Value;
  }
  AOperands.Left = AFusion.LeftConstant;
  if (AOperands.Left == nullptr) {
    const TZorbelScriptStackValue* slot = ARun.SlotOrNull(AFusion.LeftIndex);
    if (slot == nullptr) return false;
    AOperands.Left = &slot->Value;
  }
  return true;
}

ZORBEL_INLINE bool IsIntegerType(const Rtl::TTypeInfo* AType) {
  return AType == &Rtl::TypeInfo_Int64 || AType == &Rtl::TypeInfo_Integer;
}

// An Int32 or Int64 value as 64 bits.
ZORBEL_INLINE int64_t IntegerOf(const TValue& AValue) {
  return AValue.TypeInfo() == &Rtl::TypeInfo_Int64 ? AValue.AsInt64() : AValue.AsInteger();
}

// The kernel of operators without an in-place fast path.
struct TNoKernel {};
// True when a value of the kind's own type stored into the slot stays as it is: the slot
// belongs to no variable, or to one of that value kind.
ZORBEL_INLINE bool StoresUnchanged(const TZorbelScriptStackValue& ASlot, TZSByteCode AKind) {
  return ASlot.Ref == nullptr || ASlot.Ref->Kind() != zsVar ||
         static_cast<const TZSVar*>(ASlot.Ref)->TypeKind == AKind;
}

// Stores KERNEL(left, right) into the slot in place when operands, slot value and slot variable
// are all of one of the fast kinds; false otherwise.
template <typename TKernel>
ZORBEL_INLINE bool StoreInPlace(const TValue& ALeft, const TValue& ARight,
                                TZorbelScriptStackValue& ATarget) {
  if constexpr (std::is_same_v<TKernel, TNoKernel>) {
    return false;
  } else {
    const Rtl::TTypeInfo* left = ALeft.TypeInfo();
    const Rtl::TTypeInfo* right = ARight.TypeInfo();
    const Rtl::TTypeInfo* target = ATarget.Value.TypeInfo();
    if (IsIntegerType(left) && IsIntegerType(right)) {
      const int64_t result = TKernel::Integer(IntegerOf(ALeft), IntegerOf(ARight));
      if (left == &Rtl::TypeInfo_Int64 || right == &Rtl::TypeInfo_Int64) {
        if (target != &Rtl::TypeInfo_Int64 || !StoresUnchanged(ATarget, ZS_BC_ORD_8BYTE)) {
          return false;
        }
        ATarget.Value.OverwriteInline(result);
        return true;
      }
      if (target != &Rtl::TypeInfo_Integer || !StoresUnchanged(ATarget, ZS_BC_ORD_4BYTE)) {
        return false;
      }
      ATarget.Value.OverwriteInline(static_cast<int32_t>(result));
      return true;
    }
    if (left == &Rtl::TypeInfo_Double && right == &Rtl::TypeInfo_Double &&
        target == &Rtl::TypeInfo_Double && StoresUnchanged(ATarget, ZS_BC_FLT_8BYTE)) {
      const double result = TKernel::Float(ALeft.AsFloat(), ARight.AsFloat());
      if (!std::isfinite(result)) return false;
      ATarget.Value.OverwriteInline(result);
      return true;
    }
    return false;
  }
}

template <TBinary AOperation>
uint32_t DoOperate(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  TOperands operands;
  if (!Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  ARun.Push(nullptr, AOperation(*operands.Left, *operands.Right));
  return fusion.After;
}

template <TBinary AOperation>
ZORBEL_COLD uint32_t OperateStoreSlow(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  TOperands operands;
  TZorbelScriptStackValue* target = ARun.SlotOrNull(fusion.StoreIndex);
  if (target == nullptr || !Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  TZSRunFrame::Store(*target, AOperation(*operands.Left, *operands.Right));
  return fusion.After;
}

template <TBinary AOperation, typename TKernel>
uint32_t DoOperateStore(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  TOperands operands;
  TZorbelScriptStackValue* target = ARun.SlotOrNull(fusion.StoreIndex);
  if (target != nullptr && Fetch(ARun, fusion, operands) &&
      StoreInPlace<TKernel>(*operands.Left, *operands.Right, *target)) {
    // A fused instruction behind it runs at once (a loop's back jump after its body).
    if (const TZSInstruction* next = fusion.Chained) return next->Handler(ARun, *next);
    return fusion.After;
  }
  return OperateStoreSlow<AOperation>(ARun, AInstr);
}

template <THolds AHolds>
TValue Comparison(const TValue& ALeft, const TValue& ARight) {
  return TValue::From(AHolds(TValueUtils::Compare(ALeft, ARight)));
}

// ZS_BC_JUMP_ON_ZERO jumps when the comparison does not hold, ZS_BC_JUMP_ON_NOTZERO when it does.
template <THolds AHolds, bool AOnZero>
ZORBEL_COLD uint32_t CompareJumpSlow(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  TOperands operands;
  if (!Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  const bool holds = AHolds(TValueUtils::Compare(*operands.Left, *operands.Right));
  if (holds == AOnZero) return fusion.After;
  return ARun.TakeJump(*fusion.Jump);
}

// What TryIntegerCondition answers when its fast path does not apply; never an instruction index.
constexpr uint32_t NoFastPath = TZSPreparedCode::End - 1;

// The fast path of a fused comparison that branches, on two integers: the index to go on with,
// or NoFastPath (other kinds, or a jump that is no plain one).
template <THolds AHolds, bool AOnZero>
ZORBEL_INLINE uint32_t TryIntegerCondition(TZSRunFrame& ARun, const TZSFusion& AFusion) {
  TOperands operands;
  if (!Fetch(ARun, AFusion, operands) || !IsIntegerType(operands.Left->TypeInfo()) ||
      !IsIntegerType(operands.Right->TypeInfo())) {
    return NoFastPath;
  }
  const bool holds =
      AHolds(TValueUtils::CompareIntegers(IntegerOf(*operands.Left), IntegerOf(*operands.Right)));
  if (holds == AOnZero) return AFusion.After;
  return ARun.IsPlainJump() ? AFusion.Jump->TargetIndex : NoFastPath;
}

template <THolds AHolds, bool AOnZero>
uint32_t DoCompareJump(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const uint32_t next = TryIntegerCondition<AHolds, AOnZero>(ARun, *AInstr.Fusion);
  return next != NoFastPath ? next : CompareJumpSlow<AHolds, AOnZero>(ARun, AInstr);
}

// The step adds or subtracts the Integer 1 and is not cast to the variable's value kind.
template <bool AIncrement>
ZORBEL_COLD uint32_t StepJumpSlow(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  TZorbelScriptStackValue* slot = ARun.SlotOrNull(AInstr.A);
  if (AInstr.Kind != 0 || slot == nullptr) return fusion.Plain(ARun, AInstr);
  static const TValue one = TValue::From(int32_t{1});
  slot->Value =
      AIncrement ? TValueUtils::Add(slot->Value, one) : TValueUtils::Subtract(slot->Value, one);
  return ARun.TakeJump(*fusion.Jump);
}

// The step of a for loop in place, for an Int32 or Int64 loop variable whose jump back is a plain
// one; false when the slow path must run the step.
template <bool AIncrement>
ZORBEL_INLINE bool StepInPlace(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  using TKernel = std::conditional_t<AIncrement, Arithmetic::TAdd, Arithmetic::TSubtract>;
  TZorbelScriptStackValue* slot = ARun.SlotOrNull(AInstr.A);
  if (AInstr.Kind != 0 || slot == nullptr || !ARun.IsPlainJump()) return false;
  TValue& value = slot->Value;
  if (value.TypeInfo() == &Rtl::TypeInfo_Int64) {
    value.OverwriteInline(TKernel::Integer(value.AsInt64(), 1));
    return true;
  }
  if (value.TypeInfo() == &Rtl::TypeInfo_Integer) {
    value.OverwriteInline(static_cast<int32_t>(TKernel::Integer(value.AsInteger(), 1)));
    return true;
  }
  return false;
}

template <bool AIncrement>
uint32_t DoStepJump(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  if (StepInPlace<AIncrement>(ARun, AInstr)) return AInstr.Fusion->Jump->TargetIndex;
  return StepJumpSlow<AIncrement>(ARun, AInstr);
}

// The condition at the target of a loop's back jump, run in place of the jump: the index it
// goes on with, or that of the condition itself when its fast path does not apply.
template <THolds AHolds, bool AOnZero>
ZORBEL_INLINE uint32_t RunCondition(TZSRunFrame& ARun, const TZSInstruction& ACondition,
                                    uint32_t AConditionIndex) {
  const uint32_t next = TryIntegerCondition<AHolds, AOnZero>(ARun, *ACondition.Fusion);
  return next != NoFastPath ? next : AConditionIndex;
}

// A loop's back jump (ZS_BC_JUMP, or the step of a for loop and its jump) whose target is a fused
// comparison that branches: the jump and the condition in one.
template <int AStep, THolds AHolds, bool AOnZero>
uint32_t DoLoopBack(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = *AInstr.Fusion;
  if constexpr (AStep == 0) {
    if (!ARun.IsPlainJump()) return ARun.TakeJump(AInstr);
  } else if (!StepInPlace<(AStep > 0)>(ARun, AInstr)) {
    return StepJumpSlow<(AStep > 0)>(ARun, AInstr);
  }
  return RunCondition<AHolds, AOnZero>(ARun, *fusion.Condition, fusion.Jump->TargetIndex);
}

template <int AStep, THolds AHolds>
TZSHandler LoopBackFor(bool AOnZero) {
  return AOnZero ? DoLoopBack<AStep, AHolds, true> : DoLoopBack<AStep, AHolds, false>;
}

template <int AStep>
TZSHandler LoopBackHandler(TZSByteCode AComparison, bool AOnZero) {
  using namespace Comparisons;
  switch (AComparison) {
    case ZS_BC_LT:
      return LoopBackFor<AStep, Less>(AOnZero);
    case ZS_BC_LEQ:
      return LoopBackFor<AStep, LessOrEqual>(AOnZero);
    case ZS_BC_GT:
      return LoopBackFor<AStep, Greater>(AOnZero);
    case ZS_BC_GEQ:
      return LoopBackFor<AStep, GreaterOrEqual>(AOnZero);
    case ZS_BC_EQ:
      return LoopBackFor<AStep, Equal>(AOnZero);
    default:
      return LoopBackFor<AStep, NotEqual>(AOnZero);
  }
}

// ---- Finding sequences -------------------------------------------------------------------------

// The fused handlers of an operator: with its result pushed, stored, or branched on (comparisons
// only).
struct TOperatorHandlers {
  TZSHandler Push = nullptr;
  TZSHandler Store = nullptr;
  TZSHandler JumpOnZero = nullptr;
  TZSHandler JumpOnNotZero = nullptr;
};

template <TBinary AOperation, typename TKernel = TNoKernel>
constexpr TOperatorHandlers Computing() {
  return {DoOperate<AOperation>, DoOperateStore<AOperation, TKernel>, nullptr, nullptr};
}

template <THolds AHolds>
constexpr TOperatorHandlers Comparing() {
  return {DoOperate<Comparison<AHolds>>, DoOperateStore<Comparison<AHolds>, TNoKernel>,
          DoCompareJump<AHolds, true>, DoCompareJump<AHolds, false>};
}

TOperatorHandlers HandlersOf(TZSByteCode AOpcode) {
  using namespace Comparisons;
  switch (AOpcode) {
    case ZS_BC_ADD:
      return Computing<TValueUtils::Add, Arithmetic::TAdd>();
    case ZS_BC_SUB:
      return Computing<TValueUtils::Subtract, Arithmetic::TSubtract>();
    case ZS_BC_MUL:
      return Computing<TValueUtils::Multiply, Arithmetic::TMultiply>();
    case ZS_BC_DIV:
      return Computing<TValueUtils::Divide>();
    case ZS_BC_MOD:
      return Computing<TValueUtils::Modulo>();
    case ZS_BC_INTDIV:
      return Computing<TValueUtils::IntDivide>();
    case ZS_BC_LT:
      return Comparing<Less>();
    case ZS_BC_LEQ:
      return Comparing<LessOrEqual>();
    case ZS_BC_GT:
      return Comparing<Greater>();
    case ZS_BC_GEQ:
      return Comparing<GreaterOrEqual>();
    case ZS_BC_EQ:
      return Comparing<Equal>();
    case ZS_BC_NEQ:
      return Comparing<NotEqual>();
    default:
      return {};
  }
}

class TFuser {
 public:
  TFuser(TZSPreparedCode& ACode, const std::vector<bool>& AIsJumpTarget)
      : FCode(ACode), FIsJumpTarget(AIsJumpTarget) {}

  void Run() {
    // Fusions are pointed at: the list must not move while it is filled.
    FCode.Fusions.reserve(FCode.Instructions.size());
    for (TZSInstruction& instr : FCode.Instructions) FuseOperation(instr);
    // Back jumps look at the conditions fused above.
    for (TZSInstruction& instr : FCode.Instructions) {
      if (!FuseStep(instr)) FuseBackJump(instr);
    }
    ChainStoresToBackJumps();
  }

  // A store whose next instruction is a fused back jump runs it directly.
  void ChainStoresToBackJumps() {
    for (TZSFusion& fusion : FCode.Fusions) {
      if (!fusion.Stores || fusion.After >= FCode.Instructions.size()) {
        continue;
      }
      const TZSInstruction& next = FCode.Instructions[fusion.After];
      if (next.Fusion != nullptr && next.Fusion->Condition != nullptr) fusion.Chained = &next;
    }
  }

 private:
  // The instruction behind AInstr when it may join a sequence: it runs its standard handler and
  // no jump leads to it.
  TZSInstruction* Joinable(const TZSInstruction& AInstr) {
    if (AInstr.Next >= FCode.Instructions.size()) return nullptr;
    TZSInstruction& next = FCode.Instructions[AInstr.Next];
    if (!IsPlain(next) || FIsJumpTarget[next.Position]) return nullptr;
    return &next;
  }

  static bool IsPlain(const TZSInstruction& AInstr) {
    return AInstr.Extra < 0 && AInstr.Opcode <= ZS_BC_MAX_HANDLER &&
           AInstr.Handler == StandardHandlers()[AInstr.Opcode];
  }

  static bool IsOperand(const TZSInstruction& AInstr) {
    return AInstr.Opcode == ZS_BC_PUSH || AInstr.Opcode == ZS_BC_GET_STACKVALUE ||
           AInstr.Opcode == ZS_BC_COPY;
  }

  static void SetOperand(const TZSInstruction& AInstr, const TValue*& AConstant, int32_t& AIndex) {
    if (AInstr.Opcode == ZS_BC_PUSH) {
      AConstant = &AInstr.Value;
    } else {
      AIndex = AInstr.A;
    }
  }

  void Fuse(TZSInstruction& AFirst, TZSHandler AHandler, TZSFusion AFusion) {
    AFusion.Plain = AFirst.Handler;
    AFirst.Extra = static_cast<int32_t>(FCode.Fusions.size());
    AFirst.Handler = AHandler;
    AFirst.Fusion = &FCode.Fusions.emplace_back(AFusion);
  }

  // X Y op [SET z | JZ t | JNZ t]
  bool FuseOperation(TZSInstruction& AFirst) {
    if (!IsPlain(AFirst) || !IsOperand(AFirst)) return false;
    const TZSInstruction* second = Joinable(AFirst);
    if (second == nullptr || !IsOperand(*second)) return false;
    const TZSInstruction* operation = Joinable(*second);
    if (operation == nullptr) return false;
    const TOperatorHandlers handlers = HandlersOf(operation->Opcode);
    if (handlers.Push == nullptr) return false;
    TZSFusion fusion;
    SetOperand(AFirst, fusion.RightConstant, fusion.RightIndex);
    SetOperand(*second, fusion.LeftConstant, fusion.LeftIndex);
    fusion.After = operation->Next;
    TZSHandler handler = handlers.Push;
    if (const TZSInstruction* consumer = Joinable(*operation)) {
      if (consumer->Opcode == ZS_BC_SET_STACKVALUE) {
        handler = handlers.Store;
        fusion.Stores = true;
        fusion.StoreIndex = consumer->A;
        fusion.After = consumer->Next;
      } else if ((consumer->Opcode == ZS_BC_JUMP_ON_ZERO ||
                  consumer->Opcode == ZS_BC_JUMP_ON_NOTZERO) &&
                 handlers.JumpOnZero != nullptr) {
        fusion.OnZero = consumer->Opcode == ZS_BC_JUMP_ON_ZERO;
        handler = fusion.OnZero ? handlers.JumpOnZero : handlers.JumpOnNotZero;
        fusion.Comparison = operation->Opcode;
        fusion.Jump = consumer;
        fusion.After = consumer->Next;
      }
    }
    Fuse(AFirst, handler, fusion);
    return true;
  }

  // The fused comparison that branches at a jump's target, or nullptr.
  const TZSInstruction* ConditionAt(const TZSInstruction& AJump) const {
    if (AJump.TargetIndex >= FCode.Instructions.size()) return nullptr;
    const TZSInstruction& target = FCode.Instructions[AJump.TargetIndex];
    if (target.Fusion == nullptr || target.Fusion->Comparison == ZS_BC_NONE) return nullptr;
    return &target;
  }

  // INC/DEC; JUMP
  bool FuseStep(TZSInstruction& AFirst) {
    if (!IsPlain(AFirst) || (AFirst.Opcode != ZS_BC_INC && AFirst.Opcode != ZS_BC_DEC)) {
      return false;
    }
    const TZSInstruction* jump = Joinable(AFirst);
    if (jump == nullptr || jump->Opcode != ZS_BC_JUMP) return false;
    const bool increment = AFirst.Opcode == ZS_BC_INC;
    TZSFusion fusion;
    fusion.Jump = jump;
    TZSHandler handler = increment ? DoStepJump<true> : DoStepJump<false>;
    if (const TZSInstruction* condition = ConditionAt(*jump)) {
      const TZSFusion& tested = *condition->Fusion;
      fusion.Condition = condition;
      handler = increment ? LoopBackHandler<1>(tested.Comparison, tested.OnZero)
                          : LoopBackHandler<-1>(tested.Comparison, tested.OnZero);
    }
    Fuse(AFirst, handler, fusion);
    return true;
  }

  // A JUMP back to a fused comparison that branches.
  void FuseBackJump(TZSInstruction& AJump) {
    if (!IsPlain(AJump) || AJump.Opcode != ZS_BC_JUMP) return;
    const TZSInstruction* condition = ConditionAt(AJump);
    if (condition == nullptr) return;
    TZSFusion fusion;
    fusion.Jump = &AJump;
    fusion.Condition = condition;
    Fuse(AJump, LoopBackHandler<0>(condition->Fusion->Comparison, condition->Fusion->OnZero),
         fusion);
  }

  TZSPreparedCode& FCode;
  const std::vector<bool>& FIsJumpTarget;
};

}  // namespace

void FuseInstructions(TZSPreparedCode& ACode, const std::vector<bool>& AIsJumpTarget) {
  TFuser(ACode, AIsJumpTarget).Run();
}

}  // namespace Zorbel
