#pragma once
// The debug log: diagnostics (stack dumps, script output without a host handler) go here.
#include <functional>
#include <string_view>

namespace Zorbel::Rtl {

// Receives one message exactly as logged. Calls are serialised, so a sink needs no lock of its own;
// it must not log itself.
using TDebugLogSink = std::function<void(std::string_view AMessage)>;

// Sends one message to the current sink. The default sink writes it to stderr, adding a line break
// unless the message already ends with one.
void DebugLog(std::string_view AMessage);

// Replaces the sink and returns the previous one; an empty function restores the default.
TDebugLogSink SetDebugLogSink(TDebugLogSink ASink);

}  // namespace Zorbel::Rtl
