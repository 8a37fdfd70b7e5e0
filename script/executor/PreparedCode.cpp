/*
 * Turns a block's bytes into a TZSPreparedCode through a single-use TCodePreparer. The constructor
 * runs the reachable-code walk, which counts an opcode as decodable only when the executor has a
 * handler for it. Prepare copies each reachable instruction into a TZSInstruction, resolves jump
 * targets to indexes, recognises try layouts as regions, and then fuses instruction sequences. The
 * order matters: FindTryRegions reads the TargetIndex values ResolveJumps sets, and fusion runs
 * last, on the finished instructions and regions.
 */
#include "script/executor/PreparedCode.h"

#include <fmt/format.h>

#include "rtl/system/Exceptions.h"
#include "script/bytecode/ReachableCode.h"
#include "script/executor/Fusion.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

constexpr uint32_t End = TZSPreparedCode::End;
// The walk's Next and IndexAt values are copied into the instructions unchanged, so both sides
// must use the same end marker.
static_assert(End == TZSReachableCode::End);
// A jump is one opcode byte plus an 8-byte target; NextJump uses this size to demand that the next
// jump starts directly behind the previous one.
constexpr uint32_t JumpSize = 9;  // opcode and i64 target

// Handlers of instructions that cannot run as they stand.
uint32_t RaiseUnsupported(TZSRunFrame&, const TZSInstruction& AInstr) {
  throw Rtl::Exception(fmt::format("bytecode not supported: {}", ByteCodeName(AInstr.Opcode)));
}

uint32_t RaisePushError(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  // Extra holds the index into Messages that Add gave this failing instruction.
  throw EZorbelScriptRuntimeError("<PUSH>: " + ARun.Code.Messages[AInstr.Extra]);
}

uint32_t RaiseAbort(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  throw Rtl::EAbort(ARun.Code.Messages[AInstr.Extra]);
}

class TCodePreparer {
 public:
  TCodePreparer(std::span<const uint8_t> ACode, const TZorbelScriptExecutor& AExecutor)
      : FCode(ACode),
        FExecutor(AExecutor),
        FReachable(DecodeReachable(ACode, [&AExecutor](TZSByteCode AOpcode) {
          return AExecutor.ByteCodeHandler(AOpcode) != nullptr;
        })) {
    FResult.Size = static_cast<uint32_t>(ACode.size());
    FResult.Executor = &AExecutor;
  }

  TZSPreparedCode Prepare() {
    FResult.Instructions.reserve(FReachable.Instructions.size());
    // Instructions are appended in the walk's order, so each one lands at the index the walk
    // recorded for it in IndexAt and Next.
    for (TZSReachableInstruction& reachable : FReachable.Instructions) Add(reachable);
    ResolveJumps();
    FindTryRegions();
    FuseInstructions(FResult, JumpTargets());
    // An empty block enters at End and so ends at once; otherwise running starts at the
    // instruction that begins at byte 0.
    FResult.Entry = FCode.empty() ? End : FReachable.IndexAt[0];
    return std::move(FResult);
  }

 private:
  uint32_t AddMessage(std::string AMessage) {
    FResult.Messages.push_back(std::move(AMessage));
    return static_cast<uint32_t>(FResult.Messages.size() - 1);
  }

  // Adds the prepared instruction at the index the walk gave it.
  void Add(TZSReachableInstruction& AReachable) {
    TZSDecodedInstruction& decoded = AReachable.Decoded;
    TZSInstruction& instr = FResult.Instructions.emplace_back();
    instr.Position = decoded.Position;
    instr.Opcode = decoded.Opcode;
    instr.Next = AReachable.Next;
    instr.Handler = FExecutor.ByteCodeHandler(decoded.Opcode);
    if (instr.Handler == nullptr) {
      // An unsupported opcode keeps Extra at -1 and no operands; nothing is read from it before
      // its handler raises.
      instr.Handler = RaiseUnsupported;
      return;
    }
    if (!decoded.Error.empty()) {
      instr.Extra = static_cast<int32_t>(AddMessage(std::move(decoded.Error)));
      // A decode error makes Extra a message index (>= 0), which ResolveJumps and NextJump treat
      // as a failing instruction and skip.
      instr.Handler = decoded.Opcode == ZS_BC_PUSH ? RaisePushError : RaiseAbort;
      return;
    }
    instr.Kind = decoded.Kind;
    instr.A = decoded.A;
    instr.B = decoded.B;
    instr.C = decoded.C;
    instr.Target = decoded.Target;
    instr.Value = std::move(decoded.Value);
  }

  // Targets become instruction indexes: at or beyond the end of the block the jump ends it; a
  // target below 0 leads to an instruction that fails where the jump is.
  void ResolveJumps() {
    const std::size_t count = FResult.Instructions.size();
    for (std::size_t i = 0; i < count; ++i) {
      TZSInstruction& instr = FResult.Instructions[i];
      // Only jump-layout instructions that decoded cleanly are resolved; at this point Extra is
      // still -1 for every one of them, since ZS_BC_TRY regions are numbered later.
      if (ByteCodeOperands(instr.Opcode) != TZSOperandLayout::Target || instr.Extra >= 0) continue;
      // With a 20-byte block, a target of 20 or 100 gives End, so the jump ends the block like
      // running off its end.
      if (instr.Target >= static_cast<int64_t>(FCode.size())) {
        instr.TargetIndex = End;
      } else if (instr.Target >= 0) {
        // The walk decodes from every jump target, so IndexAt holds an instruction index for each
        // position in range.
        instr.TargetIndex = FReachable.IndexAt[instr.Target];
      } else {
        TZSInstruction invalid;
        invalid.Handler = RaiseAbort;
        invalid.Position = instr.Position;
        invalid.Opcode = instr.Opcode;
        invalid.Next = End;
        invalid.Extra = static_cast<int32_t>(
            AddMessage(fmt::format("invalid jump target {} at position {} - outside of the block",
                                   instr.Target, instr.Position)));
        instr.TargetIndex = static_cast<uint32_t>(FResult.Instructions.size());
        FResult.Instructions.push_back(std::move(invalid));  // instr is not used after this
      }
    }
  }

  // The byte positions that jumps lead to.
  std::vector<bool> JumpTargets() const {
    // One flag per byte; a target outside [0, size) names no byte and is left out.
    std::vector<bool> targets(FCode.size(), false);
    for (const TZSInstruction& instr : FResult.Instructions) {
      if (ByteCodeOperands(instr.Opcode) == TZSOperandLayout::Target && instr.Target >= 0 &&
          instr.Target < static_cast<int64_t>(FCode.size())) {
        targets[static_cast<std::size_t>(instr.Target)] = true;
      }
    }
    return targets;
  }

  const TZSInstruction* At(uint32_t AIndex) const {
    return AIndex < FResult.Instructions.size() ? &FResult.Instructions[AIndex] : nullptr;
  }

  // The jump that follows AFrom directly in the bytes, or nullptr.
  const TZSInstruction* NextJump(const TZSInstruction& AFrom, uint32_t ASize) const {
    const TZSInstruction* next = At(AFrom.Next);
    // Accepted only when the next instruction is a cleanly decoded ZS_BC_JUMP that starts right
    // after AFrom's bytes and resolves inside the block.
    if (next == nullptr || next->Opcode != ZS_BC_JUMP || next->Extra >= 0 ||
        next->Position != AFrom.Position + ASize || next->TargetIndex == End) {
      return nullptr;
    }
    return next;
  }

  bool JumpsTo(uint32_t AIndex, uint32_t ATarget) const {
    const TZSInstruction* instr = At(AIndex);
    return instr != nullptr && instr->Opcode == ZS_BC_JUMP && instr->TargetIndex == ATarget;
  }

  // Recognises the layout of try statements; a ZS_BC_TRY without it stays a plain marker.
  void FindTryRegions() {
    for (TZSInstruction& instr : FResult.Instructions) {
      if (instr.Opcode != ZS_BC_TRY || instr.Handler == RaiseUnsupported) continue;
      // ZS_BC_TRY is one byte and each jump is nine: a TRY at 10 needs J1 at 11, J2 at 20, J3 at
      // 29 and J4 at 38.
      const TZSInstruction* j1 = NextJump(instr, 1);
      const TZSInstruction* j2 = j1 ? NextJump(*j1, JumpSize) : nullptr;
      const TZSInstruction* j3 = j2 ? NextJump(*j2, JumpSize) : nullptr;
      const TZSInstruction* j4 = j3 ? NextJump(*j3, JumpSize) : nullptr;
      if (j4 == nullptr) continue;
      const TZSInstruction* body = At(j1->TargetIndex);
      const TZSInstruction* finallyPart = At(j3->TargetIndex);
      const TZSInstruction* exceptPart = At(j2->TargetIndex);
      // The markers must be the expected opcodes in byte order; body equal to finally is allowed,
      // for empty protected statements.
      if (body == nullptr || finallyPart == nullptr || exceptPart == nullptr ||
          finallyPart->Opcode != ZS_BC_FINALLY || exceptPart->Opcode != ZS_BC_EXCEPT ||
          body->Position > finallyPart->Position || finallyPart->Position >= exceptPart->Position) {
        continue;
      }
      TZSTryRegion region;
      region.TryIndex = FResult.IndexOf(instr);
      region.BodyIndex = j1->TargetIndex;
      region.FinallyIndex = j3->TargetIndex;
      region.ExceptIndex = j2->TargetIndex;
      region.LeaveIndex = FResult.IndexOf(*j4);
      region.BodyStart = body->Position;
      region.FinallyStart = finallyPart->Position;
      region.ExceptStart = exceptPart->Position;
      // The part that is not written is empty: a marker followed by its jump back. With both
      // parts empty the statement is read as try ... except, which swallows the error.
      const bool exceptEmpty = JumpsTo(exceptPart->Next, FResult.IndexOf(*j3));
      const bool finallyEmpty = JumpsTo(finallyPart->Next, region.LeaveIndex);
      // Written except part: handles errors. Both parts empty: handles errors. Empty except part
      // with a written finally part: the error goes on after the finally part.
      region.HandlesErrors = !exceptEmpty || finallyEmpty;
      // From here on, Extra of this ZS_BC_TRY indexes Regions; EnterTry reads it as
      // Code.Regions[ATry.Extra].
      instr.Extra = static_cast<int32_t>(FResult.Regions.size());
      FResult.Regions.push_back(region);
    }
  }

  std::span<const uint8_t> FCode;
  const TZorbelScriptExecutor& FExecutor;
  TZSReachableCode FReachable;  // what the machine can reach, taken apart by Add
  // Built up by the steps of Prepare and moved out at its end.
  TZSPreparedCode FResult;
};

}  // namespace

TZSPreparedCode PrepareCode(std::span<const uint8_t> ACode,
                            const TZorbelScriptExecutor& AExecutor) {
  return TCodePreparer(ACode, AExecutor).Prepare();
}

}  // namespace Zorbel
