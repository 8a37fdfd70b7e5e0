#pragma once
// Fused instructions: the sequences the compiler lays down for every expression statement and
// loop, run by one handler without moving their intermediate values through the stack.
//
// clang-format off
//   X Y op                 X and Y each a constant push or a frame-slot read; op an arithmetic
//                          or comparison operator: pushes op(Y, X)
//   X Y op SET z           ... stores op(Y, X) into frame slot z (with the cast of the slot's
//                          variable)
//   X Y cmp JZ/JNZ t       ... branches on the comparison
//   INC/DEC 0 i; JUMP t    the step and the jump back of a for loop
// clang-format on
//
// The fused handler sits on the first instruction of the sequence; the others keep their own
// handlers, so a jump into the middle of a sequence runs it instruction by instruction. Sequences
// never span a jump target. When a frame slot the sequence reads or writes is outside the stack,
// the fused handler runs the first instruction plainly, and the plain handlers then fail as they
// do. Every result, store, error and stack effect is that of the plain sequence.
#include <vector>

#include "script/executor/PreparedCode.h"

namespace Zorbel {

// Fuses what can be fused; AIsJumpTarget tells the byte positions that jumps lead to. Only
// instructions that use the standard handlers are fused.
void FuseInstructions(TZSPreparedCode& ACode, const std::vector<bool>& AIsJumpTarget);

}  // namespace Zorbel
