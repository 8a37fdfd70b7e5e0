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

// Per thread: two engines that run at once in two threads each have their own.
thread_local IZorbelScriptRunIO* GRunIO = nullptr;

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

IZorbelScriptRunIO* CurrentRunIO() { return GRunIO; }

IZorbelScriptRunIO& HandlerClassIO() {
  // Holds nothing: the threads share it.
  class THandlerClassIO final : public IZorbelScriptRunIO {
   public:
    void Write(const std::string& AValue) override {
      if (TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass()) handler->Write(AValue);
    }
    void WriteLn(const std::string& AValue) override {
      if (TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass()) handler->WriteLn(AValue);
    }
    std::string Read() override {
      TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass();
      return handler != nullptr ? handler->Read() : std::string();
    }
    std::string ReadLn() override {
      TZorbelScriptIOHandlerClass handler = CurrentIOHandlerClass();
      return handler != nullptr ? handler->ReadLn() : std::string();
    }
  };
  static THandlerClassIO io;
  return io;
}

TZorbelScriptRunIOScope::TZorbelScriptRunIOScope(IZorbelScriptRunIO* AIO) : FSaved(GRunIO) {
  GRunIO = AIO;
}

TZorbelScriptRunIOScope::~TZorbelScriptRunIOScope() { GRunIO = FSaved; }

namespace {

IZorbelScriptRunIO& RunIO() { return GRunIO != nullptr ? *GRunIO : HandlerClassIO(); }

}  // namespace

void TSystemRoutines::WriteLn(void*, const std::string& AValue) { RunIO().WriteLn(AValue); }

void TSystemRoutines::Write(void*, const std::string& AValue) { RunIO().Write(AValue); }

std::string TSystemRoutines::Read(void*) { return RunIO().Read(); }

std::string TSystemRoutines::ReadLn(void*) { return RunIO().ReadLn(); }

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
