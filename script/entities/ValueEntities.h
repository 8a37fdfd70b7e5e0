#pragma once
// Literals and everything that has a name, a type and possibly a value: variables (fields,
// properties, constants, parameters, locals), methods, and references, which stand for every use
// of a named thing in code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/entities/BasicEntities.h"
#include "script/entities/TypeEntities.h"

namespace Zorbel {

class TZorbelScriptReference;

enum TZorbelScriptReferenceKind : uint8_t { DefaultRef, ReadRef, WriteRef };

// A literal constant. A reference type given as its type belongs to it.
class TZorbelScriptValue : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  TZorbelScriptType* Type() const { return FType.Get(); }
  void SetType(TZorbelScriptType* AType) { FType.Refer(AType); }
  void SetType(std::unique_ptr<TZorbelScriptRefType> AType) { FType.Hold(std::move(AType)); }
  const Rtl::TValue& Value() const { return FValue; }
  // Also marks the value as set.
  void SetValue(Rtl::TValue AValue);
  bool HasValue() const { return FHasValue; }

  std::string GetXmlTagName() const override;
  // ZS_BC_PUSH with the value.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  // "<EntityID=text of the value>".
  std::string ToEBNF() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TTypeLink FType;
  Rtl::TValue FValue;
  bool FHasValue = false;
};

// Base of everything with a name, a type and possibly a value. A reference type given as its type
// belongs to it; the value entity (a literal or a constant expression) does not, it is normally
// also a child.
class TZorbelScriptValuable : public TZorbelScriptNameEntity {
 public:
  using TZorbelScriptNameEntity::TZorbelScriptNameEntity;

  TZorbelScriptType* Type() const { return FType.Get(); }
  void SetType(TZorbelScriptType* AType) { FType.Refer(AType); }
  void SetType(std::unique_ptr<TZorbelScriptRefType> AType) { FType.Hold(std::move(AType)); }
  TZorbelScriptEntity* Value() const { return FValue; }
  void SetValue(TZorbelScriptEntity* AValue) { FValue = AValue; }

  // The members of the valuable's type first, then the lookup of any entity.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TTypeLink FType;
  TZorbelScriptEntity* FValue = nullptr;
};

// A variable, field, property, constant, parameter or local. A property's access methods or
// fields are child references of kind ReadRef and WriteRef.
class TZorbelScriptVariable : public TZorbelScriptValuable {
 public:
  using TZorbelScriptValuable::TZorbelScriptValuable;

  TZorbelScriptVariableFlags Flags() const { return FFlags; }
  void SetFlags(TZorbelScriptVariableFlags AValue) { FFlags = AValue; }
  PZSVar Compiled() const { return FCompiled; }
  void SetCompiled(PZSVar ARecord) { FCompiled = ARecord; }

  // The first child reference of kind ReadRef, respectively WriteRef; none if there is none.
  TZorbelScriptReference* GetReadAccessor() const;
  TZorbelScriptReference* GetWriteAccessor() const;

  // The variable's record, registered with its owner's record.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptReference* FindAccessor(TZorbelScriptReferenceKind AKind) const;

  TZorbelScriptVariableFlags FFlags;
  PZSVar FCompiled = nullptr;
};

// A procedure, function, constructor, destructor or class method. Its parameter list, local
// list (with the function result "result") and body are held by the method, not as children.
class TZorbelScriptMethod : public TZorbelScriptValuable {
 public:
  // With AHasResult the method gets its "result" local.
  TZorbelScriptMethod(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner,
                      bool AHasResult = false);

  TZorbelScriptMethodFlags Flags() const { return FFlags; }
  void SetFlags(TZorbelScriptMethodFlags AValue) { FFlags = AValue; }
  TZorbelScriptMethodDirectives Directives() const { return FDirectives; }
  void SetDirectives(TZorbelScriptMethodDirectives AValue) { FDirectives = AValue; }
  TZorbelScriptVisibility Visibility() const { return FVisibility; }
  void SetVisibility(TZorbelScriptVisibility AValue) { FVisibility = AValue; }
  // The code address of a native method; none for script methods.
  void* Address() const { return FAddress; }
  TZorbelScriptListEntity* Params() const { return FParams.get(); }
  TZorbelScriptListEntity* Locals() const { return FLocals.get(); }
  TZorbelScriptCompoundEntity* Code() const { return FCode.get(); }
  TZorbelScriptVariable* ResultValue() const { return FResultValue; }
  PZSFunc Compiled() const { return FCompiled; }
  void SetCompiled(PZSFunc ARecord) { FCompiled = ARecord; }
  // Set by the builder when the method's body is read, or when none is owed (an abstract
  // method); a script routine without either cannot be compiled.
  bool Implemented() const { return FImplemented; }
  void SetImplemented() { FImplemented = true; }

  // The other methods a call of this method's name may mean (a host's overloads); they are not
  // members of the owner, the method its name finds holds them and compiles them with itself.
  const std::vector<TZorbelScriptMethod*>& Overloads() const { return FOverloads; }
  void AddOverload(TZorbelScriptMethod* AMethod) { FOverloads.push_back(AMethod); }
  // The values a call passes for trailing parameters it leaves out (a host's defaults).
  const std::vector<Rtl::TValue>& DefaultArguments() const { return FDefaultArguments; }
  void SetDefaultArguments(std::vector<Rtl::TValue> AValues) {
    FDefaultArguments = std::move(AValues);
  }

  // The type of the result; none for a method without result, where setting it is ignored.
  TZorbelScriptType* ReturnType() const;
  void SetReturnType(TZorbelScriptType* AType);
  void SetReturnType(std::unique_ptr<TZorbelScriptRefType> AType);
  // The result local exists and has a type.
  bool HasResult() const;

  // Adds the local "result" (flags var, out) and makes it the result.
  void AddLocalResult();
  // Add the parameter "self" (flags param, in) typed with the enclosing class or record.
  void AddParamSelfClass();
  void AddParamSelfInstance();

  // Locals first, then parameters, then the lookup of any valuable.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  // A method is written on every call: the first call in a pass declares it, the second compiles
  // its body, later ones do nothing. Its overloads are compiled with it.
  void Compile(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  void AddParamSelf();

  TZorbelScriptMethodFlags FFlags;
  TZorbelScriptMethodDirectives FDirectives;
  TZorbelScriptVisibility FVisibility = mvPublic;
  void* FAddress = nullptr;
  std::unique_ptr<TZorbelScriptListEntity> FParams;
  TZorbelScriptVariable* FResultValue = nullptr;
  std::unique_ptr<TZorbelScriptListEntity> FLocals;
  std::unique_ptr<TZorbelScriptCompoundEntity> FCode;
  PZSFunc FCompiled = nullptr;
  bool FImplemented = false;
  std::vector<TZorbelScriptMethod*> FOverloads;
  std::vector<Rtl::TValue> FDefaultArguments;
  // The record of a method that belongs to no unit or type record.
  std::unique_ptr<TZSFunc> FOwnRecord;
  Rtl::TGUID FBodyState;
};

// A use of a named thing in code: its source is the variable, method or type named (none for a
// reference that stands for an expression, its child). A call's arguments are its children.
class TZorbelScriptReference : public TZorbelScriptValuable {
 public:
  using TZorbelScriptValuable::TZorbelScriptValuable;

  TZorbelScriptReferenceKind Kind() const { return FKind; }
  void SetKind(TZorbelScriptReferenceKind AValue) { FKind = AValue; }
  TZorbelScriptEntity* Source() const { return FSource; }
  void SetSource(TZorbelScriptEntity* AValue) { FSource = AValue; }

  // Names right of a dot resolve in what the reference names: a variable's type, a function's
  // result type, a type's members.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  // The instructions that use the source: read or write a variable, call a method, name a type.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  // "@" + the source's name.
  std::string GetEntityName() const override;
  // "@" + the source's notation, "@<unknown>" without source.
  std::string ToEBNF() const override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptReferenceKind FKind = DefaultRef;
  TZorbelScriptEntity* FSource = nullptr;
};

}  // namespace Zorbel
