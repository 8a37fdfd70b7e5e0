#include "script/ScriptPipeline.h"

#include <utility>

#include "script/EngineRunIO.h"
#include "script/ScriptEngine.h"

namespace Zorbel {
namespace {

// The executor of one run of an engine: the run's input and output live as long as it does, for
// the calls into a kept run.
class TEngineExecutor : public TZorbelScriptExecutor {
 public:
  // ACompiler may be none (an image read from a file).
  TEngineExecutor(TZorbelScriptCompiler* ACompiler, TZorbelScriptEngine& AEngine,
                  const TZorbelScript* AScript)
      : TZorbelScriptExecutor(ACompiler), FRunIO(AEngine, AScript) {
    SetRunIO(&FRunIO);
  }

 private:
  TZorbelScriptEngineRunIO FRunIO;
};

// Run clears a termination asked for before it, so a stop is asked for again at every block the
// run enters (its first one comes right after the clearing); within a block the stop callback's
// Terminate ends it at the next jump or call.
class TStoppableExecutor : public TEngineExecutor {
 public:
  TStoppableExecutor(TZorbelScriptCompiler* ACompiler, TZorbelScriptEngine& AEngine,
                     const TZorbelScript* AScript, std::stop_token AStop)
      : TEngineExecutor(ACompiler, AEngine, AScript),
        FStop(std::move(AStop)),
        FOnStop(FStop, TStop{this}) {}

  void RunBlock(TZorbelScriptContext& AContext, TZSCode& ABlock) override {
    if (FStop.stop_requested()) Terminate();
    TZorbelScriptExecutor::RunBlock(AContext, ABlock);
  }

 private:
  struct TStop {
    TZorbelScriptExecutor* Executor;
    void operator()() const { Executor->Terminate(); }
  };

  std::stop_token FStop;
  std::stop_callback<TStop> FOnStop;
};

// An executor of a run of AEngine over ACompiler (none for an image read from a file), as a run
// of the item AScript (none: of the engine itself), that AStop can stop, checking the stack's
// balance as the engine says.
std::unique_ptr<TZorbelScriptExecutor> MakeExecutor(TZorbelScriptCompiler* ACompiler,
                                                    TZorbelScriptEngine& AEngine,
                                                    const TZorbelScript* AScript,
                                                    std::stop_token AStop) {
  std::unique_ptr<TZorbelScriptExecutor> executor =
      AStop.stop_possible()
          ? std::make_unique<TStoppableExecutor>(ACompiler, AEngine, AScript, std::move(AStop))
          : std::make_unique<TEngineExecutor>(ACompiler, AEngine, AScript);
  executor->SetCheckStackBalance(AEngine.CheckStackBalance());
  return executor;
}

}  // namespace

std::shared_ptr<TZorbelScriptParserDelphi> NewParser(const IZorbelScriptParserSettings& AEngine) {
  return std::make_shared<TZorbelScriptParserDelphi>(&AEngine);
}

std::shared_ptr<TZorbelScriptCompiler> NewCompiler(TZorbelScriptParser& AParser,
                                                   const std::string& AOutputFileName) {
  auto compiler = std::make_shared<TZorbelScriptCompiler>(&AParser);
  compiler->SetOutputFileName(AOutputFileName);
  return compiler;
}

std::unique_ptr<TZorbelScriptExecutor> NewExecutor(TZorbelScriptCompiler& ACompiler,
                                                   TZorbelScriptEngine& AEngine,
                                                   const TZorbelScript* AScript,
                                                   std::stop_token AStop) {
  std::unique_ptr<TZorbelScriptExecutor> executor =
      MakeExecutor(&ACompiler, AEngine, AScript, std::move(AStop));
  executor->SetSourceMap(&ACompiler.SourceMap());
  return executor;
}

std::unique_ptr<TZorbelScriptExecutor> NewImageExecutor(TZorbelScriptEngine& AEngine,
                                                        std::stop_token AStop) {
  return MakeExecutor(nullptr, AEngine, nullptr, std::move(AStop));
}

}  // namespace Zorbel
