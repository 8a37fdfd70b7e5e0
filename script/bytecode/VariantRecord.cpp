#include "script/bytecode/VariantRecord.h"

#include <bit>
#include <cstring>

namespace Zorbel {
namespace {

// Type codes of the variant record.
enum : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varBoolean = 0x000B,
  varUnknown = 0x000D,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varUString = 0x0102,
};

struct TVariantCode {
  uint16_t Code;
  const Rtl::TTypeInfo* Type;
};

// Ordinal and float types with a code of their own; the payload holds the value's bits.
constexpr TVariantCode ScalarCodes[] = {
    {varShortInt, &Rtl::TypeInfo_ShortInt}, {varByte, &Rtl::TypeInfo_Byte},
    {varSmallint, &Rtl::TypeInfo_SmallInt}, {varWord, &Rtl::TypeInfo_Word},
    {varInteger, &Rtl::TypeInfo_Integer},   {varLongWord, &Rtl::TypeInfo_Cardinal},
    {varInt64, &Rtl::TypeInfo_Int64},       {varUInt64, &Rtl::TypeInfo_UInt64},
    {varSingle, &Rtl::TypeInfo_Single},     {varDouble, &Rtl::TypeInfo_Double},
    {varCurrency, &Rtl::TypeInfo_Currency}, {varDate, &Rtl::TypeInfo_TDateTime},
};

// The content of a variant value, or the value itself when it is no variant.
Rtl::TValue VariantContent(const Rtl::TValue& AValue) {
  const Rtl::TValue variant =
      AValue.Kind() == Rtl::tkVariant ? AValue : AValue.Cast(Rtl::TypeInfo_Variant());
  const auto* raw = static_cast<const Rtl::TVariant*>(variant.GetReferenceToRawData());
  return raw != nullptr ? raw->Value() : Rtl::TValue();
}

// The raw payload bits of a scalar, as its C++ object holds them.
uint64_t ScalarBits(const Rtl::TValue& AValue) {
  uint64_t bits = 0;
  std::memcpy(&bits, AValue.GetReferenceToRawData(), AValue.TypeInfo()->DataSize());
  return bits;
}

}  // namespace

void WriteVariantRecord(TZSImageWriter& AWriter, const Rtl::TValue& AValue) {
  const Rtl::TValue content = VariantContent(AValue);
  uint16_t code = varUnknown;
  uint64_t payload = 0;
  const Rtl::TTypeInfo* type = content.TypeInfo();
  if (type == nullptr) {
    code = varEmpty;
  } else if (content.IsBoolean()) {
    code = varBoolean;
    payload = content.AsBoolean() ? 0xFFFF : 0;
  } else if (content.IsText()) {
    code = varUString;
  } else if (content.IsOrdinal()) {
    code = varInt64;
    payload = static_cast<uint64_t>(content.AsOrdinal());
  } else if (content.Kind() == Rtl::tkFloat) {
    code = varDouble;
    payload = std::bit_cast<uint64_t>(content.AsFloat());
  }
  for (const TVariantCode& scalar : ScalarCodes) {
    if (scalar.Type == type) {
      code = scalar.Code;
      payload = ScalarBits(content);
    }
  }
  AWriter.U16(code);
  for (int i = 0; i < 3; ++i) AWriter.U16(0);
  AWriter.I64(static_cast<int64_t>(payload));
  AWriter.I64(0);
}

Rtl::TValue ReadVariantRecord(TZSImageReader& AReader) {
  const uint16_t code = AReader.U16();
  AReader.Bytes(6);
  const uint64_t payload = static_cast<uint64_t>(AReader.I64());
  AReader.Bytes(8);
  if (code == varBoolean) return Rtl::TValue::From(payload != 0);
  for (const TVariantCode& scalar : ScalarCodes) {
    if (scalar.Code == code) return Rtl::TValue::Make(&payload, scalar.Type);
  }
  return {};  // empty, null, and the kinds that do not survive
}

}  // namespace Zorbel
