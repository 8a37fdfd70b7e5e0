// Feeds arbitrary text to the entity builder with a small facade: the build must end, with an
// entity tree or with an error, and never crash, leak or leave a dangling entity behind, whatever
// order of rules the text drives the entity stack through.
#include <cstdint>
#include <string_view>

#include "tests/builder/BuilderTestFacade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zorbel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Testing::TBuilderFacade facade;
  // A used unit named Used is the text itself, read by a builder of its own.
  facade.AddFile("Used.pas", std::string(text));
  try {
    facade.Build(text);
  } catch (const Rtl::Exception&) {
    // Syntax, building and entity errors all end the build with a message.
  }
  return 0;
}
