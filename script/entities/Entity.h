#pragma once
// The root of the entity tree. Every entity has two links upward:
// - its owner, the scope in which it was created and in which its names are resolved; lookups that
//   fail locally continue there. The owner never frees the entity.
// - its parent, the entity whose child list holds it. The parent owns its children: destroying an
//   entity destroys its children, and taking a child out of the list hands its ownership back.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/system/Guid.h"
#include "rtl/values/Object.h"
#include "rtl/values/SmallSet.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace Rtl {
class TStream;
class TJSONObjectWriter;
}  // namespace Rtl
namespace Xml {
class TQv_XmlElement;
}  // namespace Xml

class TZorbelScriptParserBase;
class TZorbelScriptCompilerBase;
class TZorbelScriptType;
class TZorbelScriptValuable;
class TZorbelScriptCallable;
class TZorbelScriptCustomUnitEntity;

// What the XML export of an entity includes: child entities (XmlEntities); the other two are
// handed on unchanged.
enum TZorbelScriptEntityXmlFlag : uint8_t { XmlEntities, XmlTypes, XmlValues };
using TZorbelScriptEntityXmlFlags = Rtl::TSmallSet<TZorbelScriptEntityXmlFlag>;

class TZorbelScriptEntity : public Rtl::TObject {
 public:
  using TEntityList = std::vector<std::unique_ptr<TZorbelScriptEntity>>;

  // Records the position the parser facade is reading (none without a facade). The entity starts
  // without parent and without child list.
  TZorbelScriptEntity(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);
  // Destroys the children in list order.
  ~TZorbelScriptEntity() override;

  TTokenPoint CodePos() const { return FCodePos; }
  // A random identity, made when it is first asked for: most entities of a large tree
  // (statements, operations) never need one, and making one costs a system call.
  const Rtl::TGUID& GUID() const;
  TZorbelScriptParserBase* Parser() const { return FParser; }
  TZorbelScriptEntity* Owner() const { return FOwner; }
  void SetOwner(TZorbelScriptEntity* AOwner) { FOwner = AOwner; }
  TZorbelScriptEntity* Parent() const { return FParent; }

  // The children in insertion order (an empty list while there is no child list).
  const TEntityList& Entities() const;
  bool HasEntityList() const { return FEntities != nullptr; }
  TZorbelScriptEntity* Entity(int AIndex) const { return Entities()[AIndex].get(); }
  int EntityCount() const;
  void RequireEntities();

  // The unit whose text CodePos is a place in: the unit being read when the entity was made,
  // else the unit it belongs to. The two differ for the members of the System and the native
  // units that are declared when a script first names them: those carry the script's position.
  TZorbelScriptCustomUnitEntity* SourceUnit() const;
  // The lower-cased name of SourceUnit, which errors and the protocol quote with CodePos; empty
  // without a unit.
  std::string SourceFile() const;
  // The identity by which lookups find the entity: the GUID text unless the entity has a name.
  virtual std::string EntityID() const;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  std::string GUIDString() const;
  // The display name: the class name unless the entity has a name.
  virtual std::string GetEntityName() const;
  // The element name of the entity in the XML export.
  virtual std::string GetXmlTagName() const;

  // Makes AEntity the last child and returns it.
  template <std::derived_from<TZorbelScriptEntity> T>
  T* AddEntity(std::unique_ptr<T> AEntity) {
    T* entity = AEntity.get();
    Adopt(std::move(AEntity));
    return entity;
  }
  // Moves a child of another entity (or of this one) to the end of this entity's child list.
  TZorbelScriptEntity* AddEntity(TZorbelScriptEntity* AEntity);
  template <std::derived_from<TZorbelScriptType> T>
  T* AddTypeEntity(std::unique_ptr<T> AEntity) {
    return AddEntity(std::move(AEntity));
  }
  template <std::derived_from<TZorbelScriptValuable> T>
  T* AddValueEntity(std::unique_ptr<T> AEntity) {
    return AddEntity(std::move(AEntity));
  }
  // Take a child out of the list without destroying it and hand it to the caller; nothing when
  // AEntity is not a child or AIndex is outside the list.
  std::unique_ptr<TZorbelScriptEntity> RemoveEntity(TZorbelScriptEntity* AEntity);
  std::unique_ptr<TZorbelScriptEntity> DeleteEntity(int AIndex);
  // Destroys every child, in list order; the (empty) list remains.
  void ClearEntities();
  // Takes this entity out of its parent's list and hands it to the caller; nothing without parent.
  std::unique_ptr<TZorbelScriptEntity> Detach();

  // True if AEntity is a child, or with ADeep a descendant through child lists.
  bool HasEntity(const TZorbelScriptEntity* AEntity, bool ADeep) const;

  // Lookups by case-insensitive name. GetType finds the first child of that name, which must be
  // a type (else EInvalidCast), and otherwise asks the owner. GetValue finds the first child of
  // that name that is a valuable and otherwise, with AUpwards, asks the owner (passing over an
  // owner that is a reference).
  virtual TZorbelScriptType* GetType(std::string_view AName);
  virtual TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards);
  // The lookup inside an element of an indexed value; the base is GetValue.
  virtual TZorbelScriptValuable* GetItemValue(std::string_view AName, bool AUpwards);

  // The unit of the entity: the entity itself when it is a unit, else the unit of its parent, or
  // of its owner when it has no parent.
  virtual TZorbelScriptCustomUnitEntity* GetUnit() const;
  // The first type, respectively callable type, along the owner chain (starting with the owner).
  TZorbelScriptType* GetParentType() const;
  TZorbelScriptCallable* GetParentCallableType() const;

  // Compact bracket notation for diagnostics: "<EntityID>" here.
  virtual std::string ToEBNF() const;
  // A JSON object with the declaration text of every public property of the entity's class.
  std::string ToJSON() const;

  // Code generation. Compile writes the entity at most once per compilation pass (see
  // CheckCompilerState); WriteByteCode writes its part of the image and by default compiles the
  // children. The classes that write records or instructions override WriteByteCode; their code
  // is built with the compiler.
  virtual void Compile(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);
  virtual void CompileEntities(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);
  virtual void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);
  // Test-and-set of the pass: True when the entity was already compiled in the compiler's pass,
  // otherwise the pass is recorded and the result is False.
  bool CheckCompilerState(const TZorbelScriptCompilerBase& ACompiler);
  // True when the entity was compiled in the compiler's current pass: its records belong to the
  // program being built (records of an earlier pass are gone with their program).
  bool CompiledInPass(const TZorbelScriptCompilerBase& ACompiler) const;

  // Appends the entity's element under AParent and returns it: the element named GetXmlTagName
  // with the attribute "id" and, with XmlEntities, the children under "entities". Classes with
  // more to show add to it.
  virtual Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                         TZorbelScriptEntityXmlFlags AFlags);

 protected:
  // The lower-cased name by which the parent's index finds this child; empty for entities that
  // are found by their GUID text only.
  virtual std::string_view LookupKey() const { return {}; }
  // Tells the parent's index that LookupKey changed from AOldKey.
  void LookupKeyChanged(std::string_view AOldKey);
  // The first child whose EntityID equals AName ignoring case; with AValuablesOnly the first
  // such child that is a valuable.
  TZorbelScriptEntity* FindEntity(std::string_view AName, bool AValuablesOnly) const;

  // The public properties of the class for ToJSON, own ones first, then the ancestors'.
  virtual void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const;
  static void DescribeProperty(Rtl::TJSONObjectWriter& AWriter, std::string_view AName,
                               std::string_view AType);

 private:
  class TChildList;

  static void DestroyChildren(TChildList& AList);
  void Adopt(std::unique_ptr<TZorbelScriptEntity> AEntity);
  std::unique_ptr<TZorbelScriptEntity> TakeChild(std::size_t AIndex);

  TTokenPoint FCodePos;
  TZorbelScriptCustomUnitEntity* FSourceUnit;
  mutable Rtl::TGUID FGUID;
  Rtl::TGUID FCompilerState;
  TZorbelScriptParserBase* FParser;
  TZorbelScriptEntity* FOwner;
  TZorbelScriptEntity* FParent = nullptr;
  // Position in the parent's list relative to its siblings; fixed while the entity stays there.
  uint64_t FListOrder = 0;
  std::unique_ptr<TChildList> FEntities;
};

}  // namespace Zorbel
