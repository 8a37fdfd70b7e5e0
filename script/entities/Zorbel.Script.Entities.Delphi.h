#pragma once
// Native type entities whose members are declared on demand from the host's type descriptions:
// the first lookup of a member name builds the method, property or field entity from the
// description and adds it; later lookups find it among the members.
//
// Implemented in DelphiNativeTypes.cpp, with NativeMembers.cpp.
#include <string_view>

#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel {

// A host class, or a record whose static routines are offered as a class (a helper record).
class TZorbelScriptDelphiNativeClass : public TZorbelScriptNativeClass {
 public:
  using TZorbelScriptNativeClass::TZorbelScriptNativeClass;

  // A member declared before; else a method, property or field of a class (methods only for a
  // helper record, whose properties and fields are refused); none when the description knows
  // no such member.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
};

// The array type of scripts: its members come from the array helper, the members of its
// elements from the item type.
class TZorbelScriptDelphiNativeArrayClass : public TZorbelScriptDelphiNativeClass {
 public:
  // The item type is what AUnit finds under AItemTypeName (none when it finds nothing).
  TZorbelScriptDelphiNativeArrayClass(TZorbelScriptParserBase* AParser,
                                      TZorbelScriptCustomUnitEntity* AUnit,
                                      const Rtl::TTypeInfo* ATypeInfo,
                                      std::string_view AItemTypeName, TZSByteCode AByteCode);

  TZorbelScriptType* ItemType() const { return FItemType; }
  TZorbelScriptValuable* GetItemValue(std::string_view AName, bool AUpwards) override;

 private:
  TZorbelScriptType* FItemType;
};

// A host record: methods, properties and fields.
class TZorbelScriptDelphiNativeStruct : public TZorbelScriptNativeStruct {
 public:
  using TZorbelScriptNativeStruct::TZorbelScriptNativeStruct;

  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
};

// A host interface: methods, then properties.
class TZorbelScriptDelphiNativeInterface : public TZorbelScriptNativeInterface {
 public:
  using TZorbelScriptNativeInterface::TZorbelScriptNativeInterface;

  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
};

}  // namespace Zorbel
