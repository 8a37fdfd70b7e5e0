/*
 * Turns host type descriptions into registered, named types. Each structured bind first goes
 * through BindStructured: the first bind names the type, links its base, registers it and answers
 * bmDescribe; a later bind checks the name and base and answers bmCheck. The Add* steps then
 * either append the member, with its parent set, or look for a matching declared member and throw
 * when there is none. Enumeration, set and method-type binds take the binding lock themselves and
 * detect a repeat through the registry. The system types are bound by a function handed to an
 * installer during static initialization.
 */
#include "rtl/binding/Binding.h"

#include <algorithm>

#include "rtl/text/TextCompare.h"
#include "rtl/values/CustomAttribute.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel::Rtl {

namespace {

// True once a bind named the type: the registry knows it by its name.
bool IsBound(const TTypeInfo& AType) {
  // The registry entry is compared by address, so another type registered under the same name does
  // not count as this one being bound.
  return TTypeRegistry::Instance().FindType(AType.QualifiedName()) == &AType;
}

// A later bind that differs from the first: ADifference says how, when the name is the same.
[[noreturn]] void ThrowBound(const TTypeInfo& AType, std::string_view ADifference = {}) {
  throw EArgumentException("The type " + std::string(AType.QualifiedName()) + " is already bound" +
                           std::string(ADifference));
}

// A later bind of AType under AQualifiedName: fine when the name is the one it has (an empty
// name keeps it).
void RequireSameName(const TTypeInfo& AType, std::string_view AQualifiedName) {
  // The comparison is exact and case-sensitive. For a type bound as "My.Units.TShape", a rebind
  // with "" or "My.Units.TShape" passes; "My.TShape" throws.
  if (!AQualifiedName.empty() && AQualifiedName != AType.QualifiedName()) ThrowBound(AType);
}

// A member a later bind names that the first bind did not give the type.
[[noreturn]] void ThrowMissing(const TTypeInfo& AType, const std::string& AMember) {
  ThrowBound(AType, " without " + AMember);
}

// Gives the member text for a "without" message, such as "property Tag: T" with T the type's
// Name(). With a null type only the kind and name are kept, as for interfaces.
std::string Describe(std::string_view AKind, std::string_view AName, const TTypeInfo* AType) {
  std::string text = std::string(AKind) + " " + std::string(AName);
  if (AType != nullptr) text += ": " + std::string(AType->Name());
  return text;
}

// The type's own member of that name (letter case ignored) that APredicate accepts.
template <typename TMember, typename TPredicate>
const TMember* FindOwn(const std::vector<const TMember*>& AMembers, std::string_view AName,
                       TPredicate APredicate) {
  // Members are scanned in declaration order and the first match wins. The predicate separates
  // overloads that share a name.
  for (const TMember* member : AMembers)
    if (SameText(member->Name(), AName) && APredicate(*member)) return member;
  return nullptr;
}

}  // namespace

std::unique_lock<std::recursive_mutex> TTypeBinder::Lock() {
  // A function-local static, so it is created once and shared by every binder. It is recursive so
  // that a bind can bind the types it needs on the same thread without deadlocking.
  static std::recursive_mutex lock;
  return std::unique_lock(lock);
}

TTypeBinder::TBindMode TTypeBinder::BindStructured(TStructuredTypeInfo& AType,
                                                   std::string_view AQualifiedName,
                                                   const TStructuredTypeInfo* ABaseType) {
  // Structured types record a first bind in FBound rather than relying on the registry lookup.
  if (AType.FBound) {
    RequireSameName(AType, AQualifiedName);
    // The base is compared by pointer, so rebinding a class under another parent fails.
    if (AType.FBaseType != ABaseType) ThrowBound(AType);
    return bmCheck;
  }
  // An empty name keeps whatever name the description already has.
  if (!AQualifiedName.empty()) AType.SetQualifiedName(std::string(AQualifiedName));
  AType.FBaseType = ABaseType;
  AType.FBound = true;
  if (AType.Kind() == tkClass) {
    auto& classType = static_cast<TClassTypeInfo&>(AType);
    // The class-reference type is named from the class's short Name(), not its qualified name.
    classType.FClassRef.SetQualifiedName("class of " + std::string(classType.Name()));
  }
  TTypeRegistry::Instance().AddType(&AType, AType.CppType());
  return bmDescribe;
}

const TMethodInfo* TTypeBinder::AddMethod(TStructuredTypeInfo& AType,
                                          std::unique_ptr<TMethodInfo> AMethod, TBindMode AMode) {
  if (AMode == bmCheck) {
    // A match needs the same kind, the same signature and the same return-type pointer. The
    // existing method is returned so callers such as array properties link to it, and the new
    // description is dropped.
    const TMethodInfo* own =
        FindOwn(AType.GetDeclaredMethods(), AMethod->Name(), [&](const TMethodInfo& AOwn) {
          return AOwn.MethodKind() == AMethod->MethodKind() && AOwn.HasSameSignature(*AMethod) &&
                 AOwn.ReturnType() == AMethod->ReturnType();
        });
    if (own == nullptr) ThrowMissing(AType, AMethod->ToString());
    return own;
  }
  // The type takes ownership. The returned pointer stays valid as the vector grows, because it
  // holds unique_ptrs.
  AMethod->FParent = &AType;
  AType.FMethods.push_back(std::move(AMethod));
  return AType.FMethods.back().get();
}

void TTypeBinder::AddProperty(TStructuredTypeInfo& AType, std::unique_ptr<TPropertyInfo> AProperty,
                              TBindMode AMode) {
  if (AMode == bmCheck) {
    // Properties are matched by name and type pointer only; their accessors are not compared.
    if (FindOwn(AType.GetDeclaredProperties(), AProperty->Name(), [&](const TPropertyInfo& AOwn) {
          return AOwn.PropertyType() == AProperty->PropertyType();
        }) == nullptr)
      ThrowMissing(AType, Describe("property", AProperty->Name(), AProperty->PropertyType()));
    return;
  }
  AProperty->FParent = &AType;
  AType.FProperties.push_back(std::move(AProperty));
}

void TTypeBinder::AddMethodProperty(TStructuredTypeInfo& AType,
                                    std::unique_ptr<TMethodPropertyInfo> AProperty,
                                    TBindMode AMode) {
  if (AMode == bmCheck) {
    // Its accessors were checked as methods; the property itself is known by its name.
    const TMethodPropertyInfo* own = AType.GetMethodProperty(AProperty->Name());
    // A property found under this name whose Parent() is another type counts as missing.
    if (own == nullptr || own->Parent() != &AType)
      ThrowMissing(AType, Describe("property", AProperty->Name(), AProperty->PropertyType()));
    return;
  }
  AType.FMethodProperties.push_back(std::move(AProperty));
}

void TTypeBinder::AddField(TStructuredTypeInfo& AType, std::unique_ptr<TFieldInfo> AField,
                           TBindMode AMode) {
  if (AMode == bmCheck) {
    // Fields are matched by name and field type pointer.
    if (FindOwn(AType.GetDeclaredFields(), AField->Name(), [&](const TFieldInfo& AOwn) {
          return AOwn.FieldType() == AField->FieldType();
        }) == nullptr)
      ThrowMissing(AType, Describe("field", AField->Name(), AField->FieldType()));
    return;
  }
  AField->FParent = &AType;
  AType.FFields.push_back(std::move(AField));
}

void TTypeBinder::AddInterface(TClassTypeInfo& AType,
                               const TClassTypeInfo::TImplementedInterface& AInterface,
                               TBindMode AMode) {
  if (AMode == bmCheck) {
    // Interfaces are matched by interface type only; the cast function is not compared.
    // ThrowMissing does not return, so check mode never appends.
    for (const TClassTypeInfo::TImplementedInterface& own : AType.FInterfaces)
      if (own.Interface == AInterface.Interface) return;
    ThrowMissing(AType, Describe("interface", AInterface.Interface->Name(), nullptr));
  }
  AType.FInterfaces.push_back(AInterface);
}

void TTypeBinder::AddHiddenConstructor(TClassTypeInfo& AType,
                                       std::unique_ptr<TMethodInfo> AMethod) {
  // There is no check mode here; the class binder calls this only on a describing bind.
  AMethod->FParent = &AType;
  AType.FHiddenConstructors.push_back(std::move(AMethod));
}

void TTypeBinder::BindEnumeration(TEnumerationTypeInfo& AType, std::string_view AQualifiedName,
                                  std::initializer_list<std::string_view> ANames) {
  // The lock is held until the enumeration is fully described.
  const auto lock = Lock();
  if (IsBound(AType)) {
    RequireSameName(AType, AQualifiedName);
    // The four-iterator form also compares lengths, so {"ckRed", "ckGreen"} against a stored
    // {"ckRed"} throws.
    if (!std::equal(ANames.begin(), ANames.end(), AType.FNameStorage.begin(),
                    AType.FNameStorage.end()))
      ThrowBound(AType, " with other values");
    return;
  }
  AType.FNameStorage.assign(ANames.begin(), ANames.end());
  // The views must be made after the storage is filled, since they point into the strings it owns.
  AType.FNameViews.assign(AType.FNameStorage.begin(), AType.FNameStorage.end());
  AType.FNames = AType.FNameViews;
  // Ordinals run from 0 to count minus 1: two names give 0..1, and an empty list gives 0..-1.
  AType.SetRange(AType.OrdType(), 0, static_cast<int64_t>(ANames.size()) - 1);
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::BindSet(TSetTypeInfo& AType, std::string_view AQualifiedName) {
  const auto lock = Lock();
  if (IsBound(AType)) {
    RequireSameName(AType, AQualifiedName);
    return;
  }
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::BindMethodType(TMethodTypeInfo& AType, std::string_view AQualifiedName,
                                 std::initializer_list<std::string_view> AParamNames) {
  // Checked before the lock is taken, so a wrong count throws without changing anything.
  if (AParamNames.size() != AType.FParams.size())
    throw EArgumentException("Parameter names do not match the parameters of " +
                             std::string(AQualifiedName));
  const auto lock = Lock();
  if (IsBound(AType)) {
    RequireSameName(AType, AQualifiedName);
    // Lengths are already known to be equal from the earlier count check, so the three-iterator
    // form is enough.
    if (!std::equal(
            AParamNames.begin(), AParamNames.end(), AType.FParams.begin(),
            [](std::string_view AName, const TParamInfo& AParam) { return AName == AParam.Name; }))
      ThrowBound(AType, " with other parameter names");
    return;
  }
  auto name = AParamNames.begin();
  // The name iterator advances in step with the parameters.
  for (TParamInfo& param : AType.FParams) param.Name = std::string(*name++);
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::RenameType(TTypeInfo& AType, std::string_view AQualifiedName) {
  // There is no lock and no bound check: the type is renamed and registered again under the new
  // name.
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

namespace {
void BindSystemTypes() {
  // With a void parent, TObject is bound with no base type.
  BindClass<TObject, void>("System.TObject")
      .Constructor<>("Create")
      .Destructor("Destroy")
      .Destructor("Free")
      .Method("ClassName", [](const TObject& AObject) { return AObject.ClassName(); })
      // Class references reach scripts as dynamic values holding the class.
      .Method("ClassType",
              [](const TObject& AObject) { return TValue::From<TClass>(AObject.ClassType()); })
      .Method("ClassParent",
              [](const TObject& AObject) {
                return TValue::From<TClass>(AObject.ClassType()->ClassParent());
              })
      .Method(
          "InheritsFrom",
          [](const TObject& AObject, const TValue& AClass) {
            // An argument that is not a class reference yields false rather than being converted.
            return AClass.Kind() == tkClassRef && AObject.InheritsFrom(AClass.AsClass());
          },
          "AClass");
  // TypeInfo_TClass hands out a const description, so it is cast to rename it.
  TTypeBinder::RenameType(const_cast<TClassRefTypeInfo&>(*TypeInfo_TClass()), "System.TClass");
  BindInterface<IInterface>("System.IInterface");
  BindClass<TInterfacedObject>("System.TInterfacedObject")
      .Implements<IInterface>()
      .Property("RefCount", &TInterfacedObject::RefCount);
  // The method type has one parameter, so exactly one name is given; another count would throw.
  BindMethodType<TNotifyEvent>("System.Classes.TNotifyEvent", {"Sender"});
  BindClass<TCustomAttribute>("System.TCustomAttribute");
}

// Every program that binds a type links this file, so the system types are bound in it too.
[[maybe_unused]] const bool GSystemTypesBinderInstalled = (Detail::InstallSystemTypesBinder(&BindSystemTypes), true);
}  // namespace

}  // namespace Zorbel::Rtl
