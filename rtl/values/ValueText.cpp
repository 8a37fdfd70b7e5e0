// The printable text of a dynamic value: "(empty)" for the empty value, decimals for integers,
// the general float text (dates and times as such, currency as currency), "True"/"False",
// enumeration identifiers, "[a,b]" for sets, the text itself, and formats with the class name
// and 16 hexadecimal address digits for references.
#include <fmt/format.h>

#include "rtl/text/FormatSettings.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

namespace {

// Casts the address to an unsigned integer and pads it to 16 hexadecimal digits, so every
// reference text has the same width whatever the pointer's value.
std::string Address(const void* APointer) {
  return IntToHex(reinterpret_cast<uintptr_t>(APointer), 16);
}

// Only enumeration types get names. A null type, any other kind, or an ordinal for which
// GetEnumName gives an empty view all fall back to the decimal number. Boolean-like types print
// any nonzero ordinal as True.
std::string OrdinalText(const TTypeInfo* AType, int64_t AOrdinal) {
  if (const TEnumerationTypeInfo* type = AType != nullptr ? AType->AsEnumeration() : nullptr) {
    if (type->IsBooleanLike()) return AOrdinal != 0 ? "True" : "False";
    const std::string_view name = type->GetEnumName(AOrdinal);
    if (!name.empty()) return std::string(name);
  }
  return IntToStr(AOrdinal);
}

std::string FloatText(const TFloatTypeInfo& AType, const TValue& AValue) {
  switch (AType.TextKind()) {
    case fxDateTime:
      return DateTimeToStr(AValue.AsFloat());
    case fxDate:
      return FormatDateTime("ddddd", AValue.AsFloat());
    case fxTime:
      return FormatDateTime("tt", AValue.AsFloat());
    case fxCurrency:
      // Currency is read as the raw 64-bit integer in the value's storage and passed to CurrToStr,
      // not through AsFloat.
      return CurrToStr(*static_cast<const int64_t*>(AValue.GetReferenceToRawData()));
    default:
      return FloatToStr(AValue.AsFloat());
  }
}

// Walks bits 0 to 63 from the lowest up and takes each set bit's position as the element ordinal:
// bits 0b101 over elements a, b, c give "[a,c]", and no bits give "[]". The size test puts a comma
// before every item but the first.
std::string SetText(const TSetTypeInfo& AType, uint64_t ABits) {
  std::string text = "[";
  for (int ordinal = 0; ordinal < 64; ++ordinal) {
    if ((ABits & (uint64_t{1} << ordinal)) == 0) continue;
    if (text.size() > 1) text += ',';
    text += OrdinalText(AType.ElementType(), ordinal);
  }
  return text + "]";
}

}  // namespace

std::string TValue::ToString() const {
  switch (Kind()) {
    case tkUnknown:
      return "(empty)";
    case tkInteger:
    case tkInt64:
      // Unsigned types are read through AsUInt64, so values above the Int64 maximum print as large
      // positive decimals rather than negative ones.
      return static_cast<const TOrdinalTypeInfo*>(FType)->IsSigned() ? IntToStr(AsOrdinal())
                                                                     : UIntToStr(AsUInt64());
    case tkFloat:
      return FloatText(static_cast<const TFloatTypeInfo&>(*FType), *this);
    case tkEnumeration:
      return OrdinalText(FType, AsOrdinal());
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return AsString();
    case tkSet:
      return SetText(static_cast<const TSetTypeInfo&>(*FType), AsSetBits());
    case tkClass:
      // Null object and class-reference pointers print like the empty value, while interfaces,
      // pointers and procedures print their address even when it is null.
      if (FData.Ptr == nullptr) return "(empty)";
      return fmt::format("({} @ {})", AsObject()->ClassName(), Address(FData.Ptr));
    case tkClassRef:
      if (FData.Ptr == nullptr) return "(empty)";
      return fmt::format("(class '{}' @ {})", AsClass()->Name(), Address(FData.Ptr));
    case tkInterface:
      return fmt::format("(interface @ {})", Address(FData.Ptr));
    case tkPointer:
      return fmt::format("(pointer @ {})", Address(FData.Ptr));
    case tkProcedure:
      return fmt::format("(procedure @ {})", Address(FData.Ptr));
    case tkMethod:
      return fmt::format("(method code={}, data={})", Address(FData.Pair[0]),
                         Address(FData.Pair[1]));
    // The upper bound is the length minus one, computed in signed 64 bits, so an empty array shows
    // [0..-1].
    case tkDynArray:
      return fmt::format("(dynamic array [0..{}] of {})",
                         static_cast<int64_t>(GetArrayLength()) - 1,
                         FType->AsDynArray()->ElementType()->Name());
    case tkRecord:
    case tkMRecord:
      return "(record)";
    case tkVariant:
      return "(variant)";
    default:
      return "(unknown)";
  }
}

}  // namespace Zorbel::Rtl
