#pragma once
// A code block prepared for running: every instruction decoded once into a fixed-size record
// with its operands, its handler taken from the executor's table, its inline value built, and its
// jump targets resolved to instruction indexes. Byte positions stay with each instruction, so
// jumps, protected blocks and errors still speak of positions.
//
// The instructions prepared are those the walk of ReachableCode.h reaches from position 0 and
// from every jump target, so a target in the middle of another instruction's bytes runs exactly
// what those bytes say, as the machine that reads the bytes at a jump target does; only an image
// checked for another process refuses such a jump (ImageChecks.h). An instruction that cannot
// run as it stands (an unsupported opcode, operands cut off by the end of the block, a refused
// inline value) is prepared as one that raises its error when it is reached, and nothing behind
// it is decoded unless a jump leads there.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel {

struct TZSInstruction {
  TZSHandler Handler = nullptr;
  uint32_t Next = 0;      // the instruction that follows in the byte stream
  uint32_t Position = 0;  // byte position of the opcode
  TZSByteCode Opcode = ZS_BC_NONE;
  uint8_t Kind = 0;  // u8 operand
  int32_t A = 0;     // i32 operands (see TZSDecodedInstruction)
  int32_t B = 0;
  int32_t C = 0;
  int64_t Target = 0;        // jump target as a byte position
  uint32_t TargetIndex = 0;  // ... and as an instruction index
  // A protected region (ZS_BC_TRY), a message (failing instructions) or a fusion.
  int32_t Extra = -1;
  Rtl::TValue Value;                         // the inline value of ZS_BC_PUSH
  const struct TZSFusion* Fusion = nullptr;  // the sequence this instruction runs, if fused
};

// The layout the compiler gives a try statement: ZS_BC_TRY, four jumps J1 (to the protected
// statements), J2 (to the except part), J3 (to the finally part), J4 (to the end), the protected
// statements, ZS_BC_FINALLY with the finally part and a jump to J4, ZS_BC_EXCEPT with the except
// part and a jump to J3.
struct TZSTryRegion {
  uint32_t TryIndex = 0;
  uint32_t BodyIndex = 0;     // first protected instruction
  uint32_t FinallyIndex = 0;  // its ZS_BC_FINALLY
  uint32_t ExceptIndex = 0;   // its ZS_BC_EXCEPT
  uint32_t LeaveIndex = 0;    // J4
  // The protected statements are the bytes [BodyStart, FinallyStart); the finally part runs from
  // FinallyStart to ExceptStart.
  uint32_t BodyStart = 0;
  uint32_t FinallyStart = 0;
  uint32_t ExceptStart = 0;
  // True for try ... except (the except part handles errors), false for try ... finally (the
  // finally part runs and the error goes on).
  bool HandlesErrors = true;

  bool InBody(uint32_t APosition) const {
    return APosition >= BodyStart && APosition < FinallyStart;
  }
  bool InFinally(uint32_t APosition) const {
    return APosition >= FinallyStart && APosition < ExceptStart;
  }
};

// A sequence of instructions run by one handler, as the first instruction of the sequence (see
// Fusion.h). Its operands are frame slots or constants.
struct TZSFusion {
  TZSHandler Plain = nullptr;  // the first instruction's own handler
  // The operand pushed first (the right one) and second (the left one): a constant, or the frame
  // slot of the index when the constant is nullptr.
  const Rtl::TValue* RightConstant = nullptr;
  int32_t RightIndex = 0;
  const Rtl::TValue* LeftConstant = nullptr;
  int32_t LeftIndex = 0;
  bool Stores = false;                   // the result is stored ...
  int32_t StoreIndex = 0;                // ... into this frame slot
  const TZSInstruction* Jump = nullptr;  // the jump that ends the sequence
  uint32_t After = 0;                    // the instruction behind the sequence
  // A comparison that branches: its operator and whether it jumps on zero.
  TZSByteCode Comparison = ZS_BC_NONE;
  bool OnZero = false;
  // A loop's back jump: the fused comparison at its target, which it runs in place.
  const TZSInstruction* Condition = nullptr;
  // A fused instruction that follows a store and runs right after it.
  const TZSInstruction* Chained = nullptr;
};

struct TZSPreparedCode : TZSCodeCache {
  // The index that ends the block.
  static constexpr uint32_t End = std::numeric_limits<uint32_t>::max();

  std::vector<TZSInstruction> Instructions;
  std::vector<TZSTryRegion> Regions;
  std::vector<std::string> Messages;
  std::vector<TZSFusion> Fusions;
  uint32_t Entry = End;
  uint32_t Size = 0;
  // The executor whose handler table the instructions use.
  const TZorbelScriptExecutor* Executor = nullptr;

  uint32_t IndexOf(const TZSInstruction& AInstr) const {
    return static_cast<uint32_t>(&AInstr - Instructions.data());
  }
};

// Prepares the bytes of a block for the executor's handler table.
TZSPreparedCode PrepareCode(std::span<const uint8_t> ACode, const TZorbelScriptExecutor& AExecutor);

}  // namespace Zorbel
