// zorbel check --syntax: parses a file with the grammar parser and reports its first syntax error.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SourceFile.h"
#include "rtl/Exceptions.h"
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel::Cli {

namespace {

// "[LINE, COL] syntax error - MESSAGE", as the script engine words parser errors.
Rtl::Exception CheckError(TMessageEventType AType, const std::string& AMessage, TTokenPoint APos) {
  return Rtl::Exception(fmt::format("[{}, {}] {} - {}", APos.Y, APos.X,
                                    AType == meError ? "syntax error" : "syntax not supported",
                                    AMessage));
}

CommandAction SetupCheck(CLI::App& command) {
  struct TOptions {
    std::string FileName;
    std::vector<std::string> Defines;
    bool SyntaxOnly = false;
  };
  auto options = std::make_shared<TOptions>();
  // Checking names, types and members needs the entity builder; until then only the syntax is
  // checked, and the option says so.
  command.add_flag("--syntax", options->SyntaxOnly, "Check the syntax only (grammar parser)")
      ->required();
  command.add_option("-D,--define", options->Defines, "Define a conditional symbol")
      ->type_name("SYMBOL");
  command.add_option("FILE", options->FileName, "Pascal source file")->required();

  return [options] {
    const std::string source = LoadSourceFile(options->FileName);
    TqpSimplePasPar parser;
    parser.InitDefinesDefinedByCompiler();
    for (const std::string& symbol : options->Defines) parser.AddDefine(symbol);
    // The first problem ends the check.
    parser.SetOnMessage([](Rtl::TObject*, TMessageEventType type, const std::string& message,
                           std::int32_t x, std::int32_t y) {
      throw CheckError(type, message, {x, y});
    });
    try {
      parser.Run(options->FileName, source);
    } catch (const ESyntaxError& e) {
      throw CheckError(meError, e.Message(), e.PosXY());
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("check", "Check a Pascal source file for syntax errors", SetupCheck);

}  // namespace Zorbel::Cli
