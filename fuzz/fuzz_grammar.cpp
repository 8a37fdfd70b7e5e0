// Feeds arbitrary text to the grammar parser: it must end, by reaching the end of the text or
// with a syntax error, and never crash or exhaust the stack however deeply the input nests.
#include <cstdint>
#include <string>
#include <string_view>

#include "script/grammar/Zorbel.Script.Grammar.h"

namespace {

// Ends a parse from the message handler, as the entity builder does.
struct TStop {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zorbel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint8_t mode = size > 0 ? data[0] : 0;

  TqpSimplePasPar parser;
  parser.InitDefinesDefinedByCompiler();
  parser.SetInterfaceOnly(mode & 1);
  // Without a handler the first error raises; a handler may stop at the first message, or let
  // parsing go on (which must still end).
  if (mode & 2) {
    parser.SetOnMessage([](Rtl::TObject*, TMessageEventType, const std::string&, std::int32_t,
                           std::int32_t) { throw TStop(); });
  } else if (mode & 4) {
    parser.SetOnMessage(
        [](Rtl::TObject*, TMessageEventType, const std::string&, std::int32_t, std::int32_t) {});
  }
  try {
    parser.Run("", text);
  } catch (const ESyntaxError&) {
  } catch (const TStop&) {
  }
  return 0;
}
