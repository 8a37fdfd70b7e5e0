#pragma once
// A guard against exhausting the thread's native stack: every nested script call runs a block on
// it, and a host may raise the call limit far beyond what the native stack holds.
#include <cstdint>

namespace Zorbel {

// Fails with EZorbelScriptRuntimeError when less than a safe reserve of the current thread's
// stack is left, naming the call depth reached.
void CheckNativeStack(int32_t ADepth);

}  // namespace Zorbel
