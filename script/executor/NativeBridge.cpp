#include <string>
#include <string_view>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/text/Format.h"
#include "rtl/values/Invoke.h"
#include "script/executor/Zorbel.Script.Executor.Rtti.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

bool HasFlag(const TZSNativeParam& AParam, Rtl::TParamFlags AFlag) {
  return (AParam.Flags & AFlag) != 0;
}

// A constant parameter of one of these types is passed by reference.
bool PassedByReference(const Rtl::TTypeInfo& AType, Rtl::TCallConv ACallConv) {
  switch (AType.Kind()) {
    case Rtl::tkSet:
      return AType.DataSize() > 4;
    case Rtl::tkMethod:
    case Rtl::tkVariant:
      return true;
    case Rtl::tkArray:
      return AType.DataSize() > 8;
    case Rtl::tkRecord:
    case Rtl::tkMRecord:
      return AType.DataSize() > 16 || ACallConv == Rtl::ccReg || ACallConv == Rtl::ccPascal;
    default:
      return false;
  }
}

const TValue& SameTypeOrRefuse(const Rtl::TTypeInfo* AType, const TValue& AValue) {
  if (AValue.TypeInfo() != AType) throw Rtl::EInvalidCast("pass argument by reference mismatch");
  return AValue;
}

// A by-reference argument: a value of exactly the parameter's type; for a class parameter also
// an object (or nil) of a class derived from it, taken as a value of the parameter's type.
TValue ReferenceArgument(const Rtl::TTypeInfo& AType, const TValue& AValue) {
  const Rtl::TClass parameterClass = AType.Kind() == Rtl::tkClass ? AType.AsClass() : nullptr;
  if (parameterClass != nullptr && AValue.TypeInfo() != &AType &&
      (AValue.Kind() == Rtl::tkClass || AValue.IsEmpty())) {
    Rtl::TObject* object = AValue.IsEmpty() ? nullptr : AValue.AsObject();
    if (object == nullptr || parameterClass->IsInstance(object)) {
      return TValue::Make(&object, &AType);
    }
  }
  return SameTypeOrRefuse(&AType, AValue);
}

bool IsOrdinalValue(const TValue& AValue) {
  switch (AValue.Kind()) {
    case Rtl::tkUnknown:
      return AValue.TypeInfo() == nullptr;  // the empty value
    case Rtl::tkInteger:
    case Rtl::tkChar:
    case Rtl::tkWChar:
    case Rtl::tkEnumeration:
    case Rtl::tkInt64:
      return true;
    default:
      return false;
  }
}

// The prepared arguments, the call, and the by-reference arguments written back.
TValue Call(const TZSFuncNative& ANative, TValue& AReceiver, std::span<TValue> AArgs,
            std::string_view ACountMessage) {
  if (ANative.Parameters.size() != AArgs.size())
    throw Rtl::EInvocationError(std::string(ACountMessage));
  CheckCodeAddress(ANative.Address);
  std::vector<TValue> prepared;
  prepared.reserve(AArgs.size());
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    prepared.push_back(PrepareArgument(ANative.Parameters[i], AArgs[i], ANative.CallConv));
  }
  TValue result = ANative.IsStatic ? ANative.Address->Invoke(TValue(), std::span(prepared))
                                   : ANative.Address->Invoke(AReceiver, std::span(prepared));
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    if (HasFlag(ANative.Parameters[i], Rtl::pfVar | Rtl::pfOut)) AArgs[i] = prepared[i];
  }
  // A procedure gives nothing back, whatever the call returned.
  const bool hasResult = ANative.Return != nullptr || ANative.IsConstructor;
  return hasResult ? ScriptValueOf(std::move(result)) : TValue();
}

}  // namespace

TValue ScriptValueOf(TValue AValue) {
  if (AValue.Kind() == Rtl::tkChar || AValue.Kind() == Rtl::tkWChar) {
    return TValue::From(AValue.AsString());
  }
  return AValue;
}

TZSFuncNative NativeCallOf(const Rtl::TMethodInfo& AMethod, TZSFuncNativeKind AKind) {
  TZSFuncNative native;
  native.Kind = AKind;
  native.Address = &AMethod;
  native.Return = AMethod.ReturnType();
  native.CallConv = AMethod.CallingConvention();
  native.DispatchKind = AMethod.DispatchKind();
  native.VirtualIndex = AMethod.VirtualIndex();
  native.IsStatic = AMethod.IsStatic();
  native.IsConstructor = AMethod.IsConstructor();
  native.IsDestructor = AMethod.MethodKind() == Rtl::mkDestructor;
  native.IsClassMethod = AMethod.IsClassMethod();
  native.HasSelf = AMethod.HasSelf();
  for (const Rtl::TParamInfo& param : AMethod.GetParameters()) {
    native.Parameters.push_back(TZSNativeParam{param.ParamType, param.Flags});
  }
  return native;
}

TValue PrepareArgument(const TZSNativeParam& AParam, const TValue& AValue,
                       Rtl::TCallConv ACallConv) {
  const Rtl::TTypeInfo* type = AParam.TypeInfo;
  if (type == nullptr) return AValue;  // an untyped parameter takes the value as it is
  if (HasFlag(AParam, Rtl::pfVar | Rtl::pfOut)) return ReferenceArgument(*type, AValue);
  if (HasFlag(AParam, Rtl::pfConst) &&
      (HasFlag(AParam, Rtl::pfReference) || PassedByReference(*type, ACallConv))) {
    // A dynamic-value parameter receives the script value itself (the invoker hands the
    // argument over as it is); an element read from an array arrives wrapped and is unwrapped.
    if (type == Rtl::TypeInfo_TValue()) return AValue.IsWrapped() ? AValue.Wrapped() : AValue;
    return SameTypeOrRefuse(type, AValue);
  }
  if (IsOrdinalValue(AValue) &&
      (type->Kind() == Rtl::tkEnumeration || type->Kind() == Rtl::tkSet)) {
    const int64_t ordinal = AValue.IsEmpty() ? 0 : AValue.AsOrdinal();
    return TValue::FromOrdinal(type, ordinal);
  }
  return Rtl::ConvertArgument(AValue, type);
}

TValue InvokeInstanceMethod(const TZSFuncNative& ANative, TValue& AReceiver,
                            std::span<TValue> AArgs) {
  return Call(ANative, AReceiver, AArgs, "native instance method call - parameter count mismatch");
}

TValue InvokeStructMethod(const TZSFuncNative& ANative, TValue& AReceiver,
                          std::span<TValue> AArgs) {
  // Only a value of the record type is a record to work on: a pointer, a symbol or a function
  // on the stack is no record's address.
  if (!ANative.IsStatic && !ANative.IsClassMethod && ANative.HasSelf &&
      ANative.Address != nullptr && AReceiver.TypeInfo() != ANative.Address->Parent()) {
    throw Rtl::EInvalidCast();
  }
  return Call(ANative, AReceiver, AArgs, "native struct method call - parameter count mismatch");
}

TValue InvokeInterfaceMethod(const TZSFuncNative& ANative, TValue& AReceiver,
                             std::span<TValue> AArgs) {
  if (ANative.DispatchKind != Rtl::dkInterface) {
    throw Rtl::EAssertionFailed(
        "Assertion failed (lib\\script\\Zorbel.Script.Executor.Rtti, line 849)");
  }
  return Call(ANative, AReceiver, AArgs, "native struct method call - parameter count mismatch");
}

void CheckCodeAddress(const Rtl::TMethodInfo* AAddress) {
  if (AAddress == nullptr) {
    throw Rtl::EInvocationError("insufficient rtti - native method address invalid");
  }
}

void SetNativeProperty(TValue& AInstance, const Rtl::TPropertyInfo& AProperty,
                       const TValue& AValue) {
  if (!AProperty.IsWritable()) throw Rtl::EPropReadOnly(AProperty.Name());
  if (!AProperty.IsInstanceProperty()) {
    throw Rtl::Exception(
        Rtl::Format("failed to set property \"%s\" value - unknown rtti property class type",
                    AProperty.Name()));
  }
  AProperty.SetValue(AInstance, AValue);
}

}  // namespace Zorbel
