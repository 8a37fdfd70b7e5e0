#pragma once
// Script errors reported as the engine's formatter writes them (script/ErrorReport.h): where
// editors look for them, "FILE:LINE:COL: MESSAGE", or "FILE: MESSAGE" when only the file is
// known, the message unchanged.
#include "script/bytecode/ScriptError.h"

namespace Zorbel::Cli {

// The error at its place; with ACallChain the script routines that led there follow, one line
// each ("  at Routine (FILE:LINE:COL)").
[[noreturn]] void RaiseLocated(const EZorbelScriptError& AError, bool ACallChain = false);

}  // namespace Zorbel::Cli
