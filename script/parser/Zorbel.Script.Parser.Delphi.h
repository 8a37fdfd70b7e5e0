#pragma once
// The Pascal parser facade: reads script text with the entity builder, answers the position
// queries of the builder reading the innermost source, and fills the System namespace and the
// native units.
//
// Loading is re-entrant: a `uses` entry that names a unit not yet registered reads its file
// while the first builder waits; the running builders form a stack whose top is the current
// one (the builder whose position the queries answer). A unit that is met again while it is
// still being read (A uses B, B uses A) is a circular reference, and units nest at most
// MaxUnitNesting deep.
//
// Implemented in ParserDelphi.cpp, SystemNamespace.cpp and NativeDeclarations.cpp.
#include <memory>
#include <string>
#include <vector>

#include "script/builder/EntityBuilder.h"
#include "script/parser/Zorbel.Script.Parser.h"

namespace Zorbel {

// Where a failed load stood: the source being read (a file name, or the name given with the
// stream) and the position in it.
struct TZorbelScriptSourcePosition {
  std::string File;
  TTokenPoint Pos;
};

class TZorbelScriptParserDelphi : public TZorbelScriptParser {
 public:
  static constexpr int MaxUnitNesting = 32;

  explicit TZorbelScriptParserDelphi(const IZorbelScriptParserSettings* AEngine = nullptr);
  ~TZorbelScriptParserDelphi() override;

  Rtl::TObject* Current() const override;
  std::string CurrentFile() const override;
  TTokenPoint CurrentCharPos() const override;
  TZorbelScriptCustomUnitEntity* CurrentUnit() const override;
  int32_t CurrentLine() const override { return CurrentCharPos().Y; }

  void DeclareSystemNamespace() override;
  void DeclareNativeEnums(std::span<const TZorbelScriptRegisteredType> ATypes) override;
  void DeclareNativeSets(std::span<const TZorbelScriptRegisteredType> ATypes) override;
  void DeclareNativeStructs(std::span<const TZorbelScriptRegisteredType> ATypes) override;
  void DeclareNativeInterfaces(std::span<const std::string> ANames) override;
  void DeclareNativeClasses(std::span<const Rtl::TClass> AClasses) override;

  using TZorbelScriptParser::LoadUnitFromStream;
  // Pushes a builder for the text and pops it on every path; the error of a failed load passes
  // through unchanged.
  TZorbelScriptUnit* LoadUnitFromStream(Rtl::TStream& AStream,
                                        std::string_view ASourceName) override;
  // As registered, else read from its file; a unit still being read fails with
  // "circular unit reference: A -> B -> A".
  TZorbelScriptCustomUnitEntity* UseUnit(const std::string& AName) override;
  TZorbelScriptCustomUnitEntity* AddUnitEntity(
      std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) override;

  // Where the last failed load stood when the error was raised, in the innermost source.
  const TZorbelScriptSourcePosition& ErrorPosition() const { return FErrorPosition; }
  // The source (file name, or the name given with the stream) a unit was read from, found by
  // the unit's name in any letter case; empty for units of the host.
  std::string SourceOf(std::string_view AUnitName) const;

 private:
  // A running builder, the source it reads and the unit or program it registered.
  struct TRunningBuilder {
    TParserDelphi* Builder;
    std::string SourceName;
    TZorbelScriptCustomUnitEntity* Unit = nullptr;
  };

  // "A -> B -> A" from the builder reading AFirst up to the current one, then AName.
  std::string UnitChain(std::size_t AFirst, const std::string& AName) const;
  TZorbelScriptUnit* RunBuilder(TParserDelphi& ABuilder, std::string_view AText);

  // The builders now reading a text, outermost first; back() is the current builder.
  std::vector<TRunningBuilder> FRunningBuilders;
  std::vector<std::pair<const TZorbelScriptCustomUnitEntity*, std::string>> FUnitSources;
  TZorbelScriptSourcePosition FErrorPosition;
  // Set when the innermost load has recorded ErrorPosition, so the outer ones keep it.
  bool FErrorRecorded = false;
};

}  // namespace Zorbel
