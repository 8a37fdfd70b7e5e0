/*
 * Formats a script error as lines of text. PlaceText renders one place and OneLine flattens the
 * message. ErrorReport joins the two into the first line, then appends one indented line per
 * call-chain frame when asked.
 */
#include "script/ErrorReport.h"

#include <fmt/format.h>

#include <algorithm>

namespace Zorbel {

std::string PlaceText(const TZorbelScriptFilePlace& APlace) {
  if (APlace.File.empty() || APlace.Line == 0) return APlace.File;
  return fmt::format("{}:{}:{}", APlace.File, APlace.Line, APlace.Column);
}

std::string OneLine(std::string_view AText) {
  std::string line(AText);
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

std::vector<std::string> ErrorReport(const EZorbelScriptError& AError,
                                     TZorbelScriptReportParts AParts) {
  const std::string place = AParts.Place ? PlaceText(AError.Place()) : std::string();
  std::vector<std::string> lines{place.empty() ? OneLine(AError.Message())
                                               : place + ": " + OneLine(AError.Message())};
  if (!AParts.CallChain) return lines;
  for (const TZorbelScriptCallFrame& frame : AError.Place().CallChain) {
    const std::string routine = frame.Routine.empty() ? "<main>" : frame.Routine;
    const std::string at = PlaceText(frame.Place);
    lines.push_back(at.empty() ? "  at " + routine : fmt::format("  at {} ({})", routine, at));
  }
  return lines;
}

}  // namespace Zorbel
