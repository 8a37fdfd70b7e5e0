// zorbel check: reads a file and the units it uses through the parser facade and reports the
// first error; with --syntax only the grammar is checked.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ScriptLoading.h"
#include "cli/SourceFile.h"
#include "rtl/system/Exceptions.h"
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel::Cli {

namespace {

// "[LINE, COL] syntax error - MESSAGE", as the script engine words parser errors.
Rtl::Exception CheckError(TMessageEventType AType, const std::string& AMessage, TTokenPoint APos) {
  return Rtl::Exception(fmt::format("[{}, {}] {} - {}", APos.Y, APos.X,
                                    AType == meError ? "syntax error" : "syntax not supported",
                                    AMessage));
}

// The grammar alone, with the grammar's own error wording.
void CheckSyntax(const TLoadOptions& AOptions) {
  const std::string source = LoadSourceFile(AOptions.FileName);
  TqpSimplePasPar parser;
  parser.InitDefinesDefinedByCompiler();
  for (const std::string& symbol : AOptions.Defines) parser.AddDefine(symbol);
  // The first problem ends the check.
  parser.SetOnMessage([](Rtl::TObject*, TMessageEventType type, const std::string& message,
                         std::int32_t x, std::int32_t y) {
    throw CheckError(type, message, {x, y});
  });
  try {
    parser.Run(AOptions.FileName, source);
  } catch (const ESyntaxError& e) {
    throw CheckError(meError, e.Message(), e.PosXY());
  }
}

CommandAction SetupCheck(CLI::App& command) {
  struct TOptions {
    TLoadOptions Load;
    bool SyntaxOnly = false;
  };
  auto options = std::make_shared<TOptions>();
  command.add_flag("--syntax", options->SyntaxOnly, "Check the syntax only (grammar parser)");
  options->Load.AddTo(command);

  return [options] {
    if (options->SyntaxOnly) {
      CheckSyntax(options->Load);
    } else {
      LoadScript(options->Load);
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("check", "Check a Pascal source file and the units it uses", SetupCheck);

}  // namespace Zorbel::Cli
