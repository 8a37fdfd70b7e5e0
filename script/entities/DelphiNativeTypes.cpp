#include "script/entities/NativeMembers.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"

namespace Zorbel {
namespace {

using TRule = TNativeMembers::TRule;

constexpr TNativeMembers::TRules ClassRules{TRule::Declare, TRule::Declare, "class"};
// A helper record offers only its routines.
constexpr TNativeMembers::TRules HelperRules{TRule::Refuse, TRule::Refuse, "class"};
constexpr TNativeMembers::TRules InterfaceRules{TRule::Declare, TRule::Ignore, "interface"};

[[noreturn]] void NotFound(const TZorbelScriptEntity& AEntity, std::string_view AMessage,
                           std::string_view AName) {
  throw EZorbelScriptParserException::CreateFmt(AEntity.Parser(), AMessage, AName);
}

}  // namespace

TZorbelScriptValuable* TZorbelScriptDelphiNativeClass::GetValue(std::string_view AName,
                                                                bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeClass::GetValue(AName, AUpwards)) {
    return found;
  }
  const Rtl::TTypeInfo* type = TypeInfo();
  if (type != nullptr && type->Kind() == Rtl::tkClass) {
    return TNativeMembers(*this, ClassRules).Declare(*type->AsStructured(), AName);
  }
  if (type != nullptr && type->Kind() == Rtl::tkRecord) {
    return TNativeMembers(*this, HelperRules).Declare(*type->AsStructured(), AName);
  }
  NotFound(*this, "type \"%s\" not found in embedded structure", AName);
}

TZorbelScriptDelphiNativeArrayClass::TZorbelScriptDelphiNativeArrayClass(
    TZorbelScriptParserBase* AParser, TZorbelScriptCustomUnitEntity* AUnit,
    const Rtl::TTypeInfo* ATypeInfo, std::string_view AItemTypeName, TZSByteCode AByteCode)
    : TZorbelScriptDelphiNativeClass(AParser, AUnit, ATypeInfo, AByteCode),
      FItemType(AUnit->GetType(AItemTypeName)) {}

TZorbelScriptValuable* TZorbelScriptDelphiNativeArrayClass::GetItemValue(std::string_view AName,
                                                                         bool AUpwards) {
  return FItemType != nullptr ? FItemType->GetValue(AName, AUpwards) : nullptr;
}

TZorbelScriptValuable* TZorbelScriptDelphiNativeStruct::GetValue(std::string_view AName,
                                                                 bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeStruct::GetValue(AName, AUpwards)) {
    return found;
  }
  const Rtl::TTypeInfo* type = TypeInfo();
  if (type == nullptr || type->Kind() != Rtl::tkRecord) {
    NotFound(*this, "type \"%s\" not found in embedded structure", AName);
  }
  return TNativeMembers(*this, ClassRules).Declare(*type->AsStructured(), AName);
}

TZorbelScriptValuable* TZorbelScriptDelphiNativeInterface::GetValue(std::string_view AName,
                                                                    bool AUpwards) {
  if (TZorbelScriptValuable* found = TZorbelScriptNativeInterface::GetValue(AName, AUpwards)) {
    return found;
  }
  const Rtl::TTypeInfo* type = TypeInfo();
  if (type == nullptr || type->Kind() != Rtl::tkInterface) {
    NotFound(*this, "type \"%s\" not found in native interface", AName);
  }
  return TNativeMembers(*this, InterfaceRules).Declare(*type->AsStructured(), AName);
}

}  // namespace Zorbel
