#include "cli/ScriptPlaces.h"

#include <fmt/format.h>

#include "cli/Commands.h"

namespace Zorbel::Cli {
namespace {

// "FILE:LINE:COL" of a place in a unit, the file being the one the unit was read from.
std::string PlaceText(const TLoadedScript& AScript, const std::string& AUnit, int32_t ALine,
                      int32_t AColumn) {
  std::string file = AScript.Parser().SourceOf(AUnit);
  if (file.empty()) file = AUnit;
  return fmt::format("{}:{}:{}", file, ALine, AColumn);
}

}  // namespace

void RaiseLocated(const TLoadedScript& AScript, const EZorbelScriptCompilerException& AError) {
  const TTokenPoint position = AError.Position();
  throw ERunnerError(
      PlaceText(AScript, AError.UnitName(), position.Y, position.X) + ": " + AError.Message(), {});
}

void RaiseLocated(const TLoadedScript* AScript, const std::string& AFileName,
                  const EZorbelScriptExecutionError& AError, bool ATrace) {
  const auto place = [&](const std::optional<TZSSourcePlace>& APlace) {
    if (AScript == nullptr || !APlace) return AFileName;
    return PlaceText(*AScript, APlace->Unit, APlace->Line, APlace->Column);
  };
  const std::optional<TZSSourcePlace> location = AError.Location();
  const std::string head = location && AScript != nullptr ? place(location) : AFileName;
  std::vector<std::string> details;
  if (ATrace) {
    for (const TZSTraceFrame& frame : AError.Trace()) {
      const std::string routine = frame.Routine.empty() ? "<main>" : frame.Routine;
      details.push_back(fmt::format("  at {} ({})", routine, place(frame.Place)));
    }
  }
  throw ERunnerError(head + ": " + AError.Message(), std::move(details));
}

}  // namespace Zorbel::Cli
