/*
 * Implements the out-of-line parts of TValue and the TVariant constructor. How a payload is owned
 * follows the type's storage: vsInline bits need nothing, vsInterface holds one _AddRef'd
 * reference, and vsBlock holds one count on a TValueBlock. A TValueBlock is a 16-byte header
 * followed by the C++ object, built and destroyed through the type's TDataOps. The readers take
 * direct paths for their own kinds, read the empty value as zero, False, nil or the empty text,
 * and otherwise go through TryCast via CastOrThrow. Non-array blocks are copied on write through
 * Unshare, while array blocks stay shared.
 */
#include "rtl/values/Value.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {

// ---- Shared blocks ----------------------------------------------------------------------------

namespace Detail {

// Raw memory is allocated for header plus data, the header is placement-constructed, and then the
// object is copied from ASource or default-built. If that construction throws, the memory is freed
// and the exception propagates.
TValueBlock* TValueBlock::Create(const TDataOps* AOps, uint32_t ADataSize, const void* ASource) {
  void* memory = ::operator new(HeaderSize + ADataSize);
  auto* block = ::new (memory) TValueBlock(AOps, ADataSize);
  try {
    if (ASource != nullptr)
      AOps->CopyConstruct(block->Data(), ASource);
    else
      AOps->Construct(block->Data());
  } catch (...) {
    ::operator delete(memory);
    throw;
  }
  return block;
}

void TValueBlock::Release() {
  // fetch_sub returns the previous count, so only the call that takes it from 1 to 0 destroys the
  // block. acq_rel makes writes by other owners visible before Destroy runs.
  if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  FOps->Destroy(Data());
  // The order is payload, then header, then memory; the memory goes back through the operator
  // delete that matches operator new in Create.
  this->~TValueBlock();
  ::operator delete(this);
}

}  // namespace Detail

namespace {
// Shared empty string returned for text held without a block; it lives for the whole program, so
// references to it never dangle.
const std::string EmptyText;

const TOrdinalTypeInfo& OrdinalType(const TTypeInfo* AType) {
  return static_cast<const TOrdinalTypeInfo&>(*AType);
}
}  // namespace

void TValue::AddRefPayload() const noexcept {
  // An interface value keeps the raw IInterface* in Ptr, and nil holds no reference.
  if (FType->Storage() == vsInterface) {
    if (FData.Ptr != nullptr) static_cast<IInterface*>(FData.Ptr)->_AddRef();
  } else if (FData.Block != nullptr) {
    FData.Block->AddRef();
  }
}

void TValue::ReleasePayload(const TTypeInfo* AType, const TPayload& AData) noexcept {
  if (AType->Storage() == vsInterface) {
    if (AData.Ptr != nullptr) static_cast<IInterface*>(AData.Ptr)->_Release();
  } else if (AData.Block != nullptr) {
    AData.Block->Release();
  }
}

// The empty text is stored with Block == nullptr (see Make), so it reads as EmptyText.
const std::string& TValue::TextRef() const {
  return FData.Block != nullptr && FType != nullptr
             ? *static_cast<const std::string*>(FData.Block->Data())
             : EmptyText;
}

// A missing block (the empty text) gets a default object. A shared block is copied before this
// value's count on it is released, so the source is still alive while it is copied. An unshared
// block is kept as it is.
void TValue::Unshare() {
  if (FData.Block == nullptr) {
    FData.Block = Detail::TValueBlock::Create(FType->DataOps(), FType->DataSize(), nullptr);
  } else if (FData.Block->IsShared()) {
    Detail::TValueBlock* copy = Detail::TValueBlock::Create(
        FData.Block->Ops(), FData.Block->DataSize(), FData.Block->Data());
    FData.Block->Release();
    FData.Block = copy;
  }
}

// ---- Construction -----------------------------------------------------------------------------

TValue TValue::Make(const void* AData, const TTypeInfo* AType) {
  TValue result;
  if (AType == nullptr) return result;
  switch (AType->Storage()) {
    case vsInline:
      // Only DataSize bytes are copied and the rest stays zero from the default constructor: a
      // ShortInt of -1 is stored as U64 0xFF, and the readers apply the sign through the type.
      if (AData != nullptr) std::memcpy(&result.FData, AData, AType->DataSize());
      break;
    case vsInterface:
      // The pointer is read from *AData and gets its own _AddRef; nullptr AData or a nil reference
      // leaves no reference held.
      if (AData != nullptr) result.FData.Ptr = *static_cast<IInterface* const*>(AData);
      if (result.FData.Ptr != nullptr) static_cast<IInterface*>(result.FData.Ptr)->_AddRef();
      break;
    case vsBlock: {
      // The empty text needs no block.
      const bool emptyText = AType->Kind() == tkUString &&
                             (AData == nullptr || static_cast<const std::string*>(AData)->empty());
      if (!emptyText)
        result.FData.Block =
            Detail::TValueBlock::Create(AType->DataOps(), AType->DataSize(), AData);
      break;
    }
  }
  result.FType = AType;
  return result;
}

TValue TValue::FromOrdinal(const TTypeInfo* AType, int64_t AOrdinal) {
  if (AType != nullptr && AType->IsOrdinal())
    return MakeInline(AType, OrdinalType(AType).Truncate(AOrdinal));
  if (AType != nullptr && AType->Kind() == tkSet)
    return MakeInline(AType, static_cast<uint64_t>(AOrdinal) & AType->AsSet()->Mask());
  throw EInvalidCast();
}

TValue TValue::FromFloat(const TTypeInfo* AType, double AValue) {
  const TFloatTypeInfo* type = AType != nullptr ? AType->AsFloat() : nullptr;
  if (type == nullptr) throw EInvalidCast();
  TValue result;
  result.FType = AType;
  switch (type->FloatType()) {
    case ftSingle:
      result.FData.F32 = static_cast<float>(AValue);
      break;
    case ftCurr:
      // Currency is a scaled integer: 1.23456 × 10000 = 12345.6, which rounds to 12346 under the
      // default rounding mode. AsFloatSlow divides it back to 1.2346.
      result.FData.I64 = static_cast<int64_t>(std::nearbyint(AValue * 10000.0));
      break;
    case ftComp:
      result.FData.I64 = static_cast<int64_t>(std::nearbyint(AValue));
      break;
    default:
      // Double and the other float types are held as a double.
      result.FData.F64 = AValue;
  }
  return result;
}

TValue TValue::FromArray(std::vector<TValue> AItems, const TTypeInfo* AType) {
  if (AType == nullptr) AType = TypeInfo_ValueArray();
  if (AType->Kind() != tkDynArray) throw EInvalidCast();
  // Make gives a fresh, unshared block holding an empty vector, and the items are then moved into
  // it.
  TValue result = Make(nullptr, AType);
  result.ArrayItems() = std::move(AItems);
  return result;
}

TValue TValue::FromMethod(const TMethod& AMethod, const TTypeInfo* AType) {
  if (AType == nullptr) AType = TypeInfo_TMethod();
  if (AType->Kind() != tkMethod) throw EInvalidCast();
  TValue result;
  result.FType = AType;
  // Code goes in Pair[0] and Data in Pair[1]; IsEmpty looks only at Pair[0].
  result.FData.Pair[0] = AMethod.Code;
  result.FData.Pair[1] = AMethod.Data;
  return result;
}

TValue TValue::FromObject(TObject* AObject) {
  // Typing by ClassType makes the value carry the dynamic class; nil gets TObject.
  return MakeInline(AObject != nullptr ? AObject->ClassType() : TypeInfo_TObject(),
                    reinterpret_cast<uint64_t>(AObject));
}

// ---- Inspection -------------------------------------------------------------------------------

bool TValue::IsEmpty() const noexcept {
  switch (Kind()) {
    case tkUnknown:
      return true;
    case tkClass:
    case tkClassRef:
    case tkInterface:
    case tkPointer:
    case tkProcedure:
      return FData.Ptr == nullptr;
    case tkMethod:
      return FData.Pair[0] == nullptr;
    case tkDynArray:
      return ArrayItems().empty();
    default:
      return false;
  }
}

// ---- Reading ----------------------------------------------------------------------------------

TValue TValue::CastOrThrow(const TTypeInfo* AType) const {
  TValue result;
  if (!TryCast(AType, result)) throw EInvalidCast();
  return result;
}

int32_t TValue::AsIntegerSlow() const {
  // The static_cast keeps the low 32 bits: an Int64 of 0x100000005 reads as 5.
  if (Kind() == tkInteger || Kind() == tkInt64) return static_cast<int32_t>(AsOrdinal());
  if (Kind() == tkUnknown) return 0;
  // The cast result has type Integer exactly, so its AsInteger takes the direct path.
  return CastOrThrow(&TypeInfo_Integer).AsInteger();
}

int64_t TValue::AsInt64Slow() const {
  if (Kind() == tkInteger || Kind() == tkInt64) return AsOrdinal();
  if (Kind() == tkUnknown) return 0;
  return CastOrThrow(&TypeInfo_Int64).AsInt64();
}

uint64_t TValue::AsUInt64() const {
  // Signed values are reinterpreted bit for bit: -1 reads as 0xFFFFFFFFFFFFFFFF.
  if (Kind() == tkInteger || Kind() == tkInt64) return static_cast<uint64_t>(AsOrdinal());
  if (Kind() == tkUnknown) return 0;
  return CastOrThrow(&TypeInfo_UInt64).AsUInt64();
}

double TValue::AsFloatSlow() const {
  switch (Kind()) {
    case tkFloat:
      switch (static_cast<const TFloatTypeInfo*>(FType)->FloatType()) {
        case ftSingle:
          return FData.F32;
        case ftCurr:
          return static_cast<double>(FData.I64) / 10000.0;
        case ftComp:
          return static_cast<double>(FData.I64);
        default:
          return FData.F64;
      }
    case tkInteger:
    case tkInt64:
      // Unsigned types go through AsUInt64, so a UInt64 with its top bit set becomes a large
      // positive double, not a negative one.
      return OrdinalType(FType).IsSigned() ? static_cast<double>(AsOrdinal())
                                           : static_cast<double>(AsUInt64());
    case tkUnknown:
      return 0;
    default:
      return CastOrThrow(&TypeInfo_Double).AsFloat();
  }
}

bool TValue::AsBooleanSlow() const {
  // Any enumeration the type reports as boolean-like is read by ordinal, so every nonzero ordinal
  // reads True without a cast.
  if (const TEnumerationTypeInfo* type = FType != nullptr ? FType->AsEnumeration() : nullptr;
      type != nullptr && type->IsBooleanLike())
    return AsOrdinal() != 0;
  if (Kind() == tkUnknown) return false;
  return CastOrThrow(&TypeInfo_Boolean).AsBoolean();
}

int64_t TValue::AsOrdinal() const {
  if (IsOrdinal()) return OrdinalType(FType).Normalize(FData.U64);
  if (Kind() == tkUnknown) return 0;
  throw EInvalidCast();
}

std::string TValue::AsStringSlow() const {
  switch (Kind()) {
    case tkUString:
    case tkString:
    case tkLString:
    case tkWString:
      return TextRef();
    case tkChar: {
      // An 8-bit character is read as Latin-1.
      std::string text;
      // The low byte becomes the code point: 0xE9 gives U+00E9.
      AppendUtf8(text, static_cast<char32_t>(FData.U64 & 0xFF));
      return text;
    }
    case tkWChar: {
      const auto unit = static_cast<char16_t>(FData.U64 & 0xFFFF);
      return Utf16ToUtf8(std::u16string_view(&unit, 1));
    }
    case tkUnknown:
      return {};
    default:
      return CastOrThrow(&TypeInfo_String).AsString();
  }
}

namespace {
// Unlike the numeric readers, the accessors below never convert: a different kind throws, and only
// the empty value gives nil or zero.
[[noreturn]] void RefuseRead() { throw EInvalidCast(); }
}  // namespace

TObject* TValue::AsObject() const {
  if (Kind() == tkClass) return static_cast<TObject*>(FData.Ptr);
  if (Kind() != tkUnknown) RefuseRead();
  return nullptr;
}

TClass TValue::AsClass() const {
  if (Kind() == tkClassRef) return static_cast<TClass>(FData.Ptr);
  if (Kind() != tkUnknown) RefuseRead();
  return nullptr;
}

IInterface* TValue::AsInterface() const {
  if (Kind() == tkInterface) return static_cast<IInterface*>(FData.Ptr);
  if (Kind() != tkUnknown) RefuseRead();
  return nullptr;
}

void* TValue::AsPointer() const {
  if (Kind() == tkPointer || Kind() == tkProcedure) return FData.Ptr;
  if (Kind() != tkUnknown) RefuseRead();
  return nullptr;
}

TMethod TValue::AsMethod() const {
  if (Kind() == tkMethod) return TMethod{FData.Pair[0], FData.Pair[1]};
  if (Kind() != tkUnknown) RefuseRead();
  return TMethod{};
}

uint64_t TValue::AsSetBits() const {
  // The bits are masked again on read, so bits outside the set's members never show.
  if (Kind() == tkSet) return FData.U64 & static_cast<const TSetTypeInfo*>(FType)->Mask();
  if (Kind() != tkUnknown) RefuseRead();
  return 0;
}

TValue TValue::Cast(const TTypeInfo* AType) const { return CastOrThrow(AType); }

// ---- Wrapped values and arrays ----------------------------------------------------------------

const TValue& TValue::Wrapped() const {
  if (!IsWrapped()) throw EInvalidCast();
  // Make always gives a TValue-typed value a block, so Block is not null here.
  return *static_cast<const TValue*>(FData.Block->Data());
}

TValue TValue::Unwrap() const {
  const TValue* value = this;
  while (value->IsWrapped()) value = &value->Wrapped();
  return *value;
}

std::vector<TValue>& TValue::ArrayItems() const {
  if (Kind() != tkDynArray) throw EInvalidCast();
  // A mutable reference is returned even from a const value, with no Unshare, because array
  // storage is shared by design.
  return *static_cast<std::vector<TValue>*>(FData.Block->Data());
}

std::size_t TValue::GetArrayLength() const { return ArrayItems().size(); }

namespace {
void CheckIndex(std::size_t AIndex, std::size_t ALength) {
  // AIndex is unsigned, so this one test also rejects every index into an empty array.
  if (AIndex >= ALength)
    throw EArgumentOutOfRangeException("Array index out of bounds (" + std::to_string(AIndex) +
                                       ")");
}
}  // namespace

TValue TValue::GetArrayElement(std::size_t AIndex) const {
  const std::vector<TValue>& items = ArrayItems();
  CheckIndex(AIndex, items.size());
  return items[AIndex];
}

void TValue::SetArrayElement(std::size_t AIndex, const TValue& AElement) const {
  std::vector<TValue>& items = ArrayItems();
  CheckIndex(AIndex, items.size());
  // The write lands in the shared vector, so every copy of the array sees it.
  items[AIndex] = AElement;
}

// ---- Raw data ---------------------------------------------------------------------------------

void* TValue::GetReferenceToRawData() {
  if (FType == nullptr) return nullptr;
  // For inline and interface storage, the payload itself is the C++ object: the bits, or the
  // IInterface* slot that Make reads.
  if (FType->Storage() != vsBlock) return &FData;
  // Arrays are shared on purpose; every other block is a value and is unshared first.
  if (FType->Kind() != tkDynArray) Unshare();
  return FData.Block->Data();
}

const void* TValue::GetReferenceToRawData() const {
  if (FType == nullptr) return nullptr;
  if (FType->Storage() != vsBlock) return &FData;
  // The const overload cannot allocate, so empty text points at EmptyText, which must not be
  // written.
  if (FData.Block == nullptr) return &EmptyText;
  return FData.Block->Data();
}

void TValue::ExtractRawData(void* ADest) const {
  if (FType == nullptr) return;
  switch (FType->Storage()) {
    case vsInline:
      std::memcpy(ADest, &FData, FType->DataSize());
      break;
    case vsInterface:
      // The reference is added before the pointer is copied, so the destination owns a reference
      // of its own.
      AddRefPayload();
      std::memcpy(ADest, &FData.Ptr, sizeof(void*));
      break;
    case vsBlock:
      // Being const, this calls the const GetReferenceToRawData, so empty text is copied from
      // EmptyText and no block is created.
      FType->DataOps()->CopyConstruct(ADest, GetReferenceToRawData());
      break;
  }
}

// ---- Variants ---------------------------------------------------------------------------------

TVariant::TVariant(TValue AValue) {
  switch (AValue.Kind()) {
    case tkVariant:
      // A variant given as a value is unpacked one level and its inner value copied, so a variant
      // never holds another variant. std::as_const selects the overload that does not unshare.
      FValue = static_cast<const TVariant*>(std::as_const(AValue).GetReferenceToRawData())->FValue;
      break;
    case tkUnknown:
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
      // Only the kinds listed are taken as they are; records, arrays, methods, pointers, class
      // references and all other kinds throw EInvalidCast.
      FValue = std::move(AValue);
      break;
    default:
      throw EInvalidCast();
  }
}

}  // namespace Zorbel::Rtl
