#pragma once
// How the engine writes a script error for a person, where editors and terminals look for it:
//
//   trace.pas:5:19: execution error: TValueUtils.Modulo failed: Division by zero
//     at Half (trace.pas:5:19)
//     at <main> (trace.pas:14:3)
//
// The first line holds the place as far as it is known ("FILE: MESSAGE" with the file alone,
// the message alone without it) and the message as it is, its line breaks turned into blanks;
// with the call chain, one line follows for each script routine that led to the error.
#include <string>
#include <string_view>
#include <vector>

#include "script/bytecode/ScriptError.h"

namespace Zorbel {

// What a report holds besides the message.
struct TZorbelScriptReportParts {
  bool Place = true;  // off for a host that shows the place its own way (an editor's cursor)
  bool CallChain = false;
};

// "FILE:LINE:COL", "FILE" when only the file is known, empty when nothing is.
std::string PlaceText(const TZorbelScriptFilePlace& APlace);
// The text as one line: carriage returns and line feeds become blanks.
std::string OneLine(std::string_view AText);
// The lines that report the error: the place and the message, then the call chain if asked for.
std::vector<std::string> ErrorReport(const EZorbelScriptError& AError,
                                     TZorbelScriptReportParts AParts = {});

}  // namespace Zorbel
