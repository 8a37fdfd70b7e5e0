#pragma once
// Type entities: the root type class, namespaces, reference types (a type named before it is
// known), enumerations and sets.
#include <memory>
#include <string>
#include <string_view>

#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/entities/BasicEntities.h"

namespace Zorbel {

// A type. Values of the type carry its value-kind byte (ZS_BC_UNDEFINED until a type class or a
// native declaration sets it); SymbolKind is the kind of record the compiler makes for it.
class TZorbelScriptType : public TZorbelScriptNameEntity {
 public:
  using TZorbelScriptNameEntity::TZorbelScriptNameEntity;

  // Raises EAbstractError for a type class that makes no record of its own.
  virtual TZSSymbolKind SymbolKind() const;
  virtual TZSByteCode ByteCode() const { return FByteCode; }
  virtual void SetByteCode(TZSByteCode AValue) { FByteCode = AValue; }

  std::string GetXmlTagName() const override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZSByteCode FByteCode = ZS_BC_UNDEFINED;
};

// A scope of types; units are compiled in ascending OrderIndex, the order of registration.
class TZorbelScriptNamespace : public TZorbelScriptType {
 public:
  using TZorbelScriptType::TZorbelScriptType;

  int OrderIndex() const { return FOrderIndex; }
  void SetOrderIndex(int AValue) { FOrderIndex = AValue; }

  std::string GetXmlTagName() const override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  int FOrderIndex = 0;
};

// A type named where it cannot be resolved yet, or with type arguments (TArray<Integer>, the
// arguments being the children of its first child, a TZorbelScriptTypeArgs). Once its target is
// known it answers for the target: symbol kind, value-kind byte, unit and members.
class TZorbelScriptRefType : public TZorbelScriptType {
 public:
  using TZorbelScriptType::TZorbelScriptType;

  // The target; not owned.
  TZorbelScriptType* Type() const { return FType; }
  void SetType(TZorbelScriptType* AType) { FType = AType; }

  // The target's kind, or zsUnknown without a target.
  TZSSymbolKind SymbolKind() const override;
  TZSByteCode ByteCode() const override;
  void SetByteCode(TZSByteCode AValue) override;
  TZorbelScriptCustomUnitEntity* GetUnit() const override;

  // "@<" + the target's name (the class name without target) + the names of the type arguments
  // + ">".
  std::string GetEntityName() const override;
  // The target when AName is the reference type's own name, letter case included; otherwise the
  // lookup of any entity.
  TZorbelScriptType* GetType(std::string_view AName) override;
  // The target's members first.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  std::string GetXmlTagName() const override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptType* FType = nullptr;
};

// The type an entity declares: a reference type made for the entity (the name written in its
// declaration) belongs to the entity and goes with it; any other type is only referred to.
class TTypeLink {
 public:
  TZorbelScriptType* Get() const { return FType; }
  // Refers to AType; a held reference type is released unless it is AType itself.
  void Refer(TZorbelScriptType* AType) {
    if (AType != FHeld.get()) FHeld.reset();
    FType = AType;
  }
  void Hold(std::unique_ptr<TZorbelScriptRefType> AType) {
    FType = AType.get();
    FHeld = std::move(AType);
  }

 private:
  TZorbelScriptType* FType = nullptr;
  std::unique_ptr<TZorbelScriptRefType> FHeld;
};

// An enumeration; its values are child variables, an explicit ordinal being a TZorbelScriptValue
// child of the value's variable.
class TZorbelScriptEnum : public TZorbelScriptType {
 public:
  TZorbelScriptEnum(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSEnum Compiled() const { return FCompiled; }
  void SetCompiled(PZSEnum ARecord) { FCompiled = ARecord; }

  TZSSymbolKind SymbolKind() const override { return zsEnum; }
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  // The ordinal of the value AValue at APosition among the enumeration's values: its explicit
  // ordinal (a TZorbelScriptValue child) or else its position.
  static int64_t OrdinalOf(const TZorbelScriptEntity& AValue, int APosition);

 private:
  PZSEnum FCompiled = nullptr;
};

// An enumeration of the host.
class TZorbelScriptNativeEnum : public TZorbelScriptEnum {
 public:
  using TZorbelScriptEnum::TZorbelScriptEnum;

  const Rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  void SetTypeInfo(const Rtl::TTypeInfo* AValue) { FTypeInfo = AValue; }

  // Adds a value AName whose ordinal is AValue (a TZorbelScriptValue child of its variable).
  void AddConstantValue(std::string AName, Rtl::TValue AValue);

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  const Rtl::TTypeInfo* FTypeInfo = nullptr;
};

// A set type over an enumeration (or a reference type naming one, which the set holds).
class TZorbelScriptSet : public TZorbelScriptType {
 public:
  TZorbelScriptSet(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSSet Compiled() const { return FCompiled; }
  void SetCompiled(PZSSet ARecord) { FCompiled = ARecord; }
  TZorbelScriptType* EnumType() const { return FEnumType.Get(); }
  void SetEnumType(TZorbelScriptType* AType) { FEnumType.Refer(AType); }
  void SetEnumType(std::unique_ptr<TZorbelScriptRefType> AType) {
    FEnumType.Hold(std::move(AType));
  }

  TZSSymbolKind SymbolKind() const override { return zsSet; }
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;


 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  PZSSet FCompiled = nullptr;
  TTypeLink FEnumType;
};

// A set type of the host.
class TZorbelScriptNativeSet : public TZorbelScriptSet {
 public:
  using TZorbelScriptSet::TZorbelScriptSet;

  const Rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  void SetTypeInfo(const Rtl::TTypeInfo* AValue) { FTypeInfo = AValue; }

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  const Rtl::TTypeInfo* FTypeInfo = nullptr;
};

}  // namespace Zorbel
