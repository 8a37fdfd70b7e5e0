#pragma once
// Errors of the compiler and the machine reported where editors look for them:
// "FILE:LINE:COL: MESSAGE", or "FILE: MESSAGE" when no place is known, the message unchanged.
#include <string>

#include "cli/ScriptLoading.h"
#include "script/entities/EntityErrors.h"
#include "script/values/ScriptErrors.h"

namespace Zorbel::Cli {

// The compiler error at the place of the entity that failed.
[[noreturn]] void RaiseLocated(const TLoadedScript& AScript,
                               const EZorbelScriptCompilerException& AError);

// The run-time error at the failing instruction; with ATrace the script routines that led there
// follow, one line each ("  at Routine (FILE:LINE:COL)"). AScript may be none (an image run
// without its source): then AFileName names the error.
[[noreturn]] void RaiseLocated(const TLoadedScript* AScript, const std::string& AFileName,
                               const EZorbelScriptExecutionError& AError, bool ATrace);

}  // namespace Zorbel::Cli
