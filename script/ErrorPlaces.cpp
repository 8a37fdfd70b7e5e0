#include "script/ErrorPlaces.h"

#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel {

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfLoad() const {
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
  TZorbelScriptErrorPlace place{Of(AError.Location())};
  for (const TZSTraceFrame& frame : AError.Trace()) {
    place.CallChain.push_back({frame.Routine, Of(frame.Place)});
  }
  return place;
}

TZorbelScriptErrorPlace TZorbelScriptErrorPlaces::OfRoutine(const TZSFunc& ARoutine) const {
  const PZSUnit unit = ARoutine.GetUnit();
  TZorbelScriptCustomUnitEntity* source =
      FParser != nullptr && unit != nullptr ? FParser->GetUnitEntity(unit->GetNameStr()) : nullptr;
  const auto* method = source != nullptr ? dynamic_cast<const TZorbelScriptMethod*>(
                                               source->GetValue(ARoutine.GetNameStr(), false))
                                         : nullptr;
  if (method == nullptr || method->GUID() != ARoutine.Symbol.ID) return {Source()};
  return {InUnit(method->SourceFile(), method->CodePos().Y, method->CodePos().X)};
}

TZorbelScriptFilePlace TZorbelScriptErrorPlaces::InUnit(const std::string& AUnit, int32_t ALine,
                                                        int32_t AColumn) const {
  if (FParser == nullptr) return Source();
  std::string file = FParser->SourceOf(AUnit);
  if (file.empty()) file = AUnit;
  return {std::move(file), ALine, AColumn};
}

TZorbelScriptFilePlace TZorbelScriptErrorPlaces::Of(
    const std::optional<TZSSourcePlace>& APlace) const {
  return APlace ? InUnit(APlace->Unit, APlace->Line, APlace->Column) : Source();
}

void RaisePlaced(TZorbelScriptErrorPlace APlace) {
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
