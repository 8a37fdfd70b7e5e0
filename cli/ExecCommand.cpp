// zorbel exec: runs a bytecode image file.
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/ConsoleIO.h"
#include "cli/ScriptLoading.h"
#include "cli/ScriptPlaces.h"
#include "rtl/streams/Streams.h"
#include "script/ErrorPlaces.h"
#include "script/bytecode/ImageChecks.h"
#include "script/executor/Zorbel.Script.Executor.h"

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
    Rtl::TMemoryStream image;
    std::optional<std::string> refusal;
    try {
      image.LoadFromFile(options->File);
      // Addresses in an image belong to the process that compiled it: here they point nowhere.
      image.SetPosition(0);
      refusal = ForeignRunRefusal(*TZSProgram::Read(image));
    } catch (const Rtl::Exception& error) {
      refusal = error.Message();
    }
    // Like the errors of running it, an image that does not run names itself first.
    if (refusal) RaiseLocated(EZorbelScriptError(*refusal, {{options->File}}));
    BindLibraries();
    const TConsoleIOScope console;
    TZorbelScriptExecutor executor;
    executor.SetCheckStackBalance(options->CheckStack);
    try {
      executor.Run(image);
    } catch (EZorbelScriptExecutionError& error) {
      error.SetPlace(TZorbelScriptErrorPlaces(nullptr, options->File).OfRun(error));
      RaiseLocated(error);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("exec", "Run a bytecode image", SetupExec);

}  // namespace Zorbel::Cli
