// zorbel run: loads a script and the units it uses, compiles it and runs it through the engine,
// with script output on standard output and script input from standard input.
#include <memory>

#include "cli/Commands.h"
#include "cli/ConsoleIO.h"
#include "cli/ScriptLoading.h"
#include "cli/ScriptPlaces.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupRun(CLI::App& command) {
  struct TOptions {
    TLoadOptions Load;
    bool Trace = false;
    bool CheckStack = false;
  };
  auto options = std::make_shared<TOptions>();
  options->Load.AddTo(command);
  command.add_flag("--trace", options->Trace,
                   "After a run-time error, list the script routines that led to it");
  AddCheckStackFlag(command, options->CheckStack);
  return [options] {
    const auto script = LoadScript(options->Load);
    TZorbelScriptEngine& engine = script->Engine;
    engine.SetOutputFileName({});  // running leaves no image behind
    engine.SetCheckStackBalance(options->CheckStack);
    try {
      engine.Compile();
    } catch (const EZorbelScriptError& error) {
      RaiseLocated(error);
    }
    const TConsoleIOScope console;
    try {
      engine.Execute(false);
    } catch (const EZorbelScriptError& error) {
      RaiseLocated(error, options->Trace);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("run", "Compile and run a Pascal script", SetupRun);

}  // namespace Zorbel::Cli
