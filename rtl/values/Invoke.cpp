/*
 * Converts and checks the dynamic arguments that invokers pass to bound C++ code, and checks
 * argument counts.
 */
#include "rtl/values/Invoke.h"

#include "rtl/values/MethodPointer.h"

namespace Zorbel::Rtl {

TValue ConvertArgument(const TValue& AValue, const TTypeInfo* AParamType) {
  // A value of type TValue held inside a value is unwrapped and converted again, unless the
  // parameter itself takes a TValue.
  if (AValue.IsWrapped() && AParamType != TypeInfo_TValue())
    return ConvertArgument(AValue.Unwrap(), AParamType);
  if (AValue.TypeInfo() == AParamType) return AValue;
  const TTypeKind kind = AParamType->Kind();
  // An enumeration or set parameter takes a bare ordinal as the value of that type with that
  // ordinal.
  if ((kind == tkEnumeration || kind == tkSet) &&
      (AValue.IsOrdinal() || AValue.Kind() == tkUnknown))
    return TValue::FromOrdinal(AParamType, AValue.AsOrdinal());
  return AValue.Cast(AParamType);
}

void CheckReferenceArgument(const TValue& AValue, const TTypeInfo* AParamType) {
  if (AValue.TypeInfo() != AParamType) throw EInvalidCast("pass argument by reference mismatch");
}

namespace Detail {
void CheckArgumentCount(std::size_t AExpected, std::size_t AGiven) {
  if (AExpected != AGiven) throw EInvocationError("Parameter count mismatch");
}
}  // namespace Detail

}  // namespace Zorbel::Rtl
