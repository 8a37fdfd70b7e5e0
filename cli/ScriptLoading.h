#pragma once
// Loading a script file through the engine, as the subcommands that check, export, compile and
// run scripts share it: the options that say where units are found and which symbols are
// defined, and errors reported with the place where editors look for them.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "script/Zorbel.Script.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel::Cli {

struct TLoadOptions {
  std::string FileName;
  std::vector<std::string> SearchPaths;  // -I, after the script's own folder
  std::vector<std::string> Defines;      // -D

  // Declares FILE, -I and -D on the subcommand.
  void AddTo(CLI::App& ACommand);
};

// The engine that loaded a script. Its search paths are the script's folder and the -I folders
// (not the engine's default folders), its directives the -D symbols.
struct TLoadedScript {
  TZorbelScriptEngine Engine{nullptr};

  TZorbelScriptParserDelphi& Parser() const { return *Engine.Parser(); }
};

// Declares --check-stack, which makes a run fail when a script routine or unit section leaves
// slots on the value stack (see TZorbelScriptExecutor::CheckStackBalance).
void AddCheckStackFlag(CLI::App& ACommand, bool& ACheckStack);

// Reads the file and every unit it uses. An error is raised again as
// "FILE:LINE:COL: MESSAGE" for the source it happened in ("FILE: MESSAGE" when no source was
// being read), the message unchanged.
std::unique_ptr<TLoadedScript> LoadScript(const TLoadOptions& AOptions);

}  // namespace Zorbel::Cli
