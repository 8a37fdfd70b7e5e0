/*
 * Lazily declares the members of native classes, records and interfaces that are described by
 * runtime type information. Each GetValue first asks the inherited lookup. Only when that finds
 * nothing does it declare the member from the type description through TNativeMembers, using the
 * rule set that fits the kind. DeclareFrom checks that the description has the expected kind
 * before declaring. Array classes instead resolve their item type once, in the constructor, and
 * pass item lookups on to it.
 */
#include "script/entities/NativeMembers.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"

namespace Zorbel {
namespace {

using TRule = TNativeMembers::TRule;

// Classes and records share these settings and the word "class". Interfaces use "interface" and
// ignore the second setting instead of declaring it.
constexpr TNativeMembers::TRules ClassRules{TRule::Declare, TRule::Declare, "class"};
// A helper record offers only its routines.
constexpr TNativeMembers::TRules HelperRules{TRule::Refuse, TRule::Refuse, "class"};
constexpr TNativeMembers::TRules InterfaceRules{TRule::Declare, TRule::Ignore, "interface"};

// The member AName declared from ADescription, which must describe a type of AKind (else
// AWrongKind, formatted with AName).
TZorbelScriptValuable* DeclareFrom(TZorbelScriptCallable& AEntity,
                                   const Rtl::TTypeInfo* ADescription, Rtl::TTypeKind AKind,
                                   const TNativeMembers::TRules& ARules,
                                   std::string_view AWrongKind, std::string_view AName) {
  // A missing description fails the same way as a wrong kind, so nothing is dereferenced. For
  // example, AName "Foo" with NotInStructure raises: type "Foo" not found in embedded structure.
  if (ADescription == nullptr || ADescription->Kind() != AKind) {
    throw EZorbelScriptParserException::CreateFmt(AEntity.Parser(), AWrongKind, AName);
  }
  // Both the kind check and the parser-position error rely on AEntity, which is also the entity
  // the new member is declared for.
  return TNativeMembers(AEntity, ARules).Declare(*ADescription->AsStructured(), AName);
}

constexpr std::string_view NotInStructure = "type \"%s\" not found in embedded structure";

}  // namespace

TZorbelScriptValuable* TZorbelScriptDelphiNativeClass::GetValue(std::string_view AName,
                                                                bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeClass::GetValue(AName, AUpwards)) {
    return found;
  }
  // A class whose type info is a record is treated as a helper record and uses HelperRules. Any
  // other info, including none, goes on as a class, and DeclareFrom rejects it unless it is a
  // class description.
  if (TypeInfo() != nullptr && TypeInfo()->Kind() == Rtl::tkRecord) {
    return DeclareFrom(*this, TypeInfo(), Rtl::tkRecord, HelperRules, NotInStructure, AName);
  }
  return DeclareFrom(*this, TypeInfo(), Rtl::tkClass, ClassRules, NotInStructure, AName);
}

// The item type is looked up by name through the unit's GetType once, at construction. Later
// changes to the unit's types are not seen.
TZorbelScriptDelphiNativeArrayClass::TZorbelScriptDelphiNativeArrayClass(
    TZorbelScriptParserBase* AParser, TZorbelScriptCustomUnitEntity* AUnit,
    const Rtl::TTypeInfo* ATypeInfo, std::string_view AItemTypeName, TZSByteCode AByteCode)
    : TZorbelScriptDelphiNativeClass(AParser, AUnit, ATypeInfo, AByteCode),
      FItemType(AUnit->GetType(AItemTypeName)) {}

TZorbelScriptValuable* TZorbelScriptDelphiNativeArrayClass::GetItemValue(std::string_view AName,
                                                                         bool AUpwards) {
  // Without a resolved item type, item lookups find nothing; they do not fall back to the array's
  // own members.
  return FItemType != nullptr ? FItemType->GetValue(AName, AUpwards) : nullptr;
}

TZorbelScriptValuable* TZorbelScriptDelphiNativeStruct::GetValue(std::string_view AName,
                                                                 bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeStruct::GetValue(AName, AUpwards)) {
    return found;
  }
  // A struct's description must be a record, but it is declared with the full class rules rather
  // than the helper rules.
  return DeclareFrom(*this, TypeInfo(), Rtl::tkRecord, ClassRules, NotInStructure, AName);
}

TZorbelScriptValuable* TZorbelScriptDelphiNativeInterface::GetValue(std::string_view AName,
                                                                    bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeInterface::GetValue(AName, AUpwards)) {
    return found;
  }
  return DeclareFrom(*this, TypeInfo(), Rtl::tkInterface, InterfaceRules,
                     "type \"%s\" not found in native interface", AName);
}

}  // namespace Zorbel
