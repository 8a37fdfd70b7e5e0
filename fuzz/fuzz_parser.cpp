// Feeds arbitrary text to the parser facade: the load must end, with an entity tree or with an
// error, and never crash, leak or leave a dangling entity behind, whatever order of rules the text
// drives the entity stack through and whatever it names in the System namespace. A load that
// succeeds is exported as XML.
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/streams/Streams.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace {

using namespace Zorbel;

// A used unit named Used is the text itself, read from memory instead of a file.
class TFuzzParser : public TZorbelScriptParserDelphi {
 public:
  explicit TFuzzParser(std::string_view AText) : FText(AText) {}

  TZorbelScriptUnit* LoadUnitFromFile(const std::string& AFilename) override {
    if (AFilename != "Used.pas") return TZorbelScriptParserDelphi::LoadUnitFromFile(AFilename);
    Rtl::TStringStream stream(FText);
    return LoadUnitFromStream(stream, AFilename);
  }

 private:
  std::string FText;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TFuzzParser parser(text);
  try {
    Rtl::TStringStream stream(text);
    parser.LoadUnitFromStream(stream, "fuzz.pas");
    (void)parser.SaveToString();
  } catch (const Rtl::Exception&) {
    // Syntax, building, unit and entity errors all end the load with a message.
  }
  return 0;
}
