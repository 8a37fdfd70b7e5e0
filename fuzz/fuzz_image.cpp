// Feeds arbitrary bytes to the bytecode image reader, to the disassembler, to the check of an
// image that runs in another process (zorbel exec), and to the executor as an image (Run) and as
// bare code (Eval). Every input must end with a result or a clear error, never with a crash, a
// read outside the input or an absurd allocation. Code that loops forever is stopped by a
// watchdog after a short time, as a host would stop it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "rtl/streams/Streams.h"
#include "script/bytecode/Disassembler.h"
#include "script/bytecode/ImageChecks.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace {

using namespace Zorbel;

// Terminates the executor it watches when a run takes longer than the limit.
class TWatchdog {
 public:
  TWatchdog() : FThread([this] { Watch(); }) { FThread.detach(); }

  void Arm(TZorbelScriptExecutor* AExecutor) {
    std::lock_guard lock(FMutex);
    FExecutor = AExecutor;
    ++FGeneration;
    FChanged.notify_all();
  }
  void Disarm() { Arm(nullptr); }

 private:
  void Watch() {
    std::unique_lock lock(FMutex);
    for (;;) {
      FChanged.wait(lock, [this] { return FExecutor != nullptr; });
      const uint64_t generation = FGeneration;
      const bool changed = FChanged.wait_for(lock, std::chrono::milliseconds(20),
                                             [&] { return FGeneration != generation; });
      if (!changed) FExecutor->Terminate();
    }
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  TZorbelScriptExecutor* FExecutor = nullptr;
  uint64_t FGeneration = 0;
  std::thread FThread;
};

TWatchdog& Watchdog() {
  static TWatchdog* watchdog = new TWatchdog();  // runs until the process ends
  return *watchdog;
}

void ReadAndList(const uint8_t* AData, size_t ASize) {
  Rtl::TBytesStream stream(Rtl::TBytes(AData, AData + ASize));
  try {
    const auto program = TZSProgram::Read(stream);
    DisassembleProgram(*program);
    ForeignRunRefusal(*program);
    Rtl::TMemoryStream copy;
    program->Write(copy);
    copy.SetPosition(0);
    TZSProgram::Read(copy);
  } catch (const Rtl::Exception&) {
  }
}

template <typename TRun>
void Execute(TRun ARun) {
  TZorbelScriptExecutor executor;
  Watchdog().Arm(&executor);
  try {
    ARun(executor);
  } catch (const Rtl::Exception&) {
  }
  Watchdog().Disarm();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndList(data, size);
  Execute([&](TZorbelScriptExecutor& AExecutor) {
    Rtl::TBytesStream image(Rtl::TBytes(data, data + size));
    AExecutor.Run(image);
  });
  Execute([&](TZorbelScriptExecutor& AExecutor) {
    Rtl::TBytesStream code(Rtl::TBytes(data, data + size));
    AExecutor.Eval(code);
  });
  return 0;
}
