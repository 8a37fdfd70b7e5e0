#pragma once
// Subcommands of the `zorbel` runner. Each subcommand lives in its own file and registers itself
// with ZORBEL_CLI_COMMAND; main.cpp adds every registered subcommand to the application.
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Cli {

// Exit statuses of the runner.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitScriptError = 1;  // the error's message went to standard error
inline constexpr int ExitUsageError = 2;

// An error reported as one line (its message, line breaks turned into blanks) followed by
// further lines as they are (a script's call chain).
class ERunnerError : public Rtl::Exception {
 public:
  ERunnerError(std::string AMessage, std::vector<std::string> ADetails)
      : Rtl::Exception(std::move(AMessage)), FDetails(std::move(ADetails)) {}
  const std::vector<std::string>& Details() const { return FDetails; }

 private:
  std::vector<std::string> FDetails;
};

// Declares the options of a subcommand and returns the action that runs it after parsing.
// The action returns the exit status; errors of the engine propagate as exceptions.
using CommandAction = std::function<int()>;
using CommandSetup = CommandAction (*)(CLI::App& command);

struct CommandInfo {
  const char* Name;
  const char* Description;
  CommandSetup Setup;
};

std::vector<CommandInfo>& RegisteredCommands();

struct CommandRegistrar {
  explicit CommandRegistrar(CommandInfo info) { RegisteredCommands().push_back(info); }
};

#define ZORBEL_CLI_COMMAND(Name, Description, SetupFunction) \
  static const ::Zorbel::Cli::CommandRegistrar zorbelCliCommand_##SetupFunction({Name, Description, SetupFunction})

}  // namespace Zorbel::Cli
