// zorbel exec: runs a bytecode image file through the engine.
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/ConsoleIO.h"
#include "cli/ScriptLoading.h"
#include "cli/ScriptPlaces.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupExec(CLI::App& command) {
  struct TOptions {
    std::string File;
    bool CheckStack = false;
  };
  auto options = std::make_shared<TOptions>();
  command.add_option("IMAGE", options->File, "Bytecode image file (made by zorbel compile)")
      ->required();
  AddCheckStackFlag(command, options->CheckStack);
  return [options] {
    // No source is loaded or compiled here; ExecuteImage reads and runs the image file.
    TZorbelScriptEngine engine(nullptr);
    engine.SetCheckStackBalance(options->CheckStack);
    // The console scope spans the run, so script output goes to standard output, and the previous
    // handler returns when the action ends.
    const TConsoleIOScope console;
    try {
      engine.ExecuteImage(options->File);
    } catch (const EZorbelScriptError& error) {
      // Only EZorbelScriptError goes through RaiseLocated; any other exception leaves the action
      // unchanged.
      RaiseLocated(error);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("exec", "Run a bytecode image", SetupExec);

}  // namespace Zorbel::Cli
