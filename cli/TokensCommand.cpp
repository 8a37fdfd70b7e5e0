// zorbel tokens: prints the tokens the lexer produces for a file, one per line.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SourceFile.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel::Cli {

namespace {

// LINE:COL<TAB>KIND<TAB>EXKIND<TAB>TEXT, the text as a JSON string literal.
void PrintToken(const TqpBasePasLex& ALexer) {
  const TTokenPoint pos = ALexer.PosXY();
  // The token goes through JSON so that quotes, backslashes and control characters are escaped and
  // each record stays on one line; invalid UTF-8 is replaced rather than thrown on, and non-ASCII
  // text is kept as it is.
  const std::string text =
      nlohmann::json(std::string(ALexer.Token()))
          .dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
  // A token with no extended kind prints "-", so every line keeps all four tab-separated fields.
  const std::string_view exKind =
      ALexer.ExID() == ptUnknown ? std::string_view("-") : TokenKindName(ALexer.ExID());
  // The format uses %.*s with explicit lengths because a string_view need not end in NUL; the line
  // comes before the column.
  std::printf("%d:%d\t%.*s\t%.*s\t%s\n", pos.Y, pos.X,
              static_cast<int>(TokenKindName(ALexer.TokenID()).size()),
              TokenKindName(ALexer.TokenID()).data(), static_cast<int>(exKind.size()),
              exKind.data(), text.c_str());
}

CommandAction SetupTokens(CLI::App& command) {
  struct TOptions {
    std::string FileName;
    std::vector<std::string> Defines;
    bool NoJunk = false;
  };
  // The options live in a shared_ptr because CLI11 fills them during parsing and the returned
  // action, which captures them, runs only after that.
  auto options = std::make_shared<TOptions>();
  command.add_option("-D,--define", options->Defines, "Define a conditional symbol")
      ->type_name("SYMBOL");
  command.add_flag("--no-junk", options->NoJunk,
                   "Print only what the parser sees: no comments, blanks or directives");
  command.add_option("FILE", options->FileName, "Pascal source file")->required();

  return [options] {
    const std::string source = LoadSourceFile(options->FileName);
    TqpBasePasLex lexer;
    // The compiler's own symbols come first and the -D symbols after, so conditional directives
    // see both.
    lexer.InitDefinesDefinedByCompiler();
    for (const std::string& symbol : options->Defines) lexer.AddDefine(symbol);
    lexer.SetOnMessage([](Rtl::TObject*, TMessageEventType, const std::string& message,
                          std::int32_t x, std::int32_t y) {
      // Flushing stdout first keeps each lexer message in order with the token lines already
      // printed when both streams go to one terminal.
      std::fflush(stdout);
      std::fprintf(stderr, "%d:%d: %s\n", y, x, message.c_str());
    });

    lexer.SetOrigin(source);
    // The loop prints before it advances, so with --no-junk a leading comment, blank or directive
    // is skipped here first.
    if (options->NoJunk && lexer.IsJunk()) lexer.NextNoJunk();
    while (lexer.TokenID() != ptNull) {
      PrintToken(lexer);
      options->NoJunk ? lexer.NextNoJunk() : lexer.Next();
    }
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("tokens", "Print the tokens of a Pascal source file", SetupTokens);

}  // namespace Zorbel::Cli
