#include "script/bytecode/Instructions.h"

#include <fmt/format.h>

#include "rtl/TextEncoding.h"
#include "script/bytecode/ImageIO.h"
#include "script/bytecode/VariantRecord.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// A "String" payload: an i32 count, then that many bytes of UTF-8; a count below 1 is empty text.
TValue ReadInlineText(TZSImageReader& AReader) {
  const int32_t count = AReader.I32();
  if (count < 1) return TValue::From(std::string());
  const auto bytes = AReader.Bytes(static_cast<std::size_t>(count));
  return TValue::From(
      Rtl::SanitizeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

TValue ReadFixed(TZSImageReader& AReader, std::size_t AWidth, const Rtl::TTypeInfo* AType) {
  uint64_t bits = 0;
  const auto bytes = AReader.Bytes(AWidth);
  for (std::size_t i = 0; i < AWidth; ++i) bits |= uint64_t{bytes[i]} << (8 * i);
  return TValue::Make(&bits, AType);
}

// The refusal of an inline value kind the machine cannot push, and how many payload bytes follow
// it (-1 when that is not encoded).
struct TRefusal {
  const char* Message;
  int PayloadSize;
};

const TRefusal* RefusalOf(TZSByteCode AKind) {
  static constexpr TRefusal array{"array values not supported yet", -1};
  static constexpr TRefusal object{"object values not supported yet", 8};
  static constexpr TRefusal classRef{"class values not supported yet", -2};  // a "String" payload
  static constexpr TRefusal intf{"interface values not supported yet", 24};
  static constexpr TRefusal method{"method pointer values not supported yet", 8};
  static constexpr TRefusal record{"struct values not supported yet", -1};
  static constexpr TRefusal enumeration{"enum values not supported yet", 8};
  static constexpr TRefusal set{"enum set values not supported yet", 8};
  static constexpr TRefusal invalid{"invalid value type", -1};
  switch (AKind) {
    case ZS_BC_BOOL:
    case ZS_BC_ORD_1BYTE:
    case ZS_BC_ORD_U1BYTE:
    case ZS_BC_ORD_2BYTE:
    case ZS_BC_ORD_U2BYTE:
    case ZS_BC_ORD_4BYTE:
    case ZS_BC_ORD_U4BYTE:
    case ZS_BC_ORD_8BYTE:
    case ZS_BC_ORD_U8BYTE:
    case ZS_BC_FLT_4BYTE:
    case ZS_BC_FLT_8BYTE:
    case ZS_BC_STRING:
    case ZS_BC_POINTER:
    case ZS_BC_VARIANT:
    case ZS_BC_NULL:
    case ZS_BC_NOTSET:
      return nullptr;
    case ZS_BC_ARRAY:
      return &array;
    case ZS_BC_OBJECT:
      return &object;
    case ZS_BC_CLASS:
      return &classRef;
    case ZS_BC_INTERFACE:
      return &intf;
    case ZS_BC_METHOD:
      return &method;
    case ZS_BC_STRUCT:
      return &record;
    case ZS_BC_ENUM:
      return &enumeration;
    case ZS_BC_SET:
      return &set;
    default:
      return &invalid;
  }
}

// An inline value of a kind the machine pushes.
TValue ReadInlineValue(TZSImageReader& AReader, TZSByteCode AKind) {
  switch (AKind) {
    case ZS_BC_BOOL:
      return TValue::FromOrdinal(&Rtl::TypeInfo_Boolean, AReader.U8());
    case ZS_BC_ORD_1BYTE:
    case ZS_BC_ORD_U1BYTE:
      return ReadFixed(AReader, 1, ValueKindTypeInfo(AKind));
    case ZS_BC_ORD_2BYTE:
    case ZS_BC_ORD_U2BYTE:
      return ReadFixed(AReader, 2, ValueKindTypeInfo(AKind));
    case ZS_BC_ORD_4BYTE:
    case ZS_BC_ORD_U4BYTE:
    case ZS_BC_FLT_4BYTE:
      return ReadFixed(AReader, 4, ValueKindTypeInfo(AKind));
    case ZS_BC_ORD_8BYTE:
    case ZS_BC_ORD_U8BYTE:
    case ZS_BC_FLT_8BYTE:
    case ZS_BC_POINTER:
      return ReadFixed(AReader, 8, ValueKindTypeInfo(AKind));
    case ZS_BC_STRING:
      return ReadInlineText(AReader);
    case ZS_BC_VARIANT:
      return ReadVariantRecord(AReader);
    default:  // Null and NotSet
      return {};
  }
}

// What can be shown of a refused value's payload; false when its length is not encoded.
bool ReadRefusedPayload(TZSImageReader& AReader, const TRefusal& ARefusal, TValue& AValue) {
  if (ARefusal.PayloadSize == -2) {
    AValue = ReadInlineText(AReader);
    return true;
  }
  if (ARefusal.PayloadSize < 0) return false;
  const auto bytes = AReader.Bytes(static_cast<std::size_t>(ARefusal.PayloadSize));
  uint64_t bits = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) bits |= uint64_t{bytes[i]} << (8 * i);
  AValue = TValue::From(bits);
  return true;
}

void ReadOperands(TZSImageReader& AReader, TZSDecodedInstruction& AResult) {
  using enum TZSOperandLayout;
  switch (AResult.Layout) {
    case None:
      break;
    case Target:
      AResult.Target = AReader.I64();
      break;
    case Index:
      AResult.A = AReader.I32();
      break;
    case KindIndex:
      AResult.Kind = AReader.U8();
      AResult.A = AReader.I32();
      break;
    case UnitType:
      AResult.A = AReader.I32();
      AResult.B = AReader.I32();
      break;
    case KindUnitTypeMember:
      AResult.Kind = AReader.U8();
      [[fallthrough]];
    case UnitTypeMember:
      AResult.A = AReader.I32();
      AResult.B = AReader.I32();
      AResult.C = AReader.I32();
      break;
    case InlineValue:
      AResult.ValueKind = AReader.U8();
      if (const TRefusal* refusal = RefusalOf(AResult.ValueKind)) {
        AResult.Error = refusal->Message;
        AResult.Refused = true;
        if (!ReadRefusedPayload(AReader, *refusal, AResult.Value)) return;
      } else {
        AResult.Value = ReadInlineValue(AReader, AResult.ValueKind);
      }
      break;
  }
  AResult.Length = static_cast<uint32_t>(AReader.Position());
}

}  // namespace

TZSDecodedInstruction DecodeInstruction(std::span<const uint8_t> ACode, uint32_t APosition) {
  TZSDecodedInstruction result;
  result.Position = APosition;
  result.Opcode = ACode[APosition];
  result.Layout = ByteCodeOperands(result.Opcode);
  TZSImageReader reader(ACode.subspan(APosition));
  reader.U8();
  try {
    ReadOperands(reader, result);
  } catch (const EZorbelScriptByteCodeException&) {
    if (!result.Refused) {
      result.Error = fmt::format("bytecode truncated - operand of {} cut off at position {}",
                                 ByteCodeName(result.Opcode), APosition + reader.Position());
    }
    result.Length = 0;
  }
  return result;
}

}  // namespace Zorbel
