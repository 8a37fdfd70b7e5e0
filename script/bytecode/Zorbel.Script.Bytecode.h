#pragma once
// The bytecode program: the records the compiler builds and the executor runs (program, units,
// one record per symbol, stored constants, code blocks), their image form, and the lookups over
// the symbol tables.
//
// Every symbol record derives from TZSSymbolID, its header, so a pointer to any record is a
// PZSSymbolID and code switches on `Symbol.Kind` to reach the full record. Records own their
// members through std::unique_ptr; `Owner` and `_Program` links do not own.
//
// Implemented in Symbols.cpp, Names.cpp, Values.cpp, SymbolValues.cpp, Code.cpp and
// ImageRead.cpp/ImageWrite.cpp (the image form).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/system/Guid.h"
#include "rtl/values/SmallSet.h"
#include "rtl/streams/Streams.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"
#include "script/bytecode/ByteCodes.h"
#include "script/bytecode/ImageIO.h"

namespace Zorbel {

struct TZSProgram;
struct TZSUnit;
struct TZSClass;
struct TZSStruct;

inline constexpr uint32_t ZS_MAGIC = 0xDEADBABE;
inline constexpr uint32_t ZS_VERSION = 0x00010001;

enum TZSSymbolKind : uint8_t {
  zsUnknown,
  zsVar,
  zsFunc,
  zsType,
  zsEnum,
  zsSet,
  zsIntf,
  zsStruct,
  zsClass,
  zsUnit,
};

// The kind's name without its prefix ("Var", "Class"), "Unknown" for a value outside the table.
std::string_view SymbolKindName(TZSSymbolKind AKind);

enum TZorbelScriptVariableFlag : uint8_t {
  vfNone,
  vfVariable,
  vfConstant,
  vfLocal,
  vfParameter,
  vfField,
  vfProperty,
  vfInput,
  vfOutput,
  vfNative,
};
using TZorbelScriptVariableFlags = Rtl::TSmallSet<TZorbelScriptVariableFlag>;

enum TZorbelScriptMethodFlag : uint8_t { mfDefault, mfConstruct, mfDestruct, mfNative, mfStatic };
using TZorbelScriptMethodFlags = Rtl::TSmallSet<TZorbelScriptMethodFlag>;

enum TZorbelScriptMethodDirective : uint8_t { mdEmpty, mdVirtual, mdOverload, mdOverride };
using TZorbelScriptMethodDirectives = Rtl::TSmallSet<TZorbelScriptMethodDirective>;

// Member visibility of methods; the byte stored in the image.
enum TZorbelScriptVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };

// Sets as bit images (bit n = member n) and back, as they are stored.
template <typename TEnum>
uint32_t SetToBits(Rtl::TSmallSet<TEnum> ASet) {
  uint32_t bits = 0;
  for (unsigned i = 0; i < 32; ++i) {
    if (ASet.Contains(static_cast<TEnum>(i))) bits |= uint32_t{1} << i;
  }
  return bits;
}

template <typename TEnum>
Rtl::TSmallSet<TEnum> SetFromBits(uint32_t ABits) {
  Rtl::TSmallSet<TEnum> set;
  for (unsigned i = 0; i < 32; ++i) {
    if ((ABits >> i) & 1) set.Include(static_cast<TEnum>(i));
  }
  return set;
}

// A name: UTF-8 text cut to at most 255 bytes (on a character boundary), zero-padded to 256.
using TZSName = std::array<uint8_t, 256>;

TZSName ZSName(std::string_view AText);
// The text of the first 255 bytes without leading and trailing blanks and control characters.
std::string ZSNameStr(const TZSName& AName);
// Compares the first 255 bytes, as signatures are compared.
bool SignatureEquals(const TZSName& ALeft, const TZSName& ARight);

struct TZSSymbol {
  TZSSymbolKind Kind = zsUnknown;
  Rtl::TGUID ID;
};

// The identity of a symbol (277 bytes in the image): kind, GUID, name and its position in its
// owner's list. Heads every symbol record, and is what symbols refer to each other by; a copy of
// a record's header is such a reference.
struct TZSSymbolID {
  TZSSymbol Symbol;
  TZSName Name{};
  int32_t Index = 0;

  TZSSymbolID() = default;
  TZSSymbolID(TZSSymbolKind AKind, const Rtl::TGUID& AID, std::string_view AName);
  TZSSymbolID(const TZSSymbolID&) = default;
  TZSSymbolID& operator=(const TZSSymbolID&) = default;
  virtual ~TZSSymbolID() = default;

  // An all-zero header.
  static TZSSymbolID Empty() { return {}; }

  TZSSymbolKind Kind() const { return Symbol.Kind; }
  // A copy of the header alone: the form in which other symbols refer to this one.
  TZSSymbolID Header() const { return *this; }

  const uint8_t* GetName() const { return Name.data(); }
  std::string GetNameStr() const { return ZSNameStr(Name); }
  void SetName(std::string_view AName) { Name = ZSName(AName); }
  // Compares all 256 bytes.
  bool EqualsName(const TZSName& AName) const { return Name == AName; }

  static constexpr std::size_t ImageSize = 277;
  static TZSSymbolID Read(TZSImageReader& AReader);
  void WriteHeader(TZSImageWriter& AWriter) const;
};
using PZSSymbolID = TZSSymbolID*;

// A stored constant: a value kind and a dynamic value.
struct TZSValue {
  TZSByteCode _Type = 0;
  Rtl::TValue Data;

  TZSValue() = default;
  explicit TZSValue(int8_t AValue);
  explicit TZSValue(uint8_t AValue);
  explicit TZSValue(int16_t AValue);
  explicit TZSValue(uint16_t AValue);
  explicit TZSValue(int32_t AValue);
  explicit TZSValue(uint32_t AValue);
  explicit TZSValue(int64_t AValue);
  explicit TZSValue(uint64_t AValue);
  explicit TZSValue(float AValue);
  explicit TZSValue(double AValue);
  explicit TZSValue(bool AValue);
  explicit TZSValue(std::string AValue);
  explicit TZSValue(const char* AValue) : TZSValue(std::string(AValue)) {}
  explicit TZSValue(const Rtl::TVariant& AValue);
  // Picks the kind from the value's type.
  explicit TZSValue(const Rtl::TValue& AValue);
  TZSValue(TZSByteCode AKind, Rtl::TValue AData) : _Type(AKind), Data(std::move(AData)) {}

  // The byte size of the value's data.
  uint32_t GetDataSize() const;

  static std::unique_ptr<TZSValue> Read(TZSImageReader& AReader);
  void Write(TZSImageWriter& AWriter) const;
  static std::unique_ptr<TZSValue> Read(Rtl::TStream& AStream);
  void Write(Rtl::TStream& AStream) const;
};
using PZSValue = TZSValue*;

// The value kind that a dynamic value of the given type is stored as.
TZSByteCode ValueKindOfType(const Rtl::TTypeInfo* AType);

// Something the executor derives and keeps with a code block it has prepared for running; gone
// with the block.
struct TZSCodeCache {
  virtual ~TZSCodeCache() = default;
};

struct TZSBlock {
  uint32_t Size = 0;
  std::unique_ptr<Rtl::TMemoryStream> Buffer;
};

// A code block. Positions are counted from 0 at its first byte.
struct TZSCode {
  TZSBlock Block;
  // Built by the executor on the first run of the block; the block must not change afterwards.
  std::unique_ptr<TZSCodeCache> Cache;

  TZSCode();

  // The bytes of the block's stream (what runs), whatever `Block.Size` says.
  std::span<const uint8_t> Bytes() const;

  static std::unique_ptr<TZSCode> Read(TZSImageReader& AReader);
  // Sets `Size` to the stream's size first.
  void Write(TZSImageWriter& AWriter);
  static std::unique_ptr<TZSCode> Read(Rtl::TStream& AStream);
  void Write(Rtl::TStream& AStream);
};
using PZSCode = TZSCode*;

// How a property is read or written: 0 through a field, 1 through a method, with that member's
// index in the owner's list.
struct TZSAccessor {
  uint8_t Kind = 0;
  int32_t Index = 0;
  friend bool operator==(const TZSAccessor&, const TZSAccessor&) = default;
};

// A global variable, constant, field, property, parameter or local.
struct TZSVar : TZSSymbolID {
  PZSSymbolID Owner = nullptr;
  TZorbelScriptVariableFlags Flags;
  TZSSymbolID _Type;
  // The value kind of the declared type: stores into the variable convert to it.
  TZSByteCode TypeKind = 0;
  TZSAccessor ReadAccess;
  TZSAccessor WriteAccess;
  std::unique_ptr<TZSValue> Value;

  TZSVar(const Rtl::TGUID& AID, std::string_view AName) : TZSSymbolID(zsVar, AID, AName) {}

  void SetType(const Rtl::TGUID& AID, std::string_view AName, TZSSymbolKind AKind,
               TZSByteCode ATypeKind);

  static std::unique_ptr<TZSVar> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                      const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSVar = TZSVar*;

enum TZSFuncNativeKind : uint8_t { fnkGlobal, fnkClass, fnkStruct, fnkIntf };

struct TZSNativeParam {
  const Rtl::TTypeInfo* TypeInfo = nullptr;
  Rtl::TParamFlags Flags = 0;
};

// What a native call needs, gathered on the first call of a native function; never stored.
struct TZSFuncNative {
  TZSFuncNativeKind Kind = fnkGlobal;
  const Rtl::TMethodInfo* Address = nullptr;  // the native method, whose invoker runs it
  const Rtl::TTypeInfo* Return = nullptr;
  Rtl::TCallConv CallConv = Rtl::ccReg;
  Rtl::TDispatchKind DispatchKind = Rtl::dkStatic;
  int16_t VirtualIndex = 0;
  bool IsStatic = false;
  bool IsConstructor = false;
  bool IsDestructor = false;
  bool IsClassMethod = false;
  bool HasSelf = false;
  std::vector<TZSNativeParam> Parameters;
};

// A procedure, function, method, constructor or destructor.
struct TZSFunc : TZSSymbolID {
  PZSSymbolID Owner = nullptr;
  TZorbelScriptMethodFlags Flags;
  TZorbelScriptMethodDirectives Directives;
  TZorbelScriptVisibility Visibility = mvPrivate;
  std::vector<std::unique_ptr<TZSVar>> Params;
  std::vector<std::unique_ptr<TZSVar>> Locals;
  std::unique_ptr<TZSCode> Code;
  std::unique_ptr<TZSFuncNative> NativeCall;

  TZSFunc(const Rtl::TGUID& AID, std::string_view AName);

  int32_t ParamCount() const { return static_cast<int32_t>(Params.size()); }
  int32_t LocalCount() const { return static_cast<int32_t>(Locals.size()); }
  // The result type; an empty name means there is no result.
  const TZSSymbolID& Return() const { return FReturn; }
  // Asked by every call: decided when the result type is set, not from its name each time.
  bool HasResult() const { return FHasResult; }

  // Appends, numbering from 0 and setting the owner; returns the added record.
  PZSVar AddParam(std::unique_ptr<TZSVar> AParam);
  PZSVar AddLocal(std::unique_ptr<TZSVar> ALocal);
  // The first parameter or local whose name equals; nullptr when there is none.
  PZSVar GetParam(const TZSName& AName) const;
  PZSVar GetParam(std::string_view AName) const { return GetParam(ZSName(AName)); }
  PZSVar GetLocal(const TZSName& AName) const;
  PZSVar GetLocal(std::string_view AName) const { return GetLocal(ZSName(AName)); }
  // The parameter named "self".
  PZSVar GetThis() const { return GetParam("self"); }
  // Renumbers the parameters -n .. -1 in declaration order: frame slots below the locals.
  void RearrangeParams();
  void SetReturn(const Rtl::TGUID& AID, std::string_view AName, TZSSymbolKind AKind);
  void SetReturn(TZSSymbolID AReturn);

  TZSClass* GetClass() const;
  TZSStruct* GetStruct() const;
  TZSUnit* GetUnit() const;
  TZSProgram* GetProgram() const;

  static std::unique_ptr<TZSFunc> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                       const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;

 private:
  TZSSymbolID FReturn;
  bool FHasResult = false;
};
using PZSFunc = TZSFunc*;

// The common head of the type records.
struct TZSType : TZSSymbolID {
  PZSSymbolID Owner = nullptr;
  bool IsNative = false;
  // The host's description of a native type, resolved by signature; a cache, never stored.
  const Rtl::TTypeInfo* NativeType = nullptr;
  // The qualified name by which the type is found, natively and by FindSymbol.
  TZSName Signature{};

  void SetSignature(std::string_view ASig) { Signature = ZSName(ASig); }
  std::string GetSigStr() const { return ZSNameStr(Signature); }

  // The owner if it is a unit, and that unit's program.
  TZSUnit* GetUnit() const;
  TZSProgram* GetProgram() const;

 protected:
  TZSType(TZSSymbolKind AKind, const Rtl::TGUID& AID, std::string_view AName)
      : TZSSymbolID(AKind, AID, AName) {}

  void ReadTypeHead(TZSImageReader& AReader);
  void WriteTypeHead(TZSImageWriter& AWriter) const;
};
using PZSType = TZSType*;

struct TZSEnumValue {
  TZSName Name{};
  int64_t Value = 0;
};

struct TZSEnum : TZSType {
  std::vector<TZSEnumValue> Values;

  TZSEnum(const Rtl::TGUID& AID, std::string_view AName) : TZSType(zsEnum, AID, AName) {}

  uint32_t ValueCount() const { return static_cast<uint32_t>(Values.size()); }
  void AddValue(std::string_view AName, int64_t AValue);

  static std::unique_ptr<TZSEnum> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                       const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSEnum = TZSEnum*;

struct TZSSet : TZSType {
  // The element enumeration.
  TZSSymbolID EnumType;

  TZSSet(const Rtl::TGUID& AID, std::string_view AName) : TZSType(zsSet, AID, AName) {}

  static std::unique_ptr<TZSSet> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                      const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSSet = TZSSet*;

using TZSVarList = std::vector<std::unique_ptr<TZSVar>>;
using TZSFuncList = std::vector<std::unique_ptr<TZSFunc>>;

struct TZSInterface : TZSType {
  Rtl::TGUID GUID;  // the interface identity
  TZSSymbolID Ancestor;
  std::vector<TZSSymbolID> Interfaces;
  TZSVarList Properties;
  TZSFuncList Methods;

  TZSInterface(const Rtl::TGUID& AID, std::string_view AName, const TZSSymbolID& AAncestor);

  uint32_t PropertyCount() const { return static_cast<uint32_t>(Properties.size()); }
  uint32_t MethodCount() const { return static_cast<uint32_t>(Methods.size()); }
  PZSVar AddProperty(std::unique_ptr<TZSVar> AProperty);
  PZSFunc AddMethod(std::unique_ptr<TZSFunc> AMethod);
  void AddInterface(const TZSInterface& AIntf) { Interfaces.push_back(AIntf.Header()); }
  void AddInterfaceAsType(const TZSSymbolID& AType) { Interfaces.push_back(AType.Header()); }

  static std::unique_ptr<TZSInterface> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                            const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSInterface = TZSInterface*;

struct TZSStruct : TZSType {
  TZSVarList Fields;
  TZSVarList Properties;
  TZSFuncList Methods;

  TZSStruct(const Rtl::TGUID& AID, std::string_view AName) : TZSType(zsStruct, AID, AName) {}

  uint32_t FieldCount() const { return static_cast<uint32_t>(Fields.size()); }
  uint32_t PropertyCount() const { return static_cast<uint32_t>(Properties.size()); }
  uint32_t MethodCount() const { return static_cast<uint32_t>(Methods.size()); }
  PZSVar AddField(std::unique_ptr<TZSVar> AField);
  PZSVar AddProperty(std::unique_ptr<TZSVar> AProperty);
  PZSFunc AddMethod(std::unique_ptr<TZSFunc> AMethod);

  static std::unique_ptr<TZSStruct> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                         const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSStruct = TZSStruct*;

struct TZSClass : TZSType {
  TZSSymbolID Ancestor;
  // Copies of the implemented interfaces' headers.
  std::vector<TZSSymbolID> Interfaces;
  TZSVarList Fields;
  TZSVarList Properties;
  TZSFuncList Methods;

  TZSClass(const Rtl::TGUID& AID, std::string_view AName, const TZSSymbolID& AAncestor);

  uint32_t FieldCount() const { return static_cast<uint32_t>(Fields.size()); }
  uint32_t PropertyCount() const { return static_cast<uint32_t>(Properties.size()); }
  uint32_t MethodCount() const { return static_cast<uint32_t>(Methods.size()); }
  PZSVar AddField(std::unique_ptr<TZSVar> AField);
  PZSVar AddProperty(std::unique_ptr<TZSVar> AProperty);
  PZSFunc AddMethod(std::unique_ptr<TZSFunc> AMethod);
  void AddInterface(const TZSInterface& AIntf) { Interfaces.push_back(AIntf.Header()); }
  void AddInterfaceAsType(const TZSSymbolID& AType) { Interfaces.push_back(AType.Header()); }

  // The record of the ancestor class, found by GUID in the program; nullptr at the top of the
  // chain or for a class without program.
  TZSClass* AncestorClass() const;
  // The first class from this one up through its ancestors for which APredicate holds; nullptr
  // when none does. A chain longer than MaxClassChain runs in a circle (a corrupt image) and ends
  // the walk.
  template <typename TPredicate>
  TZSClass* FindInChain(TPredicate APredicate) const {
    auto* current = const_cast<TZSClass*>(this);
    for (std::size_t steps = 0; current != nullptr && steps < MaxClassChain; ++steps) {
      if (APredicate(*current)) return current;
      current = current->AncestorClass();
    }
    return nullptr;
  }
  static constexpr std::size_t MaxClassChain = 4096;
  // True when AOther is this class or one of its ancestors.
  bool InheritedFrom(const TZSSymbolID& AOther) const;
  // True when one of the implemented interfaces has the interface identity of AIntf.
  bool SupportsIntf(const TZSInterface& AIntf) const;

  static std::unique_ptr<TZSClass> Read(TZSProgram* AProg, TZSImageReader& AReader,
                                        const TZSSymbolID& ASym);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSClass = TZSClass*;

struct TZSUnit : TZSSymbolID {
  uint32_t Magic = ZS_MAGIC;
  uint32_t Version = ZS_VERSION;
  PZSSymbolID Owner = nullptr;  // unused for units
  TZSProgram* _Program = nullptr;
  // Variables, constants, functions and types.
  std::vector<std::unique_ptr<TZSSymbolID>> Symbols;
  std::unique_ptr<TZSCode> Init;
  std::unique_ptr<TZSCode> Finalize;

  TZSUnit(const Rtl::TGUID& AID, std::string_view AName) : TZSSymbolID(zsUnit, AID, AName) {}

  uint32_t SymbolCount() const { return static_cast<uint32_t>(Symbols.size()); }
  // Appends, numbering the symbol and setting its owner; a unit is refused.
  PZSSymbolID AddSymbol(std::unique_ptr<TZSSymbolID> ASymbol);
  // The symbol at AIndex, nullptr when AIndex is outside the list.
  PZSSymbolID SymbolAt(int64_t AIndex) const;

  // The first type symbol (kinds 3-8) whose signature equals in its first 255 bytes.
  PZSSymbolID FindSymbol(const TZSName& ASig) const;
  PZSSymbolID FindSymbol(std::string_view ASig) const { return FindSymbol(ZSName(ASig)); }
  // The first type symbol whose native type is ATypeInfo.
  PZSSymbolID FindNativeSymbol(const Rtl::TTypeInfo* ATypeInfo) const;
  // The first symbol of any kind with that GUID.
  PZSSymbolID FindSymbolByGUID(const Rtl::TGUID& AGUID) const;

  static std::unique_ptr<TZSUnit> Read(TZSProgram* AProg, TZSImageReader& AReader);
  void Write(TZSImageWriter& AWriter) const;
};
using PZSUnit = TZSUnit*;

struct TZSProgram {
  uint32_t Magic = ZS_MAGIC;
  uint32_t Version = ZS_VERSION;
  std::vector<std::unique_ptr<TZSUnit>> Units;

  // An empty program (no units).
  TZSProgram() = default;
  // A program holding its program unit.
  TZSProgram(const Rtl::TGUID& AID, std::string_view AName);
  TZSProgram(const TZSProgram&) = delete;
  TZSProgram& operator=(const TZSProgram&) = delete;

  uint32_t UnitCount() const { return static_cast<uint32_t>(Units.size()); }
  // Appends, numbering the unit and linking it to this program.
  PZSUnit AddUnit(std::unique_ptr<TZSUnit> AUnit);
  // The first unit; nullptr when there is none.
  PZSUnit GetProgramUnit() const { return Units.empty() ? nullptr : Units.front().get(); }
  PZSUnit UnitAt(int64_t AIndex) const;

  // The lookups of TZSUnit, asking each unit in order.
  PZSSymbolID FindSymbol(const TZSName& ASig) const;
  PZSSymbolID FindSymbol(std::string_view ASig) const { return FindSymbol(ZSName(ASig)); }
  PZSSymbolID FindNativeSymbol(const Rtl::TTypeInfo* ATypeInfo) const;
  PZSSymbolID FindSymbolByGUID(const Rtl::TGUID& AGUID) const;

  // Reads an image; a failed read delivers no program.
  static std::unique_ptr<TZSProgram> Read(TZSImageReader& AReader);
  // Reads an image from the stream's position and leaves the position behind it.
  static std::unique_ptr<TZSProgram> Read(Rtl::TStream& AStream);
  void Write(TZSImageWriter& AWriter) const;
  // A failed write leaves the stream holding what was written up to the error.
  void Write(Rtl::TStream& AStream) const;
};
using PZSProgram = TZSProgram*;

// Values that hold a symbol record: Pointer values typed by the record's kind
// ("Zorbel.Script.Bytecode.PZSFunc"), so that a value can be told to hold a function, a class, ...
Rtl::TValue SymbolValue(PZSSymbolID ASymbol);
// The record a value made by SymbolValue holds; nullptr for every other value.
PZSSymbolID ValueSymbol(const Rtl::TValue& AValue);
// The type of the values holding records of that kind.
const Rtl::TTypeInfo* SymbolPointerType(TZSSymbolKind AKind);

// The dynamic type a value is converted to for a value kind: nullptr for "Struct", "NotSet" and
// "Undefined"; any code without a type fails with "failed to request PTypeInfo - invalid type".
const Rtl::TTypeInfo* ValueKindTypeInfo(TZSByteCode ACode);

// The value kind of a native type.
TZSByteCode TypeInfoValueKind(const Rtl::TTypeInfo* ATypeInfo);

}  // namespace Zorbel
