// zorbel: the command-line runner of Zorbel Script.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "cli/Commands.h"
#include "rtl/system/Exceptions.h"
#include "script/ErrorReport.h"

namespace Zorbel::Cli {

// A function-local static is built on its first call, so commands registered during static
// initialization in other files never find it unconstructed.
std::vector<CommandInfo>& RegisteredCommands() {
  static std::vector<CommandInfo> commands;
  return commands;
}

namespace {

// A script error is reported as exactly one line: the message, nothing added.
int ReportError(const std::string& message) {
  std::fprintf(stderr, "%s\n", OneLine(message).c_str());
  return ExitScriptError;
}

int Main(int argc, char** argv) {
  CLI::App app{"Zorbel Script: compiles and runs Object Pascal scripts.", "zorbel"};
  app.set_version_flag("--version", std::string("zorbel ") + ZORBEL_VERSION);
  app.require_subcommand(0, 1);

  // A copy is sorted by name, so help lists the subcommands alphabetically whatever order the
  // files registered them in.
  auto commands = RegisteredCommands();
  std::sort(commands.begin(), commands.end(), [](const CommandInfo& a, const CommandInfo& b) {
    return std::string(a.Name) < b.Name;
  });
  CommandAction action;
  for (const CommandInfo& info : commands) {
    CLI::App* command = app.add_subcommand(info.Name, info.Description);
    CommandAction commandAction = info.Setup(*command);
    // A callback runs only for the subcommand that was parsed, and it only records that
    // subcommand's action, so the action runs after parsing has finished.
    command->callback([&action, commandAction] { action = commandAction; });
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help and --version
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the parse error, but the exit code is always the runner's usage code, not
    // CLI11's.
    app.exit(e);
    return ExitUsageError;
  }
  // require_subcommand(0, 1) allows no subcommand at all, so a bare "zorbel" prints the help to
  // stderr and fails as a usage error.
  if (!action) {  // no subcommand given
    std::fputs(app.help().c_str(), stderr);
    return ExitUsageError;
  }
  try {
    return action();
  } catch (const ERunnerError& e) {
    ReportError(e.Message());
    // Only the head line is flattened by OneLine; the detail lines, such as call chain entries,
    // are printed as they are.
    for (const std::string& line : e.Details()) std::fprintf(stderr, "%s\n", line.c_str());
    return ExitScriptError;
  } catch (const Rtl::Exception& e) {
    return ReportError(e.Message());
  } catch (const std::exception& e) {
    return ReportError(e.what());
  }
}

}  // namespace
}  // namespace Zorbel::Cli

int main(int argc, char** argv) { return Zorbel::Cli::Main(argc, argv); }
