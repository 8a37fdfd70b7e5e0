// An image that cannot run in another process than the one that compiled it is found out before
// it runs there: it holds an address of the compiling process where the machine can reach it, or
// a jump that leads among the bytes of another instruction (which could hide such an address
// from a check that reads the bytes in a row). Nil pointers, every other value and bytes the
// machine never reaches are no such fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "script/bytecode/ImageChecks.h"
#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using Testing::ProgramWithMain;
using Testing::TAssembler;

// A push of an inline value of AKind with the 8-byte payload ABits.
TAssembler& PushBits(TAssembler& ACode, TZSByteCode AKind, uint64_t ABits) {
  return ACode.Op(ZS_BC_PUSH).U8(AKind).I64(static_cast<int64_t>(ABits));
}

std::vector<uint8_t> Pushing(TZSByteCode AKind, uint64_t ABits) {
  TAssembler code;
  return PushBits(code, AKind, ABits).Op(ZS_BC_POP).Bytes();
}

// A jump to position 15, over a push of text whose bytes, from position 15 on, are AHidden.
std::vector<uint8_t> JumpIntoText(const std::vector<uint8_t>& AHidden) {
  constexpr int64_t TextStart = 9 + 6;  // the jump, then ZS_BC_PUSH, the kind and the count
  return TAssembler()
      .JumpTo(ZS_BC_JUMP, TextStart)
      .PushString(std::string(AHidden.begin(), AHidden.end()))
      .Op(ZS_BC_POP)
      .Bytes();
}

std::vector<uint8_t> HiddenPointer() {
  TAssembler code;
  return PushBits(code, ZS_BC_POINTER, 0x7F001234).Op(ZS_BC_HALT).Bytes();
}

struct TRefusalCase {
  const char* Name;
  std::vector<uint8_t> Main;
  std::optional<std::string> Refusal;
};

const std::string PointerRefusal =
    "the image holds an address of the process that compiled it (Pointer value in Main "
    "initialization at position 0) and cannot run in another process";

TEST(ImageChecks, RefusalsOfTheMainBlock) {
  const std::vector<TRefusalCase> cases = {
      {"a pointer", Pushing(ZS_BC_POINTER, 0x7F001234), PointerRefusal},
      {"an object", Pushing(ZS_BC_OBJECT, 0x7F001234),
       "the image holds an address of the process that compiled it (Object value in Main "
       "initialization at position 0) and cannot run in another process"},
      {"a nil pointer", Pushing(ZS_BC_POINTER, 0), std::nullopt},
      {"an Int64 of the same bits", Pushing(ZS_BC_ORD_8BYTE, 0x7F001234), std::nullopt},
      {"a pointer hidden in a text that a jump leads into", JumpIntoText(HiddenPointer()),
       "invalid jump target 15 at position 0 in Main initialization - inside the instruction "
       "at position 9"},
      {"a jump into a text that hides nothing", JumpIntoText(TAssembler().Op(ZS_BC_HALT).Bytes()),
       "invalid jump target 15 at position 0 in Main initialization - inside the instruction "
       "at position 9"},
      {"a jump among the bytes of an instruction cut off by the end of the block",
       TAssembler().JumpTo(ZS_BC_JUMP, 11).Op(ZS_BC_PUSH).U8(ZS_BC_ORD_8BYTE).I32(0).Bytes(),
       "invalid jump target 11 at position 0 in Main initialization - inside the instruction "
       "at position 9"},
      {"a pointer behind a jump, decoded as the executor decodes it",
       [] {
         TAssembler code;
         code.JumpTo(ZS_BC_JUMP, 0);
         return PushBits(code, ZS_BC_POINTER, 0x7F001234).Bytes();
       }(),
       "the image holds an address of the process that compiled it (Pointer value in Main "
       "initialization at position 9) and cannot run in another process"},
      {"a pointer behind an opcode the machine does not run",
       [] {
         TAssembler code;
         code.Op(4);
         return PushBits(code, ZS_BC_POINTER, 0x7F001234).Bytes();
       }(),
       std::nullopt},
      {"jumps to the start of instructions, the end of the block and before it",
       TAssembler()
           .JumpTo(ZS_BC_JUMP_ON_ZERO, 18)
           .JumpTo(ZS_BC_JUMP_ON_ZERO, 0)
           .JumpTo(ZS_BC_JUMP_ON_ZERO, 36)
           .JumpTo(ZS_BC_JUMP, -1)
           .Bytes(),
       std::nullopt},
  };
  for (const TRefusalCase& c : cases) {
    EXPECT_EQ(ForeignRunRefusal(*ProgramWithMain(c.Main)), c.Refusal) << c.Name;
  }
}

TEST(ImageChecks, EveryBlockIsChecked) {
  EXPECT_FALSE(ForeignRunRefusal(TZSProgram(Rtl::TGUID{}, "Empty")).has_value());

  auto program = ProgramWithMain(TAssembler().Op(ZS_BC_HALT).Bytes());
  auto shape = std::make_unique<TZSClass>(Testing::TestGuid(2), "TShape", TZSSymbolID());
  auto draw = std::make_unique<TZSFunc>(Testing::TestGuid(3), "Draw");
  draw->Code = Testing::CodeOf(JumpIntoText(HiddenPointer()));
  shape->AddMethod(std::move(draw));
  program->GetProgramUnit()->AddSymbol(std::move(shape));
  EXPECT_EQ(ForeignRunRefusal(*program),
            "invalid jump target 15 at position 0 in TShape.Draw - inside the instruction at "
            "position 9");
}

}  // namespace
}  // namespace Zorbel
