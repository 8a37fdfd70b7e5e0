// An image that holds addresses of the process that compiled it is found out before it runs
// elsewhere; nil pointers and every other value are no such address.
#include <gtest/gtest.h>

#include <vector>

#include "script/bytecode/ImageChecks.h"

namespace Zorbel {
namespace {

// A program whose main block pushes an inline value of AKind with the 8-byte payload ABits.
std::unique_ptr<TZSProgram> ProgramPushing(TZSByteCode AKind, uint64_t ABits) {
  auto program = std::make_unique<TZSProgram>(Rtl::TGUID{}, "P");
  auto code = std::make_unique<TZSCode>();
  std::vector<uint8_t> bytes = {ZS_BC_PUSH, AKind};
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(ABits >> (8 * i)));
  bytes.push_back(ZS_BC_POP);
  code->Block.Buffer->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  program->GetProgramUnit()->Init = std::move(code);
  return program;
}

TEST(ImageChecks, AnAddressOfTheCompilingProcessIsFound) {
  EXPECT_EQ(FindProcessAddress(*ProgramPushing(ZS_BC_POINTER, 0x7F001234)),
            "Pointer value in P initialization at position 0");
  EXPECT_EQ(FindProcessAddress(*ProgramPushing(ZS_BC_OBJECT, 0x7F001234)),
            "Object value in P initialization at position 0");
}

TEST(ImageChecks, NilAndOtherValuesAreNoAddresses) {
  EXPECT_FALSE(FindProcessAddress(*ProgramPushing(ZS_BC_POINTER, 0)).has_value());
  EXPECT_FALSE(FindProcessAddress(*ProgramPushing(ZS_BC_ORD_8BYTE, 0x7F001234)).has_value());
  EXPECT_FALSE(FindProcessAddress(TZSProgram(Rtl::TGUID{}, "Empty")).has_value());
}

}  // namespace
}  // namespace Zorbel
