#pragma once
// Types with members: records, interfaces and classes, each in a script form and in a form bound
// to a host type. Every member is added twice: as a child (for lists, export and destruction)
// and into the member map, by which it is looked up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/values/TypeInfo.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/entities/EntityNames.h"
#include "script/entities/TypeEntities.h"

namespace Zorbel {

class TZorbelScriptInterface;

class TZorbelScriptCallable : public TZorbelScriptType {
 public:
  using TZorbelScriptType::TZorbelScriptType;

  // The members by lower-cased name, in the order they were added; the map does not own them.
  const TNameMap<TZorbelScriptNameEntity*>& Members() const { return FMembers; }
  // Adds AEntity under its lower-cased name: "failed to add member to callable %s - name of
  // entity not set" without a name, EDuplicateKey when the name is taken.
  virtual void AddMember(TZorbelScriptNameEntity* AEntity);
  // The member of that name (any letter case), or none.
  virtual TZorbelScriptNameEntity* GetMember(std::string_view AName) const;

  // Compiles the members in three passes: fields and constants; methods (declared by their
  // first compilation); properties, whose accessors are declared by then.
  virtual void CompileMembers(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);
  // The bodies of the methods, compiled by the unit once everything it declares is declared.
  virtual void CompileMemberBodies(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;
  // The export of records, classes and interfaces: the name entity's element with the identity
  // AId and, with XmlEntities, the children under "members" (never under "entities").
  Xml::TQv_XmlElement* SaveTypeToXml(Xml::TQv_XmlElement* AParent,
                                     TZorbelScriptEntityXmlFlags AFlags, const std::string& AId);
  // The member of that name, which must be a valuable (else EInvalidCast); none without member.
  TZorbelScriptValuable* GetValuableMember(std::string_view AName) const;

 private:
  TNameMap<TZorbelScriptNameEntity*> FMembers;
};

// A callable type that implements interfaces.
class TZorbelScriptImplementable : public TZorbelScriptCallable {
 public:
  using TZorbelScriptCallable::TZorbelScriptCallable;

  // In declaration order; not owned.
  const std::vector<TZorbelScriptInterface*>& Interfaces() const { return FInterfaces; }
  // "interface %s already exists in %s" when AIntf is implemented already.
  virtual void ImplementInterface(TZorbelScriptInterface* AIntf);
  // The first implemented interface of that name (any letter case), or none.
  virtual TZorbelScriptInterface* GetInterface(std::string_view AName) const;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  std::vector<TZorbelScriptInterface*> FInterfaces;
};

class TZorbelScriptInterface : public TZorbelScriptImplementable {
 public:
  TZorbelScriptInterface(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSInterface Compiled() const { return FCompiled; }
  void SetCompiled(PZSInterface ARecord) { FCompiled = ARecord; }
  // The interface's declared identity; it hides the entity's own GUID, which stays reachable
  // through TZorbelScriptEntity::GUID.
  const Rtl::TGUID& GUID() const { return FGUID; }
  void SetGUID(const Rtl::TGUID& AValue) { FGUID = AValue; }
  // The ancestor interface, or a reference type naming it (held by the interface).
  TZorbelScriptType* Ancestor() const { return FAncestor.Get(); }
  void SetAncestor(TZorbelScriptType* AType) { FAncestor.Refer(AType); }
  void SetAncestor(std::unique_ptr<TZorbelScriptRefType> AType) {
    FAncestor.Hold(std::move(AType));
  }

  TZSSymbolKind SymbolKind() const override { return zsIntf; }
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  // A member, which must be a valuable; otherwise the lookup of any entity.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  PZSInterface FCompiled = nullptr;
  Rtl::TGUID FGUID;
  TTypeLink FAncestor;
};

// An interface of the host.
class TZorbelScriptNativeInterface : public TZorbelScriptInterface {
 public:
  using TZorbelScriptInterface::TZorbelScriptInterface;

  const Rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  void SetTypeInfo(const Rtl::TTypeInfo* AValue) { FTypeInfo = AValue; }

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  const Rtl::TTypeInfo* FTypeInfo = nullptr;
};

class TZorbelScriptCustomClass : public TZorbelScriptImplementable {
 public:
  TZorbelScriptCustomClass(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSClass Compiled() const { return FCompiled; }
  void SetCompiled(PZSClass ARecord) { FCompiled = ARecord; }
  // Not owned.
  TZorbelScriptCustomClass* Ancestor() const { return FAncestor; }
  void SetAncestor(TZorbelScriptCustomClass* AValue) { FAncestor = AValue; }

  TZSSymbolKind SymbolKind() const override { return zsClass; }
  // Compiles the ancestor first when it is not compiled yet (it may be declared later).
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  // A member, which must be a valuable; for a script class then the ancestor's members (a class
  // without declared ancestor takes the type "TObject" as its ancestor here); then the lookup of
  // any entity.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  PZSClass FCompiled = nullptr;
  TZorbelScriptCustomClass* FAncestor = nullptr;
};

// A class, or a record whose static routines are offered as a class, of the host. Its members
// are declared by the native type binding.
class TZorbelScriptNativeClass : public TZorbelScriptCustomClass {
 public:
  TZorbelScriptNativeClass(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner,
                           const Rtl::TTypeInfo* ATypeInfo, TZSByteCode AByteCode);

  const Rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  const Rtl::TTypeInfo* FTypeInfo;
};

// A class declared by a script.
class TZorbelScriptClass : public TZorbelScriptCustomClass {
 public:
  using TZorbelScriptCustomClass::TZorbelScriptCustomClass;
};

// A record type.
class TZorbelScriptStruct : public TZorbelScriptCallable {
 public:
  TZorbelScriptStruct(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSStruct Compiled() const { return FCompiled; }
  void SetCompiled(PZSStruct ARecord) { FCompiled = ARecord; }

  TZSSymbolKind SymbolKind() const override { return zsStruct; }
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  // A member, which must be a valuable; otherwise the lookup of any entity.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 private:
  PZSStruct FCompiled = nullptr;
};

// A record type of the host.
class TZorbelScriptNativeStruct : public TZorbelScriptStruct {
 public:
  using TZorbelScriptStruct::TZorbelScriptStruct;

  const Rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  void SetTypeInfo(const Rtl::TTypeInfo* AValue) { FTypeInfo = AValue; }

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  const Rtl::TTypeInfo* FTypeInfo = nullptr;
};

}  // namespace Zorbel
