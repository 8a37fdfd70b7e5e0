/*
 * Reads the whole file into a byte stream, then decodes those bytes into UTF-8 text.
 */
#include "cli/SourceFile.h"

#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Cli {

std::string LoadSourceFile(const std::string& AFileName) {
  Rtl::TBytesStream stream;
  stream.LoadFromFile(AFileName);
  return Rtl::BytesToText(Rtl::BytesView(stream.Bytes()));
}

}  // namespace Zorbel::Cli
