#pragma once
// The plain entities the others stand on: lists, named entities, type-argument lists and
// statement blocks.
#include <string>
#include <string_view>

#include "script/entities/Entity.h"

namespace Zorbel {

// A list of entities: parameters, locals, fields declared together, call arguments. Asked for a
// value without AUpwards it sees its own children only.
class TZorbelScriptListEntity : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  std::string GetXmlTagName() const override;
  // "[" + the children's notations joined by "," + "]".
  std::string ToEBNF() const override;
};

// An entity with a name. Names keep the letter case of the source; lookups compare their
// lower-cased forms, which are also the entity's EntityID.
class TZorbelScriptNameEntity : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  const std::string& Name() const { return FName; }
  void SetName(std::string AName);

  // The lower-cased name, or the GUID text while the name is empty.
  std::string EntityID() const final;
  // The name as written.
  std::string GetEntityName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  std::string_view LookupKey() const final { return FKey; }
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  std::string FName;
  std::string FKey;
};

// The type arguments of a generic type reference (TArray<Integer>), as its children.
class TZorbelScriptTypeArgs : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;
};

// A block of statements: a method body, the branches of a statement. Type names in it resolve in
// its owner, not among its statements.
class TZorbelScriptCompoundEntity : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  TZorbelScriptType* GetType(std::string_view AName) override;
  std::string GetXmlTagName() const override;
  // A method's body becomes the method's code block; any other block writes its statements.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

}  // namespace Zorbel
