// Code generation of references: reading and writing variables, fields, properties and
// constants, calling methods and taking their address, naming types.
#include <vector>

#include "rtl/values/Members.h"
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {

using namespace CodeGen;
using TContext = TZorbelScriptCompilationContext;

namespace {

// A store target: the first operand of an assignment, directly or as the member of a member
// access that is.
bool IsStoreTarget(const TZorbelScriptReference& AReference) {
  TZorbelScriptEntity* parent = AReference.Parent();
  const TZorbelScriptEntity* below = &AReference;
  if (const TZorbelScriptOperation* access = AsOperation(parent, opDot)) {
    if (access->EntityCount() != 2 || access->Entity(1) != &AReference) return false;
    below = parent;
    parent = parent->Parent();
  }
  const TZorbelScriptOperation* assignment = AsOperation(parent, opAssign);
  return assignment != nullptr && assignment->EntityCount() > 0 && assignment->Entity(0) == below;
}

bool IsStore(const TZorbelScriptReference& AReference, TAccess AAccess) {
  return AAccess == TAccess::Store || (AAccess == TAccess::FromTree && IsStoreTarget(AReference));
}

// True when the reference names a member of what stands left of it: a.b, T.b, and the call
// after `inherited`, whose receiver is the ancestor (the statement around the call is passed).
bool HasReceiver(const TZorbelScriptReference& AReference) {
  const TZorbelScriptEntity* below = &AReference;
  TZorbelScriptEntity* parent = AReference.Parent();
  while (Is<TZorbelScriptStatement>(parent)) {
    below = parent;
    parent = parent->Parent();
  }
  const auto* operation = As<TZorbelScriptOperation>(parent);
  return operation != nullptr &&
         (operation->Op() == opDot || operation->Op() == opStatic ||
          operation->Op() == opInherited) &&
         operation->EntityCount() == 2 && operation->Entity(1) == below;
}

// A member named inside a method without an object (FCount, Area) is one of the method's own
// object: its "self" parameter is pushed as the object.
void PushImplicitSelf(const TZorbelScriptReference& AReference, const std::string& AName,
                      const TZorbelScriptCompilerBase& ACompiler, TZSCodeWriter& AWriter) {
  const TZorbelScriptMethod* method = EnclosingMethod(AReference);
  const PZSVar self =
      method != nullptr && method->CompiledInPass(ACompiler) && method->Compiled() != nullptr
          ? method->Compiled()->GetThis()
          : nullptr;
  if (self == nullptr) FailFmt(AReference, "missing \"Self.*\" reference for \"%s\"", AName);
  AWriter.Index(ZS_BC_GET_STACKVALUE, self->Index);
}

// The unit and type record indexes of the type that owns a member record: a class, record or
// interface record of a unit.
std::pair<int32_t, int32_t> OwnerIndexes(const TZorbelScriptEntity& AEntity,
                                         const TZSVar& ARecord) {
  const PZSSymbolID owner = ARecord.Owner;
  if (owner == nullptr ||
      (owner->Kind() != zsIntf && owner->Kind() != zsStruct && owner->Kind() != zsClass)) {
    Fail(AEntity, "invalid owner of field");
  }
  const PZSSymbolID unit = static_cast<const TZSType*>(owner)->Owner;
  if (unit == nullptr || unit->Kind() != zsUnit) Fail(AEntity, "invalid unit of typed field");
  return {unit->Index, owner->Index};
}

// A field of the object on the stack (below the value when it is stored).
void WriteField(const TZorbelScriptEntity& AEntity, const TZSVar& ARecord, bool AStore,
                TZSCodeWriter& AWriter) {
  const auto [unit, owner] = OwnerIndexes(AEntity, ARecord);
  AWriter.UnitTypeMember(AStore ? ZS_BC_SET_FIELD : ZS_BC_GET_FIELD, unit, owner, ARecord.Index);
}

void WriteMember(TZorbelScriptReference& AReference, TZorbelScriptVariable& AMember, bool AStore,
                 TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                 TZSCodeWriter& AWriter);

// A script property of the object on the stack, through its accessor: a field or another
// property as a member of the same object, a method by a call (the value stored goes after the
// object: FLIP).
void WriteScriptProperty(TZorbelScriptReference& AReference, TZorbelScriptVariable& AProperty,
                         bool AStore, TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                         TZSCodeWriter& AWriter) {
  TZorbelScriptReference* accessor =
      AStore ? AProperty.GetWriteAccessor() : AProperty.GetReadAccessor();
  if (accessor == nullptr) {
    FailFmt(AReference,
            AStore ? "failed to write-access property %s" : "failed to read-access property %s",
            AProperty.Name());
  }
  if (auto* member = As<TZorbelScriptVariable>(accessor->Source())) {
    // An accessor names a member declared before its property, so this ends at a field or a
    // method.
    WriteMember(AReference, *member, AStore, ACompiler, AByteCode, AWriter);
    return;
  }
  const auto* method = As<TZorbelScriptMethod>(accessor->Source());
  // A host's array property is only reached with its indexes (see opAtIndex).
  if (method != nullptr && method->Flags().Contains(mfNative) &&
      method->Params()->EntityCount() > (AStore ? 1 : 0)) {
    FailFmt(AReference, "array property \"%s\" needs an index", AProperty.Name());
  }
  if (AStore && method != nullptr) AWriter.Op(ZS_BC_FLIP);
  CompileReference(*accessor, TAccess::Read, ACompiler, AByteCode);
}

// A field or property of the object on the stack (below the value when it is stored).
void WriteMember(TZorbelScriptReference& AReference, TZorbelScriptVariable& AMember, bool AStore,
                 TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                 TZSCodeWriter& AWriter) {
  if (!AMember.CompiledInPass(ACompiler) || AMember.Compiled() == nullptr) {
    Fail(AReference, "failed write bytecode - referenced variable entity not compiled yet");
  }
  const TZSVar& record = *AMember.Compiled();
  const TZorbelScriptVariableFlags flags = AMember.Flags();
  if (flags.Contains(vfField)) {
    WriteField(AReference, record, AStore, AWriter);
  } else if (flags.Contains(vfNative)) {
    const auto [unit, type] = OwnerIndexes(AReference, record);
    AWriter.UnitTypeMember(AStore ? ZS_BC_SET_NATIVE_PROPERTY : ZS_BC_GET_NATIVE_PROPERTY, unit,
                           type, record.Index);
  } else {
    WriteScriptProperty(AReference, AMember, AStore, ACompiler, AByteCode, AWriter);
  }
}

// False for a property of a host type that has no writer.
bool IsWritableNativeProperty(const TZorbelScriptVariable& AProperty) {
  const Rtl::TTypeInfo* type = nullptr;
  if (const auto* owner = As<TZorbelScriptNativeClass>(AProperty.Owner())) {
    type = owner->TypeInfo();
  } else if (const auto* record = As<TZorbelScriptNativeStruct>(AProperty.Owner())) {
    type = record->TypeInfo();
  }
  const Rtl::TStructuredTypeInfo* described = type != nullptr ? type->AsStructured() : nullptr;
  const Rtl::TPropertyInfo* property =
      described != nullptr ? described->GetProperty(AProperty.Name()) : nullptr;
  return property == nullptr || property->IsWritable();
}

// Stores into what cannot hold a value are refused when compiling, instead of leaving the value
// on the stack (or, for a host property, failing when the store runs).
void RefuseStore(const TZorbelScriptReference& AReference, const TZorbelScriptVariable& AVariable) {
  const TZorbelScriptVariableFlags flags = AVariable.Flags();
  if (Is<TZorbelScriptEnum>(AVariable.Owner()) || flags.Contains(vfConstant)) {
    FailFmt(AReference, "cannot assign to constant \"%s\"", AVariable.Name());
  }
  if (flags.Contains(vfProperty) && flags.Contains(vfNative) &&
      !IsWritableNativeProperty(AVariable)) {
    FailFmt(AReference, "failed to write-access property %s", AVariable.Name());
  }
}

void WriteVariable(TZorbelScriptReference& AReference, TZorbelScriptVariable& AVariable,
                   TAccess AAccess, TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                   TZSCodeWriter& AWriter) {
  const bool store = IsStore(AReference, AAccess);
  if (store) RefuseStore(AReference, AVariable);
  TZorbelScriptEntity* owner = AVariable.Owner();
  if (Is<TZorbelScriptEnum>(owner)) {
    int position = 0;
    while (position < owner->EntityCount() && owner->Entity(position) != &AVariable) ++position;
    AWriter.Push(
        Rtl::TValue::From(static_cast<int32_t>(TZorbelScriptEnum::OrdinalOf(AVariable, position))));
    return;
  }
  if (!AVariable.CompiledInPass(ACompiler) || AVariable.Compiled() == nullptr) {
    Fail(AReference, "failed write bytecode - referenced variable entity not compiled yet");
  }
  const TZSVar& record = *AVariable.Compiled();
  const TZorbelScriptVariableFlags flags = AVariable.Flags();
  if (flags.Contains(vfField) || flags.Contains(vfProperty)) {
    if (!HasReceiver(AReference)) PushImplicitSelf(AReference, AVariable.Name(), ACompiler, AWriter);
    WriteMember(AReference, AVariable, store, ACompiler, AByteCode, AWriter);
  } else if (flags.Contains(vfConstant) && record.Owner != nullptr &&
             record.Owner->Kind() != zsFunc) {
    // A constant of a routine lives in its frame like a local; others are read from the record.
    const PZSSymbolID owner = record.Owner;
    int32_t unit = 0;
    int32_t type = -1;
    if (owner->Kind() == zsStruct || owner->Kind() == zsClass) {
      const PZSSymbolID ownerUnit = static_cast<const TZSType*>(owner)->Owner;
      if (ownerUnit == nullptr || ownerUnit->Kind() != zsUnit) {
        Fail(AReference, "invalid unit of typed field");
      }
      unit = ownerUnit->Index;
      type = owner->Index;
    } else if (owner->Kind() == zsUnit) {
      unit = owner->Index;
    } else {
      Fail(AReference, "invalid owner of constant");
    }
    AWriter.UnitTypeMember(ZS_BC_GET_CONST, unit, type, record.Index);
  } else {
    AWriter.Index(store ? ZS_BC_SET_STACKVALUE : ZS_BC_GET_STACKVALUE, record.Index);
  }
}

// The type a call is made on: the type of what stands left of the member access, else the
// method's owner.
TZorbelScriptEntity* ReceiverType(const TZorbelScriptReference& AReference,
                                  TZorbelScriptMethod& AMethod) {
  TZorbelScriptOperation* access = AsOperation(AReference.Owner(), opDot);
  if (access == nullptr || access->EntityCount() == 0) return AMethod.Owner();
  TZorbelScriptEntity* entity = access->Entity(0);
  while (auto* operation = As<TZorbelScriptOperation>(entity)) {
    if (operation->EntityCount() == 0) break;
    entity = operation->Entity(operation->EntityCount() - 1);
  }
  if (auto* reference = As<TZorbelScriptReference>(entity)) entity = reference->Source();
  if (auto* variable = As<TZorbelScriptVariable>(entity)) entity = variable->Type();
  if (auto* type = As<TZorbelScriptType>(entity)) entity = Resolved(type);
  if (auto* method = As<TZorbelScriptMethod>(entity)) entity = Resolved(method->ReturnType());
  return entity;
}

// An address target: the operand of @, directly or through one member access.
bool IsAddressTarget(const TZorbelScriptReference& AReference) {
  TZorbelScriptEntity* parent = AReference.Parent();
  const TZorbelScriptEntity* below = &AReference;
  if (AsOperation(parent, opDot) != nullptr) {
    below = parent;
    parent = parent->Parent();
  }
  const TZorbelScriptOperation* address = AsOperation(parent, opAddressOf);
  return address != nullptr && address->EntityCount() > 0 && address->Entity(0) == below;
}

// True when what stands left of the call names a type (TArray.Create), not a value.
bool ReceiverIsTypeName(const TZorbelScriptReference& AReference) {
  const TZorbelScriptOperation* access = AsOperation(AReference.Owner(), opDot);
  if (access == nullptr || access->EntityCount() != 2) return false;
  const auto* left = As<TZorbelScriptReference>(access->Entity(0));
  return left != nullptr && Is<TZorbelScriptType>(left->Source());
}

// True when the routine's first parameter is the pointer a static host routine ignores.
bool LeadsWithIgnoredPointer(const TZSFunc& AFunction) {
  return !AFunction.Params.empty() && AFunction.Params.front()->TypeKind == ZS_BC_POINTER;
}

// The call's arguments, then the defaults of the parameters it leaves out.
void WriteArguments(TZorbelScriptReference& AReference, const TZorbelScriptMethod& AMethod,
                    int APushed, TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                    TZSCodeWriter& AWriter) {
  const auto called = ACompiler.Enter(&TContext::CurrentFunc, AMethod.Compiled());
  const auto autoCast = ACompiler.Enter(&TContext::AutoCastMode, true);
  AReference.CompileEntities(ACompiler, AByteCode);
  const int separate = TakesSeparateReceiver(AMethod) ? 1 : 0;
  const int takes = AMethod.Params()->EntityCount() + separate - APushed;
  const std::vector<Rtl::TValue>& defaults = AMethod.DefaultArguments();
  const int firstDefault = takes - static_cast<int>(defaults.size());
  for (int i = static_cast<int>(CallArguments(AReference).size()); i < takes; ++i) {
    AWriter.Push(defaults[static_cast<std::size_t>(i - firstDefault)]);
  }
}

void WriteMethod(TZorbelScriptReference& AReference, TZorbelScriptMethod& AMethod,
                 TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode,
                 TZSCodeWriter& AWriter) {
  const bool address = IsAddressTarget(AReference);
  const bool call = !address && AReference.Kind() == DefaultRef;
  // A method of the caller's own object named without one gets the caller's Self.
  const bool hasReceiver = HasReceiver(AReference);
  if (!AMethod.CompiledInPass(ACompiler) || AMethod.Compiled() == nullptr) {
    FailFmt(AReference,
            "failed to write bytecode - referenced method \"%s\" entity not compiled yet",
            AMethod.Name());
  }
  // So does the address of one of its own methods (@Changed): the method pointer binds Self.
  const bool implicitSelf =
      (call || address) && !hasReceiver && AMethod.Compiled()->GetThis() != nullptr;
  if (address && !hasReceiver && !implicitSelf) {
    FailFmt(AReference, "taking the address of \"%s\" needs an object", AMethod.Name());
  }
  // The receiver fills the first parameter (self, or the ignored leading pointer of a host's
  // static routine), except for the host's methods that take it apart from the parameters.
  // A type named only to reach a helper routine that has no place for it (TArray.Create(3)) is
  // dropped.
  const bool dropType = call && hasReceiver && AMethod.Flags().Contains(mfNative) &&
                        !TakesSeparateReceiver(AMethod) && ReceiverIsTypeName(AReference) &&
                        !LeadsWithIgnoredPointer(*AMethod.Compiled());
  const int pushed = (hasReceiver && !dropType) || implicitSelf ? 1 : 0;
  // Overloads are compiled with the method their name finds.
  TZorbelScriptMethod& method = call ? ChooseOverload(AReference, AMethod, pushed) : AMethod;
  const PZSFunc function = method.Compiled();
  if (implicitSelf) PushImplicitSelf(AReference, method.Name(), ACompiler, AWriter);
  if (call) {
    if (dropType) AWriter.Op(ZS_BC_POP);
    WriteArguments(AReference, method, pushed, ACompiler, AByteCode, AWriter);
  }
  MarkSource(ACompiler, AWriter, AReference);
  TZorbelScriptEntity* receiver = ReceiverType(AReference, method);
  TZorbelScriptEntity* owner = method.Owner();
  if (Is<TZorbelScriptCustomUnitEntity>(receiver)) {
    AWriter.KindUnitTypeMember(ZS_BC_GET_METHOD, 0, UnitIndexOf(*owner), -1, function->Index);
  } else {
    uint8_t kind = 0;
    if (Is<TZorbelScriptCustomClass>(receiver)) {
      kind = 1;
    } else if (Is<TZorbelScriptStruct>(receiver)) {
      kind = 2;
    } else if (Is<TZorbelScriptInterface>(receiver)) {
      kind = 3;
    } else {
      Fail(AReference, "failed write bytecode - function entity owner not valid");
    }
    const int32_t unit = UnitIndexOf(*owner);
    if (unit < 0) Fail(AReference, "failed write bytecode - cannot find unit of function");
    const auto* ownerType = As<TZorbelScriptType>(owner);
    const PZSSymbolID ownerRecord = ownerType != nullptr ? CompiledRecord(*ownerType) : nullptr;
    if (ownerRecord == nullptr)
      Fail(AReference, "failed write bytecode - function entity owner not valid");
    AWriter.KindUnitTypeMember(ZS_BC_GET_METHOD, kind, unit, ownerRecord->Index, function->Index);
  }
  if (address) return;
  AWriter.Op(ZS_BC_CALL);
  // inherited Create in a constructor: what it delivers becomes Self.
  if (StoresIntoSelf(AReference, ACompiler)) {
    AWriter.Index(ZS_BC_SET_STACKVALUE, ACompiler.CurrentFunc()->GetThis()->Index);
  }
}

// Inside a function an assignment to the function's own name sets its result, as Pascal code
// has always done; any other routine cannot be assigned to.
void WriteResultStore(const TZorbelScriptReference& AReference, const TZorbelScriptMethod& AMethod,
                      TZSCodeWriter& AWriter) {
  const PZSFunc function = AMethod.Compiled();
  const PZSVar result = &AMethod == EnclosingMethod(AReference) && AMethod.HasResult() &&
                                function != nullptr
                            ? function->GetLocal("result")
                            : nullptr;
  if (result == nullptr) FailFmt(AReference, "cannot assign to routine \"%s\"", AMethod.Name());
  AWriter.Index(ZS_BC_SET_STACKVALUE, result->Index);
}

void WriteType(TZorbelScriptReference& AReference, TZorbelScriptType& AType,
               const TZorbelScriptCompilerBase& ACompiler, TZSCodeWriter& AWriter) {
  const bool isInterface = Is<TZorbelScriptInterface>(AType);
  const char* notCompiled = nullptr;
  if (Is<TZorbelScriptCustomClass>(AType)) {
    notCompiled = "failed write bytecode - referenced class entity not compiled yet";
  } else if (isInterface) {
    notCompiled = "failed write bytecode - referenced interface entity not compiled yet";
  } else if (Is<TZorbelScriptStruct>(AType)) {
    notCompiled = "failed write bytecode - referenced struct entity not compiled yet";
  } else if (Is<TZorbelScriptEnum>(AType)) {
    notCompiled = "failed write bytecode - referenced enum entity not compiled yet";
  } else {
    Fail(AReference, "failed write bytecode - reference source entity type not supported");
  }
  const PZSSymbolID record = AType.CompiledInPass(ACompiler) ? CompiledRecord(AType) : nullptr;
  if (record == nullptr) Fail(AReference, notCompiled);
  const int32_t unit = AType.Owner() != nullptr ? UnitIndexOf(*AType.Owner()) : -1;
  if (unit < 0) {
    Fail(AReference, isInterface ? "failed write bytecode - cannot find unit of interface"
                                 : "failed write bytecode - cannot find unit of class");
  }
  AWriter.UnitType(ZS_BC_GET_TYPE, unit, record->Index);
}

}  // namespace

void CodeGen::CompileReference(TZorbelScriptReference& AReference, TAccess AAccess,
                               TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  TZSCodeWriter writer = Writer(AByteCode, AReference);
  TZorbelScriptEntity* source = AReference.Source();
  if (source == nullptr) {
    if (AReference.EntityCount() == 0) {
      Fail(AReference, "failed write bytecode - referenced source entity not set");
    }
    AReference.CompileEntities(ACompiler, AByteCode);
    return;
  }
  if (auto* variable = As<TZorbelScriptVariable>(source)) {
    MarkSource(ACompiler, writer, AReference);
    WriteVariable(AReference, *variable, AAccess, ACompiler, AByteCode, writer);
  } else if (auto* method = As<TZorbelScriptMethod>(source)) {
    if (IsStore(AReference, AAccess)) {
      MarkSource(ACompiler, writer, AReference);
      WriteResultStore(AReference, *method, writer);
    } else {
      WriteMethod(AReference, *method, ACompiler, AByteCode, writer);
    }
  } else if (auto* type = Resolved(As<TZorbelScriptType>(source))) {
    if (IsStore(AReference, AAccess)) {
      FailFmt(AReference, "cannot assign to type \"%s\"", type->Name());
    }
    MarkSource(ACompiler, writer, AReference);
    WriteType(AReference, *type, ACompiler, writer);
  } else if (Is<TZorbelScriptValuable>(source)) {
    Fail(AReference, "failed write bytecode - valuable type not supported");
  } else {
    Fail(AReference, "failed write bytecode - reference source entity type not supported");
  }
}

void TZorbelScriptReference::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  CompileReference(*this, TAccess::FromTree, ACompiler, AByteCode);
}

}  // namespace Zorbel
