// Code generation of statements: blocks, the unit sections, method bodies and every control
// structure with its jumps. A forward jump is written with a placeholder target and patched once
// the target is known.
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {

using namespace CodeGen;
using TContext = TZorbelScriptCompilationContext;

namespace {

// Leaves what a routine delivers on the stack: a function its "result" local, a constructor its
// "self" parameter. Nothing for a procedure.
void PushDelivered(const TZorbelScriptEntity& AEntity, const TZorbelScriptMethod& AMethod,
                   const TZSFunc& AFunction, TZSCodeWriter& AWriter) {
  if (AMethod.HasResult()) {
    const PZSVar result = AFunction.GetLocal("result");
    if (result == nullptr) {
      Fail(AEntity, "function has result value, but local variable \"result\" not found");
    }
    AWriter.Index(ZS_BC_GET_STACKVALUE, result->Index);
  } else if (AFunction.Flags.Contains(mfConstruct)) {
    const PZSVar self = AFunction.GetThis();
    if (self == nullptr) {
      Fail(AEntity, "constructor has result value, but local variable \"self\" not found");
    }
    AWriter.Index(ZS_BC_GET_STACKVALUE, self->Index);
  }
}

// Patches the 8-byte operands at APositions to ATarget and forgets them.
void PatchAll(TZSCodeWriter& AWriter, TZorbelScriptAddrList& APositions, int64_t ATarget) {
  for (const int64_t operand : APositions) AWriter.Patch(operand, ATarget);
  APositions.clear();
}

// A case keeps its selector on the stack while a branch runs: a statement that leaves branches
// of cases (break, continue, Exit) first takes their selectors away, one POP for each case
// between it and AOuter (the loop it leaves; nullptr: the routine or unit).
void PopLeftSelectors(const TZorbelScriptEntity& AStatement, const TZorbelScriptEntity* AOuter,
                      TZSCodeWriter& AWriter) {
  for (const TZorbelScriptEntity* entity = AStatement.Parent(); entity != nullptr && entity != AOuter;
       entity = entity->Parent()) {
    if (Is<TZorbelScriptCaseStatement>(entity)) AWriter.Op(ZS_BC_POP);
  }
}

// The DELIM that ends a loop, where its break statements go.
void EndLoop(TZSCodeWriter& AWriter, TZorbelScriptLoopJumps& AJumps) {
  const int64_t end = AWriter.Position();
  AWriter.Op(ZS_BC_DELIM);
  PatchAll(AWriter, AJumps.Breaks, end);
}

// A break or continue statement (AWord) of the innermost loop: its jump joins the loop's list
// AJumps.
void LeaveLoop(const TZorbelScriptLoopTokenEntity& AStatement, std::string_view AWord,
               TZorbelScriptAddrList TZorbelScriptLoopJumps::*AJumps,
               TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  const TZorbelScriptLoopStatement* loop = AStatement.GetLoop();
  if (loop == nullptr) FailFmt(AStatement, "missing loop for \"%s\" statement", AWord);
  TZSCodeWriter writer = Writer(AByteCode, AStatement);
  MarkSource(ACompiler, writer, AStatement);
  PopLeftSelectors(AStatement, loop, writer);
  (ACompiler.LoopJumps()->*AJumps).push_back(writer.Jump(ZS_BC_JUMP, 0));
}

void CompileChild(TZorbelScriptEntity& AParent, int AIndex, TZorbelScriptCompilerBase& ACompiler,
                  Rtl::TStream* AByteCode) {
  AParent.Entity(AIndex)->Compile(ACompiler, AByteCode);
}

}  // namespace

// ---- Blocks and sections -----------------------------------------------------------------------

// A statement of a unit appends to the unit's initialization block (the main block of a
// program), a finalization part to its finalization block; both are made on first use.
void TZorbelScriptStatement::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  const auto* unit = As<TZorbelScriptCustomUnitEntity>(Owner());
  if (unit == nullptr) {
    CompileStatements(*this, ACompiler, AByteCode);
    return;
  }
  const PZSUnit record = ACompiler.CurrentUnit();
  const bool finalization = Is<TZorbelScriptFinalization>(this);
  std::unique_ptr<TZSCode>& section = finalization ? record->Finalize : record->Init;
  if (!section) section = std::make_unique<TZSCode>();
  const auto block = ACompiler.EnterBlock(
      section.get(),
      {record->Symbol.ID, finalization ? TZSBlockPart::Finalize : TZSBlockPart::Init});
  CompileStatements(*this, ACompiler, section->Block.Buffer.get());
}

// A method's body: a new code block for the method, ending with what the method delivers.
void TZorbelScriptCompoundEntity::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                                Rtl::TStream* AByteCode) {
  const auto* method = As<TZorbelScriptMethod>(Owner());
  if (method == nullptr || method->Code() != this) {
    CompileStatements(*this, ACompiler, AByteCode);
    return;
  }
  const PZSFunc function = ACompiler.CurrentFunc();
  function->Code = std::make_unique<TZSCode>();
  const auto block =
      ACompiler.EnterBlock(function->Code.get(), {function->Symbol.ID, TZSBlockPart::Code});
  TZorbelScriptAddrList exits;
  const auto exitJumps = ACompiler.Enter(&TContext::ExitJumps, &exits);
  Rtl::TStream* stream = function->Code->Block.Buffer.get();
  CompileStatements(*this, ACompiler, stream);
  if (function->Flags.Contains(mfNative)) return;
  TZSCodeWriter writer(*stream);
  PatchAll(writer, exits, writer.Position());
  PushDelivered(*this, *method, *function, writer);
  // An empty block is not run at all, so its call would leave the arguments on the stack; one
  // instruction that does nothing makes the call take them away as every other call does.
  if (stream->Size() == 0) writer.Op(ZS_BC_DELIM);
}

// ---- try ---------------------------------------------------------------------------------------

// TRY; J1 (to the body), J2 (to except), J3 (to finally), J4 (to the end); body; FINALLY, the
// finally part, a jump to J4; EXCEPT, the except part, a jump to J3; DELIM.
void TZorbelScriptTryStatement::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                              Rtl::TStream* AByteCode) {
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_TRY);
  const int64_t toBody = writer.JumpPlaceholder(ZS_BC_JUMP);
  const int64_t toExcept = writer.JumpPlaceholder(ZS_BC_JUMP);
  const int64_t toFinally = writer.JumpPlaceholder(ZS_BC_JUMP);
  const int64_t toEnd = writer.JumpPlaceholder(ZS_BC_JUMP);
  writer.PatchJump(toBody, writer.Position());
  for (int i = 0; i < EntityCount(); ++i) {
    TZorbelScriptEntity* child = Entity(i);
    if (child != FExcept && child != FFinally) child->Compile(ACompiler, AByteCode);
  }
  writer.PatchJump(toFinally, writer.Position());
  writer.Op(ZS_BC_FINALLY);
  if (FFinally != nullptr) FFinally->Compile(ACompiler, AByteCode);
  writer.Jump(ZS_BC_JUMP, toEnd);
  writer.PatchJump(toExcept, writer.Position());
  writer.Op(ZS_BC_EXCEPT);
  if (FExcept != nullptr) FExcept->Compile(ACompiler, AByteCode);
  writer.Jump(ZS_BC_JUMP, toFinally);
  writer.PatchJump(toEnd, writer.Position());
  writer.Op(ZS_BC_DELIM);
}

// ---- if ----------------------------------------------------------------------------------------

// condition; JNZ then; else part; JUMP end; then: then part [JUMP end]; DELIM. Every if of an
// else-if chain jumps to the DELIM of the chain's head, which patches all of those jumps.
void TZorbelScriptIfStatement::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                             Rtl::TStream* AByteCode) {
  FDelimAddrList.clear();
  if (EntityCount() == 0) Fail(*this, "invalid syntax in if-statement");
  TZSCodeWriter writer = Writer(AByteCode, *this);
  CompileChild(*this, 0, ACompiler, AByteCode);
  MarkSource(ACompiler, writer, *this);
  const int64_t toThen = writer.JumpPlaceholder(ZS_BC_JUMP_ON_NOTZERO);
  TZorbelScriptIfStatement* head = this;
  while (Is<TZorbelScriptElseStatement>(head->Parent())) {
    auto* outer = As<TZorbelScriptIfStatement>(head->Parent()->Parent());
    if (outer == nullptr) break;
    head = outer;
  }
  const auto jumpToEnd = [&] {
    const int64_t operand = writer.Position() + 1;
    writer.Jump(ZS_BC_JUMP, operand);
    head->FDelimAddrList.push_back(operand);
  };
  if (EntityCount() == 1) {
    writer.PatchJump(toThen, writer.Position());
    jumpToEnd();
  } else {
    int elseIndex = EntityCount();
    for (int i = 1; i < EntityCount(); ++i) {
      if (Is<TZorbelScriptElseStatement>(Entity(i))) {
        elseIndex = i;
        break;
      }
    }
    if (elseIndex < EntityCount()) CompileChild(*this, elseIndex, ACompiler, AByteCode);
    jumpToEnd();
    writer.PatchJump(toThen, writer.Position());
    for (int i = 1; i < elseIndex; ++i) CompileChild(*this, i, ACompiler, AByteCode);
    if (head != this) jumpToEnd();
  }
  PatchAll(writer, FDelimAddrList, writer.Position());
  writer.Op(ZS_BC_DELIM);
}

// ---- case --------------------------------------------------------------------------------------

// CASE; selector; per label COPYTOP, label, EQ (or lo, hi, RANGECHECK), JNZ branch; JUMP else;
// JUMP end; every branch followed by JUMP end; the else part; DELIM; POP (the selector).
void TZorbelScriptCaseStatement::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                               Rtl::TStream* AByteCode) {
  FDelimAddrList.clear();
  FStateAddrList.clear();
  if (EntityCount() == 0) Fail(*this, "missing entities in case statement");
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_CASE);
  CompileChild(*this, 0, ACompiler, AByteCode);
  const auto placeholder = [&writer](TZSByteCode AOpcode, TZorbelScriptAddrList& AList) {
    AList.push_back(writer.Jump(AOpcode, -1));
  };
  // A branch holds its labels and its statement, which is missing when it is empty (`1: ;`).
  const auto labelsOf = [](TZorbelScriptEntity* ABranch) -> TZorbelScriptEntity& {
    if (ABranch->EntityCount() != 1 && ABranch->EntityCount() != 2) {
      Fail(*ABranch, "invalid entity count in case selector");
    }
    return *ABranch->Entity(0);
  };
  for (int i = 1; i < EntityCount(); ++i) {
    TZorbelScriptEntity* child = Entity(i);
    if (Is<TZorbelScriptCaseSelector>(child)) {
      TZorbelScriptEntity& labels = labelsOf(child);
      for (int l = 0; l < labels.EntityCount(); ++l) {
        TZorbelScriptEntity* label = labels.Entity(l);
        writer.Op(ZS_BC_COPYTOP);
        if (Is<TZorbelScriptCaseRange>(label)) {
          label->CompileEntities(ACompiler, AByteCode);
          writer.Op(ZS_BC_RANGECHECK);
        } else {
          label->Compile(ACompiler, AByteCode);
          writer.Op(ZS_BC_EQ);
        }
        placeholder(ZS_BC_JUMP_ON_NOTZERO, FStateAddrList);
      }
    } else if (Is<TZorbelScriptElseStatement>(child)) {
      placeholder(ZS_BC_JUMP, FStateAddrList);
    }
  }
  placeholder(ZS_BC_JUMP, FDelimAddrList);
  std::size_t state = 0;
  const auto patchNextState = [&](const TZorbelScriptEntity& ABranch, int64_t ATarget) {
    if (state >= FStateAddrList.size()) Fail(ABranch, "invalid statement jump address placeholder");
    writer.Patch(FStateAddrList[state++], ATarget);
  };
  for (int i = 1; i < EntityCount(); ++i) {
    TZorbelScriptEntity* child = Entity(i);
    if (Is<TZorbelScriptCaseSelector>(child)) {
      const int labels = labelsOf(child).EntityCount();
      const int64_t start = writer.Position();
      if (child->EntityCount() == 2) child->Entity(1)->Compile(ACompiler, AByteCode);
      for (int l = 0; l < labels; ++l) patchNextState(*child, start);
      placeholder(ZS_BC_JUMP, FDelimAddrList);
    } else if (Is<TZorbelScriptElseStatement>(child)) {
      patchNextState(*child, writer.Position());
      child->Compile(ACompiler, AByteCode);
    }
  }
  const int64_t end = writer.Position();
  writer.Op(ZS_BC_DELIM);
  PatchAll(writer, FDelimAddrList, end);
  writer.Op(ZS_BC_POP);
}

// ---- Loops -------------------------------------------------------------------------------------

// FOR_LOOP; v := start; top: end value, v, LEQ (GEQ downward); JZ exit; body; step: INC 0 v
// (DEC); JUMP top; exit: DELIM. continue jumps to the step, break to the DELIM.
void TZorbelScriptForLoop::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                         Rtl::TStream* AByteCode) {
  TZorbelScriptLoopJumps jumps;
  const auto current = ACompiler.Enter(&TContext::LoopJumps, &jumps);
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_FOR_LOOP);
  if (FKind == ForeachForLoop) Fail(*this, "foreach loop not supported yet");
  if (EntityCount() != 3) Fail(*this, "invalid syntax in for-loop");
  TZorbelScriptOperation* init = AsOperation(Entity(0), opAssign);
  if (init == nullptr) Fail(*this, "missing variable assignment on loop init");
  init->Compile(ACompiler, AByteCode);
  const int64_t top = writer.Position();
  auto* counter = init->EntityCount() > 0 ? As<TZorbelScriptReference>(init->Entity(0)) : nullptr;
  if (counter == nullptr) Fail(*this, "loop variable expected (1)");
  auto* variable = As<TZorbelScriptVariable>(counter->Source());
  if (variable == nullptr) Fail(*this, "loop variable expected (2)");
  if (!variable->Flags().Contains(vfLocal)) Fail(*this, "local loop variable expected");
  CompileChild(*this, 1, ACompiler, AByteCode);
  MarkSource(ACompiler, writer, *this);
  writer.Index(ZS_BC_GET_STACKVALUE, variable->Compiled()->Index);
  writer.Op(FDirection == IterateUpward ? ZS_BC_LEQ : ZS_BC_GEQ);
  const int64_t toExit = writer.JumpPlaceholder(ZS_BC_JUMP_ON_ZERO);
  if (!Is<TZorbelScriptCompoundEntity>(Entity(2))) {
    Fail(*this, "missing variable assignment on loop init");
  }
  CompileChild(*this, 2, ACompiler, AByteCode);
  const int64_t step = writer.Position();
  MarkSource(ACompiler, writer, *this);
  writer.KindIndex(FDirection == IterateUpward ? ZS_BC_INC : ZS_BC_DEC, 0,
                   variable->Compiled()->Index);
  PatchAll(writer, jumps.Continues, step);
  writer.Jump(ZS_BC_JUMP, top);
  writer.PatchJump(toExit, writer.Position());
  EndLoop(writer, jumps);
}

// WHILE_LOOP; top: condition; JZ exit; body; JUMP top; exit: DELIM.
void TZorbelScriptWhileLoop::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  TZorbelScriptLoopJumps jumps;
  const auto current = ACompiler.Enter(&TContext::LoopJumps, &jumps);
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_WHILE_LOOP);
  if (EntityCount() == 0) Fail(*this, "invalid syntax in while-loop");
  const int64_t top = writer.Position();
  CompileChild(*this, 0, ACompiler, AByteCode);
  MarkSource(ACompiler, writer, *this);
  const int64_t toExit = writer.JumpPlaceholder(ZS_BC_JUMP_ON_ZERO);
  for (int i = 1; i < EntityCount(); ++i) CompileChild(*this, i, ACompiler, AByteCode);
  PatchAll(writer, jumps.Continues, top);
  writer.Jump(ZS_BC_JUMP, top);
  writer.PatchJump(toExit, writer.Position());
  EndLoop(writer, jumps);
}

// REPEAT_LOOP; top: body; condition: until; JZ top; DELIM.
void TZorbelScriptRepeatLoop::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                            Rtl::TStream* AByteCode) {
  TZorbelScriptLoopJumps jumps;
  const auto current = ACompiler.Enter(&TContext::LoopJumps, &jumps);
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_REPEAT_LOOP);
  if (EntityCount() == 0) Fail(*this, "invalid syntax in repeat-loop");
  const int64_t top = writer.Position();
  for (int i = 0; i + 1 < EntityCount(); ++i) CompileChild(*this, i, ACompiler, AByteCode);
  const int64_t condition = writer.Position();
  CompileChild(*this, EntityCount() - 1, ACompiler, AByteCode);
  MarkSource(ACompiler, writer, *this);
  writer.Jump(ZS_BC_JUMP_ON_ZERO, top);
  PatchAll(writer, jumps.Continues, condition);
  EndLoop(writer, jumps);
}

// POP for every case left on the way out, then JUMP with a zero target, patched by the loop: to
// its step, condition or top, respectively its end.
void TZorbelScriptLoopContinue::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                              Rtl::TStream* AByteCode) {
  LeaveLoop(*this, "continue", &TZorbelScriptLoopJumps::Continues, ACompiler, AByteCode);
}

void TZorbelScriptLoopBreak::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                           Rtl::TStream* AByteCode) {
  LeaveLoop(*this, "break", &TZorbelScriptLoopJumps::Breaks, ACompiler, AByteCode);
}

// ---- Halt and Exit -----------------------------------------------------------------------------

void TZorbelScriptHalt::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                      Rtl::TStream* AByteCode) {
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  writer.Op(ZS_BC_HALT);
}

// POP for every case left; in a routine a JUMP to the end of its body, at unit level RETURN.
// The jump runs the finally parts it leaves before the routine's end pushes what it delivers,
// so the caller gets Result as those parts left it.
void TZorbelScriptExit::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                      Rtl::TStream* AByteCode) {
  TZSCodeWriter writer = Writer(AByteCode, *this);
  MarkSource(ACompiler, writer, *this);
  PopLeftSelectors(*this, nullptr, writer);
  if (TZorbelScriptAddrList* exits = ACompiler.ExitJumps()) {
    exits->push_back(writer.Jump(ZS_BC_JUMP, 0));
  } else {
    writer.Op(ZS_BC_RETURN);
  }
}

}  // namespace Zorbel
