// zorbel run: loads a script and the units it uses, compiles it and runs it, with script output
// on standard output and script input from standard input.
#include <memory>

#include "cli/Commands.h"
#include "cli/ConsoleIO.h"
#include "cli/ScriptLoading.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupRun(CLI::App& command) {
  auto options = std::make_shared<TLoadOptions>();
  options->AddTo(command);
  return [options] {
    const auto loaded = LoadScript(*options);
    TZorbelScriptCompiler compiler(loaded->Parser.get());
    compiler.SetOutputFileName({});  // running leaves no image behind
    compiler.Execute();
    const TConsoleIOScope console;
    TZorbelScriptExecutor executor(&compiler);
    executor.Run(compiler.ByteCode());
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("run", "Compile and run a Pascal script", SetupRun);

}  // namespace Zorbel::Cli
