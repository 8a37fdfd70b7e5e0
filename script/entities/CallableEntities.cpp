/*
 * Implements the types with members: registering and finding members, the interface list, and the
 * byte-code tag each kind sets when constructed. A member is registered by name in a map that
 * refuses empty and taken names. Value lookups check that map first, then, for script classes, the
 * ancestor chain, then fall back to the general entity lookup. Members compile in three passes
 * over the map, so fields precede methods and methods precede the properties that use them.
 */
#include "script/entities/CallableEntities.h"

#include <algorithm>

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {

// ---- TZorbelScriptCallable --------------------------------------------------------------------

void TZorbelScriptCallable::AddMember(TZorbelScriptNameEntity* AEntity) {
  // Checked before the map is touched, so a nameless or null entity never enters it; the message
  // names this callable.
  if (AEntity == nullptr || AEntity->Name().empty()) {
    throw EZorbelScriptParserException::CreateFmt(
        Parser(), "failed to add member to callable %s - name of entity not set", Name());
  }
  if (!FMembers.Add(AEntity->Name(), AEntity)) throw Rtl::EDuplicateKey();
}

TZorbelScriptNameEntity* TZorbelScriptCallable::GetMember(std::string_view AName) const {
  // Find gives the address of the stored pointer or null; AddMember never stores a null, so null
  // here means no such member.
  TZorbelScriptNameEntity* const* member = FMembers.Find(AName);
  return member != nullptr ? *member : nullptr;
}

TZorbelScriptValuable* TZorbelScriptCallable::GetValuableMember(std::string_view AName) const {
  TZorbelScriptNameEntity* member = GetMember(AName);
  if (member == nullptr) return nullptr;
  auto* valuable = dynamic_cast<TZorbelScriptValuable*>(member);
  // A type nested as a member does not stand for a value.
  if (valuable == nullptr) throw Rtl::EInvalidCast();
  return valuable;
}

void TZorbelScriptCallable::CompileMembers(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  enum TPass { ppFields, ppMethodDeclarations, ppProperties };
  // The passes are the outer loop, so every field compiles before any method and every method
  // before any property; a variable flagged vfProperty counts only as a property. Members Count,
  // property Size and method GetCount compile as Count, GetCount, Size.
  for (const TPass pass : {ppFields, ppMethodDeclarations, ppProperties}) {
    // By position: compiling a member may not add members, but must not trip over it either.
    for (std::size_t i = 0; i < FMembers.Count(); ++i) {
      TZorbelScriptNameEntity* member = (FMembers.begin() + static_cast<std::ptrdiff_t>(i))->Value;
      const auto* variable = dynamic_cast<const TZorbelScriptVariable*>(member);
      const bool isMethod = dynamic_cast<const TZorbelScriptMethod*>(member) != nullptr;
      // An unsupported member throws in the first pass when reached, after the fields ahead of it
      // have compiled.
      if (variable == nullptr && !isMethod) {
        throw EZorbelScriptCompilerException(
            member, "unsupported member entity type : variable and method only supported");
      }
      const bool isProperty = variable != nullptr && variable->Flags().Contains(vfProperty);
      const bool inPass = pass == ppFields       ? variable != nullptr && !isProperty
                          : pass == ppProperties ? isProperty
                                                 : isMethod;
      if (inPass) member->Compile(ACompiler, AByteCode);
    }
  }
}

void TZorbelScriptCallable::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  // Each level describes its own property and then calls its base, so the listing runs from the
  // most derived class down.
  DescribeProperty(AWriter, "Members", "TDictionary<string,TZorbelScriptNameEntity>");
  TZorbelScriptType::DescribeProperties(AWriter);
}

// ---- TZorbelScriptImplementable ---------------------------------------------------------------

void TZorbelScriptImplementable::ImplementInterface(TZorbelScriptInterface* AIntf) {
  // A null interface is ignored, while a repeat of the same object raises a parser error.
  if (AIntf == nullptr) return;
  // Repeats are found by pointer, so two distinct interface entities of the same name are both
  // accepted; GetInterface then returns the earlier one.
  if (std::ranges::find(FInterfaces, AIntf) != FInterfaces.end()) {
    throw EZorbelScriptParserException::CreateFmt(Parser(), "interface %s already exists in %s",
                                                  AIntf->Name(), Name());
  }
  FInterfaces.push_back(AIntf);
}

TZorbelScriptInterface* TZorbelScriptImplementable::GetInterface(std::string_view AName) const {
  for (TZorbelScriptInterface* intf : FInterfaces) {
    if (Rtl::SameText(intf->Name(), AName)) return intf;
  }
  return nullptr;
}

void TZorbelScriptImplementable::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Interfaces", "TList<TZorbelScriptInterface>");
  TZorbelScriptCallable::DescribeProperties(AWriter);
}

// ---- Interfaces -------------------------------------------------------------------------------

TZorbelScriptInterface::TZorbelScriptInterface(TZorbelScriptParserBase* AParser,
                                               TZorbelScriptEntity* AOwner)
    : TZorbelScriptImplementable(AParser, AOwner) {
  // Tags the entity with the interface byte code; classes and records set their own tags the same
  // way.
  SetByteCode(ZS_BC_INTERFACE);
}

TZorbelScriptValuable* TZorbelScriptInterface::GetValue(std::string_view AName, bool AUpwards) {
  // Members come before anything found further out, so a member hides an outer name; a nested type
  // member throws instead of being skipped.
  if (TZorbelScriptValuable* member = GetValuableMember(AName)) return member;
  return TZorbelScriptImplementable::GetValue(AName, AUpwards);
}

std::string TZorbelScriptInterface::GetXmlTagName() const { return "intf"; }

void TZorbelScriptInterface::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "GUID", "TGUID");
  DescribeProperty(AWriter, "Ancestor", "TZorbelScriptType");
  TZorbelScriptImplementable::DescribeProperties(AWriter);
}

void TZorbelScriptNativeInterface::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "TypeInfo", "PTypeInfo");
  TZorbelScriptInterface::DescribeProperties(AWriter);
}

// ---- Classes ----------------------------------------------------------------------------------

TZorbelScriptCustomClass::TZorbelScriptCustomClass(TZorbelScriptParserBase* AParser,
                                                   TZorbelScriptEntity* AOwner)
    : TZorbelScriptImplementable(AParser, AOwner) {
  SetByteCode(ZS_BC_CLASS);
}

TZorbelScriptValuable* TZorbelScriptCustomClass::GetValue(std::string_view AName, bool AUpwards) {
  if (TZorbelScriptValuable* member = GetValuableMember(AName)) return member;
  // Native classes get their members from the host's type information alone.
  if (dynamic_cast<TZorbelScriptClass*>(this) != nullptr) {
    TZorbelScriptValuable* inherited = nullptr;
    if (FAncestor != nullptr) {
      // A declared ancestor is asked with the caller's AUpwards, so the search recurses up the
      // class chain.
      inherited = FAncestor->GetValue(AName, AUpwards);
    } else if (TZorbelScriptType* root = GetType("TObject")) {
      // Every script class descends from TObject, even when declared without ancestor. A class
      // that is itself the TObject found stays without ancestor rather than inheriting from
      // itself.
      auto* rootClass = dynamic_cast<TZorbelScriptCustomClass*>(root);
      // Finding TObject as something other than a class is an error, not a reason to fall back.
      if (rootClass == nullptr) throw Rtl::EInvalidCast();
      if (rootClass != this) {
        // The lookup fills in FAncestor as a side effect: from now on this class has TObject as
        // ancestor and later lookups take the branch above.
        FAncestor = rootClass;
        // With AUpwards false TObject does not search its enclosing scopes; that outward search is
        // left to the fallback below, which passes the caller's AUpwards.
        inherited = FAncestor->GetValue(AName, /*AUpwards=*/false);
      }
    }
    if (inherited != nullptr) return inherited;
  }
  return TZorbelScriptImplementable::GetValue(AName, AUpwards);
}

std::string TZorbelScriptCustomClass::GetXmlTagName() const { return "class"; }

void TZorbelScriptCustomClass::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Ancestor", "TZorbelScriptCustomClass");
  TZorbelScriptImplementable::DescribeProperties(AWriter);
}

TZorbelScriptNativeClass::TZorbelScriptNativeClass(TZorbelScriptParserBase* AParser,
                                                   TZorbelScriptEntity* AOwner,
                                                   const Rtl::TTypeInfo* ATypeInfo,
                                                   TZSByteCode AByteCode)
    : TZorbelScriptCustomClass(AParser, AOwner), FTypeInfo(ATypeInfo) {
  // Replaces the ZS_BC_CLASS tag set by the base constructor with the byte code given.
  SetByteCode(AByteCode);
}

void TZorbelScriptNativeClass::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "TypeInfo", "PTypeInfo");
  TZorbelScriptCustomClass::DescribeProperties(AWriter);
}

// ---- Records ----------------------------------------------------------------------------------

TZorbelScriptStruct::TZorbelScriptStruct(TZorbelScriptParserBase* AParser,
                                         TZorbelScriptEntity* AOwner)
    : TZorbelScriptCallable(AParser, AOwner) {
  SetByteCode(ZS_BC_STRUCT);
}

TZorbelScriptValuable* TZorbelScriptStruct::GetValue(std::string_view AName, bool AUpwards) {
  if (TZorbelScriptValuable* member = GetValuableMember(AName)) return member;
  // A record has no ancestor, so after its members only the general lookup remains.
  return TZorbelScriptCallable::GetValue(AName, AUpwards);
}

std::string TZorbelScriptStruct::GetXmlTagName() const { return "struct"; }

void TZorbelScriptNativeStruct::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "TypeInfo", "PTypeInfo");
  TZorbelScriptStruct::DescribeProperties(AWriter);
}

}  // namespace Zorbel
