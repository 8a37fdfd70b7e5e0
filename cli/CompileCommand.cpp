// zorbel compile: writes the bytecode image of a script and the units it uses.
#include <filesystem>
#include <memory>

#include "cli/Commands.h"
#include "cli/ScriptLoading.h"

namespace Zorbel::Cli {
namespace {

// The options live in a shared object captured by the returned action, because CLI11 fills them in
// during parsing after this function has returned.
CommandAction SetupCompile(CLI::App& command) {
  struct TOptions {
    TLoadOptions Load;
    std::string Output;
  };
  auto options = std::make_shared<TOptions>();
  options->Load.AddTo(command);
  command
      .add_option("-o,--output", options->Output,
                  "The image file (default: the source name with \".dcu\")")
      ->type_name("IMAGE");
  return [options] {
    const auto loaded = LoadScript(options->Load);
    // Without -o, the source path keeps its folder and gets the .dcu extension, so scripts/app.pas
    // becomes scripts/app.dcu.
    loaded->Engine.SetOutputFileName(
        !options->Output.empty()
            ? options->Output
            : std::filesystem::path(options->Load.FileName).replace_extension(".dcu").string());
    loaded->Engine.Compile();
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("compile", "Compile a Pascal script into a bytecode image", SetupCompile);

}  // namespace Zorbel::Cli
