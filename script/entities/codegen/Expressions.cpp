// Code generation of expressions: literals, set constructors and operator applications. Two
// operands are pushed right first, so the left one is on top when the operator runs.
#include <array>
#include <vector>

#include "script/entities/ExpressionTypes.h"
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {

using namespace CodeGen;

namespace {

// The operators that compute: their operand count and instruction.
struct TOperatorCode {
  TZorbelScriptOperator Op;
  int Operands;
  TZSByteCode Opcode;
};

constexpr std::array<TOperatorCode, 24> OperatorCodes{{
    {opAdd, 2, ZS_BC_ADD},       {opSub, 2, ZS_BC_SUB},     {opMul, 2, ZS_BC_MUL},
    {opDiv, 2, ZS_BC_DIV},       {opMod, 2, ZS_BC_MOD},     {opPow, 2, ZS_BC_POW},
    {opLT, 2, ZS_BC_LT},         {opLEQ, 2, ZS_BC_LEQ},     {opGT, 2, ZS_BC_GT},
    {opGEQ, 2, ZS_BC_GEQ},       {opEQ, 2, ZS_BC_EQ},       {opNEQ, 2, ZS_BC_NEQ},
    {opAnd, 2, ZS_BC_AND},       {opOr, 2, ZS_BC_OR},       {opXor, 2, ZS_BC_XOR},
    {opBitAnd, 2, ZS_BC_BITAND}, {opBitOr, 2, ZS_BC_BITOR}, {opBitXor, 2, ZS_BC_BITXOR},
    {opShl, 2, ZS_BC_SHL},       {opShr, 2, ZS_BC_SHR},     {opInstanceOf, 2, ZS_BC_ISTYPE},
    {opIn, 2, ZS_BC_IN},         {opAs, 2, ZS_BC_AS},       {opIntDiv, 2, ZS_BC_INTDIV},
}};

// The row of an operator that computes; none for the others.
const TOperatorCode* ComputationOf(TZorbelScriptOperator AOp) {
  for (const TOperatorCode& code : OperatorCodes) {
    if (code.Op == AOp) return &code;
  }
  return nullptr;
}

// The operand count an operator requires; 0 for opUnknown.
int OperandsOf(TZorbelScriptOperator AOp) {
  if (const TOperatorCode* code = ComputationOf(AOp)) return code->Operands;
  switch (AOp) {
    case opNot:
    case opInc:
    case opDec:
    case opAddressOf:
      return 1;
    case opUnknown:
      return 0;
    default:
      return 2;
  }
}

// True when the indexed access is what an assignment stores into: walking up through member
// accesses, the first other operation is an assignment whose target is where the walk came from.
bool IsAssignmentTarget(TZorbelScriptEntity& AOperation) {
  TZorbelScriptEntity* below = &AOperation;
  TZorbelScriptEntity* above = AOperation.Parent();
  while (AsOperation(above, opDot) != nullptr) {
    below = above;
    above = above->Parent();
  }
  const TZorbelScriptOperation* assignment = AsOperation(above, opAssign);
  return assignment != nullptr && assignment->EntityCount() > 0 && assignment->Entity(0) == below;
}

// A member access of an enumeration value (TColor.Red) is the value alone.
bool IsEnumerationAccess(const TZorbelScriptOperation& AOperation) {
  const auto* left = As<TZorbelScriptReference>(AOperation.Entity(0));
  return left != nullptr && Is<TZorbelScriptEnum>(Resolved(As<TZorbelScriptType>(left->Source())));
}

// The receiver of the call after `inherited`: the method's own object seen as the ancestor
// (Self as TAncestor), so that the ancestor's implementation runs on it and no override; in a
// constructor Self as it stands, which is still the class being created until an inherited
// constructor made the object.
void CompileInheritedReceiver(TZorbelScriptEntity& AAncestor, TZorbelScriptCompilerBase& ACompiler,
                              Rtl::TStream* AByteCode, TZSCodeWriter& AWriter) {
  const PZSFunc current = ACompiler.CurrentFunc();
  const PZSVar self = current != nullptr ? current->GetThis() : nullptr;
  if (self == nullptr) {
    AAncestor.Compile(ACompiler, AByteCode);
    return;
  }
  if (current->Flags.Contains(mfConstruct)) {
    AWriter.Index(ZS_BC_GET_STACKVALUE, self->Index);
    return;
  }
  AAncestor.Compile(ACompiler, AByteCode);
  AWriter.Index(ZS_BC_GET_STACKVALUE, self->Index);
  AWriter.Op(ZS_BC_AS);
}

// The array property an indexed access names: `a.Items[i]` names Items, `a[i]` the default
// array property of a's host class; none for other indexed accesses.
TZorbelScriptVariable* IndexedArrayProperty(const TZorbelScriptEntity& AIndexed) {
  if (const auto* reference = As<TZorbelScriptReference>(AIndexed)) {
    auto* property = As<TZorbelScriptVariable>(reference->Source());
    if (property != nullptr && property->Flags().Contains(vfProperty)) {
      const TZorbelScriptReference* reader = property->GetReadAccessor();
      const auto* method = reader != nullptr ? As<TZorbelScriptMethod>(reader->Source()) : nullptr;
      const bool indexed = method != nullptr && method->Flags().Contains(mfNative) &&
                           method->Params()->EntityCount() > 0;
      return indexed ? property : nullptr;
    }
  }
  return DefaultArrayProperty(ExpressionType(AIndexed));
}

// An array property read (receiver, indexes, reader call) or write (value, receiver, FLIP,
// indexes, writer call). The receiver is what stands left of `.Items`, or the indexed object.
void CompileArrayProperty(TZorbelScriptOperation& AOperation, TZorbelScriptVariable& AProperty,
                          bool AStore, TZorbelScriptCompilerBase& ACompiler,
                          Rtl::TStream* AByteCode, TZSCodeWriter& AWriter) {
  TZorbelScriptEntity& indexed = *AOperation.Entity(0);
  const bool named = Is<TZorbelScriptReference>(indexed) &&
                     static_cast<TZorbelScriptReference&>(indexed).Source() == &AProperty;
  if (named && AsOperation(AOperation.Parent(), opDot) == nullptr) {
    FailFmt(AOperation, "array property \"%s\" needs an object", AProperty.Name());
  }
  if (!named) CompileAccess(indexed, TAccess::Read, ACompiler, AByteCode);
  TZorbelScriptReference* accessor =
      AStore ? AProperty.GetWriteAccessor() : AProperty.GetReadAccessor();
  if (accessor == nullptr) {
    FailFmt(AOperation,
            AStore ? "failed to write-access property %s" : "failed to read-access property %s",
            AProperty.Name());
  }
  const auto& method = static_cast<const TZorbelScriptMethod&>(*accessor->Source());
  const int indexes = AOperation.EntityCount() - 1;
  const int takes = method.Params()->EntityCount() - (AStore ? 1 : 0);
  if (indexes != takes) {
    FailFmt(AOperation, "\"%s\" takes %d index(es), %d given", AProperty.Name(), takes, indexes);
  }
  if (AStore) AWriter.Op(ZS_BC_FLIP);
  for (int i = 1; i < AOperation.EntityCount(); ++i)
    AOperation.Entity(i)->Compile(ACompiler, AByteCode);
  CompileReference(*accessor, TAccess::Read, ACompiler, AByteCode);
}

void CheckBlock(const TZorbelScriptOperation& AOperation,
                const TZorbelScriptCompilerBase& ACompiler) {
  if (ACompiler.CurrentBlock() == nullptr) {
    Fail(AOperation, "failed to write operation bytecode - current block not set");
  }
}

void CheckOperandCount(const TZorbelScriptOperation& AOperation) {
  const int operands = OperandsOf(AOperation.Op());
  if (operands == 0) Fail(AOperation, "unknown script operation type");
  if (AOperation.EntityCount() != operands) {
    Fail(AOperation,
         operands == 2
             ? "failed to write operation bytecode - invalid number of 2-arguments operator"
             : "failed to write operation bytecode - invalid number of 1-argument operator");
  }
}

// a + b + c is the left-deep ((a + b) + c): the right operands from the outermost operation
// inwards, the innermost left operand, then the instructions from the innermost operation
// outwards. That is what compiling each left operand in turn writes, here in a loop, so that a
// chain of any length compiles.
void CompileComputation(TZorbelScriptOperation& AOperation, TZorbelScriptCompilerBase& ACompiler,
                        Rtl::TStream* AByteCode, TZSCodeWriter& AWriter) {
  std::vector<TZorbelScriptOperation*> chain{&AOperation};
  for (;;) {
    TZorbelScriptOperation& operation = *chain.back();
    operation.Entity(1)->Compile(ACompiler, AByteCode);
    TZorbelScriptEntity& left = *operation.Entity(0);
    auto* inner = As<TZorbelScriptOperation>(left);
    if (inner == nullptr || ComputationOf(inner->Op()) == nullptr) {
      left.Compile(ACompiler, AByteCode);
      break;
    }
    // What Compile of the inner operation would do: nothing a second time in a pass, else the
    // checks of every operation.
    if (inner->CheckCompilerState(ACompiler)) break;
    CheckBlock(*inner, ACompiler);
    CheckOperandCount(*inner);
    chain.push_back(inner);
  }
  for (auto operation = chain.rbegin(); operation != chain.rend(); ++operation) {
    MarkSource(ACompiler, AWriter, **operation);
    AWriter.Op(ComputationOf((*operation)->Op())->Opcode);
  }
}

void CompileOperation(TZorbelScriptOperation& AOperation, TAccess AAccess,
                      TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  CheckBlock(AOperation, ACompiler);
  const TZorbelScriptOperator op = AOperation.Op();
  if (op == opAtIndex && AOperation.EntityCount() >= 2) {
    if (TZorbelScriptVariable* property = IndexedArrayProperty(*AOperation.Entity(0))) {
      const bool store = AAccess == TAccess::Store ||
                         (AAccess == TAccess::FromTree && IsAssignmentTarget(AOperation));
      TZSCodeWriter writer = Writer(AByteCode, AOperation);
      CompileArrayProperty(AOperation, *property, store, ACompiler, AByteCode, writer);
      return;
    }
  }
  // Bare `inherited` where the ancestor has no method of that name does nothing.
  if (op == opInherited && AOperation.EntityCount() == 1) return;
  CheckOperandCount(AOperation);
  TZSCodeWriter writer = Writer(AByteCode, AOperation);
  TZorbelScriptEntity& first = *AOperation.Entity(0);
  const auto compile = [&](TZorbelScriptEntity& AOperand) {
    AOperand.Compile(ACompiler, AByteCode);
  };
  switch (op) {
    case opAssign:
      compile(*AOperation.Entity(1));
      CompileAccess(first, TAccess::Store, ACompiler, AByteCode);
      return;
    case opDot:
      // What stands left of the member is read, also when the member is stored into.
      if (!IsEnumerationAccess(AOperation))
        CompileAccess(first, TAccess::Read, ACompiler, AByteCode);
      CompileAccess(*AOperation.Entity(1), AAccess, ACompiler, AByteCode);
      return;
    case opStatic:
      compile(first);
      compile(*AOperation.Entity(1));
      return;
    case opInherited:
      CompileInheritedReceiver(first, ACompiler, AByteCode, writer);
      compile(*AOperation.Entity(1));
      return;
    case opAtIndex: {
      compile(*AOperation.Entity(1));
      compile(first);
      const bool store = AAccess == TAccess::Store ||
                         (AAccess == TAccess::FromTree && IsAssignmentTarget(AOperation));
      MarkSource(ACompiler, writer, AOperation);
      writer.Op(store ? ZS_BC_WRITE_ACC_ARR : ZS_BC_READ_ACC_ARR);
      return;
    }
    case opInc:
    case opDec:
      // As x := x + 1: the sum is cast to the variable's kind when it is stored.
      writer.Push(Rtl::TValue::From(int32_t{1}));
      CompileAccess(first, TAccess::Read, ACompiler, AByteCode);
      MarkSource(ACompiler, writer, AOperation);
      writer.Op(op == opInc ? ZS_BC_ADD : ZS_BC_SUB);
      CompileAccess(first, TAccess::Store, ACompiler, AByteCode);
      return;
    case opNot:
    case opAddressOf:
      compile(first);
      MarkSource(ACompiler, writer, AOperation);
      writer.Op(op == opNot ? ZS_BC_NOT : ZS_BC_ADDRESSOF);
      return;
    default:
      break;
  }
  if (ComputationOf(op) == nullptr) Fail(AOperation, "unknown script operation type");
  CompileComputation(AOperation, ACompiler, AByteCode, writer);
}

}  // namespace

void CodeGen::CompileAccess(TZorbelScriptEntity& AEntity, TAccess AAccess,
                            TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  const TZorbelScriptCompilerBase::TNestingGuard nesting(ACompiler, AEntity);
  if (auto* reference = As<TZorbelScriptReference>(AEntity)) {
    CompileReference(*reference, AAccess, ACompiler, AByteCode);
  } else if (auto* operation = As<TZorbelScriptOperation>(AEntity)) {
    CompileOperation(*operation, AAccess, ACompiler, AByteCode);
  } else {
    AEntity.Compile(ACompiler, AByteCode);
  }
}

void TZorbelScriptOperation::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  CompileOperation(*this, TAccess::FromTree, ACompiler, AByteCode);
}

// PUSH and the value.
void TZorbelScriptValue::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                       Rtl::TStream* AByteCode) {
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Push(FValue);
}

// The single elements, NEWSET with their count; then for every range its upper and its lower
// bound, SETRANGE, and BITOR into the set.
void TZorbelScriptSetConstructor::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                                Rtl::TStream* AByteCode) {
  Protocol(ACompiler, *this, "compiling set constructor");
  TZSCodeWriter writer = Writer(AByteCode, *this);
  std::vector<TZorbelScriptEntity*> ranges;
  int count = 0;
  for (int i = 0; i < EntityCount(); ++i) {
    TZorbelScriptEntity& element = *Entity(i);
    if (Is<TZorbelScriptCaseRange>(element)) {
      ranges.push_back(&element);
    } else {
      element.Compile(ACompiler, AByteCode);
      ++count;
    }
  }
  MarkSource(ACompiler, writer, *this);
  writer.Index(ZS_BC_NEWSET, count);
  for (TZorbelScriptEntity* range : ranges) {
    if (range->EntityCount() != 2) Fail(*range, "invalid set range");
    range->Entity(1)->Compile(ACompiler, AByteCode);
    range->Entity(0)->Compile(ACompiler, AByteCode);
    MarkSource(ACompiler, writer, *range);
    writer.Op(ZS_BC_SETRANGE);
    writer.Op(ZS_BC_BITOR);
  }
}
}  // namespace Zorbel
