/*
 * Implements the run-time type descriptions declared in the header: checked downcasts chosen by
 * kind, name storage for types named at run time, enumeration name lookup, set sizing,
 * method-pointer signatures and calls, and member lookup on records, classes and interfaces.
 * Constructors of run-time types pass an empty name to the base and then call SetQualifiedName,
 * because the base keeps only a view of its name. Member queries walk BaseType() from the type
 * itself upward, so nearer members come before inherited ones. Name matches ignore letter case
 * through SameText.
 */
#include "rtl/values/TypeInfo.h"

#include <algorithm>

#include "rtl/values/Members.h"
#include "rtl/text/TextCompare.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

// ---- TTypeInfo --------------------------------------------------------------------------------

const TOrdinalTypeInfo* TTypeInfo::AsOrdinal() const {
  // The static_cast is valid only if every type of the five ordinal kinds is built as a
  // TOrdinalTypeInfo (or a class derived from it).
  return IsOrdinal() ? static_cast<const TOrdinalTypeInfo*>(this) : nullptr;
}
const TEnumerationTypeInfo* TTypeInfo::AsEnumeration() const {
  return FKind == tkEnumeration ? static_cast<const TEnumerationTypeInfo*>(this) : nullptr;
}
const TFloatTypeInfo* TTypeInfo::AsFloat() const {
  return FKind == tkFloat ? static_cast<const TFloatTypeInfo*>(this) : nullptr;
}
const TSetTypeInfo* TTypeInfo::AsSet() const {
  return FKind == tkSet ? static_cast<const TSetTypeInfo*>(this) : nullptr;
}
const TDynArrayTypeInfo* TTypeInfo::AsDynArray() const {
  return FKind == tkDynArray ? static_cast<const TDynArrayTypeInfo*>(this) : nullptr;
}
const TClassRefTypeInfo* TTypeInfo::AsClassRef() const {
  return FKind == tkClassRef ? static_cast<const TClassRefTypeInfo*>(this) : nullptr;
}
const TMethodTypeInfo* TTypeInfo::AsMethodType() const {
  // Method-pointer (tkMethod) and procedure-pointer (tkProcedure) types share one class; the
  // constructor takes the kind.
  return FKind == tkMethod || FKind == tkProcedure ? static_cast<const TMethodTypeInfo*>(this)
                                                   : nullptr;
}
const TStructuredTypeInfo* TTypeInfo::AsStructured() const {
  return IsStructured() ? static_cast<const TStructuredTypeInfo*>(this) : nullptr;
}
const TClassTypeInfo* TTypeInfo::AsClass() const {
  return FKind == tkClass ? static_cast<const TClassTypeInfo*>(this) : nullptr;
}
const TRecordTypeInfo* TTypeInfo::AsRecord() const {
  // Both record kinds map to TRecordTypeInfo.
  return FKind == tkRecord || FKind == tkMRecord ? static_cast<const TRecordTypeInfo*>(this)
                                                 : nullptr;
}
const TInterfaceTypeInfo* TTypeInfo::AsInterface() const {
  return FKind == tkInterface ? static_cast<const TInterfaceTypeInfo*>(this) : nullptr;
}

void TTypeInfo::SetQualifiedName(std::string AQualifiedName) {
  // Renaming frees the previous string. FQualifiedName is a view into FNameStorage, so it must be
  // re-pointed after the new allocation and stays valid until the next rename or destruction.
  delete FNameStorage;
  FNameStorage = new std::string(std::move(AQualifiedName));
  FQualifiedName = *FNameStorage;
  // Example: "FMX.OS.TPlatform" has its last dot at index 6, so FNameStart is 7, Name() is
  // "TPlatform" and UnitName() is "FMX.OS".
  FNameStart = NameStart(FQualifiedName);
}

// ---- Ordinals and enumerations ----------------------------------------------------------------

void TOrdinalTypeInfo::SetRange(TOrdType AOrdType, int64_t AMinValue, int64_t AMaxValue) {
  FOrdType = AOrdType;
  FMinValue = AMinValue;
  FMaxValue = AMaxValue;
}

std::string_view TEnumerationTypeInfo::GetEnumName(int64_t AOrdinal) const {
  // The check uses the size of FNames, not MinValue and MaxValue. For Boolean, ordinal 2 or -1
  // gives an empty view.
  if (AOrdinal < 0 || AOrdinal >= static_cast<int64_t>(FNames.size())) return {};
  return FNames[static_cast<std::size_t>(AOrdinal)];
}

TEnumerationTypeInfo::TEnumerationTypeInfo(std::string AQualifiedName, TOrdType AOrdType)
    : TEnumerationTypeInfo({}, AOrdType, {}, false) {
  SetQualifiedName(std::move(AQualifiedName));
}

int64_t TEnumerationTypeInfo::GetEnumValue(std::string_view AName) const {
  // This is a linear search, and with duplicate names the lowest ordinal wins. For example, "TRUE"
  // on Boolean gives 1.
  const auto found = std::find_if(FNames.begin(), FNames.end(),
                                  [&](std::string_view name) { return SameText(name, AName); });
  return found == FNames.end() ? -1 : found - FNames.begin();
}

// ---- Sets, arrays, class references, method types ---------------------------------------------

namespace {
// Sets take 1, 2, 4 or 8 bytes, enough for their highest element.
uint32_t SetSize(const TOrdinalTypeInfo* AElementType) {
  // Without an element type the set is sized for 64 elements. MaxValue is clamped to 0..63, so
  // larger enumerations still get at most 8 bytes.
  const int64_t highest =
      AElementType == nullptr ? 63 : std::clamp<int64_t>(AElementType->MaxValue(), 0, 63);
  const auto bytes = static_cast<uint32_t>(highest / 8 + 1);
  // Byte counts are rounded up to a power of two. MaxValue 10 gives 10/8+1 = 2 bytes, MaxValue 20
  // gives 3 bytes and so 4, and MaxValue 40 gives 6 bytes and so 8.
  return bytes <= 1 ? 1 : bytes <= 2 ? 2 : bytes <= 4 ? 4 : 8;
}
}  // namespace

TSetTypeInfo::TSetTypeInfo(std::string AQualifiedName, const TOrdinalTypeInfo* AElementType)
    : TTypeInfo(tkSet, {}, SetSize(AElementType), SetSize(AElementType)),
      FElementType(AElementType) {
  SetQualifiedName(std::move(AQualifiedName));
}

uint64_t TSetTypeInfo::Mask() const {
  // Size 8 is handled apart because shifting a 64-bit 1 by 64 is undefined. The mask covers whole
  // storage bytes: a 2-byte set gives 0xFFFF even if the element type stops at 10.
  return Size() == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * Size())) - 1;
}

TDynArrayTypeInfo::TDynArrayTypeInfo(std::string AQualifiedName, const TTypeInfo* AElementType)
    : TTypeInfo(tkDynArray, {}, sizeof(std::vector<TValue>), alignof(std::vector<TValue>), vsBlock,
                &DataOpsOf<std::vector<TValue>>),
      FElementType(AElementType) {
  SetQualifiedName(std::move(AQualifiedName));
}

TClassRefTypeInfo::TClassRefTypeInfo(std::string AQualifiedName, TClass AInstanceType)
    : TTypeInfo(tkClassRef, {}, sizeof(TClass), alignof(TClass)), FInstanceType(AInstanceType) {
  SetQualifiedName(std::move(AQualifiedName));
}

TMethodTypeInfo::TMethodTypeInfo(TTypeKind AKind, std::string AQualifiedName,
                                 TMethodKind AMethodKind, std::vector<TParamInfo> AParams,
                                 const TTypeInfo* AResultType, TInvoker AInvoker,
                                 void* AGenericCode)
    : TTypeInfo(AKind, {}, AKind == tkMethod ? sizeof(TMethod) : sizeof(void*), alignof(void*)),
      FMethodKind(AMethodKind),
      FParams(std::move(AParams)),
      FResultType(AResultType),
      FInvoker(AInvoker),
      FGenericCode(AGenericCode) {
  // Signature() can run here because FParams and FResultType are already initialised. An empty
  // name becomes the signature text.
  SetQualifiedName(AQualifiedName.empty() ? Signature() : std::move(AQualifiedName));
}

TValue TMethodTypeInfo::Invoke(const TMethod& AMethod, std::span<TValue> AArgs) const {
  // Only a missing invoker is checked here. Argument conversion and every other failure are left
  // to FInvoker.
  if (FInvoker == nullptr)
    throw EInvocationError(std::string("Method type ") + std::string(Name()) +
                           " has no known signature");
  return FInvoker(*this, AMethod, AArgs);
}

std::string TMethodTypeInfo::Signature() const {
  // Example: one parameter Sender of type TObject with pfConst, no result, kind tkMethod gives
  // "procedure(const Sender: TObject) of object". Without parameters no parentheses are written.
  std::string text = FResultType != nullptr ? "function" : "procedure";
  if (!FParams.empty()) {
    text += '(';
    for (std::size_t i = 0; i < FParams.size(); ++i) {
      if (i > 0) text += "; ";
      // pfVar is tested first, so a parameter flagged both var and const prints as "var". Other
      // flags such as pfOut add no word.
      if (FParams[i].Flags & pfVar)
        text += "var ";
      else if (FParams[i].Flags & pfConst)
        text += "const ";
      // Each parameter needs a non-null ParamType here.
      text += FParams[i].Name + ": " + std::string(FParams[i].ParamType->Name());
    }
    text += ')';
  }
  if (FResultType != nullptr) text += ": " + std::string(FResultType->Name());
  if (Kind() == tkMethod) text += " of object";
  return text;
}

// ---- Records, classes, interfaces -------------------------------------------------------------

TStructuredTypeInfo::TStructuredTypeInfo(TTypeKind AKind, std::string AQualifiedName,
                                         uint32_t ADataSize, uint32_t ADataAlignment,
                                         TValueStorage AStorage, const TDataOps* AOps,
                                         std::type_index ACppType)
    : TTypeInfo(AKind, {}, ADataSize, ADataAlignment, AStorage, AOps), FCppType(ACppType) {
  SetQualifiedName(std::move(AQualifiedName));
}

// Defined here, where Members.h makes TMethodInfo and the other member classes complete, because
// the unique_ptr members can only destroy complete types.
TStructuredTypeInfo::~TStructuredTypeInfo() = default;

namespace {
template <typename TMember>
std::vector<const TMember*> Declared(const std::vector<std::unique_ptr<TMember>>& AMembers) {
  // The result borrows pointers still owned by the unique_ptrs; they stay valid as long as the
  // type description.
  std::vector<const TMember*> result;
  result.reserve(AMembers.size());
  for (const auto& member : AMembers) result.push_back(member.get());
  return result;
}

// Own members first, then each ancestor's.
template <typename TMember, typename TGetDeclared>
std::vector<const TMember*> WithInherited(const TStructuredTypeInfo* AType,
                                          TGetDeclared AGetDeclared) {
  std::vector<const TMember*> result;
  // For C derived from B, the result is C's members, then B's, then those of B's ancestors.
  // Same-named or overriding members are all kept.
  for (; AType != nullptr; AType = AType->BaseType()) {
    const auto own = AGetDeclared(AType);
    result.insert(result.end(), own.begin(), own.end());
  }
  return result;
}

// The first member named AName, searching each type from AType up its ancestors.
template <typename TMember>
const TMember* FirstNamed(
    const TStructuredTypeInfo* AType, std::string_view AName,
    const std::vector<std::unique_ptr<TMember>>& (*AMembersOf)(const TStructuredTypeInfo*)) {
  // The nearest type with a member of that name wins, whatever that member's signature.
  for (; AType != nullptr; AType = AType->BaseType())
    for (const auto& member : AMembersOf(AType))
      if (SameText(member->Name(), AName)) return member.get();
  return nullptr;
}
}  // namespace

std::vector<const TMethodInfo*> TStructuredTypeInfo::GetDeclaredMethods() const {
  return Declared(FMethods);
}
std::vector<const TPropertyInfo*> TStructuredTypeInfo::GetDeclaredProperties() const {
  return Declared(FProperties);
}
std::vector<const TFieldInfo*> TStructuredTypeInfo::GetDeclaredFields() const {
  return Declared(FFields);
}
std::vector<const TMethodInfo*> TStructuredTypeInfo::GetMethods() const {
  return WithInherited<TMethodInfo>(this, [](auto* AType) { return AType->GetDeclaredMethods(); });
}
std::vector<const TPropertyInfo*> TStructuredTypeInfo::GetProperties() const {
  return WithInherited<TPropertyInfo>(this,
                                      [](auto* AType) { return AType->GetDeclaredProperties(); });
}
std::vector<const TFieldInfo*> TStructuredTypeInfo::GetFields() const {
  return WithInherited<TFieldInfo>(this, [](auto* AType) { return AType->GetDeclaredFields(); });
}
const TMethodInfo* TStructuredTypeInfo::GetMethod(std::string_view AName) const {
  return FirstNamed<TMethodInfo>(
      this, AName, [](const TStructuredTypeInfo* AType) -> const auto& { return AType->FMethods; });
}
std::vector<const TMethodInfo*> TStructuredTypeInfo::GetMethods(std::string_view AName) const {
  // This filters the full inherited list, so it keeps the nearest-first order and includes methods
  // that GetOverloads would hide.
  std::vector<const TMethodInfo*> result = GetMethods();
  std::erase_if(result,
                [&](const TMethodInfo* method) { return !SameText(method->Name(), AName); });
  return result;
}
const TPropertyInfo* TStructuredTypeInfo::GetProperty(std::string_view AName) const {
  return FirstNamed<TPropertyInfo>(
      this, AName,
      [](const TStructuredTypeInfo* AType) -> const auto& { return AType->FProperties; });
}
const TFieldInfo* TStructuredTypeInfo::GetField(std::string_view AName) const {
  return FirstNamed<TFieldInfo>(
      this, AName, [](const TStructuredTypeInfo* AType) -> const auto& { return AType->FFields; });
}
std::vector<const TMethodInfo*> TStructuredTypeInfo::GetOverloads(std::string_view AName) const {
  std::vector<const TMethodInfo*> result;
  for (const TMethodInfo* method : GetMethods(AName)) {
    // A method is dropped when a nearer method already kept has the same signature.
    const bool hidden = std::ranges::any_of(
        result, [&](const TMethodInfo* nearer) { return nearer->HasSameSignature(*method); });
    if (!hidden) result.push_back(method);
  }
  const TClassTypeInfo* self = AsClass();
  const auto unbound = [&](const TMethodInfo* AMethod) {
    // Constructors declared by this type always count as bound. An ancestor's constructor counts
    // as unbound unless FindOwnConstructor finds a match in this class.
    return AMethod->IsConstructor() && AMethod->Parent() != this &&
           self->FindOwnConstructor(*AMethod) == nullptr;
  };
  // self is tested before the lambda dereferences it. Unbound constructors are removed only if
  // something else would remain: a class that rebinds no constructor still offers the inherited
  // ones, and an empty list is left as is.
  if (self != nullptr && !std::ranges::all_of(result, unbound)) std::erase_if(result, unbound);
  return result;
}
const TMethodPropertyInfo* TStructuredTypeInfo::GetMethodProperty(std::string_view AName) const {
  return FirstNamed<TMethodPropertyInfo>(
      this, AName,
      [](const TStructuredTypeInfo* AType) -> const auto& { return AType->FMethodProperties; });
}
const TMethodPropertyInfo* TStructuredTypeInfo::DefaultArrayProperty() const {
  // Own default property first, so a nearer default hides an ancestor's.
  for (const TStructuredTypeInfo* type = this; type != nullptr; type = type->BaseType())
    for (const auto& property : type->FMethodProperties)
      if (property->IsDefault()) return property.get();
  return nullptr;
}

// Records always get kind tkRecord and shared-block storage.
TRecordTypeInfo::TRecordTypeInfo(std::string AQualifiedName, uint32_t ADataSize,
                                 uint32_t ADataAlignment, const TDataOps* AOps,
                                 std::type_index ACppType)
    : TStructuredTypeInfo(tkRecord, std::move(AQualifiedName), ADataSize, ADataAlignment, vsBlock,
                          AOps, ACppType) {}

TInterfaceTypeInfo::TInterfaceTypeInfo(std::string AQualifiedName, const TGUID& AGuid,
                                       std::type_index ACppType, const TInterfaceTypeInfo* AParent)
    : TStructuredTypeInfo(tkInterface, std::move(AQualifiedName), sizeof(IInterface*),
                          alignof(IInterface*), vsInterface, nullptr, ACppType),
      FGuid(AGuid) {
  // Set after construction because the structured base constructor takes no base type. Parent()
  // casts it back, which relies on only interfaces being stored here.
  FBaseType = AParent;
}

bool TInterfaceTypeInfo::InheritsFrom(const TInterfaceTypeInfo* AOther) const {
  // The loop starts at this, so an interface inherits from itself.
  for (const TInterfaceTypeInfo* type = this; type != nullptr; type = type->Parent())
    if (type == AOther) return true;
  return false;
}

// Class values are a TObject pointer kept inline, with no data operations. The base class is
// initialised before FClassRef, so Name() already holds the class's short name when "class of
// TFoo" is built.
TClassTypeInfo::TClassTypeInfo(std::string AQualifiedName, std::type_index ACppType, TProbe AProbe)
    : TStructuredTypeInfo(tkClass, std::move(AQualifiedName), sizeof(TObject*), alignof(TObject*),
                          vsInline, nullptr, ACppType),
      FProbe(AProbe),
      FClassRef("class of " + std::string(Name()), this) {}

bool TClassTypeInfo::InheritsFrom(TClass AClass) const {
  // The loop starts at this, so a class inherits from itself.
  for (TClass type = this; type != nullptr; type = type->ClassParent())
    if (type == AClass) return true;
  return false;
}

bool TClassTypeInfo::Implements(const TInterfaceTypeInfo* AInterface) const {
  // Every class up the chain is checked, and each of its interfaces is matched with InheritsFrom,
  // so implementing a derived interface also counts for that interface's ancestors.
  for (TClass type = this; type != nullptr; type = type->ClassParent())
    for (const auto& implemented : type->FInterfaces)
      if (implemented.Interface->InheritsFrom(AInterface)) return true;
  return false;
}

const TMethodInfo* TClassTypeInfo::FindOwnConstructor(const TMethodInfo& AConstructor) const {
  // Constructors this class declares are tried first, then the ones in FHiddenConstructors, which
  // it owns but does not list among its declared methods.
  for (const TMethodInfo* method : GetDeclaredMethods())
    if (method->IsConstructor() && method->HasSameSignature(AConstructor)) return method;
  for (const auto& method : FHiddenConstructors)
    if (method->HasSameSignature(AConstructor)) return method.get();
  return nullptr;
}

}  // namespace Zorbel::Rtl
