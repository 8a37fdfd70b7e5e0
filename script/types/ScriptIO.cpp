#include "script/types/ScriptIO.h"

#include <atomic>

#include "rtl/system/DebugLog.h"
#include "rtl/system/Exceptions.h"
#include "rtl/values/FreedObjects.h"
#include "rtl/values/Interfaces.h"
#include "rtl/system/Random.h"
#include "rtl/system/Thread.h"
#include "script/types/ScriptObject.h"

namespace Zorbel {
namespace {

// Written while modules start and end (and by hosts at start-up); read by every text routine.
// Made on first use, so a module that sets it while starting finds it made, whatever the order in
// which the modules start.
std::atomic<TZorbelScriptIOHandlerClass>& CurrentHandler() {
  static std::atomic<TZorbelScriptIOHandlerClass> handler{&TZorbelScriptIOHandler::ClassInstance()};
  return handler;
}

}  // namespace

void TZorbelScriptIOHandler::Write(const std::string& AValue) const { Rtl::DebugLog(AValue); }

void TZorbelScriptIOHandler::WriteLn(const std::string& AValue) const {
  Rtl::DebugLog(AValue + "\r\n");
}

std::string TZorbelScriptIOHandler::Read() const { return {}; }

std::string TZorbelScriptIOHandler::ReadLn() const { return {}; }

std::string TZorbelScriptIOHandler::ToJSON() const { return "{}"; }

const TZorbelScriptIOHandler& TZorbelScriptIOHandler::ClassInstance() {
  static const TZorbelScriptIOHandler instance;
  return instance;
}

TZorbelScriptIOHandlerClass CurrentIOHandlerClass() { return CurrentHandler().load(); }

void SetCurrentIOHandlerClass(TZorbelScriptIOHandlerClass AClass) {
  CurrentHandler().store(AClass);
}

void TSystemRoutines::WriteLn(void*, const std::string& AValue) {
  if (TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass()) handler->WriteLn(AValue);
}

void TSystemRoutines::Write(void*, const std::string& AValue) {
  if (TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass()) handler->Write(AValue);
}

std::string TSystemRoutines::Read(void*) {
  TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass();
  return handler != nullptr ? handler->Read() : std::string();
}

std::string TSystemRoutines::ReadLn(void*) {
  TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass();
  return handler != nullptr ? handler->ReadLn() : std::string();
}

// A reference-counted object that is still referenced belongs to its references: freeing it here
// would leave them dangling, so it is refused.
void TSystemRoutines::FreeAndNil(void*, Rtl::TObject*& AValue) {
  Rtl::TObject* object = AValue;
  if (auto* script = dynamic_cast<TZorbelScriptObject*>(object)) {
    script->Free();
  } else {
    if (const auto* counted = dynamic_cast<const Rtl::TInterfacedObject*>(object);
        counted != nullptr && counted->RefCount() > 0) {
      throw Rtl::EAbort("FreeAndNil failed - the object is still referenced");
    }
    Rtl::FreeObject(object);
  }
  AValue = nullptr;
}

int32_t TSystemRoutines::Random(void*, int32_t ARange) { return Rtl::Random(ARange); }

int32_t TSystemRoutines::RandomRange(void*, int32_t AMin, int32_t AMax) {
  return Rtl::RandomRange(AMin, AMax);
}

float TSystemRoutines::RandomFloat(void*) { return Rtl::RandomFloat(); }

float TSystemRoutines::RandomFloatRange(void*, float AMin, float AMax) {
  return Rtl::RandomFloatRange(AMin, AMax);
}

void TSystemRoutines::Sleep(void*, int32_t ATimeInMs) { Rtl::Sleep(ATimeInMs); }

}  // namespace Zorbel
