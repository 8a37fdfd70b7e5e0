// Construction, member lists, navigation and lookups of the symbol records.
#include "rtl/system/Exceptions.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

// Appends a member, numbering it by its position and making ARecord its owner.
template <typename T>
T* AddMember(std::vector<std::unique_ptr<T>>& AList, std::unique_ptr<T> AMember,
             PZSSymbolID AOwner) {
  // The index is the list's size before the push, so members are numbered 0, 1, 2 in the order
  // they are added.
  AMember->Index = static_cast<int32_t>(AList.size());
  AMember->Owner = AOwner;
  AList.push_back(std::move(AMember));
  return AList.back().get();
}

template <typename T>
T* FindByName(const std::vector<std::unique_ptr<T>>& AList, const TZSName& AName) {
  // A linear search that returns the first match, so an earlier member hides a later one with an
  // equal name.
  for (const auto& item : AList) {
    if (item->EqualsName(AName)) return item.get();
  }
  return nullptr;
}

// The type kinds form one range, Type through Class, which takes in Enum, Set, Intf and Struct and
// leaves out Unit.
bool IsTypeKind(TZSSymbolKind AKind) { return AKind >= zsType && AKind <= zsClass; }

}  // namespace

TZSSymbolID::TZSSymbolID(TZSSymbolKind AKind, const Rtl::TGUID& AID, std::string_view AName)
    : Symbol{AKind, AID}, Name(ZSName(AName)) {}

// ---- Variables and functions ------------------------------------------------------------------

void TZSVar::SetType(const Rtl::TGUID& AID, std::string_view AName, TZSSymbolKind AKind,
                     TZSByteCode ATypeKind) {
  // The whole type record is replaced, so the index of the previous type record is lost.
  _Type = TZSSymbolID(AKind, AID, AName);
  TypeKind = ATypeKind;
}

TZSFunc::TZSFunc(const Rtl::TGUID& AID, std::string_view AName) : TZSSymbolID(zsFunc, AID, AName) {
  // The return record starts with index -1, the same index the GUID-and-name SetReturn gives it.
  FReturn.Index = -1;
}

PZSVar TZSFunc::AddParam(std::unique_ptr<TZSVar> AParam) {
  return AddMember(Params, std::move(AParam), this);
}

PZSVar TZSFunc::AddLocal(std::unique_ptr<TZSVar> ALocal) {
  return AddMember(Locals, std::move(ALocal), this);
}

PZSVar TZSFunc::GetParam(const TZSName& AName) const { return FindByName(Params, AName); }

PZSVar TZSFunc::GetLocal(const TZSName& AName) const { return FindByName(Locals, AName); }

// Each parameter index drops by ParamCount(): with a ParamCount() of 3, indices 0, 1, 2 become -3,
// -2, -1. A second call would shift them again.
void TZSFunc::RearrangeParams() {
  for (auto& param : Params) param->Index -= ParamCount();
}

void TZSFunc::SetReturn(const Rtl::TGUID& AID, std::string_view AName, TZSSymbolKind AKind) {
  TZSSymbolID result(AKind, AID, AName);
  result.Index = -1;
  SetReturn(std::move(result));
}

void TZSFunc::SetReturn(TZSSymbolID AReturn) {
  FReturn = std::move(AReturn);
  // A return record whose name string is empty means the function has no result.
  FHasResult = !FReturn.GetNameStr().empty();
}

TZSClass* TZSFunc::GetClass() const {
  // The owner is cast only after its kind is checked; any other owner gives nullptr.
  return Owner != nullptr && Owner->Kind() == zsClass ? static_cast<TZSClass*>(Owner) : nullptr;
}

TZSStruct* TZSFunc::GetStruct() const {
  return Owner != nullptr && Owner->Kind() == zsStruct ? static_cast<TZSStruct*>(Owner) : nullptr;
}

// A method of an interface, struct or class reaches its unit through its type's owner. Any other
// owner kind gives nullptr.
TZSUnit* TZSFunc::GetUnit() const {
  if (Owner == nullptr) return nullptr;
  switch (Owner->Kind()) {
    case zsUnit:
      return static_cast<TZSUnit*>(Owner);
    case zsIntf:
    case zsStruct:
    case zsClass:
      return static_cast<TZSType*>(Owner)->GetUnit();
    default:
      return nullptr;
  }
}

TZSProgram* TZSFunc::GetProgram() const {
  const TZSUnit* unit = GetUnit();
  // _Program is set by TZSProgram::AddUnit, so a unit that was never added gives nullptr.
  return unit != nullptr ? unit->_Program : nullptr;
}

// ---- Types ------------------------------------------------------------------------------------

TZSUnit* TZSType::GetUnit() const {
  return Owner != nullptr && Owner->Kind() == zsUnit ? static_cast<TZSUnit*>(Owner) : nullptr;
}

TZSProgram* TZSType::GetProgram() const {
  const TZSUnit* unit = GetUnit();
  return unit != nullptr ? unit->_Program : nullptr;
}

void TZSEnum::AddValue(std::string_view AName, int64_t AValue) {
  // The name is cut to 255 bytes by ZSName, and duplicate names or values are not rejected.
  Values.push_back({ZSName(AName), AValue});
}

TZSInterface::TZSInterface(const Rtl::TGUID& AID, std::string_view AName,
                           const TZSSymbolID& AAncestor)
    : TZSType(zsIntf, AID, AName), Ancestor(AAncestor.Header()) {}

PZSVar TZSInterface::AddProperty(std::unique_ptr<TZSVar> AProperty) {
  return AddMember(Properties, std::move(AProperty), this);
}

PZSFunc TZSInterface::AddMethod(std::unique_ptr<TZSFunc> AMethod) {
  return AddMember(Methods, std::move(AMethod), this);
}

PZSVar TZSStruct::AddField(std::unique_ptr<TZSVar> AField) {
  return AddMember(Fields, std::move(AField), this);
}

PZSVar TZSStruct::AddProperty(std::unique_ptr<TZSVar> AProperty) {
  return AddMember(Properties, std::move(AProperty), this);
}

PZSFunc TZSStruct::AddMethod(std::unique_ptr<TZSFunc> AMethod) {
  return AddMember(Methods, std::move(AMethod), this);
}

TZSClass::TZSClass(const Rtl::TGUID& AID, std::string_view AName, const TZSSymbolID& AAncestor)
    : TZSType(zsClass, AID, AName), Ancestor(AAncestor.Header()) {}

PZSVar TZSClass::AddField(std::unique_ptr<TZSVar> AField) {
  return AddMember(Fields, std::move(AField), this);
}

PZSVar TZSClass::AddProperty(std::unique_ptr<TZSVar> AProperty) {
  return AddMember(Properties, std::move(AProperty), this);
}

PZSFunc TZSClass::AddMethod(std::unique_ptr<TZSFunc> AMethod) {
  return AddMember(Methods, std::move(AMethod), this);
}

TZSClass* TZSClass::AncestorClass() const {
  // The ancestor is looked up by GUID across the whole program on every call. The result is
  // nullptr outside a program, when the ancestor is not a class, or when the GUID is not found.
  const TZSProgram* program = GetProgram();
  if (program == nullptr || Ancestor.Kind() != zsClass) return nullptr;
  const PZSSymbolID found = program->FindSymbolByGUID(Ancestor.Symbol.ID);
  return found != nullptr && found->Kind() == zsClass ? static_cast<TZSClass*>(found) : nullptr;
}

bool TZSClass::InheritedFrom(const TZSSymbolID& AOther) const {
  // Classes in the chain are compared by GUID alone.
  return FindInChain([&](const TZSClass& AClass) {
           return AClass.Symbol.ID == AOther.Symbol.ID;
         }) != nullptr;
}

bool TZSClass::SupportsIntf(const TZSInterface& AIntf) const {
  // Only this class's own interface list is searched, and entries are matched by GUID.
  for (const TZSSymbolID& entry : Interfaces) {
    if (entry.Symbol.ID == AIntf.GUID) return true;
  }
  return false;
}

// ---- Units and programs -----------------------------------------------------------------------

PZSSymbolID TZSUnit::AddSymbol(std::unique_ptr<TZSSymbolID> ASymbol) {
  // The raw pointer is taken before the move; it stays valid after the push because the unique_ptr
  // in Symbols owns the same object.
  const PZSSymbolID symbol = ASymbol.get();
  switch (symbol->Kind()) {
    case zsVar:
      static_cast<TZSVar*>(symbol)->Owner = this;
      break;
    case zsFunc:
      static_cast<TZSFunc*>(symbol)->Owner = this;
      break;
    case zsUnit:
      // The throw comes before the push, so Symbols is unchanged, and the symbol is destroyed with
      // ASymbol.
      throw Rtl::Exception("not allowed to unit symbol inside of unit");
    default:
      // Type kinds get this unit as owner; Unknown and other kinds are added without an owner.
      if (IsTypeKind(symbol->Kind())) static_cast<TZSType*>(symbol)->Owner = this;
      break;
  }
  // The index is the symbol's position in Symbols, which SymbolAt takes back.
  symbol->Index = static_cast<int32_t>(Symbols.size());
  Symbols.push_back(std::move(ASymbol));
  return symbol;
}

PZSSymbolID TZSUnit::SymbolAt(int64_t AIndex) const {
  // Negative indices and indices past the end give nullptr instead of reading outside Symbols.
  return AIndex >= 0 && AIndex < static_cast<int64_t>(Symbols.size()) ? Symbols[AIndex].get()
                                                                      : nullptr;
}

PZSSymbolID TZSUnit::FindSymbol(const TZSName& ASig) const {
  for (const auto& symbol : Symbols) {
    // Only type kinds are searched, by Signature, so variables and functions never match.
    if (IsTypeKind(symbol->Kind()) &&
        SignatureEquals(static_cast<const TZSType&>(*symbol).Signature, ASig)) {
      return symbol.get();
    }
  }
  return nullptr;
}

PZSSymbolID TZSUnit::FindNativeSymbol(const Rtl::TTypeInfo* ATypeInfo) const {
  for (const auto& symbol : Symbols) {
    if (IsTypeKind(symbol->Kind()) &&
        static_cast<const TZSType&>(*symbol).NativeType == ATypeInfo) {
      return symbol.get();
    }
  }
  return nullptr;
}

PZSSymbolID TZSUnit::FindSymbolByGUID(const Rtl::TGUID& AGUID) const {
  for (const auto& symbol : Symbols) {
    // Unlike FindSymbol, this search compares every kind of symbol.
    if (symbol->Symbol.ID == AGUID) return symbol.get();
  }
  return nullptr;
}

TZSProgram::TZSProgram(const Rtl::TGUID& AID, std::string_view AName) {
  // A program always starts with one unit, at index 0, that has the program's own GUID and name.
  AddUnit(std::make_unique<TZSUnit>(AID, AName));
}

PZSUnit TZSProgram::AddUnit(std::unique_ptr<TZSUnit> AUnit) {
  AUnit->Index = static_cast<int32_t>(Units.size());
  AUnit->_Program = this;
  Units.push_back(std::move(AUnit));
  return Units.back().get();
}

PZSUnit TZSProgram::UnitAt(int64_t AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<int64_t>(Units.size()) ? Units[AIndex].get() : nullptr;
}

PZSSymbolID TZSProgram::FindSymbol(const TZSName& ASig) const {
  // Units are searched in order, so a match in an earlier unit hides one in a later unit.
  for (const auto& unit : Units) {
    if (const PZSSymbolID found = unit->FindSymbol(ASig)) return found;
  }
  return nullptr;
}

PZSSymbolID TZSProgram::FindNativeSymbol(const Rtl::TTypeInfo* ATypeInfo) const {
  for (const auto& unit : Units) {
    if (const PZSSymbolID found = unit->FindNativeSymbol(ATypeInfo)) return found;
  }
  return nullptr;
}

PZSSymbolID TZSProgram::FindSymbolByGUID(const Rtl::TGUID& AGUID) const {
  for (const auto& unit : Units) {
    if (const PZSSymbolID found = unit->FindSymbolByGUID(AGUID)) return found;
  }
  return nullptr;
}

}  // namespace Zorbel
