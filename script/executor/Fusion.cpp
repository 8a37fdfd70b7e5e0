#include "script/executor/Fusion.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "script/Zorbel.Script.Utils.h"
#include "script/executor/Comparisons.h"
#include "script/executor/Handlers.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

using Rtl::TValue;
using TBinary = TValue (*)(const TValue&, const TValue&);
using THolds = bool (*)(int32_t);

// ---- Fused handlers ------------------------------------------------------------------------------

struct TOperands {
  const TValue* Left;
  const TValue* Right;
};

// The two operands; false when a slot is outside the stack.
bool Fetch(TZSRunFrame& ARun, const TZSFusion& AFusion, TOperands& AOperands) {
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

const TZSFusion& FusionOf(TZSRunFrame&, const TZSInstruction& AInstr) { return *AInstr.Fusion; }

// Arithmetic of the fast paths on Int32, Int64 and Double operands, exactly as the value
// operations compute it (integers wrap; a float result must be finite, else the general path
// raises the fault).
struct TNoKernel {
  static constexpr bool Exists = false;
  static int64_t Integer(int64_t, int64_t) { return 0; }
  static double Float(double, double) { return 0; }
};
struct TAddKernel {
  static constexpr bool Exists = true;
  static int64_t Integer(int64_t A, int64_t B) {
    return static_cast<int64_t>(static_cast<uint64_t>(A) + static_cast<uint64_t>(B));
  }
  static double Float(double A, double B) { return A + B; }
};
struct TSubtractKernel {
  static constexpr bool Exists = true;
  static int64_t Integer(int64_t A, int64_t B) {
    return static_cast<int64_t>(static_cast<uint64_t>(A) - static_cast<uint64_t>(B));
  }
  static double Float(double A, double B) { return A - B; }
};
struct TMultiplyKernel {
  static constexpr bool Exists = true;
  static int64_t Integer(int64_t A, int64_t B) {
    return static_cast<int64_t>(static_cast<uint64_t>(A) * static_cast<uint64_t>(B));
  }
  static double Float(double A, double B) { return A * B; }
};

// True when a value of the kind's own type stored into the slot stays as it is: the slot
// belongs to no variable, or to one of that value kind.
bool StoresUnchanged(const TZorbelScriptStackValue& ASlot, TZSByteCode AKind) {
  return ASlot.Ref == nullptr || ASlot.Ref->Kind() != zsVar ||
         static_cast<const TZSVar*>(ASlot.Ref)->TypeKind == AKind;
}

// Where a value of an inline type keeps its data, relative to the value: what
// GetReferenceToRawData answers for such a value, the same for every value.
std::ptrdiff_t InlineDataOffset() {
  static const std::ptrdiff_t offset = [] {
    TValue probe = TValue::From(int64_t{0});
    return static_cast<const char*>(probe.GetReferenceToRawData()) -
           reinterpret_cast<const char*>(&probe);
  }();
  return offset;
}

// Writes the C++ value over a value of its own inline type, without a temporary value.
template <typename T>
void Overwrite(Rtl::TValue& AValue, T AData) {
  std::memcpy(reinterpret_cast<char*>(&AValue) + InlineDataOffset(), &AData, sizeof(T));
}

// Stores KERNEL(left, right) into the slot in place when operands, slot value and slot variable
// are all of one of the fast kinds; false otherwise.
template <typename TKernel>
bool StoreInPlace(const TValue& ALeft, const TValue& ARight, TZorbelScriptStackValue& ATarget) {
  if constexpr (!TKernel::Exists) {
    return false;
  } else {
    const Rtl::TTypeInfo* left = ALeft.TypeInfo();
    const Rtl::TTypeInfo* right = ARight.TypeInfo();
    const Rtl::TTypeInfo* target = ATarget.Value.TypeInfo();
    const bool leftInt64 = left == &Rtl::TypeInfo_Int64;
    const bool rightInt64 = right == &Rtl::TypeInfo_Int64;
    const bool leftInteger = leftInt64 || left == &Rtl::TypeInfo_Integer;
    const bool rightInteger = rightInt64 || right == &Rtl::TypeInfo_Integer;
    if (leftInteger && rightInteger) {
      const int64_t x = leftInt64 ? ALeft.AsInt64() : ALeft.AsInteger();
      const int64_t y = rightInt64 ? ARight.AsInt64() : ARight.AsInteger();
      if (leftInt64 || rightInt64) {
        if (target != &Rtl::TypeInfo_Int64 || !StoresUnchanged(ATarget, ZS_BC_ORD_8BYTE)) {
          return false;
        }
        Overwrite(ATarget.Value, TKernel::Integer(x, y));
        return true;
      }
      if (target != &Rtl::TypeInfo_Integer || !StoresUnchanged(ATarget, ZS_BC_ORD_4BYTE)) {
        return false;
      }
      Overwrite(ATarget.Value, static_cast<int32_t>(TKernel::Integer(x, y)));
      return true;
    }
    if (left == &Rtl::TypeInfo_Double && right == &Rtl::TypeInfo_Double &&
        target == &Rtl::TypeInfo_Double && StoresUnchanged(ATarget, ZS_BC_FLT_8BYTE)) {
      const double result = TKernel::Float(ALeft.AsFloat(), ARight.AsFloat());
      if (!std::isfinite(result)) return false;
      Overwrite(ATarget.Value, result);
      return true;
    }
    return false;
  }
}

template <TBinary AOperation>
uint32_t DoOperate(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = FusionOf(ARun, AInstr);
  TOperands operands;
  if (!Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  ARun.Push(nullptr, AOperation(*operands.Left, *operands.Right));
  return fusion.After;
}

template <TBinary AOperation, typename TKernel>
uint32_t DoOperateStore(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = FusionOf(ARun, AInstr);
  TOperands operands;
  TZorbelScriptStackValue* target = ARun.SlotOrNull(fusion.StoreIndex);
  if (target == nullptr || !Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  if (!StoreInPlace<TKernel>(*operands.Left, *operands.Right, *target)) {
    TZSRunFrame::Store(*target, AOperation(*operands.Left, *operands.Right));
  }
  return fusion.After;
}

template <THolds AHolds>
TValue Comparison(const TValue& ALeft, const TValue& ARight) {
  return TValue::From(AHolds(TValueUtils::Compare(ALeft, ARight)));
}

// ZS_BC_JUMP_ON_ZERO jumps when the comparison does not hold, ZS_BC_JUMP_ON_NOTZERO when it does.
template <THolds AHolds, bool AOnZero>
uint32_t DoCompareJump(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = FusionOf(ARun, AInstr);
  TOperands operands;
  if (!Fetch(ARun, fusion, operands)) return fusion.Plain(ARun, AInstr);
  const bool holds = AHolds(TValueUtils::Compare(*operands.Left, *operands.Right));
  if (holds == AOnZero) return fusion.After;
  return ARun.TakeJump(*fusion.Jump);
}

// The step adds or subtracts the Integer 1 and is not cast to the variable's value kind.
template <bool AIncrement>
uint32_t DoStepJump(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSFusion& fusion = FusionOf(ARun, AInstr);
  TZorbelScriptStackValue* slot = ARun.SlotOrNull(AInstr.A);
  if (AInstr.Kind != 0 || slot == nullptr) return fusion.Plain(ARun, AInstr);
  using TKernel = std::conditional_t<AIncrement, TAddKernel, TSubtractKernel>;
  const Rtl::TTypeInfo* type = slot->Value.TypeInfo();
  if (type == &Rtl::TypeInfo_Int64) {
    Overwrite(slot->Value, TKernel::Integer(slot->Value.AsInt64(), 1));
  } else if (type == &Rtl::TypeInfo_Integer) {
    Overwrite(slot->Value, static_cast<int32_t>(TKernel::Integer(slot->Value.AsInteger(), 1)));
  } else {
    static const TValue one = TValue::From(int32_t{1});
    slot->Value = AIncrement ? TValueUtils::Add(slot->Value, one)
                             : TValueUtils::Subtract(slot->Value, one);
  }
  return ARun.TakeJump(*fusion.Jump);
}

// ---- Finding sequences ---------------------------------------------------------------------------

// The fused handlers of an operator: with its result pushed, stored, or branched on (comparisons
// only).
struct TOperatorHandlers {
  TZSHandler Push = nullptr;
  TZSHandler Store = nullptr;
  TZSHandler JumpOnZero = nullptr;
  TZSHandler JumpOnNotZero = nullptr;
};

template <TBinary AOperation, typename TKernel = TNoKernel>
constexpr TOperatorHandlers Arithmetic() {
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
      return Arithmetic<TValueUtils::Add, TAddKernel>();
    case ZS_BC_SUB:
      return Arithmetic<TValueUtils::Subtract, TSubtractKernel>();
    case ZS_BC_MUL:
      return Arithmetic<TValueUtils::Multiply, TMultiplyKernel>();
    case ZS_BC_DIV:
      return Arithmetic<TValueUtils::Divide>();
    case ZS_BC_MOD:
      return Arithmetic<TValueUtils::Modulo>();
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
    for (TZSInstruction& instr : FCode.Instructions) {
      if (!FuseOperation(instr)) FuseStep(instr);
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
    return AInstr.Extra < 0 && AInstr.Handler == StandardHandlers()[AInstr.Opcode];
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
        fusion.StoreIndex = consumer->A;
        fusion.After = consumer->Next;
      } else if (consumer->Opcode == ZS_BC_JUMP_ON_ZERO && handlers.JumpOnZero != nullptr) {
        handler = handlers.JumpOnZero;
        fusion.Jump = consumer;
        fusion.After = consumer->Next;
      } else if (consumer->Opcode == ZS_BC_JUMP_ON_NOTZERO && handlers.JumpOnNotZero != nullptr) {
        handler = handlers.JumpOnNotZero;
        fusion.Jump = consumer;
        fusion.After = consumer->Next;
      }
    }
    Fuse(AFirst, handler, fusion);
    return true;
  }

  // INC/DEC; JUMP
  void FuseStep(TZSInstruction& AFirst) {
    if (!IsPlain(AFirst) || (AFirst.Opcode != ZS_BC_INC && AFirst.Opcode != ZS_BC_DEC)) return;
    const TZSInstruction* jump = Joinable(AFirst);
    if (jump == nullptr || jump->Opcode != ZS_BC_JUMP) return;
    TZSFusion fusion;
    fusion.Jump = jump;
    Fuse(AFirst, AFirst.Opcode == ZS_BC_INC ? DoStepJump<true> : DoStepJump<false>, fusion);
  }

  TZSPreparedCode& FCode;
  const std::vector<bool>& FIsJumpTarget;
};

}  // namespace

void FuseInstructions(TZSPreparedCode& ACode, const std::vector<bool>& AIsJumpTarget) {
  TFuser(ACode, AIsJumpTarget).Run();
}

}  // namespace Zorbel
