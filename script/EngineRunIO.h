#pragma once
// The input and output of one run of an engine, which the run's executor makes current on the
// thread it runs on: the way from the System routines to the engine's handler or, without one,
// to the current handler class (see EngineIO.h).
#include <string>

#include "script/EngineIO.h"
#include "script/types/ScriptIO.h"

namespace Zorbel {

// The input and output of one run of an engine: the engine's handler when it has one, otherwise
// the current handler class. It names its item by the item's ID, so a run kept after its item
// was freed names no item.
class TZorbelScriptEngineRunIO final : public IZorbelScriptRunIO {
 public:
  TZorbelScriptEngineRunIO(TZorbelScriptEngine& AEngine, const TZorbelScript* AScript);

  TZorbelScriptIOSender Sender() const;

  void Write(const std::string& AValue) override;
  void WriteLn(const std::string& AValue) override;
  std::string Read() override;
  std::string ReadLn() override;

 private:
  TZorbelScriptEngineIOHandler* Handler() const;

  TZorbelScriptEngine& FEngine;
  static constexpr int NoScript = -1;
  int FScriptID;
};

// The sender of the engine run current on the calling thread; no engine outside engine runs.
TZorbelScriptIOSender CurrentIOSender();

}  // namespace Zorbel
