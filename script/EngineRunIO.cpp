/*
 * Routes one engine run's input and output. Each call asks the engine for its handler at that
 * moment; if there is one, it passes a sender built from the run, and otherwise it falls back to
 * the process-wide handler class. Because the handler is looked up on every call, a handler set on
 * the engine during a run is used from the next write or read on.
 */
#include "script/EngineRunIO.h"

#include "script/ScriptEngine.h"

namespace Zorbel {

TZorbelScriptEngineRunIO::TZorbelScriptEngineRunIO(TZorbelScriptEngine& AEngine,
                                                   const TZorbelScript* AScript)
    : FEngine(AEngine), FScriptID(AScript != nullptr ? AScript->ID() : NoScript) {}

TZorbelScriptIOSender TZorbelScriptEngineRunIO::Sender() const {
  if (FScriptID == NoScript) return {&FEngine, nullptr};
  // The ID is resolved against the collection at each call, so the sender reflects the items as
  // they are now, not as they were when the run began.
  return {&FEngine, static_cast<TZorbelScript*>(FEngine.Scripts().FindItemID(FScriptID))};
}

TZorbelScriptEngineIOHandler* TZorbelScriptEngineRunIO::Handler() const {
  return FEngine.IOHandler().get();
}

void TZorbelScriptEngineRunIO::Write(const std::string& AValue) {
  if (TZorbelScriptEngineIOHandler* handler = Handler()) return handler->Write(Sender(), AValue);
  HandlerClassIO().Write(AValue);
}

void TZorbelScriptEngineRunIO::WriteLn(const std::string& AValue) {
  if (TZorbelScriptEngineIOHandler* handler = Handler()) return handler->WriteLn(Sender(), AValue);
  HandlerClassIO().WriteLn(AValue);
}

std::string TZorbelScriptEngineRunIO::Read() {
  if (TZorbelScriptEngineIOHandler* handler = Handler()) return handler->Read(Sender());
  return HandlerClassIO().Read();
}

std::string TZorbelScriptEngineRunIO::ReadLn() {
  if (TZorbelScriptEngineIOHandler* handler = Handler()) return handler->ReadLn(Sender());
  return HandlerClassIO().ReadLn();
}

TZorbelScriptIOSender CurrentIOSender() {
  // Outside any engine run, or under a run IO of another type, the sender is empty, and Engine
  // stays nullptr.
  const auto* io = dynamic_cast<const TZorbelScriptEngineRunIO*>(CurrentRunIO());
  return io != nullptr ? io->Sender() : TZorbelScriptIOSender();
}

}  // namespace Zorbel
