// Feeds arbitrary bytes to the lexer: it must not crash or hang, and every token it hands out
// must consume text, so scanning reaches the end.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "script/lexer/Zorbel.Script.Lexer.h"

namespace {

// Included texts are short slices of the input itself, so the fuzzer can nest them.
class TSelfInclude : public Zorbel::IIncludeHandler {
 public:
  static constexpr std::size_t MaxLength = 64;
  explicit TSelfInclude(std::string_view AText) : FText(AText) {}
  std::string GetIncludeText(const std::string& AFileName) override {
    return FText.substr(AFileName.size() * 7 % (FText.size() + 1), MaxLength);
  }

 private:
  std::string FText;
};

void Check(bool ACondition) {
  if (!ACondition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zorbel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint8_t mode = size > 0 ? data[0] : 0;

  TqpPasLex lexer;
  lexer.InitDefinesDefinedByCompiler();
  lexer.SetAsmCode(mode & 1);
  lexer.SetUseDefines(!(mode & 2));
  const bool includes = mode & 4;
  if (includes) lexer.SetIncludeHandler(std::make_shared<TSelfInclude>(text));
  // Handlers that advance the lexer from inside its own scan, as the grammar parser's do.
  if (mode & 8) {
    lexer.SetOnCompDirect([](TqpBasePasLex* sender) { sender->NextNoJunk(); });
    lexer.SetOnIfDefDirect([](TqpBasePasLex* sender) { sender->Next(); });
  }
  lexer.SetOnMessage([](Rtl::TObject*, TMessageEventType, const std::string&, std::int32_t X,
                        std::int32_t Y) { Check(X >= 1 && Y >= 1); });
  lexer.SetOnComment([](Rtl::TObject*, const std::string&) {});

  lexer.SetOrigin(text);
  // Every token consumes at least one byte of the input or of an included text.
  std::size_t tokens = 0;
  const std::size_t limit =
      size + 1 + (includes ? (TSelfInclude::MaxLength + 2) * TqpBasePasLex::MaxIncludeCount : 0);
  while (lexer.TokenID() != ptNull) {
    Check(lexer.TokenLen() > 0);
    const TTokenPoint pos = lexer.PosXY();
    Check(pos.X >= 1 && pos.Y >= 1);
    lexer.StringContent();
    lexer.DirectiveParam();
    if (tokens % 7 == 0) {
      lexer.InitAhead();
      lexer.AheadNext();
    }
    Check(++tokens <= limit);
    (mode & 16) ? lexer.NextNoJunk() : lexer.Next();
  }
  return 0;
}
