// zorbel run: loads a script and the units it uses, compiles it and runs it, with script output
// on standard output and script input from standard input.
#include <memory>

#include "cli/Commands.h"
#include "cli/ConsoleIO.h"
#include "cli/ScriptLoading.h"
#include "cli/ScriptPlaces.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupRun(CLI::App& command) {
  struct TOptions {
    TLoadOptions Load;
    bool Trace = false;
  };
  auto options = std::make_shared<TOptions>();
  options->Load.AddTo(command);
  command.add_flag("--trace", options->Trace,
                   "After a run-time error, list the script routines that led to it");
  return [options] {
    const auto script = LoadScript(options->Load);
    TZorbelScriptCompiler compiler(script->Parser.get());
    compiler.SetOutputFileName({});  // running leaves no image behind
    try {
      compiler.Execute();
    } catch (const EZorbelScriptCompilerException& error) {
      RaiseLocated(*script, error);
    }
    const TConsoleIOScope console;
    TZorbelScriptExecutor executor(&compiler);
    executor.SetSourceMap(&compiler.SourceMap());
    try {
      executor.Run(compiler.ByteCode());
    } catch (const EZorbelScriptExecutionError& error) {
      RaiseLocated(script.get(), options->Load.FileName, error, options->Trace);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("run", "Compile and run a Pascal script", SetupRun);

}  // namespace Zorbel::Cli
