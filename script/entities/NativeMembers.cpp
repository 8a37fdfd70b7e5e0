/*
 * Turns the host's description of a structured type into script entities on demand. Declare tries
 * a name as method overloads, then as an array or class property, then as a plain property, then
 * as a field. Each declared entity is added to the owning callable, which owns it. Every type the
 * description names is looked up through the owner; a name the owner does not know becomes a
 * reference type owned by the member and named after the host type. TRules decide whether plain
 * properties and fields are declared, refused with a parser error, or skipped.
 */
#include "script/entities/NativeMembers.h"

#include <memory>
#include <string>
#include <vector>

#include "rtl/values/Members.h"

namespace Zorbel {
namespace {

// Gives AMember (through AApply) the type that AOwner finds under ALookupName; when there is
// none, a reference type named ARefName, owned by AMember, stands for it.
template <typename TApply>
void ApplyTypeByName(TZorbelScriptEntity& AOwner, TZorbelScriptEntity& AMember,
                     std::string_view ALookupName, std::string_view ARefName, TApply AApply) {
  // AApply is called with either the found type or the owned reference, so the setter it wraps
  // must accept both. The lookup and reference names can differ: a char member is looked up as
  // String, but a missing type keeps the host's name.
  if (TZorbelScriptType* type = AOwner.GetType(ALookupName)) {
    AApply(type);
    return;
  }
  auto reference = std::make_unique<TZorbelScriptRefType>(AOwner.Parser(), &AMember);
  reference->SetName(std::string(ARefName));
  AApply(std::move(reference));
}

// The script type a host type is seen as: an event is a method value, and a character a
// one-character text (scripts have no character type).
std::string_view ScriptTypeName(const Rtl::TTypeInfo& AType) {
  // Only the kind decides, so every method type maps to TMethod and both character kinds map to
  // String.
  switch (AType.Kind()) {
    case Rtl::tkMethod:
      return "TMethod";
    case Rtl::tkChar:
    case Rtl::tkWChar:
      return "String";
    default:
      return AType.Name();
  }
}

}  // namespace

TZorbelScriptValuable* TNativeMembers::Declare(const Rtl::TStructuredTypeInfo& AType,
                                               std::string_view AName) {
  const std::vector<const Rtl::TMethodInfo*> overloads = AType.GetOverloads(AName);
  // The first overload becomes the owner's member and holds the rest, which are declared but not
  // added as members.
  if (!overloads.empty()) {
    TZorbelScriptMethod* first = DeclareMethod(*overloads.front());
    for (std::size_t i = 1; i < overloads.size(); ++i)
      first->AddOverload(DeclareMethod(*overloads[i], /*AIsMember=*/false));
    return first;
  }
  if (const Rtl::TMethodPropertyInfo* property = AType.GetMethodProperty(AName)) {
    return DeclareMethodProperty(*property);
  }
  // Ignore skips the lookup itself, so a field of the same name can still be found below, or
  // nullptr returned.
  if (FRules.Properties != TRule::Ignore) {
    if (const Rtl::TPropertyInfo* property = AType.GetProperty(AName)) {
      return DeclareData(FRules.Properties, AName, property->PropertyType(), {vfProperty, vfNative},
                         "native record helper property not allowed",
                         "native property type not found");
    }
  }
  if (FRules.Fields != TRule::Ignore) {
    if (const Rtl::TFieldInfo* field = AType.GetField(AName)) {
      return DeclareData(FRules.Fields, AName, field->FieldType(), {vfField, vfNative},
                         "native record helper field not allowed", "native field type not found");
    }
  }
  return nullptr;
}

TZorbelScriptVariable* TNativeMembers::DeclareData(TRule ARule, std::string_view AName,
                                                   const Rtl::TTypeInfo* AType,
                                                   TZorbelScriptVariableFlags AFlags,
                                                   std::string_view ARefused,
                                                   std::string_view AMissingType) {
  // Refusal is checked first, so a refused member throws even when its type is known.
  if (ARule == TRule::Refuse) throw EZorbelScriptParserException(FOwner.Parser(), ARefused);
  if (AType == nullptr) throw EZorbelScriptParserException(FOwner.Parser(), AMissingType);
  return DeclareVariable(AName, AFlags, *AType);
}

bool TNativeMembers::HasResult(Rtl::TMethodKind AKind) const {
  switch (AKind) {
    case Rtl::mkProcedure:
    case Rtl::mkDestructor:
    case Rtl::mkClassProcedure:
    case Rtl::mkClassDestructor:
    case Rtl::mkSafeProcedure:
      return false;
    case Rtl::mkFunction:
    case Rtl::mkConstructor:
    case Rtl::mkClassFunction:
    case Rtl::mkClassConstructor:
    case Rtl::mkOperatorOverload:
    case Rtl::mkSafeFunction:
      return true;
  }
  // Every enumerated kind returns above; only a value outside the enumeration reaches this throw,
  // which names the type with FRules.TypeWord.
  throw EZorbelScriptParserException::CreateFmt(
      FOwner.Parser(), "failed to declare native %s - invalid method kind", FRules.TypeWord);
}

TZorbelScriptMethod* TNativeMembers::DeclareMethod(const Rtl::TMethodInfo& AMethod,
                                                   bool AIsMember) {
  // Whether the method gets a result entity follows from its kind: procedures and destructors have
  // none, while functions, constructors and operator overloads have one.
  auto method = std::make_unique<TZorbelScriptMethod>(FOwner.Parser(), &FOwner,
                                                      HasResult(AMethod.MethodKind()));
  method->SetName(AMethod.Name());
  TZorbelScriptMethodFlags flags{mfNative};
  if (AMethod.IsConstructor()) flags.Include(mfConstruct);
  if (AMethod.MethodKind() == Rtl::mkDestructor) flags.Include(mfDestruct);
  // Class methods and static methods both become mfStatic.
  if (AMethod.IsClassMethod() || AMethod.IsStatic()) flags.Include(mfStatic);
  method->SetFlags(flags);
  method->SetDefaultArguments(AMethod.GetDefaults());

  auto setReturnType = [&](auto AType) { method->SetReturnType(std::move(AType)); };
  // A constructor creates an instance of the class it is called on, whichever class declared
  // it (the description gives the declaring class, TObject for an inherited Create).
  if (method->ResultValue() != nullptr) {
    if (AMethod.IsConstructor()) {
      ApplyTypeByName(FOwner, *method->ResultValue(), FOwner.Name(), FOwner.Name(), setReturnType);
    } else if (const Rtl::TTypeInfo* returned = AMethod.ReturnType()) {
      // Other results are looked up under the script name of the host type; a function whose
      // description gives no return type keeps none.
      ApplyTypeByName(FOwner, *method->ResultValue(), ScriptTypeName(*returned), returned->Name(),
                      setReturnType);
    }
  }
  // Parameters are added to Params in the order of the description, and each is typed through the
  // owner rather than the method.
  for (const Rtl::TParamInfo& param : AMethod.GetParameters()) {
    auto variable = std::make_unique<TZorbelScriptVariable>(FOwner.Parser(), method->Params());
    variable->SetName(param.Name);
    variable->SetFlags({vfParameter});
    TZorbelScriptVariable& added = *method->Params()->AddValueEntity(std::move(variable));
    const std::string_view typeName =
        param.ParamType != nullptr ? param.ParamType->Name() : std::string_view();
    ApplyTypeByName(FOwner, added,
                    param.ParamType != nullptr ? ScriptTypeName(*param.ParamType) : typeName,
                    typeName,
                    [&](auto AType) { added.SetType(std::move(AType)); });
  }
  // Ownership moves to the owner here; the returned pointer stays owned by it.
  TZorbelScriptMethod* declared = FOwner.AddValueEntity(std::move(method));
  if (AIsMember) FOwner.AddMember(declared);
  return declared;
}

TZorbelScriptVariable* TNativeMembers::DeclareMethodProperty(
    const Rtl::TMethodPropertyInfo& AProperty) {
  // A missing type throws before anything is declared, so no accessor methods are left behind.
  if (AProperty.PropertyType() == nullptr) {
    throw EZorbelScriptParserException(FOwner.Parser(), "native property type not found");
  }
  TZorbelScriptVariable* property =
      DeclareVariable(AProperty.Name(), {vfProperty}, *AProperty.PropertyType());
  // Each accessor is a reference child of the property, of kind ReadRef or WriteRef, whose source
  // is the accessor method declared as a member of the owner. An absent reader or writer adds no
  // reference.
  const auto addAccessor = [&](TZorbelScriptReferenceKind AKind, const Rtl::TMethodInfo* AMethod) {
    if (AMethod == nullptr) return;
    auto accessor = std::make_unique<TZorbelScriptReference>(FOwner.Parser(), property);
    accessor->SetKind(AKind);
    accessor->SetSource(DeclareMethod(*AMethod));
    property->AddEntity(std::move(accessor));
  };
  addAccessor(ReadRef, AProperty.Reader());
  addAccessor(WriteRef, AProperty.Writer());
  return property;
}

TZorbelScriptVariable* TNativeMembers::DeclareVariable(std::string_view AName,
                                                       TZorbelScriptVariableFlags AFlags,
                                                       const Rtl::TTypeInfo& AType) {
  auto variable = std::make_unique<TZorbelScriptVariable>(FOwner.Parser(), &FOwner);
  variable->SetName(std::string(AName));
  variable->SetFlags(AFlags);
  // The variable is added before its type is applied, so a reference type made for a missing type
  // is owned by the declared variable.
  TZorbelScriptVariable& declared = *FOwner.AddValueEntity(std::move(variable));
  ApplyTypeByName(FOwner, declared, ScriptTypeName(AType), AType.Name(),
                  [&](auto AResolved) { declared.SetType(std::move(AResolved)); });
  FOwner.AddMember(&declared);
  return &declared;
}

}  // namespace Zorbel
