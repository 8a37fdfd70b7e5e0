/*
 * Resolves instance values to the self pointers that member code needs, and implements the invoke,
 * read and write paths of methods, method properties, properties and fields. Each public entry
 * point copies or keeps the instance according to its access (iaRead, iaCopy, iaInPlace) and hands
 * it to ResolveInstance, which picks the object, record or interface resolver by the parent type's
 * kind. The type-erased invoker, getter or setter stored in the member description is then called
 * with that self. FParent is dereferenced on every path except static methods and the Raw calls.
 */
#include "rtl/values/Members.h"

#include <fmt/format.h>

#include "rtl/values/Invoke.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {

namespace {
// Raised for a nil object, record pointer, interface or class reference; the message names the
// type, e.g. "Instance of TFoo is nil".
[[noreturn]] void NilInstance(const TStructuredTypeInfo& AType) {
  throw EInvocationError("Instance of " + std::string(AType.Name()) + " is nil");
}

// Only an object value is accepted: nil gives EInvocationError, and an object that IsInstance
// rejects gives EInvalidCast. The object pointer is itself the self, so Keep stays empty.
Detail::TInstance ResolveObject(const TStructuredTypeInfo& AType, const TValue& AInstance) {
  if (AInstance.Kind() != tkClass) throw EInvalidCast();
  TObject* object = AInstance.AsObject();
  if (object == nullptr) NilInstance(AType);
  if (!static_cast<const TClassTypeInfo&>(AType).IsInstance(object)) throw EInvalidCast();
  return {object, TValue()};
}

Detail::TInstance ResolveRecord(const TStructuredTypeInfo& AType, TValue& AInstance,
                                TInstanceAccess AAccess) {
  // A Pointer value is used as the record's address as it stands; only nil is refused.
  if (AInstance.Kind() == tkPointer) {
    void* data = AInstance.AsPointer();
    if (data == nullptr) NilInstance(AType);
    return {data, TValue()};
  }
  if (AInstance.TypeInfo() != &AType) throw EInvalidCast();
  // iaRead goes through the const overload, so the value is not unshared. iaInPlace takes the
  // writable data of AInstance, so the caller sees the changes. iaCopy keeps a copy in Keep and
  // works on that copy's data.
  switch (AAccess) {
    case iaRead:
      return {const_cast<void*>(std::as_const(AInstance).GetReferenceToRawData()), TValue()};
    case iaInPlace:
      return {AInstance.GetReferenceToRawData(), TValue()};
    default: {
      Detail::TInstance result{nullptr, AInstance};
      // Self points into Keep's data, not into AInstance, so changes stay in the copy the
      // TInstance owns.
      result.Self = result.Keep.GetReferenceToRawData();
      return result;
    }
  }
}

Detail::TInstance ResolveInterface(const TStructuredTypeInfo& AType, const TValue& AInstance) {
  const auto& intfType = static_cast<const TInterfaceTypeInfo&>(AType);
  // A value whose interface type is AType or a descendant of it is used directly; the caller's
  // value keeps the reference alive.
  if (AInstance.Kind() == tkInterface &&
      AInstance.TypeInfo()->AsInterface()->InheritsFrom(&intfType)) {
    if (AInstance.AsInterface() == nullptr) NilInstance(AType);
    return {AInstance.AsInterface(), TValue()};
  }
  // Any other value is asked for AType through QueryInterfaceValue; the resulting reference is
  // moved into Keep so that it lives through the call.
  TValue cast;
  if (!QueryInterfaceValue(AInstance, &intfType, cast)) throw EInvalidCast();
  if (cast.AsInterface() == nullptr) NilInstance(AType);
  Detail::TInstance result{cast.AsInterface(), std::move(cast)};
  return result;
}

// Spells a method kind for ToString; any kind not listed reads "procedure".
std::string_view MethodKindText(TMethodKind AKind) {
  switch (AKind) {
    case mkFunction:
      return "function";
    case mkConstructor:
      return "constructor";
    case mkDestructor:
      return "destructor";
    case mkClassProcedure:
      return "class procedure";
    case mkClassFunction:
      return "class function";
    default:
      return "procedure";
  }
}

// Only records accept a writable instance; anything else is resolved the same either way.
void RefuseConstRecord(const TValue& AInstance) {
  if (AInstance.Kind() == tkRecord)
    throw EInvalidCast("A record given as a constant value cannot be changed");
}
}  // namespace

Detail::TInstance ResolveInstance(const TStructuredTypeInfo& AType, TValue& AInstance,
                                  TInstanceAccess AAccess) {
  // Classes and interfaces ignore AAccess; every other kind is resolved as a record.
  switch (AType.Kind()) {
    case tkClass:
      return ResolveObject(AType, AInstance);
    case tkInterface:
      return ResolveInterface(AType, AInstance);
    default:
      return ResolveRecord(AType, AInstance, AAccess);
  }
}

// ---- TMethodInfo ------------------------------------------------------------------------------

TMethodInfo::TMethodInfo(std::string AName, TMethodKind AMethodKind, bool AIsStatic,
                         std::vector<TParamInfo> AParams, const TTypeInfo* AReturnType,
                         TInvoker AInvoker, Detail::TCallTarget ATarget,
                         std::vector<TValue> ADefaults)
    : FName(std::move(AName)),
      FMethodKind(AMethodKind),
      FIsStatic(AIsStatic),
      FParams(std::move(AParams)),
      FReturnType(AReturnType),
      FInvoker(AInvoker),
      FTarget(ATarget),
      FDefaults(std::move(ADefaults)) {
  // Defaults belong to the trailing parameters: with 3 parameters and 1 default,
  // RequiredParamCount is 2 and FDefaults[0] is converted to the type of FParams[2].
  if (FDefaults.size() > FParams.size())
    throw EArgumentException("More default values than parameters for " + FName);
  for (std::size_t i = 0; i < FDefaults.size(); ++i)
    FDefaults[i] = ConvertArgument(FDefaults[i], FParams[RequiredParamCount() + i].ParamType);
}

TValue TMethodInfo::Invoke(const TValue& AInstance, std::span<TValue> AArgs) const {
  // A const instance is copied and resolved with iaCopy, so a record method may change the copy
  // but never the caller's value.
  TValue instance = AInstance;
  return InvokeOn(instance, iaCopy, AArgs);
}

TValue TMethodInfo::Invoke(TValue& AInstance, std::span<TValue> AArgs) const {
  // A record method's changes land in AInstance itself.
  return InvokeOn(AInstance, iaInPlace, AArgs);
}

TValue TMethodInfo::Invoke(const TValue& AInstance, std::initializer_list<TValue> AArgs) const {
  // The list is copied into a vector because by-reference arguments are written back into the
  // span; those written values are dropped with the vector.
  std::vector<TValue> args(AArgs);
  return Invoke(AInstance, std::span<TValue>(args));
}

TValue TMethodInfo::Invoke(TValue& AInstance, std::initializer_list<TValue> AArgs) const {
  std::vector<TValue> args(AArgs);
  return Invoke(AInstance, std::span<TValue>(args));
}

TValue TMethodInfo::InvokeRaw(void* ASelf, std::span<TValue> AArgs) const {
  // Only the count is checked; ASelf is passed on as given.
  if (AArgs.size() != FParams.size()) throw EInvocationError("Parameter count mismatch");
  return FInvoker(*this, ASelf, AArgs.data());
}

TValue TMethodInfo::InvokeOn(TValue& AInstance, TInstanceAccess AAccess,
                             std::span<TValue> AArgs) const {
  if (AArgs.size() != FParams.size()) throw EInvocationError("Parameter count mismatch");
  // Static methods get a null self and ignore the instance.
  if (FIsStatic) return FInvoker(*this, nullptr, AArgs.data());
  if (IsConstructor()) {
    // A class reference creates an object through Construct. A live object is only checked against
    // the declaring class and returned as it is, and AArgs go unused.
    if (AInstance.Kind() == tkClassRef) return Construct(AInstance.AsClass(), AArgs);
    // C++ cannot run a constructor again on a live object: the object stays as it is.
    ResolveObject(*FParent, AInstance);
    return AInstance;
  }
  if (IsClassMethod()) {
    // Class methods take a class as self: the referenced class, or the class of a non-nil object.
    // On an object of TDerived, a method declared on TBase receives TDerived.
    TClass type = nullptr;
    if (AInstance.Kind() == tkClassRef)
      type = AInstance.AsClass();
    else if (AInstance.Kind() == tkClass && AInstance.AsObject() != nullptr)
      type = AInstance.AsObject()->ClassType();
    if (type == nullptr) NilInstance(*FParent);
    // The invoker's self is a writable void*, so const is cast away from the class pointer.
    return FInvoker(*this, const_cast<TClassTypeInfo*>(type), AArgs.data());
  }
  // A destructor called on a nil object value returns the empty value before any resolving, so no
  // nil error is raised.
  if (IsDestructor() && AInstance.Kind() == tkClass && AInstance.AsObject() == nullptr)
    return TValue();
  // Self may point into instance.Keep, so instance must outlive the invoker call.
  Detail::TInstance instance = ResolveInstance(*FParent, AInstance, AAccess);
  return FInvoker(*this, instance.Self, AArgs.data());
}

TValue TMethodInfo::Construct(TClass AClass, std::span<TValue> AArgs) const {
  if (AClass == nullptr) NilInstance(*FParent);
  const TClassTypeInfo* declaring = FParent->AsClass();
  // The class must be the declaring class or derive from it. For a descendant, FindOwnConstructor
  // supplies that class's own binding, so the new object has the referenced class rather than the
  // ancestor's.
  if (declaring == nullptr || !AClass->InheritsFrom(declaring)) throw EInvalidCast();
  const TMethodInfo* own = AClass == declaring ? this : AClass->FindOwnConstructor(*this);
  if (own == nullptr)
    throw EInvocationError(
        fmt::format("Class {} does not bind the constructor {}", AClass->Name(), ToString()));
  // The chosen method's own invoker runs with a null self, since the constructor returns the new
  // object.
  return own->FInvoker(*own, nullptr, AArgs.data());
}

std::string TMethodInfo::ToString() const {
  // Builds e.g. "function Add(A: Integer; B: Integer = 1): Integer", with parameters separated by
  // "; " and var or const prefixes from their flags.
  std::string text = std::string(MethodKindText(FMethodKind)) + " " + FName;
  if (!FParams.empty()) {
    text += '(';
    for (std::size_t i = 0; i < FParams.size(); ++i) {
      if (i > 0) text += "; ";
      if (FParams[i].Flags & pfVar)
        text += "var ";
      else if (FParams[i].Flags & pfConst)
        text += "const ";
      text += FParams[i].Name + ": " + std::string(FParams[i].ParamType->Name());
      // Defaults start at the required count: with 2 parameters and 1 default, parameter 1 shows
      // FDefaults[0].
      if (i >= RequiredParamCount()) text += " = " + FDefaults[i - RequiredParamCount()].ToString();
    }
    text += ')';
  }
  // Constructors omit their return type even when it is set.
  if (FReturnType != nullptr && !IsConstructor()) text += ": " + std::string(FReturnType->Name());
  return text;
}

bool TMethodInfo::HasSameSignature(const TMethodInfo& AOther) const {
  // Names compare without letter case and parameter types by identity of their type info; flags,
  // defaults and return types are not compared.
  if (!SameText(FName, AOther.FName) || FParams.size() != AOther.FParams.size()) return false;
  for (std::size_t i = 0; i < FParams.size(); ++i)
    if (FParams[i].ParamType != AOther.FParams[i].ParamType) return false;
  return true;
}

// ---- TMethodPropertyInfo ----------------------------------------------------------------------

TMethodPropertyInfo::TMethodPropertyInfo(std::string AName, const TMethodInfo* AReader,
                                         const TMethodInfo* AWriter, bool AIsDefault)
    : FName(std::move(AName)), FReader(AReader), FWriter(AWriter), FIsDefault(AIsDefault) {}

std::string TMethodPropertyInfo::ReaderName(std::string_view AProperty) {
  return "read " + std::string(AProperty);
}

std::string TMethodPropertyInfo::WriterName(std::string_view AProperty) {
  return "write " + std::string(AProperty);
}

TValue TMethodPropertyInfo::GetValue(const TValue& AInstance,
                                     std::initializer_list<TValue> AIndexes) const {
  // The indexes are the reader's whole argument list; a record instance goes through the copying
  // Invoke.
  return FReader->Invoke(AInstance, AIndexes);
}

void TMethodPropertyInfo::SetValue(const TValue& AInstance, std::initializer_list<TValue> AIndexes,
                                   const TValue& AValue) const {
  if (FWriter == nullptr) throw EPropReadOnly(FName);
  // The value goes first and the indexes after, matching the writer's parameters: SetValue(obj,
  // {2}, X) calls the writer with (X, 2).
  std::vector<TValue> args{AValue};
  args.insert(args.end(), AIndexes);
  FWriter->Invoke(AInstance, std::span<TValue>(args));
}

// ---- TPropertyInfo ----------------------------------------------------------------------------

TPropertyInfo::TPropertyInfo(std::string AName, const TTypeInfo* APropertyType, TAccessor AReader,
                             TGetter AGetter, TAccessor AWriter, TSetter ASetter, int32_t AIndex)
    : FName(std::move(AName)),
      FPropertyType(APropertyType),
      FReader(AReader),
      FGetter(AGetter),
      FWriter(AWriter),
      FSetter(ASetter),
      FIndex(AIndex) {}

TValue TPropertyInfo::GetValue(const TValue& AInstance) const {
  TValue instance = AInstance;
  // Resolved with iaRead on a local copy, so reading a record property never unshares the caller's
  // value.
  return GetValueRaw(ResolveInstance(*FParent, instance, iaRead).Self);
}

void TPropertyInfo::SetValue(TValue& AInstance, const TValue& AValue) const {
  // The writable check comes before resolving, so a read-only property fails with EPropReadOnly
  // even for a nil instance.
  if (!IsWritable()) throw EPropReadOnly(FName);
  Detail::TInstance instance = ResolveInstance(*FParent, AInstance, iaInPlace);
  FSetter(*this, instance.Self, AValue);
}

void TPropertyInfo::SetValue(const TValue& AInstance, const TValue& AValue) const {
  RefuseConstRecord(AInstance);
  // Past the record check, the copy names the same object, interface or record address as
  // AInstance, so the write still reaches its target.
  TValue instance = AInstance;
  SetValue(instance, AValue);
}

TValue TPropertyInfo::GetValueRaw(void* ASelf) const {
  // Raw access skips instance resolution; only whether a reader exists is checked.
  if (!IsReadable()) throw EPropWriteOnly(FName);
  return FGetter(*this, ASelf);
}

void TPropertyInfo::SetValueRaw(void* ASelf, const TValue& AValue) const {
  if (!IsWritable()) throw EPropReadOnly(FName);
  FSetter(*this, ASelf, AValue);
}

// ---- TFieldInfo -------------------------------------------------------------------------------

TFieldInfo::TFieldInfo(std::string AName, const TTypeInfo* AFieldType, Detail::TCallTarget AMember,
                       TGetter AGetter, TSetter ASetter, TAddress AAddress)
    : FName(std::move(AName)),
      FFieldType(AFieldType),
      FMember(AMember),
      FGetter(AGetter),
      FSetter(ASetter),
      FAddress(AAddress) {}

TValue TFieldInfo::GetValue(const TValue& AInstance) const {
  TValue instance = AInstance;
  // Fields have no readable flag: the getter is called once the copy resolves with iaRead.
  return FGetter(*this, ResolveInstance(*FParent, instance, iaRead).Self);
}

void TFieldInfo::SetValue(TValue& AInstance, const TValue& AValue) const {
  // Fields have no writable flag; the setter is called whenever the instance resolves.
  Detail::TInstance instance = ResolveInstance(*FParent, AInstance, iaInPlace);
  FSetter(*this, instance.Self, AValue);
}

void TFieldInfo::SetValue(const TValue& AInstance, const TValue& AValue) const {
  RefuseConstRecord(AInstance);
  TValue instance = AInstance;
  SetValue(instance, AValue);
}

}  // namespace Zorbel::Rtl
