// The Pascal facade: construction, loading with the stack of running builders, the position queries and the
// units a `uses` entry names.
#include <typeinfo>

#include "rtl/text/TextCompare.h"
#include "rtl/text/TextEncoding.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel {

TZorbelScriptParserDelphi::TZorbelScriptParserDelphi(const IZorbelScriptParserSettings* AEngine)
    : TZorbelScriptParser(AEngine) {
  DeclareNamespaces();
}

TZorbelScriptParserDelphi::~TZorbelScriptParserDelphi() = default;

Rtl::TObject* TZorbelScriptParserDelphi::Current() const {
  return FRunningBuilders.empty() ? nullptr : FRunningBuilders.back().Builder;
}

std::string TZorbelScriptParserDelphi::CurrentFile() const {
  if (FRunningBuilders.empty()) return {};
  return std::string(FRunningBuilders.back().Builder->Lexer()->Token());
}

TTokenPoint TZorbelScriptParserDelphi::CurrentCharPos() const {
  if (FRunningBuilders.empty()) return {};
  return FRunningBuilders.back().Builder->Lexer()->PosXY();
}

TZorbelScriptCustomUnitEntity* TZorbelScriptParserDelphi::CurrentUnit() const {
  return FRunningBuilders.empty() ? nullptr : FRunningBuilders.back().Builder->CurrentUnit();
}

TZorbelScriptCustomUnitEntity* TZorbelScriptParserDelphi::AddUnitEntity(
    std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) {
  // Base registration runs first, so a duplicate name throws before anything is recorded. Units
  // added with no builder running, such as System and the native units during construction, get no
  // source entry, so SourceOf returns empty for them.
  TZorbelScriptCustomUnitEntity* unit = TZorbelScriptParser::AddUnitEntity(std::move(AUnit));
  // The first unit a builder registers is the one it reads.
  if (!FRunningBuilders.empty() && FRunningBuilders.back().Unit == nullptr) {
    FRunningBuilders.back().Unit = unit;
    FUnitSources.emplace_back(unit, FRunningBuilders.back().SourceName);
  }
  return unit;
}

std::string TZorbelScriptParserDelphi::SourceOf(std::string_view AUnitName) const {
  for (const auto& [unit, source] : FUnitSources) {
    if (Rtl::SameText(unit->Name(), AUnitName)) return source;
  }
  return {};
}

TZorbelScriptUnit* TZorbelScriptParserDelphi::LoadUnitFromStream(Rtl::TStream& AStream,
                                                                 std::string_view ASourceName) {
  // Only the outermost load clears the error state, so a nested load started by a uses entry
  // cannot erase a position recorded further in.
  if (FRunningBuilders.empty()) {
    FErrorPosition = {};
    FErrorRecorded = false;
  }
  // Checked before the push: with 32 builders running the next load throws, so at most
  // MaxUnitNesting builders are ever on the stack.
  if (FRunningBuilders.size() >= MaxUnitNesting) {
    throw EZorbelScriptParserException::CreateFmt(this, "units nested deeper than %d levels",
                                                  MaxUnitNesting);
  }
  // Reads from the stream's current position to its end; LoadUnitFromFile resets the position to 0
  // so the whole file is read.
  const std::string bytes = AStream.ReadBytes(AStream.Size() - AStream.Position());
  const std::string text = Rtl::BytesToText(bytes);
  TParserDelphi builder;
  builder.SetParser(this);
  // The builder is a local and the stack holds its address, so the entry is popped on both paths
  // below before the builder is destroyed.
  FRunningBuilders.push_back({&builder, std::string(ASourceName)});
  TZorbelScriptUnit* unit = nullptr;
  try {
    unit = RunBuilder(builder, text);
  } catch (...) {
    // Inner loads catch first, so the innermost source and its lexer position are kept and outer
    // loads pass the error on without overwriting them.
    if (!FErrorRecorded) {
      FErrorPosition = {std::string(ASourceName), builder.Lexer()->PosXY()};
      FErrorRecorded = true;
    }
    FRunningBuilders.pop_back();
    throw;
  }
  FRunningBuilders.pop_back();
  return unit;
}

TZorbelScriptUnit* TZorbelScriptParserDelphi::RunBuilder(TParserDelphi& ABuilder,
                                                         std::string_view AText) {
  // The source name comes from the top entry, so RunBuilder must only be called while ABuilder is
  // that entry.
  ABuilder.Run(std::string(FRunningBuilders.back().SourceName), AText);
  auto* unit = dynamic_cast<TZorbelScriptUnit*>(ABuilder.PopFromStack());
  if (unit == nullptr) throw Rtl::EInvalidCast();
  return unit;
}

// The current builder's entry is excluded, and entries whose builder has not registered a unit yet
// are skipped. Example: builders reading A then B, and B uses A: i is 0, A matches, and the
// message reads "circular unit reference: A -> B -> A".
TZorbelScriptCustomUnitEntity* TZorbelScriptParserDelphi::UseUnit(const std::string& AName) {
  // A unit may name itself; any other unit still being read closes a cycle.
  for (std::size_t i = 0; i + 1 < FRunningBuilders.size(); ++i) {
    const TZorbelScriptCustomUnitEntity* unit = FRunningBuilders[i].Unit;
    if (unit != nullptr && Rtl::SameText(unit->Name(), AName)) {
      throw EZorbelScriptParserException(this, "circular unit reference: " + UnitChain(i, AName));
    }
  }
  return TZorbelScriptParser::UseUnit(AName);
}

std::string TZorbelScriptParserDelphi::UnitChain(std::size_t AFirst,
                                                 const std::string& AName) const {
  std::string chain;
  for (std::size_t i = AFirst; i < FRunningBuilders.size(); ++i) {
    const TZorbelScriptCustomUnitEntity* unit = FRunningBuilders[i].Unit;
    chain += (unit != nullptr ? unit->Name() : std::string("?")) + " -> ";
  }
  return chain + AName;
}

}  // namespace Zorbel
