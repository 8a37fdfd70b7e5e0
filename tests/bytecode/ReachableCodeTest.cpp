// The walk over the instructions a machine can reach: from position 0 and from every jump target,
// each instruction once, on behind it until the end of the block, an instruction decoded before or
// one that always fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/bytecode/ReachableCode.h"
#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using Testing::TAssembler;

constexpr uint32_t End = TZSReachableCode::End;

bool AllRun(TZSByteCode) { return true; }
bool StandardRuns(TZSByteCode AOpcode) { return OpcodeInfo(AOpcode).Runs; }

// "position:next position" per reachable instruction, in the order of their positions; "end"
// where the machine does not go on.
std::string Walked(const std::vector<uint8_t>& ACode, const TZSOpcodeRuns& ARuns) {
  const TZSReachableCode walk = DecodeReachable(ACode, ARuns);
  std::string text;
  for (const uint32_t index : walk.IndexAt) {
    if (index == End) continue;
    const TZSReachableInstruction& instr = walk.Instructions[index];
    const std::string next =
        instr.Next == End ? "end" : std::to_string(walk.Instructions[instr.Next].Decoded.Position);
    if (!text.empty()) text += ' ';
    text.append(std::to_string(instr.Decoded.Position)).append(":").append(next);
  }
  return text;
}

TEST(ReachableCode, AJumpTargetIsDecodedWhereverItLies) {
  // 0 jump to 15; 9 push of a text from 15 to 25; 15 (the text's bytes) push 0 and halt; 26 pop.
  const std::vector<uint8_t> hidden = TAssembler().PushInt64(0).Op(ZS_BC_HALT).Bytes();
  const auto code = TAssembler()
                        .JumpTo(ZS_BC_JUMP, 15)
                        .PushString(std::string(hidden.begin(), hidden.end()))
                        .Op(ZS_BC_POP)
                        .Bytes();
  EXPECT_EQ(Walked(code, StandardRuns), "0:9 9:26 15:25 25:26 26:end");
  const auto misplaced = FindMisplacedJump(DecodeReachable(code, StandardRuns));
  ASSERT_TRUE(misplaced.has_value());
  EXPECT_EQ(misplaced->Position, 0u);
  EXPECT_EQ(misplaced->Target, 15);
  EXPECT_EQ(misplaced->Inside, 9u);
}

TEST(ReachableCode, NothingBehindAnInstructionThatAlwaysFailsUnlessAJumpLeadsThere) {
  const auto unsupported = TAssembler().Op(4).PushInt32(1).Bytes();
  EXPECT_EQ(Walked(unsupported, StandardRuns), "0:end");
  EXPECT_EQ(Walked(unsupported, AllRun), "0:1 1:end");
  // A target beyond the end of the block ends it and is not decoded.
  const auto cutOff = TAssembler().JumpTo(ZS_BC_JUMP, 13).Op(ZS_BC_PUSH).U8(ZS_BC_BOOL).Bytes();
  EXPECT_EQ(Walked(cutOff, StandardRuns), "0:9 9:end");
  const auto refused = TAssembler()
                           .JumpTo(ZS_BC_JUMP, 19)
                           .Op(ZS_BC_PUSH)
                           .U8(ZS_BC_OBJECT)
                           .I64(1)
                           .Op(ZS_BC_HALT)
                           .Bytes();
  EXPECT_EQ(Walked(refused, StandardRuns), "0:9 9:end 19:end");
  EXPECT_FALSE(FindMisplacedJump(DecodeReachable(refused, StandardRuns)).has_value());
}

}  // namespace
}  // namespace Zorbel
