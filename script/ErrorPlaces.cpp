/*
 * Turns the positions reported by the parser, compiler and executor into file places. Each Of
 * method reads the position its stage reports, InUnit maps a unit name to the file the parser read
 * it from, and each method falls back to the loaded source's name when the parser or the position
 * is missing. RaisePlaced then attaches the result to the error being handled.
 */
#include "script/ErrorPlaces.h"

#include "rtl/text/TextCompare.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel {

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfLoad() const {
  // An empty file in the parser's error position means no position is known, so the place is the
  // source name alone.
  if (FParser == nullptr || FParser->ErrorPosition().File.empty()) return {Source()};
  const TZorbelScriptSourcePosition& where = FParser->ErrorPosition();
  return {{where.File, where.Pos.Y, where.Pos.X}};
}

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfCompile(
    const EZorbelScriptCompilerException& AError) const {
  return {InUnit(AError.UnitName(), AError.Position().Y, AError.Position().X)};
}

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfRun(
    const EZorbelScriptExecutionError& AError) const {
  // The failing instruction's place comes first; each trace frame then adds one call-chain entry,
  // in the order the trace lists them.
  TZorbelScriptErrorPlace place{Of(AError.Location())};
  for (const TZSTraceFrame& frame : AError.Trace()) {
    place.CallChain.push_back({frame.Routine, Of(frame.Place)});
  }
  return place;
}

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfRoutine(const TZSFunc& ARoutine) const {
  const TZorbelScriptMethod* method = FParser != nullptr ? Declaration(ARoutine) : nullptr;
  if (method == nullptr) return {Source()};
  return {InUnit(method->SourceFile(), method->CodePos().Y, method->CodePos().X)};
}

const TZorbelScriptMethod* TZorbelScriptErrorPlaces::Declaration(const TZSFunc& ARoutine) const {
  const PZSUnit unit = ARoutine.GetUnit();
  if (unit == nullptr) return nullptr;
  // Units are registered by their names, the program by its kind: the one of that name is
  // looked for among them all.
  for (const auto& entry : FParser->UnitEntities()) {
    if (!Rtl::SameText(entry.Value->Name(), unit->GetNameStr())) continue;
    const auto* method = dynamic_cast<const TZorbelScriptMethod*>(
        entry.Value->GetValue(ARoutine.GetNameStr(), false));
    // Only the first unit whose name matches is searched. An entity found there by name is
    // accepted only when it is a method whose GUID equals the routine's symbol ID, so a same-named
    // entity that this routine was not compiled from yields none.
    return method != nullptr && method->GUID() == ARoutine.Symbol.ID ? method : nullptr;
  }
  return nullptr;
}

TZorbelScriptFilePlace TZorbelScriptErrorPlaces::InUnit(const std::string& AUnit, int32_t ALine,
                                                        int32_t AColumn) const {
  if (FParser == nullptr) return Source();
  std::string file = FParser->SourceOf(AUnit);
  // A unit with no recorded source file keeps its own name as the file.
  if (file.empty()) file = AUnit;
  return {std::move(file), ALine, AColumn};
}

TZorbelScriptFilePlace TZorbelScriptErrorPlaces::Of(
    const std::optional<TZSSourcePlace>& APlace) const {
  return APlace ? InUnit(APlace->Unit, APlace->Line, APlace->Column) : Source();
}

void RaisePlaced(TZorbelScriptErrorPlace APlace) {
  // Rethrows the active exception to sort it. A script error keeps its own type and gains the
  // place; any other Rtl exception is replaced by a new EZorbelScriptError that carries only its
  // message.
  try {
    throw;
  } catch (EZorbelScriptError& error) {
    error.SetPlace(std::move(APlace));
    throw;
  } catch (const Rtl::Exception& error) {
    throw EZorbelScriptError(error.Message(), std::move(APlace));
  }
}

}  // namespace Zorbel
