// The builder's machinery: construction, the entity stack and its checks, speculative parses,
// error reports and the hooks that attach finished operands.
#include <cstdint>
#include <vector>

#include "script/builder/EntityBuilder.h"

namespace Zorbel {

namespace {

// The identity by which stack errors name an entity: the place it was created, line and column
// in one number, so that the same input gives the same message every time.
int32_t HashCode(const TZorbelScriptEntity* AEntity) {
  // For example, Y = 3 and X = 5 give 3 * 65536 + 5 = 196613.
  const TTokenPoint place = AEntity->CodePos();
  return place.Y * 65536 + place.X;
}

}  // namespace

// A speculative parser (AOwner set) owns no stack and works on its owner's; a top-level parser
// owns its own. FAheadStartPos is the stack count at construction, and InitAhead resets it.
TParserDelphi::TParserDelphi(TParserDelphi* AOwner)
    : TqpSimplePasPar(AOwner),
      FOwnStack(AOwner != nullptr ? nullptr : std::make_unique<TEntityStack>()),
      FEntityStack(AOwner != nullptr ? AOwner->FEntityStack : FOwnStack.get()) {
  FAheadStartPos = FEntityStack->Count();
  // Every message from the grammar becomes an exception, so a build stops at its first syntax
  // problem.
  SetOnMessage([this](Rtl::TObject*, TMessageEventType AType, const std::string& AMessage,
                      int32_t AX, int32_t AY) { HandleParserMessage(AType, AMessage, AX, AY); });
  InitDefinesDefinedByCompiler();
}

TParserDelphi::~TParserDelphi() = default;

void TParserDelphi::SetParser(TZorbelScriptBuilderFacade* AParser) {
  FParser = AParser;
  if (FParser == nullptr) return;
  // Each engine directive is defined after the compiler's own, in list order; a null facade adds
  // nothing.
  for (const std::string& define : FParser->CompilerDirectives()) AddDefine(define);
}

void TParserDelphi::HandleParserMessage(TMessageEventType AType, const std::string& AMessage,
                                        int AX, int AY) {
  // The place is written line (AY) first, then column (AX).
  const char* format =
      AType == meNotSupported ? "[%d, %d] syntax not supported - %s" : "[%d, %d] syntax error - %s";
  throw EZorbelScriptParserException::CreateFmt(FParser, format, AY, AX, AMessage);
}

void TParserDelphi::Fail(std::string_view AMessage) const {
  // A speculative parse throws a positioned ESyntaxError instead of the facade's exception, so its
  // owner learns only that the alternative did not fit.
  if (IsAheadParser()) throw ESyntaxError::CreatePos(std::string(AMessage), Lexer()->PosXY());
  throw EZorbelScriptParserException(FParser, AMessage);
}

void TParserDelphi::FailPlain(std::string AMessage) const {
  // Like Fail, but outside a speculative parse the exception carries no facade.
  if (IsAheadParser()) throw ESyntaxError::CreatePos(std::move(AMessage), Lexer()->PosXY());
  throw Rtl::Exception(std::move(AMessage));
}

// --- The entity stack ---

TZorbelScriptEntity* TParserDelphi::PopFromStack() { return FEntityStack->Pop(); }

TZorbelScriptEntity* TParserDelphi::Pop() {
  // A speculative parser shares the stack with its owner. It may pop only what it pushed above
  // FAheadStartPos, never the owner's entities.
  if (CountStack() <= (IsAheadParser() ? FAheadStartPos : 0)) {
    Fail("invalid parser situation - no entity on stack");
  }
  return FEntityStack->Pop();
}

TZorbelScriptEntity& TParserDelphi::Top() const {
  TZorbelScriptEntity* top = PeekAtStack();
  if (top == nullptr) Fail("invalid parser situation - no entity on stack");
  return *top;
}

void TParserDelphi::CheckStackTop(const TZorbelScriptEntity* AEntity) {
  const TZorbelScriptEntity* top = PeekAtStack();
  if (top == nullptr) {
    FailFmt("invalid parser situation: %d, %s expected, but stack empty", HashCode(AEntity),
            AEntity->ClassName());
  }
  if (top != AEntity) {
    FailFmt("invalid parser situation: %d, %s expected, but %s on top of stack", HashCode(AEntity),
            AEntity->ClassName(), top->ClassName());
  }
}

// Pops until AEntity is on top or the stack runs out. With ACheckOwner, each popped entity must be
// owned by AEntity.
void TParserDelphi::UnwindStackTo(TZorbelScriptEntity* AEntity, bool ACheckOwner, bool AAdopt) {
  std::vector<TZorbelScriptEntity*> popped;
  while (CountStack() > 0 && PeekAtStack() != AEntity) {
    TZorbelScriptEntity* entity = Pop();
    if (ACheckOwner && entity->Owner() != AEntity) {
      Fail("invalid owner for " + AEntity->ClassName());
    }
    popped.push_back(entity);
  }
  if (!AAdopt) return;
  // Adopted in the order they were pushed, which is their order in the source (a[i, j]).
  for (auto entity = popped.rbegin(); entity != popped.rend(); ++entity) {
    // For a[i, j], popped holds j then i, so i is attached first. An entity that already has a
    // parent is left where it is.
    if ((*entity)->Parent() == nullptr) Attach(*AEntity, *entity);
  }
}

void TParserDelphi::ReadCondition(TZorbelScriptEntity& AParent, const char* AOwnerMessage) {
  TZorbelScriptEntity* condition = Pop();
  // The condition must have been created for AParent. It is attached only if no other parent has
  // taken it.
  if (condition->Owner() != &AParent) Fail(AOwnerMessage);
  if (condition->Parent() == nullptr) Attach(AParent, condition);
}

// --- Speculative parses ---

void TParserDelphi::InitAhead() {
  // The speculative parser is created once and reused. Through its constructor it shares this
  // parser's stack.
  if (!AheadParse) AheadParse = std::make_unique<TParserDelphi>(this);
  TqpSimplePasPar::InitAhead();
  auto& ahead = static_cast<TParserDelphi&>(*AheadParse);
  ahead.FParser = FParser;
  ahead.FCurrentUnit = FCurrentUnit;
  ahead.FDelphiSettings = FDelphiSettings;
  // Its floor is today's stack count. Below it Pop refuses, and ExitAhead discards everything
  // above it.
  ahead.FAheadStartPos = CountStack();
  // Saved so that ExitAhead undoes any visibility, static flag, directives or declaration state
  // the speculative parse set.
  FDelphiPreSet = FDelphiSettings;
}

void TParserDelphi::ExitAhead() {
  if (AheadParse) {
    // Removes whatever the speculative parse left above its floor, so the owner's stack is as it
    // was.
    FEntityStack->DiscardAbove(static_cast<TParserDelphi&>(*AheadParse).FAheadStartPos);
  }
  FDelphiSettings = FDelphiPreSet;
}

}  // namespace Zorbel
