#pragma once
// Units: the namespaces a load consists of. The parser facade owns every unit; a unit links the
// units it uses (the System unit always among them) without owning them, and names that it does
// not declare itself are looked up in those.
#include <string>
#include <string_view>

#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/entities/EntityNames.h"
#include "script/entities/TypeEntities.h"

namespace Zorbel {

class TZorbelScriptCustomUnitEntity : public TZorbelScriptNamespace {
 public:
  // Links the System unit of AParser when there is one.
  TZorbelScriptCustomUnitEntity(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner);

  PZSUnit Compiled() const { return FCompiled; }
  void SetCompiled(PZSUnit ARecord) { FCompiled = ARecord; }
  // The linked units by lower-cased name, in the order they were linked; not owned.
  const TNameMap<TZorbelScriptCustomUnitEntity*>& UnitEntities() const { return FUnitEntities; }

  TZSSymbolKind SymbolKind() const override { return zsUnit; }

  // Own declarations first, then those of the linked units (for a native unit finally the
  // top-level types of every registered unit). Linked units may use each other: a unit already
  // being searched is not searched again.
  TZorbelScriptType* GetType(std::string_view AName) override;
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  // The unit's own declarations (and its owner's) only.
  virtual TZorbelScriptType* GetLocalType(std::string_view AName);
  // Links AUnit under its lower-cased name. Nothing happens for none or this unit itself, nor for
  // a name already linked unless AThrowExceptionOnRedeclare ("unit %s redeclared"); a unit
  // without name fails with "failed to link unit - unit name is empty!".
  virtual void LinkUnit(TZorbelScriptCustomUnitEntity* AUnit, bool AThrowExceptionOnRedeclare);

  // The unit's record, after the units it uses: they come first in the image.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  // Compiles every child in order, then the method bodies (the unit's own and those of its
  // types): every routine and type of the unit is declared before any body refers to it.
  void CompileEntities(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  PZSUnit FCompiled = nullptr;
  TNameMap<TZorbelScriptCustomUnitEntity*> FUnitEntities;
  // Set while the unit asks its linked units, so that a cycle of units ends.
  bool FSearchingTypes = false;
  bool FSearchingValues = false;
};

// A unit of host types: the System unit and the units of registered host types.
class TZorbelScriptNativeUnit : public TZorbelScriptCustomUnitEntity {
 public:
  using TZorbelScriptCustomUnitEntity::TZorbelScriptCustomUnitEntity;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;
};

// A unit read from script source.
class TZorbelScriptUnit : public TZorbelScriptCustomUnitEntity {
 public:
  using TZorbelScriptCustomUnitEntity::TZorbelScriptCustomUnitEntity;
};

// The program read from script source; the statements of its main block are its children.
class TZorbelScriptProgram : public TZorbelScriptUnit {
 public:
  using TZorbelScriptUnit::TZorbelScriptUnit;

  std::string GetXmlTagName() const override;
};

}  // namespace Zorbel
