/*
 * Rethrows an engine script error as the runner's error: the report's first line becomes its
 * message, and any further lines (the call chain) become its details.
 */
#include "cli/ScriptPlaces.h"

#include "cli/Commands.h"
#include "script/ErrorReport.h"

namespace Zorbel::Cli {

void RaiseLocated(const EZorbelScriptError& AError, bool ACallChain) {
  std::vector<std::string> lines = ErrorReport(AError, {.CallChain = ACallChain});
  std::string head = std::move(lines.front());
  lines.erase(lines.begin());
  throw ERunnerError(std::move(head), std::move(lines));
}

}  // namespace Zorbel::Cli
