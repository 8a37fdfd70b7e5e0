// Code generation of declarations: units, enumerations, sets, records, classes, interfaces,
// methods and variables become the symbol records of the program, each in the record of the
// type or unit that declares it (the compiler's context says which).
#include <algorithm>
#include <concepts>
#include <optional>

#include "rtl/values/TypeRegistry.h"
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {

using namespace CodeGen;
using TContext = TZorbelScriptCompilationContext;

namespace {

// The records of the units AUnit uses, compiled in registration order.
void CompileUsedUnits(const TZorbelScriptCustomUnitEntity& AUnit,
                      TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  std::vector<TZorbelScriptCustomUnitEntity*> used;
  for (const auto& entry : AUnit.UnitEntities()) used.push_back(entry.Value);
  std::ranges::stable_sort(used, {}, &TZorbelScriptCustomUnitEntity::OrderIndex);
  for (TZorbelScriptCustomUnitEntity* unit : used) unit->Compile(ACompiler, AByteCode);
}

// The signature of a native type: the qualified name of its host type when that is of one of
// the kinds the record stands for; "failed to find rtti type" without a host type.
std::string NativeSignature(const TZorbelScriptType& AType, const Rtl::TTypeInfo* AHostType) {
  if (AHostType == nullptr) FailFmt(AType, "failed to find rtti type for \"%s\"", AType.Name());
  switch (AHostType->Kind()) {
    case Rtl::tkClass:
    case Rtl::tkRecord:
    case Rtl::tkMRecord:
    case Rtl::tkInterface:
      return std::string(AHostType->QualifiedName());
    default:
      return {};
  }
}

// Signs the record of a record, class or interface type: a native type (of class TNative) with
// its host type, which marks the record native; a script type with its unit's name, a dot and
// its name.
template <typename TNative>
void SignRecord(const TZorbelScriptType& AType, const TZorbelScriptCompilerBase& ACompiler,
                TZSType& ARecord) {
  if (const auto* native = As<TNative>(AType)) {
    ARecord.IsNative = true;
    ARecord.SetSignature(NativeSignature(AType, native->TypeInfo()));
  } else {
    ARecord.SetSignature(ACompiler.CurrentUnit()->GetNameStr() + "." + AType.Name());
  }
}

// Adds the headers of the implemented interfaces; each must have its record by now.
template <typename TRecord>
void AddInterfaces(const TZorbelScriptImplementable& AType, TZorbelScriptCompilerBase& ACompiler,
                   TRecord& ARecord) {
  for (TZorbelScriptInterface* intf : AType.Interfaces()) {
    if (!intf->CompiledInPass(ACompiler) || intf->Compiled() == nullptr) {
      FailFmt(AType, "implemented interface %s in %s was not compiled yet", intf->Name(),
              AType.Name());
    }
    ARecord.AddInterface(*intf->Compiled());
  }
}

// The record of a record, class or interface type (TType): added to the current unit and signed;
// while it is the context's ACurrent, it receives the headers of the interfaces the type
// implements and the members.
template <typename TNative, typename TType, typename TRecord>
void CompileTypeRecord(TType& AType, std::unique_ptr<TRecord> ARecord, TRecord* TContext::*ACurrent,
                       TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  auto* record = static_cast<TRecord*>(ACompiler.CurrentUnit()->AddSymbol(std::move(ARecord)));
  AType.SetCompiled(record);
  const auto current = ACompiler.Enter(ACurrent, record);
  SignRecord<TNative>(AType, ACompiler, *record);
  if constexpr (std::derived_from<TType, TZorbelScriptImplementable>) {
    AddInterfaces(AType, ACompiler, *record);
  }
  AType.CompileMembers(ACompiler, AByteCode);
}

// How a variable reaches its record: it is registered with the record of its owner.
PZSVar RegisterVariable(const TZorbelScriptVariable& AVariable,
                        const TZorbelScriptCompilerBase& ACompiler,
                        std::unique_ptr<TZSVar> ARecord) {
  const TZorbelScriptVariableFlags flags = AVariable.Flags();
  const auto unexpected = [&]() -> PZSVar {
    FailFmt(AVariable, "unexpected variable type %s", AVariable.Name());
  };
  TZorbelScriptEntity* owner = AVariable.Owner();
  if (Is<TZorbelScriptListEntity>(owner) && Is<TZorbelScriptMethod>(owner->Owner())) {
    owner = owner->Owner();
  } else if (Is<TZorbelScriptListEntity>(owner)) {
    FailFmt(AVariable, "unexpected owner of variable %s", AVariable.Name());
  }
  if (Is<TZorbelScriptCustomClass>(owner)) {
    if (flags.Contains(vfField)) return ACompiler.CurrentClass()->AddField(std::move(ARecord));
    if (flags.Contains(vfProperty))
      return ACompiler.CurrentClass()->AddProperty(std::move(ARecord));
    return unexpected();
  }
  if (Is<TZorbelScriptInterface>(owner)) {
    if (flags.Contains(vfField)) Fail(AVariable, "fields not allowed in interface type");
    if (flags.Contains(vfProperty)) return ACompiler.CurrentIntf()->AddProperty(std::move(ARecord));
    return unexpected();
  }
  if (Is<TZorbelScriptStruct>(owner)) {
    if (flags.Contains(vfField)) return ACompiler.CurrentStruct()->AddField(std::move(ARecord));
    if (flags.Contains(vfProperty)) {
      return ACompiler.CurrentStruct()->AddProperty(std::move(ARecord));
    }
    return unexpected();
  }
  if (Is<TZorbelScriptMethod>(owner)) {
    PZSFunc function = ACompiler.CurrentFunc();
    if (flags.Contains(vfParameter)) return function->AddParam(std::move(ARecord));
    // Locals, local constants and the result.
    if (flags.Contains(vfLocal) || flags.Contains(vfConstant) ||
        (flags.Contains(vfVariable) && flags.Contains(vfOutput))) {
      return function->AddLocal(std::move(ARecord));
    }
    return unexpected();
  }
  if (Is<TZorbelScriptCustomUnitEntity>(owner)) {
    return static_cast<PZSVar>(ACompiler.CurrentUnit()->AddSymbol(std::move(ARecord)));
  }
  FailFmt(AVariable, "unexpected owner of variable %s", AVariable.Name());
}

// A property's accessors: through a field (kind 0) or a method (kind 1) of the declaring type.
void CompileAccessors(const TZorbelScriptVariable& AProperty,
                      const TZorbelScriptCompilerBase& ACompiler, TZSVar& ARecord) {
  for (const auto& child : AProperty.Entities()) {
    const auto* accessor = As<TZorbelScriptReference>(child.get());
    if (accessor == nullptr || accessor->Kind() == DefaultRef) continue;
    TZorbelScriptEntity* source = accessor->Source();
    if (source == nullptr) Fail(*accessor, "access reference - source not set");
    TZSAccessor access;
    if (const auto* variable = As<TZorbelScriptVariable>(source)) {
      if (!variable->CompiledInPass(ACompiler) || variable->Compiled() == nullptr) {
        Fail(*accessor, "access reference - variable source not compiled yet");
      }
      access = {0, variable->Compiled()->Index};
    } else if (const auto* method = As<TZorbelScriptMethod>(source)) {
      if (!method->CompiledInPass(ACompiler) || method->Compiled() == nullptr) {
        Fail(*accessor, "access reference - method source not compiled yet");
      }
      access = {1, method->Compiled()->Index};
    } else {
      Fail(*accessor, "access reference - invalid source type");
    }
    (accessor->Kind() == ReadRef ? ARecord.ReadAccess : ARecord.WriteAccess) = access;
  }
}

// The variable's constant value: a literal as it is, an expression evaluated now; none without
// a value entity.
std::optional<Rtl::TValue> ConstantValue(const TZorbelScriptVariable& AVariable,
                                         TZorbelScriptCompilerBase& ACompiler) {
  TZorbelScriptEntity* expression = AVariable.Value();
  if (expression == nullptr) return std::nullopt;
  if (const auto* literal = As<TZorbelScriptValue>(expression)) {
    if (!literal->HasValue()) return std::nullopt;
    return literal->Value();
  }
  try {
    return ACompiler.EvaluateConstant(*expression);
  } catch (const Rtl::Exception& error) {
    Fail(AVariable, "failed to precompile constant value: " + error.Message());
  }
}

// The type an untyped constant takes: the System type of its value's kind.
TZorbelScriptType* TypeOfValue(TZorbelScriptVariable& AConstant, const Rtl::TValue& AValue) {
  static constexpr std::pair<TZSByteCode, const char*> TypeNames[] = {
      {ZS_BC_ORD_4BYTE, "Integer"},  {ZS_BC_ORD_8BYTE, "Int64"},    {ZS_BC_ORD_U8BYTE, "UInt64"},
      {ZS_BC_FLT_8BYTE, "Double"},   {ZS_BC_FLT_4BYTE, "Single"},   {ZS_BC_STRING, "String"},
      {ZS_BC_BOOL, "Boolean"},       {ZS_BC_ORD_1BYTE, "ShortInt"}, {ZS_BC_ORD_U1BYTE, "Byte"},
      {ZS_BC_ORD_2BYTE, "SmallInt"}, {ZS_BC_ORD_U2BYTE, "Word"},    {ZS_BC_ORD_U4BYTE, "Cardinal"}};
  const TZSByteCode kind = ValueKindOfType(AValue.TypeInfo());
  for (const auto& [typeKind, name] : TypeNames) {
    if (typeKind == kind) return AConstant.GetType(name);
  }
  return nullptr;
}

// The type as the record of a variable names it: a reference type by its own name and its
// target's identity, kind and value kind.
void SetVariableType(TZorbelScriptVariable& AVariable, TZSVar& ARecord) {
  TZorbelScriptType* type = AVariable.Type();
  auto* reference = As<TZorbelScriptRefType>(type);
  if (reference != nullptr && reference->Type() == nullptr) {
    TZorbelScriptType* found = AVariable.GetType(reference->Name());
    const bool array = found == nullptr && reference->Name().starts_with("TArray<");
    if (array) found = AVariable.GetType("TArray");
    if (found == nullptr) {
      FailFmt(AVariable,
              array ? "variable symbolkind for %s not set for array type"
                    : "variable symbolkind for %s not set",
              AVariable.Name());
    }
    reference->SetType(found);
  }
  TZorbelScriptType* target = Resolved(type);
  ARecord.SetType(target->GUID(), type->Name(), target->SymbolKind(), target->ByteCode());
}

}  // namespace

// ---- Units -------------------------------------------------------------------------------------

// The program fills the program unit the compiler made; any other unit appends a record after
// the units it uses. Then every declaration, then every body.
void TZorbelScriptCustomUnitEntity::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                                  Rtl::TStream* AByteCode) {
  const PZSProgram program = ACompiler._Program();
  if (program == nullptr)
    Fail(*this, "failed to write bytecode - preinitialized program not found");
  PZSUnit record;
  if (Is<TZorbelScriptProgram>(this)) {
    record = program->GetProgramUnit();
    if (record == nullptr)
      Fail(*this, "failed to write bytecode - preinitialized program not found");
    record->Symbol.ID = GUID();
    record->SetName(Name());
    FCompiled = record;
    CompileUsedUnits(*this, ACompiler, AByteCode);
  } else {
    CompileUsedUnits(*this, ACompiler, AByteCode);
    record = program->AddUnit(std::make_unique<TZSUnit>(GUID(), Name()));
    FCompiled = record;
  }
  const auto unit = ACompiler.Enter(&TContext::CurrentUnit, record);
  CompileEntities(ACompiler, AByteCode);
  // A program with an empty main block still runs: its block holds one instruction that does
  // nothing.
  if (Is<TZorbelScriptProgram>(this) && record->Init == nullptr) {
    record->Init = std::make_unique<TZSCode>();
    TZSCodeWriter(*record->Init->Block.Buffer).Op(ZS_BC_DELIM);
  }
}

void TZorbelScriptCustomUnitEntity::CompileEntities(TZorbelScriptCompilerBase& ACompiler,
                                                    Rtl::TStream* AByteCode) {
  TZorbelScriptNamespace::CompileEntities(ACompiler, AByteCode);
  for (int i = 0; i < EntityCount(); ++i) {
    TZorbelScriptEntity* child = Entity(i);
    if (auto* method = As<TZorbelScriptMethod>(child)) {
      method->Compile(ACompiler, AByteCode);
    } else if (auto* type = As<TZorbelScriptCallable>(child)) {
      type->CompileMemberBodies(ACompiler, AByteCode);
    }
  }
}

// ---- Enumerations and sets ---------------------------------------------------------------------

int64_t TZorbelScriptEnum::OrdinalOf(const TZorbelScriptEntity& AValue, int APosition) {
  if (AValue.EntityCount() > 0) {
    if (const auto* ordinal = As<TZorbelScriptValue>(AValue.Entity(0))) {
      return ordinal->Value().AsInt64();
    }
  }
  return APosition;
}

// An enumeration record in the current unit, wherever the enumeration is declared.
void TZorbelScriptEnum::WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream*) {
  Protocol(ACompiler, *this, "compiling enum");
  auto* record = static_cast<PZSEnum>(
      ACompiler.CurrentUnit()->AddSymbol(std::make_unique<TZSEnum>(GUID(), Name())));
  FCompiled = record;
  if (EntityCount() == 0) Fail(*this, "missing values in enumeration type");
  for (int i = 0; i < EntityCount(); ++i) {
    const auto* value = As<TZorbelScriptVariable>(Entity(i));
    if (value == nullptr) throw Rtl::EInvalidCast();
    record->AddValue(value->Name(), OrdinalOf(*value, i));
  }
}

void TZorbelScriptSet::WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream*) {
  Protocol(ACompiler, *this, "compiling set");
  auto* record = static_cast<PZSSet>(
      ACompiler.CurrentUnit()->AddSymbol(std::make_unique<TZSSet>(GUID(), Name())));
  FCompiled = record;
  TZorbelScriptType* type = EnumType();
  if (type == nullptr) Fail(*this, "missing enumeration type in set-type");
  auto* enumeration = As<TZorbelScriptEnum>(type);
  if (enumeration == nullptr) {
    const auto* reference = As<TZorbelScriptRefType>(type);
    if (reference == nullptr) Fail(*this, "missing enumeration type reference in set-type");
    enumeration = As<TZorbelScriptEnum>(Resolved(reference->Type()));
    if (enumeration == nullptr) Fail(*this, "missing enumeration enum type reference in set-type");
  }
  if (!enumeration->CompiledInPass(ACompiler) || enumeration->Compiled() == nullptr) {
    Fail(*this, "enumeration type not compiled yet");
  }
  record->EnumType = enumeration->Compiled()->Header();
}

// ---- Records, classes, interfaces --------------------------------------------------------------

void TZorbelScriptStruct::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                        Rtl::TStream* AByteCode) {
  Protocol(ACompiler, *this, "compiling struct");
  CompileTypeRecord<TZorbelScriptNativeStruct>(*this, std::make_unique<TZSStruct>(GUID(), Name()),
                                               &TContext::CurrentStruct, ACompiler, AByteCode);
}

void TZorbelScriptCustomClass::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                             Rtl::TStream* AByteCode) {
  Protocol(ACompiler, *this, "compiling class");
  if (FAncestor != nullptr) FAncestor->Compile(ACompiler, AByteCode);
  const TZSSymbolID ancestor = FAncestor != nullptr && FAncestor->Compiled() != nullptr
                                   ? FAncestor->Compiled()->Header()
                                   : TZSSymbolID::Empty();
  CompileTypeRecord<TZorbelScriptNativeClass>(*this,
                                              std::make_unique<TZSClass>(GUID(), Name(), ancestor),
                                              &TContext::CurrentClass, ACompiler, AByteCode);
}

void TZorbelScriptInterface::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  Protocol(ACompiler, *this, "compiling interface");
  TZSSymbolID ancestor = TZSSymbolID::Empty();
  TZorbelScriptInterface* ancestorType = nullptr;
  if (Ancestor() != nullptr) {
    ancestorType = As<TZorbelScriptInterface>(Resolved(Ancestor()));
    if (ancestorType == nullptr) Fail(*this, "ancestor of invalid type - interface type expected");
    ancestorType->Compile(ACompiler, AByteCode);
    if (ancestorType->Compiled() != nullptr) ancestor = ancestorType->Compiled()->Header();
  }
  CompileTypeRecord<TZorbelScriptNativeInterface>(
      *this, std::make_unique<TZSInterface>(FGUID, Name(), ancestor), &TContext::CurrentIntf,
      ACompiler, AByteCode);
}

// ---- Methods -----------------------------------------------------------------------------------

// First visit in a pass: the record with its parameters, result and locals. Second visit: the
// body.
void TZorbelScriptMethod::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                        Rtl::TStream* AByteCode) {
  if (CheckCompilerState(ACompiler)) {
    if (FBodyState == ACompiler.State()) return;
    FBodyState = ACompiler.State();
    if (FCompiled == nullptr) Fail(*this, "error while compiling method - invalid structure");
    if (!FImplemented && !FFlags.Contains(mfNative) && !Is<TZorbelScriptInterface>(Owner())) {
      const auto* type = As<TZorbelScriptCallable>(Owner());
      FailFmt(*this, "unsatisfied forward declaration: %s",
              type != nullptr ? type->Name() + "." + Name() : Name());
    }
    const auto function = ACompiler.Enter(&TContext::CurrentFunc, FCompiled);
    Protocol(ACompiler, *this, "compiling method source code");
    FCode->Compile(ACompiler, AByteCode);
    return;
  }
  Protocol(ACompiler, *this, "compiling method");
  FCompiled = nullptr;
  auto record = std::make_unique<TZSFunc>(GUID(), Name());
  record->Flags = FFlags;
  record->Directives = FDirectives;
  record->Visibility = FVisibility;
  PZSFunc function = record.get();
  TZorbelScriptEntity* owner = Owner();
  if (Is<TZorbelScriptCustomUnitEntity>(owner)) {
    ACompiler.CurrentUnit()->AddSymbol(std::move(record));
  } else if (Is<TZorbelScriptCustomClass>(owner)) {
    ACompiler.CurrentClass()->AddMethod(std::move(record));
  } else if (Is<TZorbelScriptStruct>(owner)) {
    ACompiler.CurrentStruct()->AddMethod(std::move(record));
  } else if (Is<TZorbelScriptInterface>(owner)) {
    ACompiler.CurrentIntf()->AddMethod(std::move(record));
  } else {
    FOwnRecord = std::move(record);
  }
  FCompiled = function;
  const auto current = ACompiler.Enter(&TContext::CurrentFunc, function);
  if (FParams->EntityCount() > 0) {
    FParams->CompileEntities(ACompiler, AByteCode);
    function->RearrangeParams();
  }
  if (HasResult()) {
    TZorbelScriptType* type = ReturnType();
    function->SetReturn(type->GUID(), type->Name(), type->SymbolKind());
  }
  FLocals->CompileEntities(ACompiler, AByteCode);
  // Its constants live in its frame like locals.
  for (int i = 0; i < EntityCount(); ++i) {
    auto* constant = As<TZorbelScriptVariable>(Entity(i));
    if (constant != nullptr && constant->Flags().Contains(vfConstant)) {
      constant->Compile(ACompiler, AByteCode);
    }
  }
}

// ---- Variables ---------------------------------------------------------------------------------

void TZorbelScriptVariable::WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream*) {
  const std::optional<Rtl::TValue> value = ConstantValue(*this, ACompiler);
  if (Type() == nullptr && value && FFlags.Contains(vfConstant)) {
    SetType(TypeOfValue(*this, *value));
  }
  if (Type() == nullptr) FailFmt(*this, "variable type for %s not set", Name());
  Protocol(ACompiler, *this, "compiling variable/field/property/constant");
  FCompiled = nullptr;
  auto record = std::make_unique<TZSVar>(GUID(), Name());
  record->Flags = FFlags;
  SetVariableType(*this, *record);
  if (FFlags.Contains(vfProperty) && EntityCount() > 0) {
    CompileAccessors(*this, ACompiler, *record);
  }
  if (value) record->Value = std::make_unique<TZSValue>(*value);
  FCompiled = RegisterVariable(*this, ACompiler, std::move(record));
}

// ---- Members -----------------------------------------------------------------------------------

void TZorbelScriptCallable::CompileMemberBodies(TZorbelScriptCompilerBase& ACompiler,
                                                Rtl::TStream* AByteCode) {
  for (std::size_t i = 0; i < FMembers.Count(); ++i) {
    TZorbelScriptNameEntity* member = (FMembers.begin() + static_cast<std::ptrdiff_t>(i))->Value;
    if (auto* method = As<TZorbelScriptMethod>(member)) method->Compile(ACompiler, AByteCode);
  }
}

}  // namespace Zorbel
