#include "script/bytecode/Instructions.h"

#include <fmt/format.h>

#include "rtl/text/TextEncoding.h"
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

// A Fixed payload of AWidth bytes as a value of AType, or as its raw bits (the first eight bytes
// as a 64-bit unsigned integer) when AType is nullptr.
TValue ReadFixed(TZSImageReader& AReader, std::size_t AWidth, const Rtl::TTypeInfo* AType) {
  uint64_t bits = 0;
  const auto bytes = AReader.Bytes(AWidth);
  for (std::size_t i = 0; i < AWidth && i < 8; ++i) bits |= uint64_t{bytes[i]} << (8 * i);
  return AType != nullptr ? TValue::Make(&bits, AType) : TValue::From(bits);
}

// The payload of an inline value. The value of a refused kind is only shown, so it is read as
// raw bits; false when the payload's length is not encoded.
bool ReadPayload(TZSImageReader& AReader, TZSByteCode AKind, bool ARefused, TValue& AValue) {
  const TZSValueKindInfo& kind = ValueKindInfo(AKind);
  switch (kind.Payload) {  // Unknown for a code that is no value kind
    case TZSInlinePayload::None:
      AValue = TValue();
      return true;
    case TZSInlinePayload::Fixed:
      AValue = ReadFixed(AReader, kind.Width, ARefused ? nullptr : ValueKindTypeInfo(AKind));
      return true;
    case TZSInlinePayload::Text:
      AValue = ReadInlineText(AReader);
      return true;
    case TZSInlinePayload::Variant:
      AValue = ReadVariantRecord(AReader);
      return true;
    case TZSInlinePayload::Unknown:
      break;
  }
  return false;
}

// Why ZS_BC_PUSH refuses an inline value of the kind, or nullptr.
const char* PushRefusal(TZSByteCode AKind) {
  return IsValueKind(AKind) ? ValueKindInfo(AKind).PushRefusal : "invalid value type";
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
      if (const char* refusal = PushRefusal(AResult.ValueKind)) {
        AResult.Error = refusal;
        AResult.Refused = true;
      }
      if (!ReadPayload(AReader, AResult.ValueKind, AResult.Refused, AResult.Value)) return;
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
