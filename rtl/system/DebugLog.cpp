/*
 * Routes each debug message to one process-wide sink, which starts as a stderr writer; a mutex
 * guards both the call to the sink and its replacement, so messages and swaps never interleave.
 */
#include "rtl/system/DebugLog.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Zorbel::Rtl {
namespace {

void WriteToStandardError(std::string_view AMessage) {
  std::fwrite(AMessage.data(), 1, AMessage.size(), stderr);
  if (AMessage.empty() || AMessage.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

struct TDebugLogState {
  std::mutex Lock;
  TDebugLogSink Sink = WriteToStandardError;
};

TDebugLogState& State() {
  // Built on first use, so logging works even from static initialisers in other files.
  static TDebugLogState state;
  return state;
}

}  // namespace

void DebugLog(std::string_view AMessage) {
  auto& state = State();
  std::lock_guard guard(state.Lock);
  state.Sink(AMessage);
}

TDebugLogSink SetDebugLogSink(TDebugLogSink ASink) {
  auto& state = State();
  std::lock_guard guard(state.Lock);
  TDebugLogSink previous = std::move(state.Sink);
  state.Sink = ASink ? std::move(ASink) : TDebugLogSink(WriteToStandardError);
  return previous;
}

}  // namespace Zorbel::Rtl
