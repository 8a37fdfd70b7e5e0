// The stack and call-stack dumps to the debug log: from the top entry down to entry 0, between
// an end and a start marker.
#include <fmt/format.h>

#include "rtl/system/DebugLog.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

// One dump line; a failure to produce it is logged in its place.
template <typename TLine>
void LogEntry(std::size_t AIndex, TLine ALine) {
  std::string line;
  try {
    line = ALine();
  } catch (const std::exception& error) {
    line = fmt::format("{} : <ERROR> = {}", AIndex, error.what());
  }
  Rtl::DebugLog(line);
}

}  // namespace

void TZorbelScriptContext::LogStackValues() const {
  TZSStackLockGuard lock(Executor->FStackLock);
  const auto& stack = Executor->Stack;
  Rtl::DebugLog("--- STACK END ------------------------------------------------------");
  for (std::size_t i = stack.Size(); i-- > 0;) {
    LogEntry(i, [&] {
      const TZorbelScriptStackValue& slot = stack.At(static_cast<int64_t>(i));
      if (slot.Ref == nullptr) return fmt::format("{} : ? [\"?\"] = {}", i, slot.Value.ToString());
      return fmt::format("{} : {} [\"{}\"] = {}", i, slot.Ref->Index, slot.Ref->GetNameStr(),
                         slot.Value.ToString());
    });
  }
  Rtl::DebugLog("--- STACK START --------------------------------------------------------");
}

void TZorbelScriptContext::LogCallStack() const {
  TZSStackLockGuard lock(Executor->FStackLock);
  const auto& calls = Executor->CallStack;
  Rtl::DebugLog("--- CALLSTACK END ------------------------------------------------------");
  for (std::size_t i = calls.size(); i-- > 0;) {
    LogEntry(i, [&] {
      const TZorbelScriptCall& call = calls[i];
      return fmt::format("{} : {} [\"{}\"] = 0x{:016X}", i, call.Ref->Index, call.Ref->GetNameStr(),
                         reinterpret_cast<uintptr_t>(call.Address));
    });
  }
  Rtl::DebugLog("--- CALLSTACK START --------------------------------------------------------");
}

}  // namespace Zorbel
