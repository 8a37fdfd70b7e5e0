#pragma once
// The two error classes of the virtual machine. The value operations raise them, so they live
// here, below the run-time types and the executor; Zorbel.Script.Types.h offers them to hosts.
// Both are script errors (script/bytecode/ScriptError.h), which hosts show.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/bytecode/ScriptError.h"
#include "script/bytecode/SourcePlace.h"

namespace Zorbel {

// One script routine on the way to an error, innermost first: the routine and the place in it
// (for the innermost, where the error was raised; for the others, the call that led on).
struct TZSTraceFrame {
  std::string Routine;  // the function's name, or "" for a unit's initialization or finalization
  std::optional<TZSSourcePlace> Place;
};

// Wraps every error that leaves a run or an evaluation: "execution error: " + the inner message
// (a host's call of a routine keeps the inner message as it is). When the program came with a
// source map it also tells where the run failed.
class EZorbelScriptExecutionError : public EZorbelScriptError {
 public:
  EZorbelScriptExecutionError() : EZorbelScriptError("execution error") {}
  explicit EZorbelScriptExecutionError(std::string AMessage, std::vector<TZSTraceFrame> ATrace = {})
      : EZorbelScriptError(std::move(AMessage)), FTrace(std::move(ATrace)) {}

  // The routines from the failing one outwards; empty when nothing is known.
  const std::vector<TZSTraceFrame>& Trace() const { return FTrace; }
  // The place of the failing instruction, when known.
  std::optional<TZSSourcePlace> Location() const {
    return FTrace.empty() ? std::nullopt : FTrace.front().Place;
  }

 private:
  std::vector<TZSTraceFrame> FTrace;
};

// Exceeded limits, refused inline values and failed value operations.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptRuntimeError, EZorbelScriptError, "script runtime error")

}  // namespace Zorbel
