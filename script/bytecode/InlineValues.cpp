#include "script/bytecode/InlineValues.h"

#include <bit>
#include <string>
#include <string_view>

#include "rtl/text/TextEncoding.h"
#include "script/bytecode/VariantRecord.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// ---- Writing -----------------------------------------------------------------------------------

[[noreturn]] void Refuse(std::string_view AKind) {
  throw Rtl::Exception("failed to write bytecode - " + std::string(AKind) + " not supported yet");
}

// The kind a value of AType is pushed as: the kind a stored constant of the type has, except that
// every 64-bit integer is pushed as Int64 (a UInt64 by its bits), the empty value as Null and a
// type of no kind as NotSet.
TZSByteCode InlineKindOf(const Rtl::TTypeInfo* AType) {
  if (AType == nullptr) return ZS_BC_NULL;
  switch (AType->Kind()) {
    case Rtl::tkArray:
      Refuse("Array");
    case Rtl::tkDynArray:
      Refuse("DynArray");
    case Rtl::tkMRecord:
      Refuse("MRecord");
    case Rtl::tkInt64:
      return ZS_BC_ORD_8BYTE;
    default: {
      const TZSByteCode kind = ValueKindOfType(AType);
      return kind == ZS_BC_UNDEFINED ? ZS_BC_NOTSET : kind;
    }
  }
}

// The bits of a Fixed payload other than an interface's.
uint64_t FixedBits(TZSByteCode AKind, const TValue& AValue) {
  switch (AKind) {
    case ZS_BC_BOOL:
      return AValue.AsBoolean() ? 1 : 0;
    case ZS_BC_FLT_4BYTE:
      return std::bit_cast<uint32_t>(static_cast<float>(AValue.AsFloat()));
    case ZS_BC_FLT_8BYTE:
      return std::bit_cast<uint64_t>(AValue.AsFloat());
    case ZS_BC_SET:
      return AValue.AsSetBits();
    case ZS_BC_OBJECT:
      return reinterpret_cast<uintptr_t>(AValue.AsObject());
    case ZS_BC_POINTER:
      return reinterpret_cast<uintptr_t>(AValue.AsPointer());
    case ZS_BC_METHOD:
      return reinterpret_cast<uintptr_t>(AValue.Kind() == Rtl::tkMethod ? AValue.AsMethod().Code
                                                                        : AValue.AsPointer());
    default:  // integers and enumerations
      return static_cast<uint64_t>(AValue.AsOrdinal());
  }
}

// The text of a Text payload: a class reference is "@" and its class's qualified name.
std::string InlineText(TZSByteCode AKind, const TValue& AValue) {
  if (AKind != ZS_BC_CLASS) return AValue.AsString();
  const Rtl::TClass cls = AValue.AsClass();
  return std::string("@").append(cls != nullptr ? cls->QualifiedName() : "");
}

void WriteText(TZSImageWriter& AWriter, std::string_view AText) {
  AWriter.U32(static_cast<uint32_t>(AText.size()));
  AWriter.Bytes({reinterpret_cast<const uint8_t*>(AText.data()), AText.size()});
}

void WriteBits(TZSImageWriter& AWriter, uint64_t ABits, int AWidth) {
  for (int i = 0; i < AWidth; ++i) AWriter.U8(static_cast<uint8_t>(ABits >> (8 * i)));
}

// ---- Reading -----------------------------------------------------------------------------------

// A Text payload: an i32 count, then that many bytes of UTF-8; a count below 1 is empty text.
TValue ReadText(TZSImageReader& AReader) {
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

}  // namespace

void WriteInlineValue(TZSImageWriter& AWriter, const TValue& AValue) {
  const TZSByteCode kind = InlineKindOf(AValue.TypeInfo());
  const TZSValueKindInfo& info = ValueKindInfo(kind);
  AWriter.U8(kind);
  switch (info.Payload) {
    case TZSInlinePayload::None:
      return;
    case TZSInlinePayload::Fixed:
      if (kind == ZS_BC_INTERFACE) {  // its 24 bytes are the variant record of the reference
        WriteVariantRecord(AWriter, AValue);
      } else {
        WriteBits(AWriter, FixedBits(kind, AValue), info.Width);
      }
      return;
    case TZSInlinePayload::Text:
      WriteText(AWriter, InlineText(kind, AValue));
      return;
    case TZSInlinePayload::Variant:
      WriteVariantRecord(AWriter, AValue);
      return;
    case TZSInlinePayload::Unknown: {  // a record: its bytes, as many as its type says
      const auto* bytes = static_cast<const uint8_t*>(AValue.GetReferenceToRawData());
      AWriter.Bytes({bytes, AValue.TypeInfo()->DataSize()});
      return;
    }
  }
}

void WriteInlineValue(Rtl::TStream& AStream, const TValue& AValue) {
  TZSImageWriter writer;
  WriteInlineValue(writer, AValue);
  AStream.WriteBuffer(writer.Data().data(), static_cast<int64_t>(writer.Data().size()));
}

std::optional<TValue> ReadInlinePayload(TZSImageReader& AReader, TZSByteCode AKind, bool ARaw) {
  const TZSValueKindInfo& kind = ValueKindInfo(AKind);
  switch (kind.Payload) {  // Unknown for a code that is no value kind
    case TZSInlinePayload::None:
      return TValue();
    case TZSInlinePayload::Fixed:
      return ReadFixed(AReader, kind.Width, ARaw ? nullptr : ValueKindTypeInfo(AKind));
    case TZSInlinePayload::Text:
      return ReadText(AReader);
    case TZSInlinePayload::Variant:
      return ReadVariantRecord(AReader);
    case TZSInlinePayload::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace Zorbel
