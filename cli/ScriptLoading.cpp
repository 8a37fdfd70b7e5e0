/*
 * Declares the command-line options shared by the commands that load a script, and builds an
 * engine from them. The engine gets search folders, conditional symbols and the source file, which
 * is then loaded together with the units it uses. Errors the engine raises while loading are
 * rethrown through RaiseLocated.
 */
#include "cli/ScriptLoading.h"

#include <filesystem>

#include "cli/ScriptPlaces.h"
#include "rtl/system/Exceptions.h"

namespace Zorbel::Cli {

void TLoadOptions::AddTo(CLI::App& ACommand) {
  ACommand.add_option("-I,--include", SearchPaths, "Add a folder to search for used units")
      ->type_name("DIR");
  ACommand.add_option("-D,--define", Defines, "Define a conditional symbol")->type_name("SYMBOL");
  ACommand.add_option("FILE", FileName, "Pascal source file")->required();
}

void AddCheckStackFlag(CLI::App& ACommand, bool& ACheckStack) {
  ACommand.add_flag("--check-stack", ACheckStack,
                    "Fail when a routine or unit section leaves slots on the value stack");
}

std::unique_ptr<TLoadedScript> LoadScript(const TLoadOptions& AOptions) {
  auto loaded = std::make_unique<TLoadedScript>();
  TZorbelScriptEngine& engine = loaded->Engine;
  // Units next to the script come first; LoadFromFile adds its folder once more, at the end.
  const std::filesystem::path folder = std::filesystem::path(AOptions.FileName).parent_path();
  // Clearing drops whatever paths the engine starts with. A bare file name such as app.pas has an
  // empty parent, which becomes ".".
  engine.SearchPaths().Clear();
  engine.SearchPaths().Add(folder.empty() ? "." : folder.string());
  // The -I folders follow the script's folder in the order they were given, and the -D symbols
  // become compiler directives.
  for (const std::string& path : AOptions.SearchPaths) engine.SearchPaths().Add(path);
  for (const std::string& symbol : AOptions.Defines) engine.CompilerDirectives().Add(symbol);
  try {
    engine.LoadFromFile(AOptions.FileName);
  } catch (const EZorbelScriptError& error) {
    RaiseLocated(error);
  }
  return loaded;
}

}  // namespace Zorbel::Cli
