#include "cli/ScriptLoading.h"

#include <fmt/format.h>

#include <filesystem>

#include "rtl/Exceptions.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"

namespace Zorbel::Cli {
namespace {

// The libraries every engine registers for its scripts.
void RegisterLibraries(TZorbelScriptParserSettings& ASettings) {
  const TOSLibraryTypes& os = OSLibraryTypes();
  ASettings.RegisterNativeEnum({"FMX.OS.TArchitecture", os.Architecture});
  ASettings.RegisterNativeEnum({"FMX.OS.TPlatform", os.Platform});
  ASettings.RegisterNativeClass(os.OS);
  ASettings.RegisterNativeClass(MathLibraryClass());
}

std::string Located(const TZorbelScriptParserDelphi& AParser, const std::string& AFileName,
                    const std::string& AMessage) {
  const TZorbelScriptSourcePosition& where = AParser.ErrorPosition();
  if (where.File.empty()) return fmt::format("{}: {}", AFileName, AMessage);
  return fmt::format("{}:{}:{}: {}", where.File, where.Pos.Y, where.Pos.X, AMessage);
}

}  // namespace

void BindLibraries() {
  OSLibraryTypes();
  MathLibraryClass();
}

void TLoadOptions::AddTo(CLI::App& ACommand) {
  ACommand.add_option("-I,--include", SearchPaths, "Add a folder to search for used units")
      ->type_name("DIR");
  ACommand.add_option("-D,--define", Defines, "Define a conditional symbol")->type_name("SYMBOL");
  ACommand.add_option("FILE", FileName, "Pascal source file")->required();
}

std::unique_ptr<TLoadedScript> LoadScript(const TLoadOptions& AOptions) {
  auto loaded = std::make_unique<TLoadedScript>();
  // Units next to the script come first.
  const std::filesystem::path folder = std::filesystem::path(AOptions.FileName).parent_path();
  loaded->Settings.AddSearchPath(folder.empty() ? "." : folder.string());
  for (const std::string& path : AOptions.SearchPaths) loaded->Settings.AddSearchPath(path);
  for (const std::string& symbol : AOptions.Defines) loaded->Settings.AddCompilerDirective(symbol);
  RegisterLibraries(loaded->Settings);
  loaded->Parser = std::make_unique<TZorbelScriptParserDelphi>(&loaded->Settings);
  try {
    loaded->Unit = loaded->Parser->LoadUnitFromFile(AOptions.FileName);
  } catch (const Rtl::Exception& error) {
    throw Rtl::Exception(Located(*loaded->Parser, AOptions.FileName, error.Message()));
  }
  return loaded;
}

}  // namespace Zorbel::Cli
