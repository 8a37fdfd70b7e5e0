// Stored constants: their kinds, payloads and the value kinds of dynamic and native types.
#include <cstring>
#include <limits>

#include "rtl/text/TextEncoding.h"
#include "script/bytecode/VariantRecord.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using namespace Rtl;

// Width in bytes of the fixed-size payloads of integer kinds; 0 for the other kinds.
int IntegerKindWidth(TZSByteCode AKind) {
  // The width comes from the value-kind table's row for the kind, so reading and writing follow
  // the same table.
  return IsIntegerKind(AKind) ? ValueKindInfo(AKind).Width : 0;
}

void WriteStructBytes(TZSImageWriter& AWriter, const TValue& AData) {
  std::vector<uint8_t> bytes;
  // A struct constant read back from an image holds one item per byte; each item's ordinal is cut
  // to a byte.
  if (AData.IsArray()) {  // a struct constant read back from an image: its bytes
    for (const TValue& item : AData.ArrayItems())
      bytes.push_back(static_cast<uint8_t>(item.AsOrdinal()));
  } else if (const void* raw = AData.GetReferenceToRawData()) {
    const auto* first = static_cast<const uint8_t*>(raw);
    // A live record contributes exactly DataSize() bytes of its raw data.
    bytes.assign(first, first + AData.TypeInfo()->DataSize());
  }
  // The length prefix is 16 bits, so at most 65535 bytes fit; the check comes before the prefix is
  // written.
  if (bytes.size() > std::numeric_limits<uint16_t>::max()) {
    throw EZorbelScriptByteCodeException("TZSValue.Write() failed - struct too large");
  }
  AWriter.U16(static_cast<uint16_t>(bytes.size()));
  AWriter.Bytes(bytes);
}

TValue ReadStructBytes(TZSImageReader& AReader) {
  // The result is the byte array that WriteStructBytes takes in its array branch, so a struct read
  // back writes out the same bytes.
  const auto bytes = AReader.Bytes(AReader.U16());
  return TValue::From(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

TZSValue::TZSValue(int8_t AValue) : _Type(ZS_BC_ORD_1BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(uint8_t AValue) : _Type(ZS_BC_ORD_U1BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(int16_t AValue) : _Type(ZS_BC_ORD_2BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(uint16_t AValue) : _Type(ZS_BC_ORD_U2BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(int32_t AValue) : _Type(ZS_BC_ORD_4BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(uint32_t AValue) : _Type(ZS_BC_ORD_U4BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(int64_t AValue) : _Type(ZS_BC_ORD_8BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(uint64_t AValue) : _Type(ZS_BC_ORD_U8BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(float AValue) : _Type(ZS_BC_FLT_4BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(double AValue) : _Type(ZS_BC_FLT_8BYTE), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(bool AValue) : _Type(ZS_BC_BOOL), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(std::string AValue) : _Type(ZS_BC_STRING), Data(TValue::From(AValue)) {}
TZSValue::TZSValue(const TVariant& AValue) : _Type(ZS_BC_VARIANT), Data(TValue::From(AValue)) {}
// The kind is derived from the type: a Word value gives ZS_BC_ORD_U2BYTE through ValueKindOfType.
TZSValue::TZSValue(const TValue& AValue)
    : _Type(ValueKindOfType(AValue.TypeInfo())), Data(AValue) {}

uint32_t TZSValue::GetDataSize() const {
  // A value without a type has a size of 0.
  return Data.TypeInfo() != nullptr ? Data.TypeInfo()->DataSize() : 0;
}

void TZSValue::Write(TZSImageWriter& AWriter) const {
  // A refused kind throws before anything is written, including the kind byte.
  if (const char* word = ValueKindInfo(_Type).StoreRefusal) {
    throw EZorbelScriptByteCodeException(
        fmt::format("TZSValue.Write() failed - {} not supported yet", word));
  }
  AWriter.U8(_Type);
  if (const int width = IntegerKindWidth(_Type)) {
    const auto bits = static_cast<uint64_t>(Data.AsInt64());
    // Bytes are written low byte first: 0x1234 with width 2 writes 0x34, then 0x12.
    for (int i = 0; i < width; ++i) AWriter.U8(static_cast<uint8_t>(bits >> (8 * i)));
    return;
  }
  switch (_Type) {
    case ZS_BC_BOOL:
      AWriter.U8(Data.AsBoolean() ? 1 : 0);
      break;
    case ZS_BC_FLT_4BYTE:
      // A 4-byte float kind stores the value narrowed to single precision.
      AWriter.F32(static_cast<float>(Data.AsFloat()));
      break;
    case ZS_BC_FLT_8BYTE:
      AWriter.F64(Data.AsFloat());
      break;
    case ZS_BC_STRING: {
      const std::string& text = Data.AsString();
      // The prefix counts bytes of the string, not characters.
      AWriter.U32(static_cast<uint32_t>(text.size()));
      AWriter.Bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
      break;
    }
    case ZS_BC_STRUCT:
      WriteStructBytes(AWriter, Data);
      break;
    case ZS_BC_ENUM:
      AWriter.I64(Data.AsOrdinal());
      break;
    case ZS_BC_SET:
      // A set read back by Read is a uint64 value, not a tkSet, so both forms are written as the
      // same 64 bits.
      AWriter.I64(static_cast<int64_t>(Data.Kind() == tkSet ? Data.AsSetBits() : Data.AsUInt64()));
      break;
    case ZS_BC_VARIANT:
      WriteVariantRecord(AWriter, Data);
      break;
    default:  // Method, Null, NotSet, Undefined and unknown codes: the kind alone
      break;
  }
}

std::unique_ptr<TZSValue> TZSValue::Read(TZSImageReader& AReader) {
  const TZSByteCode kind = AReader.U8();
  // Reading refuses the same kinds as writing, and does so before any payload is read.
  if (const char* word = ValueKindInfo(kind).StoreRefusal) {
    throw EZorbelScriptByteCodeException(
        fmt::format("TZSValue.Read() failed - {} not supported yet", word));
  }
  TValue data;
  if (const int width = IntegerKindWidth(kind)) {
    uint64_t bits = 0;
    // The bytes are put back low byte first, mirroring Write: 0x34 then 0x12 gives 0x1234.
    for (int i = 0; i < width; ++i) bits |= uint64_t{AReader.U8()} << (8 * i);
    data = TValue::Make(&bits, ValueKindTypeInfo(kind));
  } else {
    switch (kind) {
      case ZS_BC_BOOL:
        data = TValue::FromOrdinal(&TypeInfo_Boolean, AReader.U8());
        break;
      case ZS_BC_FLT_4BYTE:
        data = TValue::From(AReader.F32());
        break;
      case ZS_BC_FLT_8BYTE:
        data = TValue::From(AReader.F64());
        break;
      case ZS_BC_STRING: {
        const auto bytes = AReader.Bytes(AReader.U32());
        // The text is sanitized as UTF-8, so bytes from the image that are not valid UTF-8 never
        // reach the value as they stand.
        data =
            TValue::From(SanitizeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
        break;
      }
      case ZS_BC_STRUCT:
        data = ReadStructBytes(AReader);
        break;
      case ZS_BC_ENUM:
        data = TValue::From(AReader.I64());
        break;
      case ZS_BC_SET:
        data = TValue::From(static_cast<uint64_t>(AReader.I64()));
        break;
      case ZS_BC_VARIANT:
        data = ReadVariantRecord(AReader);
        break;
      default:  // Null and NotSet are empty; Method, Undefined and unknown codes carry nothing
        break;
    }
  }
  // The kind byte is kept as read even when no payload followed it.
  return std::make_unique<TZSValue>(kind, std::move(data));
}

std::unique_ptr<TZSValue> TZSValue::Read(TStream& AStream) {
  return ReadFromStream(AStream, [](TZSImageReader& AReader) { return Read(AReader); });
}

void TZSValue::Write(TStream& AStream) const {
  WriteToStream(AStream, [this](TZSImageWriter& AWriter) { Write(AWriter); });
}

TZSByteCode ValueKindOfType(const TTypeInfo* AType) {
  // A missing type gives ZS_BC_NOTSET, whereas TypeInfoValueKind gives ZS_BC_UNDEFINED for one.
  if (AType == nullptr) return ZS_BC_NOTSET;
  switch (AType->Kind()) {
    case tkInteger:
      switch (AType->AsOrdinal()->OrdType()) {
        case otSByte:
          return ZS_BC_ORD_1BYTE;
        case otUByte:
          return ZS_BC_ORD_U1BYTE;
        case otSWord:
          return ZS_BC_ORD_2BYTE;
        case otUWord:
          return ZS_BC_ORD_U2BYTE;
        case otSLong:
          return ZS_BC_ORD_4BYTE;
        case otULong:
          return ZS_BC_ORD_U4BYTE;
        default:
          // Ordinal types other than the six listed are taken as signed 8-byte values.
          return ZS_BC_ORD_8BYTE;
      }
    case tkEnumeration:
      // Only the two boolean types become ZS_BC_BOOL; every other enumeration is ZS_BC_ENUM.
      return AType == &TypeInfo_Boolean || AType == &TypeInfo_LongBool ? ZS_BC_BOOL : ZS_BC_ENUM;
    case tkFloat:
      return AType->AsFloat()->FloatType() == ftSingle ? ZS_BC_FLT_4BYTE : ZS_BC_FLT_8BYTE;
    case tkInt64:
      // The sign of the type's lower bound chooses between the signed and unsigned 8-byte kinds.
      return AType->AsOrdinal()->MinValue() < 0 ? ZS_BC_ORD_8BYTE : ZS_BC_ORD_U8BYTE;
    case tkSet:
      return ZS_BC_SET;
    case tkClass:
      return ZS_BC_OBJECT;
    case tkMethod:
    case tkProcedure:
      return ZS_BC_METHOD;
    case tkVariant:
      return ZS_BC_VARIANT;
    case tkArray:
    case tkDynArray:
      return ZS_BC_ARRAY;
    case tkRecord:
    case tkMRecord:
      return ZS_BC_STRUCT;
    case tkInterface:
      return ZS_BC_INTERFACE;
    case tkClassRef:
      return ZS_BC_CLASS;
    case tkPointer:
      return ZS_BC_POINTER;
    default:
      // Text types of any kind become ZS_BC_STRING; everything else left over is ZS_BC_UNDEFINED.
      return AType->IsText() ? ZS_BC_STRING : ZS_BC_UNDEFINED;
  }
}

const TTypeInfo* ValueKindTypeInfo(TZSByteCode ACode) {
  switch (ACode) {
#define ZORBEL_VALUE_KIND_TYPE(NAME, CODE, TEXT, TYPE, ...) \
  case CODE:                                                \
    return TYPE;
    // Each row of the value-kind table expands into a case that returns its type, so codes that
    // are not in the table throw.
    ZORBEL_VALUE_KINDS(ZORBEL_VALUE_KIND_TYPE)
#undef ZORBEL_VALUE_KIND_TYPE
    default:
      throw Exception("failed to request PTypeInfo - invalid type");
  }
}

TZSByteCode TypeInfoValueKind(const TTypeInfo* ATypeInfo) {
  // This mapping differs from ValueKindOfType in four ways: null gives ZS_BC_UNDEFINED, integers
  // are matched by identity, "Real" is a 4-byte float, and procedures give ZS_BC_UNDEFINED.
  if (ATypeInfo == nullptr) return ZS_BC_UNDEFINED;
  struct TStandard {
    const TTypeInfo* Type;
    TZSByteCode Kind;
  };
  static const TStandard standardIntegers[] = {
      {&TypeInfo_ShortInt, ZS_BC_ORD_1BYTE}, {&TypeInfo_Byte, ZS_BC_ORD_U1BYTE},
      {&TypeInfo_SmallInt, ZS_BC_ORD_2BYTE}, {&TypeInfo_Word, ZS_BC_ORD_U2BYTE},
      {&TypeInfo_Integer, ZS_BC_ORD_4BYTE},  {&TypeInfo_Cardinal, ZS_BC_ORD_U4BYTE},
  };
  switch (ATypeInfo->Kind()) {
    case tkInteger:
      for (const TStandard& standard : standardIntegers) {
        if (standard.Type == ATypeInfo) return standard.Kind;
      }
      // An integer type that is not one of the six standard ones becomes ZS_BC_ORD_4BYTE, whatever
      // its OrdType.
      return ZS_BC_ORD_4BYTE;
    case tkFloat:
      // A float type named "Real" is stored as 4 bytes, like Single; every other float type is
      // stored as 8 bytes.
      return ATypeInfo == &TypeInfo_Single || ATypeInfo->Name() == "Real" ? ZS_BC_FLT_4BYTE
                                                                          : ZS_BC_FLT_8BYTE;
    case tkInt64:
      return ATypeInfo == &TypeInfo_UInt64 ? ZS_BC_ORD_U8BYTE : ZS_BC_ORD_8BYTE;
    case tkProcedure:
      return ZS_BC_UNDEFINED;
    default:
      return ValueKindOfType(ATypeInfo);
  }
}

}  // namespace Zorbel
