// Feeds arbitrary bytes to the XML reader. A load either builds a tree or fails with a parse
// error; a tree it builds is written again, and what is written must load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rtl/system/Exceptions.h"
#include "xml/Zorbel.Xml.Document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zorbel;
  Xml::TQv_XmlDocument document;
  // The first byte picks the scanning block size, so block boundaries fall everywhere.
  if (size > 0) document.SetTokenBufferSize(1 + data[0] % 32);
  try {
    document.loadFromBytes(Rtl::TBytes(data, data + size));
  } catch (const Xml::EQv_XmlParseError&) {
    return 0;
  }
  std::string text;
  try {
    text = document.saveToString(size > 0 && data[0] % 2 == 0);
  } catch (const Xml::EQv_XmlStoringError&) {
    return 0;  // document types and names that cannot be written
  }
  Xml::TQv_XmlDocument again;
  try {
    again.loadFromString(text);
  } catch (const Rtl::Exception&) {
    std::abort();  // the writer wrote something the reader refuses
  }
  return 0;
}
