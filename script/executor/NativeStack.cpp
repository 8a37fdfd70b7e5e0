#include "script/executor/NativeStack.h"

#include <fmt/format.h>
#include <pthread.h>

#include <cstddef>

#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

// Room left for the host code a script calls and for unwinding an error.
constexpr std::size_t Reserve = 256 * 1024;

// The lowest usable address of the current thread's stack (it grows downwards); 0 when unknown.
uintptr_t StackLimit() {
  static thread_local const uintptr_t limit = [] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return uintptr_t{0};
    void* address = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<uintptr_t>(address) + Reserve : uintptr_t{0};
  }();
  return limit;
}

}  // namespace

void CheckNativeStack(int32_t ADepth) {
  const char marker = 0;
  if (reinterpret_cast<uintptr_t>(&marker) < StackLimit()) {
    throw EZorbelScriptRuntimeError(
        fmt::format("native stack exhausted - too many nested calls ({})", ADepth));
  }
}

}  // namespace Zorbel
