#include "script/entities/codegen/CodeWriter.h"

#include <cassert>

#include "script/bytecode/ImageIO.h"
#include "script/bytecode/VariantRecord.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

void Text(TZSImageWriter& AWriter, std::string_view AText) {
  AWriter.U32(static_cast<uint32_t>(AText.size()));
  AWriter.Bytes({reinterpret_cast<const uint8_t*>(AText.data()), AText.size()});
}

void Bits(TZSImageWriter& AWriter, uint64_t ABits, int AWidth) {
  for (int i = 0; i < AWidth; ++i) AWriter.U8(static_cast<uint8_t>(ABits >> (8 * i)));
}

// The kind byte and the width of an integer of that ordinal type.
std::pair<TZSByteCode, int> IntegerKind(Rtl::TOrdType AType) {
  switch (AType) {
    case Rtl::otSByte:
      return {ZS_BC_ORD_1BYTE, 1};
    case Rtl::otUByte:
      return {ZS_BC_ORD_U1BYTE, 1};
    case Rtl::otSWord:
      return {ZS_BC_ORD_2BYTE, 2};
    case Rtl::otUWord:
      return {ZS_BC_ORD_U2BYTE, 2};
    case Rtl::otSLong:
      return {ZS_BC_ORD_4BYTE, 4};
    case Rtl::otULong:
      return {ZS_BC_ORD_U4BYTE, 4};
    default:
      return {ZS_BC_ORD_8BYTE, 8};
  }
}

[[noreturn]] void Refuse(std::string_view AKind) {
  throw Rtl::Exception("failed to write bytecode - " + std::string(AKind) + " not supported yet");
}

void WriteValue(TZSImageWriter& AWriter, const TValue& AValue) {
  const Rtl::TTypeInfo* type = AValue.TypeInfo();
  if (type == nullptr) {
    AWriter.U8(ZS_BC_NULL);
    return;
  }
  if (type->IsText()) {
    AWriter.U8(ZS_BC_STRING);
    Text(AWriter, AValue.AsString());
    return;
  }
  switch (type->Kind()) {
    case Rtl::tkInteger: {
      const auto [kind, width] = IntegerKind(type->AsOrdinal()->OrdType());
      AWriter.U8(kind);
      Bits(AWriter, static_cast<uint64_t>(AValue.AsOrdinal()), width);
      return;
    }
    case Rtl::tkInt64:
      AWriter.U8(ZS_BC_ORD_8BYTE);
      AWriter.I64(AValue.AsInt64());
      return;
    case Rtl::tkEnumeration:
      if (AValue.IsBoolean()) {
        AWriter.U8(ZS_BC_BOOL);
        AWriter.U8(AValue.AsBoolean() ? 1 : 0);
      } else {
        AWriter.U8(ZS_BC_ENUM);
        AWriter.I64(AValue.AsOrdinal());
      }
      return;
    case Rtl::tkFloat:
      if (type->AsFloat()->FloatType() == Rtl::ftSingle) {
        AWriter.U8(ZS_BC_FLT_4BYTE);
        AWriter.F32(static_cast<float>(AValue.AsFloat()));
      } else {
        AWriter.U8(ZS_BC_FLT_8BYTE);
        AWriter.F64(AValue.AsFloat());
      }
      return;
    case Rtl::tkSet:
      AWriter.U8(ZS_BC_SET);
      Bits(AWriter, AValue.AsSetBits(), 8);
      return;
    case Rtl::tkClass:
      AWriter.U8(ZS_BC_OBJECT);
      Bits(AWriter, reinterpret_cast<uintptr_t>(AValue.AsObject()), 8);
      return;
    case Rtl::tkClassRef: {
      AWriter.U8(ZS_BC_CLASS);
      const Rtl::TClass cls = AValue.AsClass();
      Text(AWriter, std::string("@").append(cls != nullptr ? cls->QualifiedName() : ""));
      return;
    }
    case Rtl::tkInterface:
      AWriter.U8(ZS_BC_INTERFACE);
      WriteVariantRecord(AWriter, AValue);
      return;
    case Rtl::tkMethod:
    case Rtl::tkProcedure:
      AWriter.U8(ZS_BC_METHOD);
      Bits(AWriter,
           reinterpret_cast<uintptr_t>(type->Kind() == Rtl::tkMethod ? AValue.AsMethod().Code
                                                                     : AValue.AsPointer()),
           8);
      return;
    case Rtl::tkPointer:
      AWriter.U8(ZS_BC_POINTER);
      Bits(AWriter, reinterpret_cast<uintptr_t>(AValue.AsPointer()), 8);
      return;
    case Rtl::tkRecord: {
      AWriter.U8(ZS_BC_STRUCT);
      const auto* bytes = static_cast<const uint8_t*>(AValue.GetReferenceToRawData());
      AWriter.Bytes({bytes, type->DataSize()});
      return;
    }
    case Rtl::tkVariant:
      AWriter.U8(ZS_BC_VARIANT);
      WriteVariantRecord(AWriter, AValue);
      return;
    case Rtl::tkArray:
      Refuse("Array");
    case Rtl::tkDynArray:
      Refuse("DynArray");
    case Rtl::tkMRecord:
      Refuse("MRecord");
    default:
      AWriter.U8(ZS_BC_NOTSET);
      return;
  }
}

void Flush(Rtl::TStream& AStream, const TZSImageWriter& AWriter) {
  AStream.WriteBuffer(AWriter.Data().data(), static_cast<int64_t>(AWriter.Data().size()));
}

}  // namespace

void WriteInlineValue(Rtl::TStream& AStream, const Rtl::TValue& AValue) {
  TZSImageWriter writer;
  WriteValue(writer, AValue);
  Flush(AStream, writer);
}

void TZSCodeWriter::Begin(TZSByteCode AOpcode, [[maybe_unused]] TZSOperandLayout ALayout) {
  assert(ByteCodeOperands(AOpcode) == ALayout && "operands do not match the opcode table");
  FStream.WriteData<uint8_t>(AOpcode);
}

void TZSCodeWriter::Op(TZSByteCode AOpcode) { Begin(AOpcode, TZSOperandLayout::None); }

int64_t TZSCodeWriter::Jump(TZSByteCode AOpcode, int64_t ATarget) {
  Begin(AOpcode, TZSOperandLayout::Target);
  const int64_t operand = Position();
  FStream.WriteData<int64_t>(ATarget);
  return operand;
}

int64_t TZSCodeWriter::JumpPlaceholder(TZSByteCode AOpcode) {
  const int64_t position = Position();
  Jump(AOpcode, position);
  return position;
}

void TZSCodeWriter::Index(TZSByteCode AOpcode, int32_t AIndex) {
  Begin(AOpcode, TZSOperandLayout::Index);
  FStream.WriteData<int32_t>(AIndex);
}

void TZSCodeWriter::KindIndex(TZSByteCode AOpcode, uint8_t AKind, int32_t AIndex) {
  Begin(AOpcode, TZSOperandLayout::KindIndex);
  FStream.WriteData<uint8_t>(AKind);
  FStream.WriteData<int32_t>(AIndex);
}

void TZSCodeWriter::UnitType(TZSByteCode AOpcode, int32_t AUnit, int32_t AType) {
  Begin(AOpcode, TZSOperandLayout::UnitType);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
}

void TZSCodeWriter::KindUnitTypeMember(TZSByteCode AOpcode, uint8_t AKind, int32_t AUnit,
                                       int32_t AType, int32_t AMember) {
  Begin(AOpcode, TZSOperandLayout::KindUnitTypeMember);
  FStream.WriteData<uint8_t>(AKind);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
  FStream.WriteData<int32_t>(AMember);
}

void TZSCodeWriter::UnitTypeMember(TZSByteCode AOpcode, int32_t AUnit, int32_t AType,
                                   int32_t AMember) {
  Begin(AOpcode, TZSOperandLayout::UnitTypeMember);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
  FStream.WriteData<int32_t>(AMember);
}

void TZSCodeWriter::Push(const Rtl::TValue& AValue) {
  Begin(ZS_BC_PUSH, TZSOperandLayout::InlineValue);
  WriteInlineValue(FStream, AValue);
}

void TZSCodeWriter::Patch(int64_t AOperand, int64_t ATarget) {
  const int64_t here = Position();
  FStream.SetPosition(AOperand);
  FStream.WriteData<int64_t>(ATarget);
  FStream.SetPosition(here);
}

}  // namespace Zorbel
