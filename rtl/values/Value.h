#pragma once
// TValue, the dynamic value: a type description plus a 16-byte payload (24 bytes in all). Every
// stack slot, field, constant and native argument of the engine is one.
//
// - The empty value has no type. Every other value knows its exact type: an Int8 and an Int32
//   holding 5 are different values, and an enumeration value knows its enumeration.
// - Ordinals, floats, pointers, objects, class references, method pointers and sets live in the
//   payload: copying them never allocates.
// - Text, records, variants and wrapped values live in a shared block that copies share by
//   reference count; they are values, so a change in place (GetReferenceToRawData) first
//   unshares the block (copy-on-write).
// - Dynamic arrays live in a shared block too but have reference semantics: a write into an
//   element (SetArrayElement) is seen by every value holding the same array.
// - Interfaces are held as one reference (AddRef on copy, Release when dropped).
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/TypeInfo.h"

namespace Zorbel::Rtl {

// A method pointer: the code to call and the object (data) to call it for.
struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

namespace Detail {
// A reference-counted heap block holding one C++ object of a block-stored type.
class TValueBlock {
 public:
  // A new block (reference count 1) holding a copy of *ASource, or a default object when
  // ASource is nullptr.
  static TValueBlock* Create(const TDataOps* AOps, uint32_t ADataSize, const void* ASource);
  void AddRef() { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  bool IsShared() const { return FRefCount.load(std::memory_order_acquire) != 1; }
  void* Data() { return reinterpret_cast<unsigned char*>(this) + HeaderSize; }
  const void* Data() const { return reinterpret_cast<const unsigned char*>(this) + HeaderSize; }
  const TDataOps* Ops() const { return FOps; }
  uint32_t DataSize() const { return FDataSize; }

  static constexpr std::size_t HeaderSize = 16;

 private:
  TValueBlock(const TDataOps* AOps, uint32_t ADataSize) : FDataSize(ADataSize), FOps(AOps) {}
  std::atomic<int32_t> FRefCount{1};
  uint32_t FDataSize;
  const TDataOps* FOps;
};
}  // namespace Detail

class TValue {
 public:
  TValue() noexcept : FType(nullptr), FData{} {}
  TValue(const TValue& AOther) noexcept : FType(AOther.FType), FData(AOther.FData) {
    if (FType != nullptr && FType->IsManaged()) AddRefPayload();
  }
  TValue(TValue&& AOther) noexcept : FType(AOther.FType), FData(AOther.FData) {
    AOther.FType = nullptr;
  }
  TValue& operator=(const TValue& AOther) noexcept {
    if (AOther.FType != nullptr && AOther.FType->IsManaged()) AOther.AddRefPayload();
    Replace(AOther.FType, AOther.FData);
    return *this;
  }
  TValue& operator=(TValue&& AOther) noexcept {
    if (this != &AOther) {
      Replace(AOther.FType, AOther.FData);
      AOther.FType = nullptr;
    }
    return *this;
  }
  ~TValue() {
    if (FType != nullptr && FType->IsManaged()) ReleasePayload(FType, FData);
  }

  // ---- Construction ----------------------------------------------------------------------------

  // A value of the C++ value's own type (TypeInfoOf<T>()): From(5) is an Integer, From(true) a
  // Boolean, From(std::string(...)) or From("x") a string, From(obj) an object of the static
  // class, From(AValue) for a TValue a wrapped value.
  template <typename T>
  static TValue From(const T& AValue);
  // A value of type AType copied from the C++ object at AData that holds one (an ordinal of the
  // type's width, a double, std::string, TObject*, IInterface*, TMethod, the set's bits, the
  // record, std::vector<TValue> for every dynamic array type, ...); AData == nullptr gives the
  // type's default value (zero, nil, empty text, a default record). AType == nullptr gives the
  // empty value.
  static TValue Make(const void* AData, const TTypeInfo* AType);
  // A value of an ordinal or set type (for a set, the bits) cut to the type's width.
  static TValue FromOrdinal(const TTypeInfo* AType, int64_t AOrdinal);
  // A value of a float type: Currency is scaled by 10000 and Comp rounded (halves to even).
  static TValue FromFloat(const TTypeInfo* AType, double AValue);
  // A dynamic array holding AItems; AType defaults to TArray<TValue>.
  static TValue FromArray(std::vector<TValue> AItems, const TTypeInfo* AType = nullptr);
  // A method-pointer value of AType (TMethod when nullptr).
  static TValue FromMethod(const TMethod& AMethod, const TTypeInfo* AType = nullptr);
  // An object value typed by the object's own class (the static type is TObject otherwise).
  static TValue FromObject(TObject* AObject);
  // A value of a type stored in the payload (ordinals, floats, pointers, objects, class
  // references) from the bits of its C++ object; the fast path of From.
  static TValue MakeInline(const TTypeInfo* AType, uint64_t ABits) noexcept {
    TValue result;
    result.FType = AType;
    result.FData.U64 = ABits;
    return result;
  }

  // ---- Inspection ------------------------------------------------------------------------------

  const TTypeInfo* TypeInfo() const noexcept { return FType; }
  TTypeKind Kind() const noexcept { return FType != nullptr ? FType->Kind() : tkUnknown; }
  // True for the value without type, a nil object, class, interface, pointer or procedure, an
  // unassigned method pointer and an empty dynamic array.
  bool IsEmpty() const noexcept;
  bool IsObject() const noexcept { return Kind() == tkClass; }
  bool IsClass() const noexcept { return Kind() == tkClassRef; }
  bool IsOrdinal() const noexcept { return FType != nullptr && FType->IsOrdinal(); }
  bool IsText() const noexcept { return FType != nullptr && FType->IsText(); }
  bool IsArray() const noexcept { return Kind() == tkDynArray || Kind() == tkArray; }
  // True when the type is exactly Boolean or LongBool.
  bool IsBoolean() const noexcept {
    return FType == &TypeInfo_Boolean || FType == &TypeInfo_LongBool;
  }
  // True for a value of type TValue: a dynamic value holding another one.
  bool IsWrapped() const noexcept { return FType != nullptr && FType == TypeInfo_TValue(); }

  // ---- Reading ---------------------------------------------------------------------------------
  // Each accessor reads the value in one form through the general conversion (TryCast) and fails
  // with EInvalidCast when the value cannot be read so; the empty value reads as zero, False,
  // nil or the empty text.

  // 32-bit signed: integers and 64-bit integers cut to 32 bits.
  int32_t AsInteger() const {
    if (FType == &TypeInfo_Integer) return static_cast<int32_t>(FData.I64);
    return AsIntegerSlow();
  }
  // 64-bit signed: integers widened by their sign, unsigned 64-bit values bit for bit.
  int64_t AsInt64() const {
    if (FType == &TypeInfo_Int64) return FData.I64;
    if (FType == &TypeInfo_Integer) return static_cast<int32_t>(FData.I64);
    return AsInt64Slow();
  }
  uint64_t AsUInt64() const;
  // Double: integers, 64-bit integers and floats.
  double AsFloat() const {
    if (FType == &TypeInfo_Double) return FData.F64;
    return AsFloatSlow();
  }
  // Boolean-like enumerations: every nonzero ordinal is True.
  bool AsBoolean() const {
    if (FType == &TypeInfo_Boolean) return (FData.U64 & 0xFF) != 0;
    return AsBooleanSlow();
  }
  // The 64-bit ordinal of an integer, character, enumeration or 64-bit integer value.
  int64_t AsOrdinal() const;
  // The text of a text value (strings and characters).
  std::string AsString() const {
    if (FType == &TypeInfo_String) return TextRef();
    return AsStringSlow();
  }
  // The text of a string value without copying it; EInvalidCast for any other value (the empty
  // value gives the empty text).
  const std::string& StringRef() const {
    if (FType == &TypeInfo_String || FType == nullptr) return TextRef();
    throw EInvalidCast();
  }
  TObject* AsObject() const;
  TClass AsClass() const;
  // The interface reference held (not AddRef'd).
  IInterface* AsInterface() const;
  // The address of a pointer or procedure value.
  void* AsPointer() const;
  TMethod AsMethod() const;
  // The set's bits.
  uint64_t AsSetBits() const;

  // The value read as the C++ type T through the general conversion; EInvalidCast when refused.
  template <typename T>
  T AsType() const;
  template <typename T>
  bool TryAsType(T& AResult) const;
  template <typename T>
  bool IsType() const;

  // ---- Conversion and text ---------------------------------------------------------------------

  // The value converted to AType by the general conversion rules; False when they refuse.
  bool TryCast(const TTypeInfo* AType, TValue& AResult) const;
  // As TryCast; EInvalidCast when refused.
  TValue Cast(const TTypeInfo* AType) const;
  // The printable text of the value ("(empty)", "42", "True", "[a,b]", "(TFoo @ 00007F...)").
  std::string ToString() const;

  // ---- Wrapped values and arrays ---------------------------------------------------------------

  // The innermost value of a wrapped value; any other value unchanged.
  TValue Unwrap() const;
  // The value a wrapped value holds (one level); EInvalidCast when the value is not wrapped.
  const TValue& Wrapped() const;

  // Arrays share their storage: these read and write the elements every copy sees.
  // EInvalidCast when the value is not an array, EArgumentOutOfRangeException for an index
  // outside 0 .. length - 1.
  std::size_t GetArrayLength() const;
  TValue GetArrayElement(std::size_t AIndex) const;
  void SetArrayElement(std::size_t AIndex, const TValue& AElement) const;
  std::vector<TValue>& ArrayItems() const;

  // ---- Raw data --------------------------------------------------------------------------------

  // The address of the C++ object that holds the value (the same layout Make reads): for text,
  // records, variants and wrapped values the block is first unshared, so a write changes this
  // value only; for arrays the shared storage. nullptr for the empty value.
  void* GetReferenceToRawData();
  const void* GetReferenceToRawData() const;
  // Copy-constructs the C++ object that holds the value into the raw storage ADest (DataSize()
  // bytes of the type, suitably aligned); the caller owns the copy.
  void ExtractRawData(void* ADest) const;

  // Replaces the payload of a value stored inline by the bits of AData, keeping the type: the
  // write of a fast path that knows the value already holds an ordinal or float of T's size (a
  // precondition checked in debug builds). Nothing is allocated or released.
  template <typename T>
  void OverwriteInline(T AData) noexcept {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));
    assert(FType != nullptr && !FType->IsManaged() && FType->DataSize() == sizeof(T));
    uint64_t bits = 0;
    std::memcpy(&bits, &AData, sizeof(T));
    FData.U64 = bits;
  }

  void Swap(TValue& AOther) noexcept {
    std::swap(FType, AOther.FType);
    std::swap(FData, AOther.FData);
  }

 private:
  union TPayload {
    int64_t I64;
    uint64_t U64;
    double F64;
    float F32;
    void* Ptr;
    void* Pair[2];
    Detail::TValueBlock* Block;
  };

  void Replace(const TTypeInfo* AType, const TPayload& AData) noexcept {
    const TTypeInfo* oldType = FType;
    const TPayload oldData = FData;
    FType = AType;
    FData = AData;
    if (oldType != nullptr && oldType->IsManaged()) ReleasePayload(oldType, oldData);
  }
  void AddRefPayload() const noexcept;
  static void ReleasePayload(const TTypeInfo* AType, const TPayload& AData) noexcept;
  const std::string& TextRef() const;
  void Unshare();

  int32_t AsIntegerSlow() const;
  int64_t AsInt64Slow() const;
  double AsFloatSlow() const;
  bool AsBooleanSlow() const;
  std::string AsStringSlow() const;
  // The value converted to AType, or EInvalidCast.
  TValue CastOrThrow(const TTypeInfo* AType) const;

  const TTypeInfo* FType;
  TPayload FData;
};

// A variant: unassigned, or one value of a kind a variant can hold (integers, characters,
// enumerations, floats, text, 64-bit integers, sets, objects and interfaces).
class TVariant {
 public:
  TVariant() = default;
  // EInvalidCast for a value of a kind a variant cannot hold.
  explicit TVariant(TValue AValue);
  const TValue& Value() const { return FValue; }
  bool IsEmpty() const { return FValue.Kind() == tkUnknown; }

 private:
  TValue FValue;
};

// The interface AType of an interface or object value, asked for by GUID (the interface cast,
// beyond what the general conversion accepts); False when the value does not implement it. The
// empty value and nil references give a nil interface of that type.
bool QueryInterfaceValue(const TValue& AValue, const TInterfaceTypeInfo* AType, TValue& AResult);

}  // namespace Zorbel::Rtl

#include "rtl/values/ValueTraits.h"
