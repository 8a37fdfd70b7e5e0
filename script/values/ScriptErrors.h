#pragma once
// The two error classes of the virtual machine. The value operations raise them, so they live
// here, below the run-time types and the executor; Zorbel.Script.Types.h offers them to hosts.
#include "rtl/Exceptions.h"

namespace Zorbel {

// Wraps every error that leaves a run or an evaluation: "execution error: " + the inner message.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptExecutionError, Rtl::Exception, "execution error")

// Exceeded limits, refused inline values and failed value operations. An abort, so hosts that
// ignore aborts stay quiet about it.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptRuntimeError, Rtl::EAbort, "script runtime error")

}  // namespace Zorbel
