#pragma once
// The instructions of a code block that the machine can reach. A jump continues at a byte
// position and the machine runs whatever the bytes there say, so the walk decodes from position
// 0 and from every jump target inside the block, each instruction once, and goes on behind an
// instruction until the end of the block, an instruction decoded before, or one that always fails
// (nothing behind that is decoded unless a jump leads there).
//
// The executor prepares exactly these instructions, and the check of an image that runs in
// another process looks at exactly these: what one of them sees, the other runs.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "script/bytecode/Instructions.h"

namespace Zorbel {

struct TZSReachableInstruction {
  TZSDecodedInstruction Decoded;
  // The machine has no handler for it, or it cannot be decoded whole: it raises its error.
  bool Fails = false;
  // The instruction the machine goes on with behind this one, as an index into the walk's
  // instructions; TZSReachableCode::End at the end of the block and behind an instruction that
  // always fails.
  uint32_t Next = std::numeric_limits<uint32_t>::max();
};

struct TZSReachableCode {
  static constexpr uint32_t End = std::numeric_limits<uint32_t>::max();

  // In the order decoded: the one at position 0 first.
  std::vector<TZSReachableInstruction> Instructions;
  // Per byte position of the block, the index of the instruction that begins there, or End.
  std::vector<uint32_t> IndexAt;
};

// Whether the machine has a handler for an opcode: one without always fails.
using TZSOpcodeRuns = std::function<bool(TZSByteCode)>;

// Walks the block as the machine that runs the opcodes of ARuns can.
TZSReachableCode DecodeReachable(std::span<const uint8_t> ACode, const TZSOpcodeRuns& ARuns);

// A jump whose target inside the block is not where an instruction begins but among the bytes
// of another reachable instruction: the same bytes would be read as two different instructions.
struct TZSMisplacedJump {
  uint32_t Position = 0;  // of the jump
  int64_t Target = 0;
  uint32_t Inside = 0;  // position of the instruction the target lies in
};

// The first misplaced jump of the walked block, or nullopt when the reachable instructions lie
// side by side without overlapping. An instruction whose length is unknown may take every byte
// behind it.
std::optional<TZSMisplacedJump> FindMisplacedJump(const TZSReachableCode& ACode);

}  // namespace Zorbel
