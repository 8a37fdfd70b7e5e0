// The general conversion of dynamic values (TValue::TryCast): exactly these cases are accepted.
// - the empty value becomes the empty value of the target type; a value of the target type
//   itself is unchanged;
// - integers to integer types are cut to the target width, to Int64 and float types converted;
// - floats to float types are converted; to integer types only a Comp value within range;
// - enumerations convert between two Boolean-like types (nonzero becomes True);
// - text to text; sets to sets;
// - objects to a class they are an instance of, or to an interface they implement;
// - interfaces to the root interface, their own type or an interface they derive from;
// - class references to a class-reference type when nil or derived from its class;
// - pointers and procedures to pointer and procedure types;
// - integers, characters, enumerations, floats, text, sets, objects and interfaces to Variant,
//   and variants to integers, characters, enumerations, floats, text and Variant.
#include <limits>

#include "rtl/text/FormatSettings.h"
#include "rtl/text/TextEncoding.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

namespace {

bool IsNumberKind(TTypeKind AKind) {
  return AKind == tkInteger || AKind == tkInt64 || AKind == tkFloat;
}

bool IsVariantContent(TTypeKind AKind) {
  switch (AKind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkFloat:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkInt64:
    case tkSet:
    case tkClass:
    case tkInterface:
      return true;
    default:
      return false;
  }
}

bool InRange(const TOrdinalTypeInfo& AType, int64_t AValue) {
  if (AType.OrdType() == otUQWord) return AValue >= 0;
  if (AType.OrdType() == otSQWord) return true;
  return AValue >= AType.MinValue() && AValue <= AType.MaxValue();
}

bool TextToText(const TValue& AValue, const TTypeInfo* AType, TValue& AResult) {
  const std::string text = AValue.AsString();
  switch (AType->Kind()) {
    case tkWChar: {
      const std::u16string units = Utf8ToUtf16(text);
      if (units.size() != 1) return false;
      AResult = TValue::FromOrdinal(AType, units[0]);
      return true;
    }
    case tkChar: {
      const std::u16string units = Utf8ToUtf16(text);
      if (units.size() != 1 || units[0] > 0xFF) return false;
      AResult = TValue::FromOrdinal(AType, units[0]);
      return true;
    }
    default:
      AResult = TValue::Make(&text, AType);
      return true;
  }
}

bool FromVariant(const TVariant& AVariant, const TTypeInfo* AType, TValue& AResult) {
  const TValue& inner = AVariant.Value();
  if (inner.TryCast(AType, AResult)) return true;
  // A variant's text reads as a number where a number is asked for.
  if (!inner.IsText() || !IsNumberKind(AType->Kind())) return false;
  if (AType->Kind() == tkFloat) {
    double number = 0;
    if (!TryStrToFloat(inner.AsString(), number)) return false;
    AResult = TValue::FromFloat(AType, number);
    return true;
  }
  int64_t number = 0;
  if (!TryStrToInt64(inner.AsString(), number)) return false;
  AResult = TValue::FromOrdinal(AType, number);
  return true;
}

}  // namespace

bool TValue::TryCast(const TTypeInfo* AType, TValue& AResult) const {
  if (AType == nullptr) {
    if (FType != nullptr) return false;
    AResult = TValue();
    return true;
  }
  if (FType == nullptr) {
    AResult = Make(nullptr, AType);
    return true;
  }
  if (FType == AType) {
    AResult = *this;
    return true;
  }
  const TTypeKind target = AType->Kind();
  if (target == tkVariant) {
    if (!IsVariantContent(Kind())) return false;
    const TVariant variant(*this);
    AResult = Make(&variant, AType);
    return true;
  }
  switch (Kind()) {
    case tkInteger:
    case tkInt64:
      if (target == tkInteger || target == tkInt64) {
        AResult = FromOrdinal(AType, AsOrdinal());
        return true;
      }
      if (target == tkFloat) {
        AResult = FromFloat(AType, AsFloat());
        return true;
      }
      return false;
    case tkFloat:
      if (target == tkFloat) {
        AResult = FromFloat(AType, AsFloat());
        return true;
      }
      if ((target == tkInteger || target == tkInt64) &&
          static_cast<const TFloatTypeInfo*>(FType)->FloatType() == ftComp &&
          InRange(static_cast<const TOrdinalTypeInfo&>(*AType), FData.I64)) {
        AResult = FromOrdinal(AType, FData.I64);
        return true;
      }
      return false;
    case tkEnumeration:
      if (target == tkEnumeration &&
          static_cast<const TEnumerationTypeInfo*>(FType)->IsBooleanLike() &&
          AType->AsEnumeration()->IsBooleanLike()) {
        AResult = FromOrdinal(AType, AsOrdinal() != 0 ? 1 : 0);
        return true;
      }
      if (target == tkEnumeration && static_cast<const TEnumerationTypeInfo*>(FType)->BaseType() ==
                                         AType->AsEnumeration()->BaseType()) {
        AResult = FromOrdinal(AType, AsOrdinal());
        return true;
      }
      return false;
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return AType->IsText() && TextToText(*this, AType, AResult);
    case tkSet:
      if (target != tkSet) return false;
      AResult = FromOrdinal(AType, static_cast<int64_t>(AsSetBits()));
      return true;
    case tkClass: {
      TObject* object = AsObject();
      if (target == tkClass) {
        if (object != nullptr && !AType->AsClass()->IsInstance(object)) return false;
        AResult = MakeInline(AType, FData.U64);
        return true;
      }
      return target == tkInterface && QueryInterfaceValue(*this, AType->AsInterface(), AResult);
    }
    case tkInterface:
      if (target != tkInterface || !(AType == TypeInfo_IInterface() ||
                                     FType->AsInterface()->InheritsFrom(AType->AsInterface())))
        return false;
      AResult = Make(&FData.Ptr, AType);
      return true;
    case tkClassRef: {
      if (target != tkClassRef) return false;
      const TClass type = AsClass();
      if (type != nullptr && !type->InheritsFrom(AType->AsClassRef()->InstanceType())) return false;
      AResult = MakeInline(AType, FData.U64);
      return true;
    }
    case tkPointer:
    case tkProcedure:
      if (target != tkPointer && target != tkProcedure) return false;
      AResult = MakeInline(AType, FData.U64);
      return true;
    case tkVariant:
      if (!IsVariantContent(target) || target == tkSet || target == tkClass ||
          target == tkInterface)
        return false;
      return FromVariant(*static_cast<const TVariant*>(GetReferenceToRawData()), AType, AResult);
    default:
      return false;
  }
}

bool QueryInterfaceValue(const TValue& AValue, const TInterfaceTypeInfo* AType, TValue& AResult) {
  if (AType == nullptr) return false;
  IInterface* found = nullptr;
  switch (AValue.Kind()) {
    case tkUnknown:
      break;
    case tkClass:
      if (AValue.AsObject() != nullptr && !AValue.AsObject()->GetInterface(AType->Guid(), found))
        return false;
      break;
    case tkInterface:
      if (AValue.AsInterface() != nullptr) {
        void* result = nullptr;
        if (AValue.AsInterface()->QueryInterface(AType->Guid(), &result) != S_OK) return false;
        found = static_cast<IInterface*>(result);
      }
      break;
    default:
      return false;
  }
  AResult = TValue::Make(&found, AType);
  if (found != nullptr) found->_Release();
  return true;
}

}  // namespace Zorbel::Rtl
