// TValueUtils.Compare: the order of two values as the comparison instructions use it.
#include "rtl/values/Interfaces.h"
#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

// 0 when equal, else 1: the kinds that only tell "same" or "different".
int32_t Same(bool AEqual) { return AEqual ? 0 : 1; }

int64_t Address(const void* APointer) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(APointer));
}

// The address of a string value's characters (characters have none of their own).
const void* TextAddress(const TValue& AValue) {
  return AValue.TypeInfo() == &Rtl::TypeInfo_String ? AValue.StringRef().data() : nullptr;
}

// An ordinal by its true value. Every ordinal fits 64 signed bits except a UInt64 at or above
// 2^63, which lies beyond all of them; among such values their bits, read signed, keep the order.
struct TOrdinal {
  bool BeyondInt64;
  int64_t Bits;
};

TOrdinal OrdinalOf(const TValue& AValue) {
  const int64_t bits = AValue.AsOrdinal();
  return {bits < 0 && IsUInt64(AValue), bits};
}

int32_t CompareOrdinals(TOrdinal A, TOrdinal B) {
  if (A.BeyondInt64 != B.BeyondInt64) return A.BeyondInt64 ? 1 : -1;
  return TValueUtils::CompareIntegers(A.Bits, B.Bits);
}

// The Integer and Int64 rows: both by their true values, unsigned ones unsigned.
int32_t CompareIntegerTo(const TValue& V1, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Integer:
    case TKind::Boolean:
    case TKind::Enumeration:
    case TKind::Int64:
      return CompareOrdinals(OrdinalOf(V1), OrdinalOf(V2));
    case TKind::Float:
      return TValueUtils::CompareFloats(V1.AsFloat(), V2.AsFloat());
    default:
      RefuseArgument2();
  }
}

int32_t CompareFloatTo(double X, const TValue& V2) {
  double y = 0;
  switch (KindOf(V2)) {
    case TKind::Integer:
    case TKind::Float:
    case TKind::Int64:
      y = V2.AsFloat();  // unsigned values convert as unsigned
      break;
    case TKind::Boolean:
    case TKind::Enumeration:
      y = static_cast<double>(V2.AsOrdinal());
      break;
    default:
      RefuseArgument2();
  }
  return TValueUtils::CompareFloats(X, y);
}

// A Boolean (0 or 1) against the low 8 bits of the other value; two Booleans in their order,
// False before True.
int32_t CompareBooleanTo(int64_t X, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Integer:
      return Same(X == (V2.AsInteger() & 0xFF));
    case TKind::Boolean:
      return TValueUtils::CompareIntegers(X, V2.AsBoolean() ? 1 : 0);
    case TKind::Enumeration:
      return Same(X == (V2.AsOrdinal() & 0xFF));
    case TKind::Float:
      return Same(X == (RoundHalfEven(V2.AsFloat()) & 0xFF));
    case TKind::Int64:
      return Same(X == (V2.AsInt64() & 0xFF));
    default:
      RefuseArgument2();
  }
}

// Two values of one enumeration, or a value and an ordinal (an enumeration member in a script is
// pushed as its ordinal): by their ordinals.
int32_t CompareEnumerationTo(const TValue& V1, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Enumeration:
      if (V2.TypeInfo() != V1.TypeInfo()) RefuseArgument2();
      break;
    case TKind::Integer:
    case TKind::Int64:
      break;
    default:
      RefuseArgument2();
  }
  return TValueUtils::CompareIntegers(V1.AsOrdinal(), V2.AsOrdinal());
}

int32_t CompareTextTo(const TValue& V1, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Text:
      return ValueOps::CompareText(V1.AsString(), V2.AsString());
    case TKind::Pointer:
      return Same(V2.AsPointer() == TextAddress(V1));
    default:
      RefuseArgument2();
  }
}

int32_t CompareObjectTo(Rtl::TObject* X, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Integer:
      return Same(Address(X) == V2.AsInteger());
    case TKind::Object:
      return Same(X == V2.AsObject());
    case TKind::Interface: {
      Rtl::IInterface* identity = X != nullptr ? Rtl::InterfaceIdentity(X) : nullptr;
      if (identity == nullptr) return -1;
      return Same(identity == Rtl::InterfaceIdentity(V2.AsInterface()));
    }
    case TKind::Int64:
      return Same(Address(X) == V2.AsInt64());
    case TKind::Pointer:
      return Same(static_cast<const void*>(X) == V2.AsPointer());
    default:
      RefuseArgument2();
  }
}

int32_t CompareInterfaceTo(Rtl::IInterface* X, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Integer:
      return Same(Address(X) == V2.AsInteger());
    case TKind::Object: {
      Rtl::TObject* object = V2.AsObject();
      Rtl::IInterface* identity = object != nullptr ? Rtl::InterfaceIdentity(object) : nullptr;
      if (identity == nullptr) return -1;
      return Same(identity == X);
    }
    case TKind::Interface:
      return Same(X == V2.AsInterface());
    case TKind::Int64:
      return Same(Address(X) == V2.AsInt64());
    case TKind::Pointer:
      return Same(static_cast<const void*>(X) == V2.AsPointer());
    default:
      RefuseArgument2();
  }
}

int32_t CompareClassTo(Rtl::TClass X, const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Object:
      return Same(X != nullptr && X->IsInstance(V2.AsObject()));
    case TKind::ClassRef:
      return Same(X == V2.AsClass());
    default:
      RefuseArgument2();
  }
}

int32_t ComparePointerTo(const void* X, const TValue& V2) {
  const void* y = nullptr;
  switch (KindOf(V2)) {
    case TKind::Integer:
      return Same(Address(X) == V2.AsInteger());
    case TKind::Int64:
      return Same(Address(X) == V2.AsInt64());
    case TKind::Object:
      y = V2.AsObject();
      break;
    case TKind::Text:
      // The strings that are held by reference: not single characters.
      if (V2.Kind() == Rtl::tkChar || V2.Kind() == Rtl::tkWChar || V2.Kind() == Rtl::tkString) {
        RefuseArgument2();
      }
      y = TextAddress(V2);
      break;
    case TKind::Interface:
      y = V2.AsInterface();
      break;
    case TKind::ClassRef:
      y = V2.AsClass();
      break;
    case TKind::Pointer:
      y = V2.AsPointer();
      break;
    default:
      RefuseArgument2();
  }
  return Same(X == y);
}

// True for the kinds that hold a reference, which nil (the empty value) may stand for.
bool IsReferenceKind(TKind AKind) {
  switch (AKind) {
    case TKind::Object:
    case TKind::Interface:
    case TKind::ClassRef:
    case TKind::Pointer:
      return true;
    default:
      return false;
  }
}

// A reference compared with nil: equal when it refers to nothing.
int32_t CompareWithNil(const TValue& AReference) {
  switch (KindOf(AReference)) {
    case TKind::Object:
      return Same(AReference.AsObject() == nullptr);
    case TKind::Interface:
      return Same(AReference.AsInterface() == nullptr);
    case TKind::ClassRef:
      return Same(AReference.AsClass() == nullptr);
    default:
      return Same(AReference.AsPointer() == nullptr);
  }
}

}  // namespace

int32_t TValueUtils::CompareGeneral(const TValue& V1, const TValue& V2) {
  return Guarded<Rtl::Exception>("TValueUtils.Compare failed: ", [&]() -> int32_t {
    // `x = nil` and `nil = x`: nil arrives as the empty value.
    if (KindOf(V2) == TKind::Empty && IsReferenceKind(KindOf(V1))) return CompareWithNil(V1);
    if (KindOf(V1) == TKind::Empty && IsReferenceKind(KindOf(V2))) return CompareWithNil(V2);
    switch (KindOf(V1)) {
      case TKind::Integer:
      case TKind::Int64:
        return CompareIntegerTo(V1, V2);
      case TKind::Float:
        return CompareFloatTo(V1.AsFloat(), V2);
      case TKind::Boolean:
        return CompareBooleanTo(V1.AsBoolean() ? 1 : 0, V2);
      case TKind::Enumeration:
        return CompareEnumerationTo(V1, V2);
      case TKind::Text:
        return CompareTextTo(V1, V2);
      case TKind::Object:
        return CompareObjectTo(V1.AsObject(), V2);
      case TKind::Interface:
        return CompareInterfaceTo(V1.AsInterface(), V2);
      case TKind::ClassRef:
        return CompareClassTo(V1.AsClass(), V2);
      case TKind::Pointer:
        return ComparePointerTo(V1.AsPointer(), V2);
      case TKind::Wrapped:
        return Compare(Unwrap(V1), Unwrap(V2));
      default:
        RefuseArgument1();
    }
  });
}

}  // namespace Zorbel
