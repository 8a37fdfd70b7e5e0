// The helper of dynamic values and the pointer helper.
#include "rtl/text/FormatSettings.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {

namespace {

using Rtl::TValue;

// A wrapped value is read through to the value it holds.
TValue Inner(const TValue& AValue) { return AValue.IsWrapped() ? AValue.Unwrap() : AValue; }

// The value converted to AType by the general conversion, or else read as Integer and cut to the
// width of T.
template <typename T>
T ConvertedOrCut(const TValue& AValue, const Rtl::TTypeInfo* AType) {
  const TValue value = Inner(AValue);
  TValue converted;
  // Only when the general conversion to AType fails does the value fall back to AsInteger; either
  // way static_cast cuts the result to the width of T, so an Integer 300 read as uint8_t through
  // the fallback gives 44.
  if (value.TryCast(AType, converted)) return static_cast<T>(converted.AsOrdinal());
  return static_cast<T>(value.AsInteger());
}

}  // namespace

// There is no conversion step: the held value must itself be readable by AsBoolean.
bool TZorbelTValueHelper::ToBoolean(const TValue& AValue) { return Inner(AValue).AsBoolean(); }

int8_t TZorbelTValueHelper::ToInt8(const TValue& AValue) {
  return ConvertedOrCut<int8_t>(AValue, &Rtl::TypeInfo_ShortInt);
}

uint8_t TZorbelTValueHelper::ToUInt8(const TValue& AValue) {
  return ConvertedOrCut<uint8_t>(AValue, &Rtl::TypeInfo_Byte);
}

int16_t TZorbelTValueHelper::ToInt16(const TValue& AValue) {
  return ConvertedOrCut<int16_t>(AValue, &Rtl::TypeInfo_SmallInt);
}

uint16_t TZorbelTValueHelper::ToUInt16(const TValue& AValue) {
  return ConvertedOrCut<uint16_t>(AValue, &Rtl::TypeInfo_Word);
}

// Reads through AsInteger directly, with no TryCast first as the narrower widths have; ToInteger
// shares this path.
int32_t TZorbelTValueHelper::ToInt32(const TValue& AValue) { return Inner(AValue).AsInteger(); }

int32_t TZorbelTValueHelper::ToInteger(const TValue& AValue) { return ToInt32(AValue); }

uint32_t TZorbelTValueHelper::ToUInt32(const TValue& AValue) {
  // Unlike the other widths, there is no fallback read when the cast to Cardinal cannot be made.
  return static_cast<uint32_t>(Inner(AValue).Cast(&Rtl::TypeInfo_Cardinal).AsOrdinal());
}

int64_t TZorbelTValueHelper::ToInt64(const TValue& AValue) { return Inner(AValue).AsInt64(); }

uint64_t TZorbelTValueHelper::ToUInt64(const TValue& AValue) {
  const TValue value = Inner(AValue);
  TValue converted;
  // A successful cast to UInt64 is read from the converted value; otherwise the held value itself
  // is read as UInt64.
  if (value.TryCast(&Rtl::TypeInfo_UInt64, converted)) return converted.AsUInt64();
  return value.AsUInt64();
}

float TZorbelTValueHelper::ToSingle(const TValue& AValue) {
  const TValue value = Inner(AValue);
  TValue converted;
  // Either path narrows to float at the end, whether the value was cast to Single or read raw
  // through AsFloat.
  if (value.TryCast(&Rtl::TypeInfo_Single, converted))
    return static_cast<float>(converted.AsFloat());
  return static_cast<float>(value.AsFloat());
}

double TZorbelTValueHelper::ToDouble(const TValue& AValue) {
  const TValue value = Inner(AValue);
  TValue converted;
  if (value.TryCast(&Rtl::TypeInfo_Double, converted)) return converted.AsFloat();
  return value.AsFloat();
}

std::vector<Rtl::TValue> TZorbelTValueHelper::ToArray(const TValue& AValue) {
  // The cast to a value array comes first, so ArrayItems reads a value of that type.
  return Inner(AValue).Cast(Rtl::TypeInfo_ValueArray()).ArrayItems();
}

Rtl::TObject* TZorbelTValueHelper::ToObject(const TValue& AValue) {
  return Inner(AValue).AsObject();
}

// The wrapper is read through, so a wrapped value prints as the value it holds.
std::string TZorbelTValueHelper::ToString(const TValue& AValue) { return Inner(AValue).ToString(); }

std::string TZorbelPointerHelper::ToString(const void* AValue) {
  // Padded to 16 hex digits, so a null pointer prints as "@" followed by sixteen zeros.
  return std::string("@").append(Rtl::IntToHex(reinterpret_cast<uintptr_t>(AValue), 16));
}

}  // namespace Zorbel
