/*
 * Walks a code block the way the machine can run it. TReachableWalk keeps a stack of positions to
 * start from. DecodeFrom decodes a straight run of instructions from each position, records in
 * IndexAt where each instruction begins and links each instruction to the one behind it through
 * Next. Every in-block jump target it meets is pushed for a later run. OperandOwners and
 * FindMisplacedJump then read the finished result to find a jump that lands among another
 * instruction's operand bytes.
 */
#include "script/bytecode/ReachableCode.h"

namespace Zorbel {
namespace {

constexpr uint32_t End = TZSReachableCode::End;

class TReachableWalk {
 public:
  TReachableWalk(std::span<const uint8_t> ACode, const TZSOpcodeRuns& ARuns)
      : FCode(ACode), FRuns(ARuns) {
    // End at every position means nothing has been decoded yet; the walk sets one entry for each
    // instruction start it reaches.
    FResult.IndexAt.assign(ACode.size(), End);
  }

  TZSReachableCode Walk() {
    // An empty block gives no instructions and an empty IndexAt.
    if (!FCode.empty()) FPending.push_back(0);
    while (!FPending.empty()) {
      // Positions are taken last-in first-out, so a jump target is decoded before the targets
      // pushed earlier.
      const uint32_t position = FPending.back();
      FPending.pop_back();
      DecodeFrom(position);
    }
    return std::move(FResult);
  }

 private:
  // Decodes the instructions that follow each other from APosition until the end of the block,
  // an instruction decoded before, or one that always fails.
  void DecodeFrom(uint32_t APosition) {
    uint32_t previous = End;
    for (uint32_t position = APosition; position < FCode.size();) {
      const uint32_t known = FResult.IndexAt[position];
      // Reaching an instruction decoded before joins this run onto it and stops, so each position
      // is decoded only once, even when jumps lead back into a run.
      if (known != End) {
        Link(previous, known);
        return;
      }
      const uint32_t index = static_cast<uint32_t>(FResult.Instructions.size());
      // The index is recorded before decoding, so a later run that reaches this position links to
      // it instead of decoding it again.
      FResult.IndexAt[position] = index;
      Link(previous, index);
      TZSReachableInstruction& entry = FResult.Instructions.emplace_back();
      entry.Decoded = DecodeInstruction(FCode, position);
      const TZSDecodedInstruction& instr = entry.Decoded;
      entry.Fails = !FRuns(instr.Opcode) || !instr.Error.empty();
      if (entry.Fails) return;
      // A target outside the block is not pushed; the jump itself is kept and is not marked as
      // failing here.
      if (instr.Layout == TZSOperandLayout::Target && instr.Target >= 0 &&
          instr.Target < static_cast<int64_t>(FCode.size())) {
        FPending.push_back(static_cast<uint32_t>(instr.Target));
      }
      previous = index;
      position += instr.Length;  // not 0: the instruction is whole
    }
  }

  void Link(uint32_t AFrom, uint32_t ATo) {
    // The first instruction of a run has no predecessor within the run, so nothing is linked to it
    // from here.
    if (AFrom != End) FResult.Instructions[AFrom].Next = ATo;
  }

  std::span<const uint8_t> FCode;
  const TZSOpcodeRuns& FRuns;
  std::vector<uint32_t> FPending;  // positions still to decode from
  TZSReachableCode FResult;
};

// Per byte position, the position of a reachable instruction whose operand bytes hold it, or End
// where none does.
std::vector<uint32_t> OperandOwners(const TZSReachableCode& ACode) {
  const std::size_t size = ACode.IndexAt.size();
  std::vector<uint32_t> owners(size, End);
  for (const TZSReachableInstruction& entry : ACode.Instructions) {
    const TZSDecodedInstruction& instr = entry.Decoded;
    // A Length of 0 means the length is unknown, so the instruction claims every byte to the end
    // of the block.
    const std::size_t last = instr.Length == 0 ? size : instr.Position + std::size_t{instr.Length};
    // The opcode byte is skipped, because a jump onto the start of an instruction lands where it
    // should.
    for (std::size_t at = instr.Position + std::size_t{1}; at < last && at < size; ++at) {
      owners[at] = instr.Position;
    }
  }
  return owners;
}

}  // namespace

TZSReachableCode DecodeReachable(std::span<const uint8_t> ACode, const TZSOpcodeRuns& ARuns) {
  return TReachableWalk(ACode, ARuns).Walk();
}

std::optional<TZSMisplacedJump> FindMisplacedJump(const TZSReachableCode& ACode) {
  const std::vector<uint32_t> owners = OperandOwners(ACode);
  // IndexAt is walked in byte order, so the jump returned is the misplaced one at the lowest
  // position.
  for (const uint32_t index : ACode.IndexAt) {
    if (index == End) continue;
    const TZSReachableInstruction& entry = ACode.Instructions[index];
    const TZSDecodedInstruction& instr = entry.Decoded;
    if (entry.Fails || instr.Layout != TZSOperandLayout::Target || instr.Target < 0 ||
        instr.Target >= static_cast<int64_t>(owners.size())) {
      continue;
    }
    const uint32_t owner = owners[static_cast<std::size_t>(instr.Target)];
    if (owner != End) return TZSMisplacedJump{instr.Position, instr.Target, owner};
  }
  return std::nullopt;
}

}  // namespace Zorbel
