#pragma once
// The parser facade: the owner of every unit of one load. It holds the System unit with the
// predefined types, the native units with the host types registered for scripts, and every unit
// and program read from source; it registers units, finds them by name, reads unit files from
// the search paths, and exports everything as XML. The language-neutral part is here; the Pascal
// builder, the position queries and the System namespace come with TZorbelScriptParserDelphi.
//
// Implemented in Parser.cpp, UnitFiles.cpp (finding unit files) and ParserXml.cpp (the export).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/text/FormatSettings.h"
#include "rtl/streams/Streams.h"
#include "script/builder/BuilderFacade.h"
#include "script/entities/Zorbel.Script.Entities.h"
#include "script/types/ParserSettings.h"

namespace Zorbel {

class TZorbelScriptParser : public TZorbelScriptBuilderFacade {
 public:
  // The units are made by the derived facade's constructor (DeclareNamespaces): every new entity
  // asks the facade for its position, which only the derived facade can answer, and a
  // constructor cannot reach the overrides of a derived class.
  explicit TZorbelScriptParser(const IZorbelScriptParserSettings* AEngine);
  ~TZorbelScriptParser() override;

  // The settings of the engine that created the facade; none for a facade of its own.
  const IZorbelScriptParserSettings* Engine() const { return FEngine; }
  // The en-US number format of script literals.
  const Rtl::TFormatSettings& Format() const { return FFormat; }
  TZorbelScriptNativeUnit* SystemUnit() const override { return FSystemUnit; }
  // Every registered unit, in registration (OrderIndex) order.
  const TZorbelScriptUnitMap& UnitEntities() const override { return FUnitEntities; }

  // ---- What a language's facade supplies ----

  // The builder reading the innermost source, or none between loads.
  virtual Rtl::TObject* Current() const = 0;
  // The line of CurrentCharPos; 0 between loads.
  virtual int32_t CurrentLine() const = 0;
  virtual void DeclareSystemNamespace() = 0;
  virtual void DeclareNativeEnums(std::span<const TZorbelScriptRegisteredType> ATypes) = 0;
  virtual void DeclareNativeSets(std::span<const TZorbelScriptRegisteredType> ATypes) = 0;
  virtual void DeclareNativeStructs(std::span<const TZorbelScriptRegisteredType> ATypes) = 0;
  virtual void DeclareNativeInterfaces(std::span<const std::string> ANames) = 0;
  virtual void DeclareNativeClasses(std::span<const Rtl::TClass> AClasses) = 0;
  // Reads a unit or program from the UTF-8 text of the stream and registers it (and every unit it
  // uses). ASourceName names the source in ErrorPosition.
  virtual TZorbelScriptUnit* LoadUnitFromStream(Rtl::TStream& AStream,
                                                std::string_view ASourceName) = 0;
  TZorbelScriptUnit* LoadUnitFromStream(Rtl::TStream& AStream) {
    return LoadUnitFromStream(AStream, {});
  }

  // ---- Units ----

  // Gives the unit the next OrderIndex and registers it under its lower-cased name; nothing for
  // none. A name already registered fails with EDuplicateKey.
  TZorbelScriptCustomUnitEntity* AddUnitEntity(
      std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) override;
  TZorbelScriptCustomUnitEntity* GetUnitEntity(std::string_view AName) const override;
  // Reads the unit file AFilename: as given, else on the search paths in order (in each folder the
  // exact name first, then one that differs only in letter case). "file \"%s\" not found" when
  // there is none.
  TZorbelScriptUnit* LoadUnitFromFile(const std::string& AFilename) override;
  std::vector<std::string> CompilerDirectives() const override;

  // ---- Export ----

  // The XML text of every registered unit (beautified, CR LF line ends).
  virtual std::string SaveToString() const;
  // The text as UTF-8 from the stream's position.
  virtual void SaveToStream(Rtl::TStream& AStream) const;
  // Creates or replaces the file with the text.
  virtual void SaveToFile(const std::string& AFileName) const;

  // A JSON object with one member per public property: "property Name: Type".
  std::string ToJSON() const;

 protected:
  // The construction steps that need the derived facade: the System unit (OrderIndex 0), the
  // System namespace, then the engine's registered host types (enumerations, sets, records,
  // interfaces, classes).
  void DeclareNamespaces();

 private:
  const IZorbelScriptParserSettings* FEngine;
  Rtl::TFormatSettings FFormat;
  int32_t FUnitOrderIndex = 0;
  TZorbelScriptNativeUnit* FSystemUnit = nullptr;
  TZorbelScriptUnitMap FUnitEntities;
};

}  // namespace Zorbel
