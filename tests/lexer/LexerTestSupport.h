#pragma once
// Helpers shared by the lexer tests: scanning a text into short token descriptions.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

inline void PrintTo(TptTokenKind AKind, std::ostream* AStream) { *AStream << TokenKindName(AKind); }

namespace Testing {

// "Kind text" or "Kind/ExKind text", e.g. "Identifier/Int64 Int64" or "SemiColon ;".
inline std::string Describe(const TqpBasePasLex& ALexer) {
  std::string text(TokenKindName(ALexer.TokenID()));
  if (ALexer.ExID() != ptUnknown) text.append("/").append(TokenKindName(ALexer.ExID()));
  return text.append(" ").append(ALexer.Token());
}

enum TJunkMode { SkipJunk, KeepJunk };

// Every token up to the end of the text (without the end itself), after the compiler's defines
// and ADefines are added.
inline std::vector<std::string> Scan(TqpBasePasLex& ALexer, std::string_view ASource,
                                     TJunkMode AJunk = SkipJunk,
                                     const std::vector<std::string>& ADefines = {}) {
  ALexer.InitDefinesDefinedByCompiler();
  for (const std::string& symbol : ADefines) ALexer.AddDefine(symbol);
  ALexer.SetOrigin(ASource);
  const bool noJunk = AJunk == SkipJunk;
  if (noJunk && ALexer.IsJunk()) ALexer.NextNoJunk();
  std::vector<std::string> tokens;
  while (ALexer.TokenID() != ptNull) {
    tokens.push_back(Describe(ALexer));
    noJunk ? ALexer.NextNoJunk() : ALexer.Next();
  }
  return tokens;
}

inline std::vector<std::string> Scan(std::string_view ASource, TJunkMode AJunk = SkipJunk,
                                     const std::vector<std::string>& ADefines = {}) {
  TqpBasePasLex lexer;
  return Scan(lexer, ASource, AJunk, ADefines);
}

// Collects the messages a lexer reports, as "Y:X text".
struct TMessageLog {
  std::vector<std::string> Lines;
  void Attach(TqpBasePasLex& ALexer) {
    ALexer.SetOnMessage([this](Rtl::TObject*, TMessageEventType, const std::string& AMessage,
                               std::int32_t X, std::int32_t Y) {
      Lines.push_back(std::to_string(Y) + ":" + std::to_string(X) + " " + AMessage);
    });
  }
};

}  // namespace Testing
}  // namespace Zorbel
