// TValueUtils.Cast: a value converted into the value kind of the variable it is stored into; and
// the zero test of the conditional jumps.
#include <fmt/format.h>

#include "rtl/text/FormatSettings.h"
#include "rtl/text/TextCompare.h"
#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

bool IsNarrowIntegerKind(TZSByteCode AKind) {
  return AKind >= ZS_BC_ORD_1BYTE && AKind <= ZS_BC_ORD_U4BYTE;
}

[[noreturn]] void RefuseCast(std::string_view ASource, TZSByteCode AKind) {
  throw EZorbelScriptRuntimeError(
      fmt::format("failed to cast - invalid types {} > {}", ASource, ValueKindName(AKind)));
}

// An ordinal cut to the width and signedness of an integer kind.
TValue IntegerOfKind(int64_t AOrdinal, TZSByteCode AKind) {
  return TValue::FromOrdinal(ValueKindTypeInfo(AKind), AOrdinal);
}

TValue VariantOf(const TValue& AValue) { return TValue::From(Rtl::TVariant(AValue)); }

TValue PointerOf(int64_t AAddress) {
  return TValue::MakeInline(&Rtl::TypeInfo_Pointer, static_cast<uint64_t>(AAddress));
}

// The dynamic value's own conversion to the kind's type.
TValue GeneralConversion(const TValue& V, std::string_view ASource, TZSByteCode AKind) {
  const Rtl::TTypeInfo* type = ValueKindTypeInfo(AKind);
  TValue result;
  if (type == nullptr || !V.TryCast(type, result)) RefuseCast(ASource, AKind);
  return result;
}

TValue CastInteger(const TValue& V, TZSByteCode AKind) {
  const int64_t ordinal = V.AsOrdinal();
  switch (AKind) {
    case ZS_BC_BOOL:
      return BooleanOrdinalResult(V.AsInteger() & 0xFF);
    case ZS_BC_ORD_8BYTE:
      return TValue::From(ordinal);
    case ZS_BC_ORD_U8BYTE:
      return TValue::From(static_cast<uint64_t>(ordinal));
    case ZS_BC_FLT_4BYTE:
      return TValue::From(static_cast<float>(ordinal));
    case ZS_BC_FLT_8BYTE:
      return TValue::From(static_cast<double>(ordinal));
    case ZS_BC_STRING:
      return TextResult(TextForm(V));
    case ZS_BC_POINTER:
      return PointerOf(ordinal);
    case ZS_BC_ENUM:
      return TValue::From(ordinal);
    case ZS_BC_VARIANT:
      // A Cardinal keeps its value: the variant holds it as a 64-bit integer.
      return VariantOf(IsUInt32(V) ? TValue::From(ordinal) : TValue::From(V.AsInteger()));
    default:
      if (ValueKindOfType(V.TypeInfo()) == AKind) return V;
      return GeneralConversion(V, "Integer", AKind);
  }
}

TValue CastBoolean(const TValue& V, TZSByteCode AKind) {
  if (AKind == ZS_BC_BOOL) return V;
  if (IsIntegerKind(AKind)) return IntegerOfKind(V.AsOrdinal(), AKind);
  if (AKind == ZS_BC_STRING) return TextResult(BooleanText(V.AsBoolean()));
  return GeneralConversion(V, "Boolean", AKind);
}

TValue CastFloat(const TValue& V, TZSByteCode AKind) {
  if ((AKind == ZS_BC_FLT_4BYTE && V.TypeInfo() == &Rtl::TypeInfo_Single) ||
      (AKind == ZS_BC_FLT_8BYTE && V.TypeInfo() == &Rtl::TypeInfo_Double)) {
    return V;
  }
  if (IsIntegerKind(AKind)) return IntegerOfKind(RoundHalfEven(V.AsFloat()), AKind);
  if (AKind == ZS_BC_STRING) return TextResult(TextForm(V));
  return GeneralConversion(V, "Float", AKind);
}

TValue CastInt64(const TValue& V, TZSByteCode AKind) {
  const bool isSigned = V.TypeInfo()->AsOrdinal()->IsSigned();
  const int64_t x = V.AsInt64();
  switch (AKind) {
    case ZS_BC_ORD_8BYTE:
      if (isSigned) return V;
      break;
    case ZS_BC_ORD_U8BYTE:
      if (!isSigned) return V;
      break;
    case ZS_BC_BOOL:
      return BooleanOrdinalResult(x & 0xFF);
    case ZS_BC_FLT_4BYTE:
      return TValue::From(isSigned ? static_cast<float>(x) : static_cast<float>(V.AsUInt64()));
    case ZS_BC_FLT_8BYTE:
      return TValue::From(isSigned ? static_cast<double>(x) : static_cast<double>(V.AsUInt64()));
    case ZS_BC_STRING:
      return TextResult(TextForm(V));
    case ZS_BC_POINTER:
      return PointerOf(x);
    case ZS_BC_ENUM:
      return TValue::From(x);
    case ZS_BC_VARIANT:
      return VariantOf(TValue::From(x));
    default:
      if (IsNarrowIntegerKind(AKind)) return IntegerOfKind(x, AKind);
      break;
  }
  return GeneralConversion(V, "Int64", AKind);
}

// Text converted for a target of 32 bits or less: a 32-bit integer, or for a UInt32 target any
// number of its own range too.
int64_t NarrowIntegerOfText(const std::string& AText, TZSByteCode AKind) {
  int64_t value = 0;
  if (AKind == ZS_BC_ORD_U4BYTE && Rtl::TryStrToInt64(AText, value) && value >= 0 &&
      value <= UINT32_MAX) {
    return value;
  }
  return Rtl::StrToInt(AText);
}

TValue CastUnicodeString(const TValue& V, TZSByteCode AKind) {
  const std::string& text = V.AsString();
  if (IsNarrowIntegerKind(AKind)) return IntegerOfKind(NarrowIntegerOfText(text, AKind), AKind);
  switch (AKind) {
    case ZS_BC_BOOL:
      return BooleanResult(Rtl::StrToBool(text));
    case ZS_BC_ORD_8BYTE:
      return TValue::From(Rtl::StrToInt64(text));
    case ZS_BC_ORD_U8BYTE:
      return TValue::From(static_cast<uint64_t>(Rtl::StrToInt64(text)));
    case ZS_BC_FLT_4BYTE:
      return TValue::From(static_cast<float>(Rtl::StrToFloat(text)));
    case ZS_BC_FLT_8BYTE:
      return TValue::From(Rtl::StrToFloat(text));
    case ZS_BC_STRING:
      return V;
    case ZS_BC_VARIANT:
      return VariantOf(V);
    case ZS_BC_NULL:
      return PointerOf(0);
    default:
      RefuseCast("String", AKind);
  }
}

// The kinds that keep their value when the target is their own kind and otherwise go through the
// general conversion, by the word that names them in the refusal.
TValue CastKept(const TValue& V, TZSByteCode AKind, std::string_view ASource,
                std::initializer_list<TZSByteCode> AOwnKinds) {
  for (const TZSByteCode own : AOwnKinds) {
    if (own == AKind) return V;
  }
  return GeneralConversion(V, ASource, AKind);
}

}  // namespace

Rtl::TValue TValueUtils::CastGeneral(const TValue& V, TZSByteCode AKind) {
  switch (KindOf(V)) {
    case TKind::Empty:
      if (AKind == ZS_BC_OBJECT) return TValue::From(static_cast<Rtl::TObject*>(nullptr));
      if (AKind == ZS_BC_CLASS) return TValue::MakeInline(Rtl::TypeInfo_TClass(), 0);
      RefuseCast("Unknown", AKind);
    case TKind::Integer:
      return CastInteger(V, AKind);
    case TKind::Boolean:
      return CastBoolean(V, AKind);
    case TKind::Float:
      return CastFloat(V, AKind);
    case TKind::Int64:
      return CastInt64(V, AKind);
    case TKind::Text:
      if (V.Kind() == Rtl::tkUString) return CastUnicodeString(V, AKind);
      // Characters and the other strings become text whatever the kind.
      return TextResult(AKind == ZS_BC_STRING ? V.AsString() : TextForm(V));
    case TKind::Object:
      return CastKept(V, AKind, "Object", {ZS_BC_OBJECT, ZS_BC_CLASS});
    case TKind::Method:
    case TKind::Procedure:
      return CastKept(V, AKind, "Method/Procedure", {ZS_BC_METHOD});
    case TKind::Variant:
      return CastKept(V, AKind, "Variant", {ZS_BC_VARIANT});
    case TKind::Record:
    case TKind::Wrapped:
      return CastKept(V, AKind, "Struct", {ZS_BC_STRUCT});
    case TKind::Interface:
      return CastKept(V, AKind, "Interface", {ZS_BC_INTERFACE});
    case TKind::ClassRef:
      return CastKept(V, AKind, "ClassReference", {ZS_BC_CLASS});
    case TKind::Pointer:
      return CastKept(V, AKind, "Pointer", {ZS_BC_POINTER});
    default:  // other enumerations, sets, arrays and kinds beyond the table stay as they are
      return V;
  }
}

bool TValueUtils::IsZeroGeneral(const TValue& V) {
  switch (KindOf(V)) {
    case TKind::Integer:
    case TKind::Int64:
      return V.AsOrdinal() == 0;
    case TKind::Boolean:
      return !V.AsBoolean();
    case TKind::Float:
      return V.AsFloat() == 0.0;  // a NaN is not zero
    default:
      throw Rtl::EAbort("invalid stack value type");
  }
}

}  // namespace Zorbel
