// Types: the references to types written in declarations, and the declarations of classes,
// interfaces, enumerations and sets; the kinds of type the engine refuses.
#include "script/builder/EntityBuilder.h"

namespace Zorbel {

// --- Type references ---

TZorbelScriptType* TParserDelphi::FindType(TZorbelScriptEntity& AScope, std::string_view AName) {
  try {
    return AScope.GetType(AName);
  } catch (const Rtl::EInvalidCast&) {
    // The name belongs to something that is not a type; the reference stays unresolved.
    return nullptr;
  }
}

void TParserDelphi::PushTypeReference(std::string_view ALookup, std::string_view AName) {
  TZorbelScriptEntity* scope = &Top();
  TZorbelScriptType* type = nullptr;
  if (auto* previous = dynamic_cast<TZorbelScriptRefType*>(scope)) {
    // A later part of a qualified name (Outer.Inner): it is looked up in what the part before
    // names, and belongs to that part's scope, as the part itself is dropped.
    scope = previous->Owner();
    if (previous->Type() != nullptr) type = FindType(*previous->Type(), ALookup);
  }
  if (type == nullptr) type = FindType(*scope, ALookup);
  auto reference = std::make_unique<TZorbelScriptRefType>(FParser, scope);
  if (type != nullptr) {
    reference->SetType(type);
    reference->SetName(type->Name());
  } else {
    reference->SetName(std::string(AName));
  }
  FEntityStack->PushNew(std::move(reference));
}

void TParserDelphi::TypeIdentifierName() {
  if (At(ptIdentifier)) PushTypeReference(Lexer()->Token(), Lexer()->Token());
  TqpSimplePasPar::TypeIdentifierName();
}

void TParserDelphi::OrdinalIdentifier() {
  std::string_view name;
  switch (CurrentGenID()) {
    case ptBoolean:
    case ptByteBool:
    case ptLongBool:
    case ptWordBool:
      name = "Boolean";
      break;
    case ptByte:
      name = "UInt8";
      break;
    case ptCardinal:
    case ptDWORD:
    case ptLongword:
      name = "UInt32";
      break;
    case ptInt64:
      name = "Int64";
      break;
    case ptInteger:
    case ptLongint:
      name = "Int32";
      break;
    case ptShortint:
      name = "Int8";
      break;
    case ptSmallint:
      name = "Int16";
      break;
    case ptWord:
      name = "UInt16";
      break;
    case ptChar:
    case ptPChar:
    case ptWideChar:
      FailPlain("\"Char\" type not supported");
    default:
      // The grammar reports the error.
      return TqpSimplePasPar::OrdinalIdentifier();
  }
  PushTypeReference(name, Lexer()->Token());
  TqpSimplePasPar::OrdinalIdentifier();
}

void TParserDelphi::RealIdentifier() {
  switch (CurrentGenID()) {
    case ptComp:
    case ptCurrency:
    case ptDouble:
    case ptExtended:
    case ptReal:
    case ptReal48:
      PushTypeReference("Double", Lexer()->Token());
      break;
    case ptSingle:
      PushTypeReference("Single", Lexer()->Token());
      break;
    default:
      Fail("unknown real type");
  }
  TqpSimplePasPar::RealIdentifier();
}

void TParserDelphi::StringIdentifier() {
  PushTypeReference("String", Lexer()->Token());
  TqpSimplePasPar::StringIdentifier();
}

void TParserDelphi::StringType() {
  if (At(ptString)) PushTypeReference("String", Lexer()->Token());
  TqpSimplePasPar::StringType();
}

void TParserDelphi::TypeId() {
  TZorbelScriptEntity* before = PeekAtStack();
  const int depth = CountStack();
  TqpSimplePasPar::TypeId();
  FinishTypeReference(before, depth);
}

void TParserDelphi::FinishTypeReference(TZorbelScriptEntity* ABefore, int ADepth) {
  if (!dynamic_cast<TZorbelScriptRefType*>(PeekAtStack()) || CountStack() <= ADepth) {
    Fail("invalid type reference entity");
  }
  std::unique_ptr<TZorbelScriptRefType> type(
      static_cast<TZorbelScriptRefType*>(FEntityStack->Release(Pop()).release()));
  // A qualified name (Unit.TType) pushed one reference per part: the last one names the type.
  while (CountStack() > ADepth && dynamic_cast<TZorbelScriptRefType*>(PeekAtStack())) {
    FEntityStack->Destroy(Pop());
  }
  if (ABefore == nullptr) Fail("invalid type reference entity");
  CheckStackTop(ABefore);
  // A speculative parse only finds out where a type ends; it attaches nothing.
  if (IsAheadParser()) return;
  TZorbelScriptEntity& target = Top();
  if (auto* args = dynamic_cast<TZorbelScriptTypeArgs*>(&target)) {
    args->AddEntity(std::move(type));
  } else if (auto* set = dynamic_cast<TZorbelScriptSet*>(&target)) {
    set->SetEnumType(HeldBy(*set, std::move(type)));
  } else {
    AssignParsedType(std::move(type));
  }
}

std::unique_ptr<TZorbelScriptRefType> TParserDelphi::HeldBy(
    TZorbelScriptEntity& AHolder, std::unique_ptr<TZorbelScriptRefType> AType) {
  // The reference was made in the scope being read, which may be a list that goes away (a field
  // declared alone leaves its list); its holder is in the same scope and lives as long as it.
  AType->SetOwner(&AHolder);
  return AType;
}

void TParserDelphi::AssignParsedType(std::unique_ptr<TZorbelScriptRefType> AType) {
  TZorbelScriptEntity& top = Top();
  if (auto* method = dynamic_cast<TZorbelScriptMethod*>(&top)) {
    // An implementation repeats the return type of its declaration.
    if (method->ReturnType() == nullptr) method->SetReturnType(HeldBy(*method, std::move(AType)));
    return;
  }
  const auto setType = [this](auto& AEntity, std::unique_ptr<TZorbelScriptRefType> AType) {
    if (AEntity.Type() != nullptr)
      Fail("invalid syntax - invalid parent entity for type declaration");
    AEntity.SetType(HeldBy(AEntity, std::move(AType)));
  };
  if (auto* valuable = dynamic_cast<TZorbelScriptValuable*>(&top)) {
    return setType(*valuable, std::move(AType));
  }
  if (auto* value = dynamic_cast<TZorbelScriptValue*>(&top)) {
    return setType(*value, std::move(AType));
  }
  if (auto* list = dynamic_cast<TZorbelScriptListEntity*>(&top)) {
    // "a, b: T" declares every name of the list that has no type yet.
    TZorbelScriptType* target = AType->Type();
    const std::string name = AType->Name();
    for (const auto& child : list->Entities()) {
      auto* valuable = dynamic_cast<TZorbelScriptValuable*>(child.get());
      if (valuable == nullptr || valuable->Type() != nullptr) continue;
      if (AType != nullptr) {
        valuable->SetType(HeldBy(*valuable, std::move(AType)));
        continue;
      }
      auto copy = std::make_unique<TZorbelScriptRefType>(FParser, valuable);
      copy->SetType(target);
      copy->SetName(name);
      valuable->SetType(std::move(copy));
    }
    return;
  }
  if (auto* operation = dynamic_cast<TZorbelScriptOperation*>(&top);
      operation != nullptr && operation->Op() == opAs) {
    // The type becomes the right operand of the cast.
    auto reference = NewOwned<TZorbelScriptReference>();
    reference->SetKind(ReadRef);
    reference->SetSource(AType->Type() != nullptr ? AType->Type() : AType.get());
    reference->SetType(HeldBy(*reference, std::move(AType)));
    FEntityStack->PushNew(std::move(reference));
    return;
  }
  if (dynamic_cast<TZorbelScriptCustomUnitEntity*>(&top) != nullptr &&
      !FDelphiSettings.ParsedTypeName.empty()) {
    // A type declared as another one (TNumber = Integer) is a reference to it under its own
    // name: wherever the name is used, the aliased type is meant.
    AType->SetName(FDelphiSettings.ParsedTypeName);
    AType->SetOwner(&top);
    top.AddTypeEntity(std::move(AType));
    return;
  }
  Fail("invalid syntax - type definition for valuable");
}

void TParserDelphi::TypeArgs() {
  if (IsAheadParser()) return TqpSimplePasPar::TypeArgs();
  auto* reference = dynamic_cast<TZorbelScriptRefType*>(PeekAtStack());
  if (reference == nullptr) {
    Fail("failed to add type args to entity - type reference entity not found");
  }
  Around(AddAndPush<TZorbelScriptTypeArgs>(), [this] { TqpSimplePasPar::TypeArgs(); });
}

// --- Declared types ---

void TParserDelphi::TypeName() {
  if (At(ptIdentifier)) FDelphiSettings.ParsedTypeName = Lexer()->Token();
  TqpSimplePasPar::TypeName();
}

void TParserDelphi::ClassType() {
  auto* declared = Top().AddTypeEntity(NewOwned<TZorbelScriptClass>());
  declared->SetName(FDelphiSettings.ParsedTypeName);
  FEntityStack->Push(declared, /*ACreated=*/true);
  FDelphiSettings.ParsedVisibility = mvPublic;
  TqpSimplePasPar::ClassType();
  if (declared->Ancestor() == nullptr) {
    auto* ancestor = dynamic_cast<TZorbelScriptCustomClass*>(FindType(*declared, "TObject"));
    if (ancestor == nullptr) Fail("default ancestor \"TObject\" not found");
    declared->SetAncestor(ancestor);
  }
  CheckStackTop(declared);
  Pop();
}

void TParserDelphi::AncestorId() {
  auto& declared = TopAs<TZorbelScriptType>();
  const std::string name = ReadQualifiedName();
  TZorbelScriptType* found = FindType(declared, name);
  // A type cannot be its own ancestor: every lookup through it would never end.
  if (found == nullptr || found == &declared) FailFmt("ancestor type %s not found", name);
  if (auto* ancestor = dynamic_cast<TZorbelScriptCustomClass*>(found)) {
    const std::string key = LowerCaseName(ancestor->Name());
    if (dynamic_cast<TZorbelScriptNativeClass*>(ancestor) != nullptr && key != "tobject" &&
        key != "tinterfacedobject") {
      FailFmt("not allowed to extend native class %s - only TObject and TInterfacedObject allowed",
              name);
    }
    auto* declaredClass = dynamic_cast<TZorbelScriptCustomClass*>(&declared);
    if (declaredClass == nullptr) FailFmt("class expected for class ancestor %s", name);
    if (declaredClass->Ancestor() != nullptr) {
      FailFmt("multiple ancestors not allowed for %s", declared.Name());
    }
    declaredClass->SetAncestor(ancestor);
  } else if (auto* implemented = dynamic_cast<TZorbelScriptInterface*>(found)) {
    if (auto* declaredClass = dynamic_cast<TZorbelScriptCustomClass*>(&declared)) {
      declaredClass->ImplementInterface(implemented);
    } else if (auto* declaredIntf = dynamic_cast<TZorbelScriptInterface*>(&declared)) {
      declaredIntf->ImplementInterface(implemented);
      if (declaredIntf->Ancestor() == nullptr) declaredIntf->SetAncestor(implemented);
    } else {
      Fail("not allowed to implement interface in this type of entity");
    }
  } else {
    FailFmt("ancestor class %s not a valid class type", name);
  }
}

void TParserDelphi::InterfaceType() {
  auto* declared = Top().AddTypeEntity(NewOwned<TZorbelScriptInterface>());
  declared->SetName(FDelphiSettings.ParsedTypeName);
  FEntityStack->Push(declared, /*ACreated=*/true);
  FDelphiSettings.ParsedVisibility = mvPublic;
  Around(declared, [this] { TqpSimplePasPar::InterfaceType(); });
}

void TParserDelphi::InterfaceGUID() {
  auto& declared = TopAs<TZorbelScriptInterface>();
  TqpSimplePasPar::InterfaceGUID();
  TZorbelScriptEntity* text = Pop();
  auto* value = dynamic_cast<TZorbelScriptValue*>(text);
  if (value == nullptr) throw Rtl::EInvalidCast();
  const Rtl::TGUID guid = Rtl::StringToGUID(value->Value().AsString());
  FEntityStack->Destroy(text);
  declared.SetGUID(guid);
}

void TParserDelphi::EnumeratedType() {
  auto* declared = Top().AddTypeEntity(NewOwned<TZorbelScriptEnum>());
  declared->SetName(FDelphiSettings.ParsedTypeName);
  // "set of (a, b)" declares the set's enumeration in place.
  if (auto* set = dynamic_cast<TZorbelScriptSet*>(PeekAtStack());
      set != nullptr && set->EnumType() == nullptr) {
    set->SetEnumType(declared);
  }
  FEntityStack->Push(declared, /*ACreated=*/true);
  Around(
      declared, [this] { TqpSimplePasPar::EnumeratedType(); }, /*AUnwind=*/true);
}

void TParserDelphi::EnumeratedTypeItem() {
  auto& declared = Top();
  auto item = NewOwned<TZorbelScriptVariable>();
  item->SetName(std::string(Lexer()->Token()));
  item->SetType(FindType(declared, "Int64"));
  item->SetFlags({vfConstant});
  TZorbelScriptVariable* variable = declared.AddValueEntity(std::move(item));
  // The item's name resolves to the variable, which takes an explicit value as its child.
  TqpSimplePasPar::EnumeratedTypeItem();
  UnwindStackTo(variable, /*ACheckOwner=*/true, /*AAdopt=*/true);
  CheckStackTop(variable);
  Pop();
}

void TParserDelphi::SetType() {
  auto* declared = Top().AddTypeEntity(NewOwned<TZorbelScriptSet>());
  declared->SetName(FDelphiSettings.ParsedTypeName);
  FEntityStack->Push(declared, /*ACreated=*/true);
  TqpSimplePasPar::SetType();
  if (declared->EnumType() == nullptr) Fail("failed to declare set-type - enum type missing");
  CheckStackTop(declared);
  Pop();
}

void TParserDelphi::ArrayType() {
  // Every array is the System array type with its element type as type argument.
  TZorbelScriptEntity* before = PeekAtStack();
  const int depth = CountStack();
  PushTypeReference("TArray", "TArray");
  Around(AddAndPush<TZorbelScriptTypeArgs>(), [this] { TqpSimplePasPar::ArrayType(); });
  FinishTypeReference(before, depth);
}

void TParserDelphi::ArrayBounds() {
  // Arrays grow as needed; their declared bounds are not kept.
  const int depth = CountStack();
  TqpSimplePasPar::ArrayBounds();
  FEntityStack->DiscardAbove(depth);
}

void TParserDelphi::CustomAttribute() {
  // Attributes are read but not kept.
  const int depth = CountStack();
  TqpSimplePasPar::CustomAttribute();
  FEntityStack->DiscardAbove(depth);
}

// --- Refused kinds of type ---

void TParserDelphi::RecordType() { Fail("record type not supported"); }

void TParserDelphi::FileType() { Fail("file type not supported"); }

void TParserDelphi::VariantIdentifier() { Fail("variant type not supported"); }

void TParserDelphi::TypeParamDeclList() {
  // A speculative parse only needs to know where the parameter list ends.
  if (IsAheadParser()) return TqpSimplePasPar::TypeParamDeclList();
  FEntityStack->PushNew(NewOwned<TZorbelScriptListEntity>());
  TqpSimplePasPar::TypeParamDeclList();
  FailPlain(Rtl::TodoError("TODO : muss in erzeugtem Typ eingehangen werden!").Message());
}

}  // namespace Zorbel
