// zorbel xml: the XML export of everything one load holds (the System unit, the native units,
// the script's units and program).
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/ScriptLoading.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupXml(CLI::App& command) {
  struct TOptions {
    TLoadOptions Load;
    std::string Output;
  };
  auto options = std::make_shared<TOptions>();
  options->Load.AddTo(command);
  command.add_option("-o,--output", options->Output, "Write the XML to this file")
      ->type_name("OUT");
  return [options] {
    const auto loaded = LoadScript(options->Load);
    if (options->Output.empty()) {
      std::fputs(loaded->Parser().SaveToString().c_str(), stdout);
    } else {
      loaded->Parser().SaveToFile(options->Output);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("xml", "Print the entity tree of a script and its units as XML", SetupXml);

}  // namespace Zorbel::Cli
