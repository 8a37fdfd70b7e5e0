#pragma once
// Declares the members of a native type entity from the host's description of the type.
#include <string_view>

#include "rtl/values/TypeInfo.h"
#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel {

class TNativeMembers {
 public:
  // What a kind of member of the native type becomes when a script asks for it.
  enum class TRule { Declare, Refuse, Ignore };
  struct TRules {
    TRule Properties;
    TRule Fields;
    // Names the type in "failed to declare native %s - invalid method kind".
    std::string_view TypeWord;
  };

  TNativeMembers(TZorbelScriptCallable& AOwner, const TRules& ARules)
      : FOwner(AOwner), FRules(ARules) {}

  // The member AName of AType (own members first, then the ancestors'; methods before array and
  // class properties before properties before fields), declared and added to the owner; none
  // when AType has no such member. Every overload of a method is declared, the first holding
  // the others.
  TZorbelScriptValuable* Declare(const Rtl::TStructuredTypeInfo& AType, std::string_view AName);

 private:
  // The method declared; added as member of the owner unless it is an overload of another.
  TZorbelScriptMethod* DeclareMethod(const Rtl::TMethodInfo& AMethod, bool AIsMember = true);
  // An array or class property: its accessors become (hidden) members of the owner and the
  // property reads and writes through them as a script property does.
  TZorbelScriptVariable* DeclareMethodProperty(const Rtl::TMethodPropertyInfo& AProperty);
  // A property or field under ARule: ARefused when the rule refuses it, AMissingType when the
  // description gives it no type.
  TZorbelScriptVariable* DeclareData(TRule ARule, std::string_view AName,
                                     const Rtl::TTypeInfo* AType, TZorbelScriptVariableFlags AFlags,
                                     std::string_view ARefused, std::string_view AMissingType);
  // A property or field variable named AName with AFlags and the type of AType.
  TZorbelScriptVariable* DeclareVariable(std::string_view AName, TZorbelScriptVariableFlags AFlags,
                                         const Rtl::TTypeInfo& AType);
  bool HasResult(Rtl::TMethodKind AKind) const;

  TZorbelScriptCallable& FOwner;
  TRules FRules;
};

}  // namespace Zorbel
