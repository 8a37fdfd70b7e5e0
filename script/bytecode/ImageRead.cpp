// Reading the bytecode image back into records.
#include <fmt/format.h>

#include "script/bytecode/NativeTypes.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

// Sizes of the smallest complete records, to bound counts by the bytes that remain.
constexpr std::size_t MinVarRecordSize = TZSSymbolID::ImageSize + 2 + 277 + 1 + 5 + 5 + 1;
// These are lower bounds used only with ReadCount. A count is refused when the count times this
// size exceeds the bytes left, so a corrupt count fails before anything is reserved or read.
constexpr std::size_t MinFuncRecordSize = TZSSymbolID::ImageSize + 4 + 277 + 1 + 4;
// Signatures and enum value names take exactly this many bytes in the image, whatever the length
// of their text.
constexpr std::size_t SignatureSize = 255;
// An enum value is its fixed-size name followed by an i64.
constexpr std::size_t EnumValueSize = 255 + 8;

// Thrown when a header's kind is not the one its place in the image requires.
[[noreturn]] void InvalidSymbolKind() {
  throw EZorbelScriptByteCodeException("invalid symbol kind");
}

// A count read from the image, checked against what the remaining bytes can hold.
std::size_t ReadCount(TZSImageReader& AReader, uint64_t ACount, std::size_t AMinItemSize) {
  // Require throws when the remaining bytes cannot hold ACount items of the minimum size. For
  // example, a count of 1000 with a minimum of 300 needs 300000 bytes left. No bytes are consumed.
  AReader.Require(static_cast<std::size_t>(ACount) * AMinItemSize);
  return static_cast<std::size_t>(ACount);
}

// ASize bytes are copied into a zero-initialised TZSName, so any bytes beyond ASize stay zero.
// ASize must not exceed the name's capacity.
TZSName ReadName(TZSImageReader& AReader, std::size_t ASize) {
  TZSName name{};
  const auto bytes = AReader.Bytes(ASize);
  std::copy(bytes.begin(), bytes.end(), name.begin());
  return name;
}

// A complete variable record: its header, which must be of a variable, and its body.
std::unique_ptr<TZSVar> ReadVarRecord(TZSProgram* AProg, TZSImageReader& AReader) {
  // The kind is checked before the body is read, so a record of another kind stops the read
  // instead of being parsed with the wrong layout.
  const TZSSymbolID header = TZSSymbolID::Read(AReader);
  if (header.Kind() != zsVar) InvalidSymbolKind();
  return TZSVar::Read(AProg, AReader, header);
}

std::unique_ptr<TZSFunc> ReadFuncRecord(TZSProgram* AProg, TZSImageReader& AReader) {
  // As with variables, a header of any kind but function stops the read before its body.
  const TZSSymbolID header = TZSSymbolID::Read(AReader);
  if (header.Kind() != zsFunc) InvalidSymbolKind();
  return TZSFunc::Read(AProg, AReader, header);
}

// A u32 count followed by that many variable records, added to the owner as fields or
// properties, or function records added as methods.
template <typename TOwner>
void ReadFields(TZSProgram* AProg, TZSImageReader& AReader, TOwner& AOwner) {
  // The counts of fields, properties and methods are u32 values, matching WriteRecords on the
  // writing side.
  const std::size_t count = ReadCount(AReader, AReader.U32(), MinVarRecordSize);
  for (std::size_t i = 0; i < count; ++i) AOwner.AddField(ReadVarRecord(AProg, AReader));
}

template <typename TOwner>
void ReadProperties(TZSProgram* AProg, TZSImageReader& AReader, TOwner& AOwner) {
  const std::size_t count = ReadCount(AReader, AReader.U32(), MinVarRecordSize);
  for (std::size_t i = 0; i < count; ++i) AOwner.AddProperty(ReadVarRecord(AProg, AReader));
}

template <typename TOwner>
void ReadMethods(TZSProgram* AProg, TZSImageReader& AReader, TOwner& AOwner) {
  const std::size_t count = ReadCount(AReader, AReader.U32(), MinFuncRecordSize);
  for (std::size_t i = 0; i < count; ++i) AOwner.AddMethod(ReadFuncRecord(AProg, AReader));
}

// Interface lists have a one-byte count, so they hold at most 255 entries, and each entry is only
// a symbol header.
void ReadInterfaceList(TZSImageReader& AReader, std::vector<TZSSymbolID>& AList) {
  const std::size_t count = ReadCount(AReader, AReader.U8(), TZSSymbolID::ImageSize);
  for (std::size_t i = 0; i < count; ++i) AList.push_back(TZSSymbolID::Read(AReader));
}

// Versions are shown as eight uppercase hex digits; for example, 0x102 becomes 00000102.
std::string VersionText(uint32_t AVersion) { return fmt::format("{:08X}", AVersion); }

}  // namespace

// The field order must match WriteHeader: kind byte, GUID, the whole fixed-size name, then the i32
// index.
TZSSymbolID TZSSymbolID::Read(TZSImageReader& AReader) {
  TZSSymbolID header;
  // The kind byte is cast without a range check; callers compare it with the kind they expect, and
  // the unit reader sends unknown kinds to InvalidSymbolKind.
  header.Symbol.Kind = static_cast<TZSSymbolKind>(AReader.U8());
  header.Symbol.ID = AReader.Guid();
  header.Name = ReadName(AReader, header.Name.size());
  header.Index = AReader.I32();
  return header;
}

// A size of 0 leaves the block's buffer untouched. Otherwise the bytes are copied into the buffer
// and its position is set back to 0, so the block reads from its start.
std::unique_ptr<TZSCode> TZSCode::Read(TZSImageReader& AReader) {
  auto code = std::make_unique<TZSCode>();
  code->Block.Size = AReader.U32();
  if (code->Block.Size != 0) {
    const auto bytes = AReader.Bytes(code->Block.Size);
    code->Block.Buffer->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    code->Block.Buffer->SetPosition(0);
  }
  return code;
}

// The caller has already read the header, and it is copied over the new variable so that kind,
// GUID, name and index come from the image. The body follows in the order TZSVar::Write uses:
// flags, type header, type kind, read access, write access, value.
std::unique_ptr<TZSVar> TZSVar::Read(TZSProgram*, TZSImageReader& AReader,
                                     const TZSSymbolID& ASym) {
  auto var = std::make_unique<TZSVar>(ASym.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*var) = ASym;
  var->Flags = SetFromBits<TZorbelScriptVariableFlag>(AReader.U16());
  var->_Type = TZSSymbolID::Read(AReader);
  var->TypeKind = AReader.U8();
  var->ReadAccess.Kind = AReader.U8();
  var->ReadAccess.Index = AReader.I32();
  var->WriteAccess.Kind = AReader.U8();
  var->WriteAccess.Index = AReader.I32();
  // This consumes what Write stored, which is the single NOTSET byte for a variable that had no
  // value.
  var->Value = TZSValue::Read(AReader);
  return var;
}

std::unique_ptr<TZSFunc> TZSFunc::Read(TZSProgram* AProg, TZSImageReader& AReader,
                                       const TZSSymbolID& ASym) {
  auto func = std::make_unique<TZSFunc>(ASym.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*func) = ASym;
  func->Flags = SetFromBits<TZorbelScriptMethodFlag>(AReader.U8());
  func->Directives = SetFromBits<TZorbelScriptMethodDirective>(AReader.U8());
  func->Visibility = static_cast<TZorbelScriptVisibility>(AReader.U8());
  // Parameters and locals keep the indexes stored with them.
  const std::size_t paramCount = ReadCount(AReader, AReader.U8(), MinVarRecordSize);
  for (std::size_t i = 0; i < paramCount; ++i)
    func->Params.push_back(ReadVarRecord(AProg, AReader));
  func->SetReturn(TZSSymbolID::Read(AReader));
  const std::size_t localCount = ReadCount(AReader, AReader.U8(), MinVarRecordSize);
  for (std::size_t i = 0; i < localCount; ++i)
    func->Locals.push_back(ReadVarRecord(AProg, AReader));
  // Code is always read last. The writer refuses a function without code, so every function read
  // back has a code block, which may be empty.
  func->Code = TZSCode::Read(AReader);
  return func;
}

// Every type record starts this way, right after its header: a native flag byte, where any nonzero
// value means true, then the fixed-size signature.
void TZSType::ReadTypeHead(TZSImageReader& AReader) {
  IsNative = AReader.U8() != 0;
  Signature = ReadName(AReader, SignatureSize);
}

std::unique_ptr<TZSEnum> TZSEnum::Read(TZSProgram*, TZSImageReader& AReader,
                                       const TZSSymbolID& ASym) {
  auto type = std::make_unique<TZSEnum>(ASym.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*type) = ASym;
  type->ReadTypeHead(AReader);
  // The reserve is reached only after ReadCount has bounded the count by the bytes left.
  const std::size_t count = ReadCount(AReader, AReader.U32(), EnumValueSize);
  type->Values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    TZSEnumValue value;
    value.Name = ReadName(AReader, SignatureSize);
    value.Value = AReader.I64();
    type->Values.push_back(value);
  }
  return type;
}

std::unique_ptr<TZSSet> TZSSet::Read(TZSProgram*, TZSImageReader& AReader,
                                     const TZSSymbolID& ASym) {
  auto type = std::make_unique<TZSSet>(ASym.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*type) = ASym;
  type->ReadTypeHead(AReader);
  // A set stores only the header of its enumeration type, not the enumeration itself.
  type->EnumType = TZSSymbolID::Read(AReader);
  return type;
}

std::unique_ptr<TZSInterface> TZSInterface::Read(TZSProgram* AProg, TZSImageReader& AReader,
                                                 const TZSSymbolID& ASym) {
  auto type = std::make_unique<TZSInterface>(ASym.Symbol.ID, "", TZSSymbolID());
  static_cast<TZSSymbolID&>(*type) = ASym;
  type->ReadTypeHead(AReader);
  // An interface has a GUID, an ancestor and an interface list, then properties and methods, but
  // no fields.
  type->GUID = AReader.Guid();
  type->Ancestor = TZSSymbolID::Read(AReader);
  ReadInterfaceList(AReader, type->Interfaces);
  ReadProperties(AProg, AReader, *type);
  ReadMethods(AProg, AReader, *type);
  return type;
}

std::unique_ptr<TZSStruct> TZSStruct::Read(TZSProgram* AProg, TZSImageReader& AReader,
                                           const TZSSymbolID& ASym) {
  auto type = std::make_unique<TZSStruct>(ASym.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*type) = ASym;
  // A struct has no ancestor or interface list; its fields, properties and methods follow the type
  // head directly.
  type->ReadTypeHead(AReader);
  ReadFields(AProg, AReader, *type);
  ReadProperties(AProg, AReader, *type);
  ReadMethods(AProg, AReader, *type);
  return type;
}

std::unique_ptr<TZSClass> TZSClass::Read(TZSProgram* AProg, TZSImageReader& AReader,
                                         const TZSSymbolID& ASym) {
  auto type = std::make_unique<TZSClass>(ASym.Symbol.ID, "", TZSSymbolID());
  static_cast<TZSSymbolID&>(*type) = ASym;
  type->ReadTypeHead(AReader);
  // The native type is looked up from the signature as soon as that is read, before the rest of
  // the class.
  if (type->IsNative) type->NativeType = ResolveNativeClassType(type->GetSigStr());
  type->Ancestor = TZSSymbolID::Read(AReader);
  ReadInterfaceList(AReader, type->Interfaces);
  ReadFields(AProg, AReader, *type);
  ReadProperties(AProg, AReader, *type);
  ReadMethods(AProg, AReader, *type);
  return type;
}

std::unique_ptr<TZSUnit> TZSUnit::Read(TZSProgram* AProg, TZSImageReader& AReader) {
  const TZSSymbolID header = TZSSymbolID::Read(AReader);
  // The unit's own header must be of kind unit. Magic and version are then checked for each unit
  // as well as for the whole program, so each unit must carry the application's values.
  if (header.Kind() != zsUnit) InvalidSymbolKind();
  auto unit = std::make_unique<TZSUnit>(header.Symbol.ID, "");
  static_cast<TZSSymbolID&>(*unit) = header;
  // The unit keeps a pointer back to the program that owns it.
  unit->_Program = AProg;
  unit->Magic = AReader.U32();
  if (unit->Magic != ZS_MAGIC) {
    throw EZorbelScriptByteCodeException("unit bytecode not compatible with application");
  }
  unit->Version = AReader.U32();
  if (unit->Version != ZS_VERSION) {
    throw EZorbelScriptByteCodeException(fmt::format(
        "unit bytecode version not compatible with application: {} found, but {} expected",
        VersionText(unit->Version), VersionText(ZS_VERSION)));
  }
  // The symbol count is bounded only by the header size, the smallest piece every symbol record
  // starts with.
  const std::size_t count = ReadCount(AReader, AReader.U32(), TZSSymbolID::ImageSize);
  unit->Symbols.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TZSSymbolID symbol = TZSSymbolID::Read(AReader);
    // The header is read here and handed to the reader for its kind. Simple types, nested units
    // and unknown kinds stop the whole read.
    switch (symbol.Kind()) {
      case zsVar:
        unit->AddSymbol(TZSVar::Read(AProg, AReader, symbol));
        break;
      case zsFunc:
        unit->AddSymbol(TZSFunc::Read(AProg, AReader, symbol));
        break;
      case zsType:
        throw EZorbelScriptByteCodeException("simple types not supported yet in bytecode");
      case zsEnum:
        unit->AddSymbol(TZSEnum::Read(AProg, AReader, symbol));
        break;
      case zsSet:
        unit->AddSymbol(TZSSet::Read(AProg, AReader, symbol));
        break;
      case zsIntf:
        unit->AddSymbol(TZSInterface::Read(AProg, AReader, symbol));
        break;
      case zsStruct:
        unit->AddSymbol(TZSStruct::Read(AProg, AReader, symbol));
        break;
      case zsClass:
        unit->AddSymbol(TZSClass::Read(AProg, AReader, symbol));
        break;
      case zsUnit:
        throw EZorbelScriptByteCodeException(
            "failed to read unit bytecode - unit inside of unit not allowed");
      default:
        InvalidSymbolKind();
    }
  }
  // Both blocks are always read and never null afterwards. The writer stores a missing block as a
  // zero size, which comes back as an empty block.
  unit->Init = TZSCode::Read(AReader);
  unit->Finalize = TZSCode::Read(AReader);
  return unit;
}

std::unique_ptr<TZSProgram> TZSProgram::Read(TZSImageReader& AReader) {
  auto program = std::make_unique<TZSProgram>();
  program->Magic = AReader.U32();
  program->Version = AReader.U32();
  // Magic and version are both read before either is checked, and a wrong magic is reported first.
  if (program->Magic != ZS_MAGIC) {
    throw EZorbelScriptByteCodeException("bytecode not compatible with application");
  }
  if (program->Version != ZS_VERSION) {
    throw EZorbelScriptByteCodeException(
        fmt::format("bytecode version not compatible with application: {} found, but {} expected",
                    VersionText(program->Version), VersionText(ZS_VERSION)));
  }
  // The unit count is bounded before the units are reserved.
  const std::size_t count = ReadCount(AReader, AReader.U32(), TZSSymbolID::ImageSize + 20);
  program->Units.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    program->AddUnit(TZSUnit::Read(program.get(), AReader));
  }
  return program;
}

// After a successful read, the stream is left just behind the bytes the program used, so data
// after it can still be read.
std::unique_ptr<TZSProgram> TZSProgram::Read(Rtl::TStream& AStream) {
  return ReadFromStream(AStream, [](TZSImageReader& AReader) { return Read(AReader); });
}

// As for the program, the stream ends up right behind the code block's size and bytes.
std::unique_ptr<TZSCode> TZSCode::Read(Rtl::TStream& AStream) {
  return ReadFromStream(AStream, [](TZSImageReader& AReader) { return Read(AReader); });
}

}  // namespace Zorbel
