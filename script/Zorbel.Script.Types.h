#pragma once
// Run-time types of the script engine. For now: the two error classes of the virtual machine.
#include "rtl/Exceptions.h"

namespace Zorbel {

// Wraps every error that leaves a run or an evaluation: "execution error: " + the inner message.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptExecutionError, Rtl::Exception, "execution error")

// Exceeded limits, refused inline values and failed value operations. An abort, so hosts that
// ignore aborts stay quiet about it.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptRuntimeError, Rtl::EAbort, "script runtime error")

}  // namespace Zorbel
