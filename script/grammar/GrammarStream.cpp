// Running the grammar parser over a stream.
#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

// Parses source held in a stream. A TStringStream hands over its text directly. Any other stream
// is read in full from position 0, whatever its current position, and converted by BytesToText
// before the text overload runs.
void TqpSimplePasPar::Run(const std::string& UnitName, Rtl::TStream& SourceStream) {
  if (const auto* strings = dynamic_cast<const Rtl::TStringStream*>(&SourceStream))
    return Run(UnitName, strings->DataString());
  SourceStream.SetPosition(0);
  const std::string bytes = SourceStream.ReadBytes(SourceStream.Size());
  Run(UnitName, Rtl::BytesToText(bytes));
}

}  // namespace Zorbel
