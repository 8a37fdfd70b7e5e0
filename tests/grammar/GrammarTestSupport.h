#pragma once
// Helpers shared by the grammar tests: parsing a text up to its first message.
#include <optional>
#include <string>
#include <string_view>

#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel::Testing {

// The first problem a parse met, as "Y:X text" (with "not supported: " before an unsupported
// directive's text, "fatal: " before an ESyntaxError's).
struct TParseOutcome {
  std::optional<std::string> Problem;
  bool ReachedEnd = false;  // the lexer stands on the end of the text
};

// Raised by the message handler so that the first message ends the parse.
struct TStop {
  std::string Text;
};

inline std::string Located(std::int32_t Y, std::int32_t X, std::string_view AText) {
  return std::to_string(Y) + ":" + std::to_string(X) + " " + std::string(AText);
}

inline TParseOutcome Parse(TqpSimplePasPar& AParser, std::string_view ASource) {
  AParser.InitDefinesDefinedByCompiler();
  AParser.SetOnMessage([](Rtl::TObject*, TMessageEventType type, const std::string& message,
                          std::int32_t x, std::int32_t y) {
    throw TStop{Located(y, x, (type == meNotSupported ? "not supported: " : "") + message)};
  });
  TParseOutcome outcome;
  try {
    AParser.Run("", ASource);
  } catch (const TStop& stop) {
    outcome.Problem = stop.Text;
  } catch (const ESyntaxError& error) {
    outcome.Problem = Located(error.PosXY().Y, error.PosXY().X, "fatal: " + error.Message());
  }
  outcome.ReachedEnd = AParser.Lexer()->TokenID() == ptNull;
  return outcome;
}

inline TParseOutcome Parse(std::string_view ASource) {
  TqpSimplePasPar parser;
  return Parse(parser, ASource);
}

}  // namespace Zorbel::Testing
