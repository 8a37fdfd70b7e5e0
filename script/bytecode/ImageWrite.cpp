// Writing records into the bytecode image, field by field in image order.
#include <limits>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

// Must equal the reader's SignatureSize, because signatures and enum names are written in exactly
// this many bytes.
constexpr std::size_t SignatureSize = 255;

// The first ASize bytes of the name are written as they stand, including any bytes after the text,
// so the record keeps its fixed width.
void WriteName(TZSImageWriter& AWriter, const TZSName& AName, std::size_t ASize) {
  AWriter.Bytes(std::span<const uint8_t>(AName.data(), ASize));
}

// Counts stored in one byte; a list that does not fit cannot be written.
uint8_t ByteCount(std::size_t ACount, const char* AWhat) {
  // For example, 256 parameters throw "more than 255 parameters" before the count byte is written.
  // The bytes already written stay in the writer, and WriteToStream still flushes them.
  if (ACount > std::numeric_limits<uint8_t>::max()) {
    throw EZorbelScriptByteCodeException(
        fmt::format("failed to write bytecode - more than 255 {}", AWhat));
  }
  return static_cast<uint8_t>(ACount);
}

template <typename TList>
void WriteRecords(TZSImageWriter& AWriter, const TList& AList) {
  // The reader bounds these u32 counts by MinVarRecordSize or MinFuncRecordSize.
  AWriter.U32(static_cast<uint32_t>(AList.size()));
  for (const auto& record : AList) record->Write(AWriter);
}

void WriteInterfaceList(TZSImageWriter& AWriter, const std::vector<TZSSymbolID>& AList) {
  AWriter.U8(ByteCount(AList.size(), "interfaces"));
  for (const TZSSymbolID& entry : AList) entry.WriteHeader(AWriter);
}

// A missing block is written as a zero size, which TZSCode::Read turns back into an empty block.
void WriteOptionalCode(TZSImageWriter& AWriter, const std::unique_ptr<TZSCode>& ACode) {
  if (ACode) {
    ACode->Write(AWriter);
  } else {
    AWriter.U32(0);
  }
}

}  // namespace

// Mirror of TZSSymbolID::Read: kind byte, GUID, the whole fixed-size name, then the i32 index.
void TZSSymbolID::WriteHeader(TZSImageWriter& AWriter) const {
  AWriter.U8(Symbol.Kind);
  AWriter.Guid(Symbol.ID);
  WriteName(AWriter, Name, Name.size());
  AWriter.I32(Index);
}

void TZSCode::Write(TZSImageWriter& AWriter) {
  const auto bytes = Bytes();
  // Block.Size is refreshed from the current bytes before it is written, so the stored size always
  // matches the bytes that follow.
  Block.Size = static_cast<uint32_t>(bytes.size());
  AWriter.U32(Block.Size);
  AWriter.Bytes(bytes);
}

void TZSCode::Write(Rtl::TStream& AStream) {
  WriteToStream(AStream, [this](TZSImageWriter& AWriter) { Write(AWriter); });
}

void TZSVar::Write(TZSImageWriter& AWriter) const {
  WriteHeader(AWriter);
  AWriter.U16(static_cast<uint16_t>(SetToBits(Flags)));
  _Type.WriteHeader(AWriter);
  AWriter.U8(TypeKind);
  AWriter.U8(ReadAccess.Kind);
  AWriter.I32(ReadAccess.Index);
  AWriter.U8(WriteAccess.Kind);
  AWriter.I32(WriteAccess.Index);
  // A variable with no value stores only the NOTSET kind byte.
  if (Value) {
    Value->Write(AWriter);
  } else {
    AWriter.U8(ZS_BC_NOTSET);
  }
}

void TZSFunc::Write(TZSImageWriter& AWriter) const {
  // The check comes before the header is written, so a function without code adds nothing to the
  // writer.
  if (!Code) throw EZorbelScriptByteCodeException("missing code segment in function bytecode");
  WriteHeader(AWriter);
  AWriter.U8(static_cast<uint8_t>(SetToBits(Flags)));
  AWriter.U8(static_cast<uint8_t>(SetToBits(Directives)));
  AWriter.U8(Visibility);
  // Parameter and local counts must fit in one byte, matching the one-byte counts the reader
  // expects.
  AWriter.U8(ByteCount(Params.size(), "parameters"));
  for (const auto& param : Params) param->Write(AWriter);
  Return().WriteHeader(AWriter);
  AWriter.U8(ByteCount(Locals.size(), "locals"));
  for (const auto& local : Locals) local->Write(AWriter);
  Code->Write(AWriter);
}

// TZSType::ReadTypeHead reads back only the flag and the signature, because the caller has already
// read the header written here.
void TZSType::WriteTypeHead(TZSImageWriter& AWriter) const {
  WriteHeader(AWriter);
  AWriter.U8(IsNative ? 1 : 0);
  WriteName(AWriter, Signature, SignatureSize);
}

void TZSEnum::Write(TZSImageWriter& AWriter) const {
  WriteTypeHead(AWriter);
  AWriter.U32(ValueCount());
  for (const TZSEnumValue& value : Values) {
    WriteName(AWriter, value.Name, SignatureSize);
    AWriter.I64(value.Value);
  }
}

void TZSSet::Write(TZSImageWriter& AWriter) const {
  WriteTypeHead(AWriter);
  EnumType.WriteHeader(AWriter);
}

void TZSInterface::Write(TZSImageWriter& AWriter) const {
  WriteTypeHead(AWriter);
  AWriter.Guid(GUID);
  Ancestor.WriteHeader(AWriter);
  WriteInterfaceList(AWriter, Interfaces);
  WriteRecords(AWriter, Properties);
  WriteRecords(AWriter, Methods);
}

void TZSStruct::Write(TZSImageWriter& AWriter) const {
  WriteTypeHead(AWriter);
  WriteRecords(AWriter, Fields);
  WriteRecords(AWriter, Properties);
  WriteRecords(AWriter, Methods);
}

void TZSClass::Write(TZSImageWriter& AWriter) const {
  WriteTypeHead(AWriter);
  Ancestor.WriteHeader(AWriter);
  WriteInterfaceList(AWriter, Interfaces);
  WriteRecords(AWriter, Fields);
  WriteRecords(AWriter, Properties);
  WriteRecords(AWriter, Methods);
}

// Symbols are written in list order with the layout of their kind. TZSUnit::Read dispatches on the
// same kinds, so a kind added here must also be added there.
void TZSUnit::Write(TZSImageWriter& AWriter) const {
  WriteHeader(AWriter);
  AWriter.U32(Magic);
  AWriter.U32(Version);
  AWriter.U32(SymbolCount());
  for (const auto& symbol : Symbols) {
    switch (symbol->Kind()) {
      case zsVar:
        static_cast<const TZSVar&>(*symbol).Write(AWriter);
        break;
      case zsFunc:
        static_cast<const TZSFunc&>(*symbol).Write(AWriter);
        break;
      case zsType:
        throw EZorbelScriptByteCodeException("simple types not supported yet in bytecode");
      case zsEnum:
        static_cast<const TZSEnum&>(*symbol).Write(AWriter);
        break;
      case zsSet:
        static_cast<const TZSSet&>(*symbol).Write(AWriter);
        break;
      case zsIntf:
        static_cast<const TZSInterface&>(*symbol).Write(AWriter);
        break;
      case zsStruct:
        static_cast<const TZSStruct&>(*symbol).Write(AWriter);
        break;
      case zsClass:
        static_cast<const TZSClass&>(*symbol).Write(AWriter);
        break;
      case zsUnit:
        throw EZorbelScriptByteCodeException(
            "failed to write unit bytecode - unit inside of unit not allowed");
      default:
        throw EZorbelScriptByteCodeException("invalid symbol kind");
    }
  }
  // Initialization comes before finalization, the order in which TZSUnit::Read reads them.
  WriteOptionalCode(AWriter, Init);
  WriteOptionalCode(AWriter, Finalize);
}

void TZSProgram::Write(TZSImageWriter& AWriter) const {
  // The program header is magic, version and unit count, which TZSProgram::Read reads and checks
  // in that order.
  AWriter.U32(Magic);
  AWriter.U32(Version);
  AWriter.U32(UnitCount());
  for (const auto& unit : Units) unit->Write(AWriter);
}

void TZSProgram::Write(Rtl::TStream& AStream) const {
  // Anything written before a failure still reaches the stream before the exception moves on.
  WriteToStream(AStream, [this](TZSImageWriter& AWriter) { Write(AWriter); });
}

}  // namespace Zorbel
