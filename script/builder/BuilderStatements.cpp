// Statements: each statement entity is pushed while its parts are read, and the expressions and
// statements the parts leave on the stack become its children in source order.
#include "script/builder/EntityBuilder.h"

namespace Zorbel {

namespace {

// Tokens at which SimpleStatement reads a designator.
constexpr TTokenKindSet DesignatorStart{ptAddressOp, ptDoubleAddressOp, ptIdentifier, ptRoundOpen,
                                        ptString};

}  // namespace

void TParserDelphi::Statement() {
  // Each statement gets its own entity, pushed while the grammar reads it, so what its parts leave
  // on the stack becomes its children.
  Around(
      AddAndPush<TZorbelScriptStatement>(), [this] { TqpSimplePasPar::Statement(); },
      /*AUnwind=*/true);
}

void TParserDelphi::SimpleStatement() {
  Around(
      AddAndPush<TZorbelScriptStatement>(),
      [this] {
        // Only tokens that can start a designator lead to one. A designator without := (such as a
        // call) stands alone, and any token other than these or goto gives an empty statement.
        if (DesignatorStart.Contains(CurrentTokenID())) {
          Designator();
          if (At(ptAssign)) {
            AssignOp();
            Expression();
            OperationDone();
          }
        } else if (At(ptGoto)) {
          GotoStatement();
        }
      },
      /*AUnwind=*/true);
}

void TParserDelphi::CompoundStatement() {
  TZorbelScriptEntity& top = Top();
  TZorbelScriptEntity* target = nullptr;
  if (dynamic_cast<TZorbelScriptCompoundEntity*>(&top) != nullptr ||
      dynamic_cast<TZorbelScriptStatement*>(&top) != nullptr ||
      dynamic_cast<TZorbelScriptCustomUnitEntity*>(&top) != nullptr) {
    // A program's or unit's main block: its statements are the unit's initialization.
    target = &top;
  } else if (auto* method = dynamic_cast<TZorbelScriptMethod*>(&top)) {
    // A method with a body is marked implemented, and its statements go to its Code entity rather
    // than to the method itself.
    method->SetImplemented();
    target = method->Code();
  } else {
    Fail("invalid syntax in compound statement - invalid parent entity - method expected");
  }
  // The target is pushed without being owned by the stack, because it already belongs to its
  // parent.
  FEntityStack->Push(target, /*ACreated=*/false);
  TqpSimplePasPar::CompoundStatement();
  // Entities left above the target are unwound without being adopted, and the target must then be
  // on top before the pop.
  UnwindStackTo(target, /*ACheckOwner=*/false, /*AAdopt=*/false);
  CheckStackTop(target);
  Pop();
}

// --- Conditions ---

void TParserDelphi::IfStatement() {
  auto* statement = AddAndPush<TZorbelScriptIfStatement>();
  Around(statement, [this, statement] {
    Expected(ptIf);
    Expression();
    // The condition is taken from the stack before the then and else parts are read, so it is kept
    // apart from the branches.
    ReadCondition(*statement, "invalid owner of if-statement condition");
    ThenStatement();
    // ElseStatement requires the if statement on top, which ThenStatement must leave there.
    if (At(ptElse)) ElseStatement();
  });
}

void TParserDelphi::ElseStatement() {
  if (dynamic_cast<TZorbelScriptIfStatement*>(PeekAtStack()) == nullptr) {
    Fail("invalid owner of else statement - if statement expected");
  }
  Around(AddAndPush<TZorbelScriptElseStatement>(), [this] { TqpSimplePasPar::ElseStatement(); });
}

void TParserDelphi::CaseStatement() {
  Around(AddAndPush<TZorbelScriptCaseStatement>(), [this] { TqpSimplePasPar::CaseStatement(); });
}

void TParserDelphi::CaseExpression() {
  TZorbelScriptEntity* statement = &Top();
  TqpSimplePasPar::CaseExpression();
  // The selector expression left on the stack is unwound into the case statement, checked to
  // belong to it, and adopted as its child.
  UnwindStackTo(statement, /*ACheckOwner=*/true, /*AAdopt=*/true);
}

void TParserDelphi::CaseSelector() {
  Around(
      AddAndPush<TZorbelScriptCaseSelector>(), [this] { TqpSimplePasPar::CaseSelector(); },
      /*AUnwind=*/true);
}

void TParserDelphi::CaseLabelList() {
  Around(
      AddAndPush<TZorbelScriptCaseLabelList>(), [this] { TqpSimplePasPar::CaseLabelList(); },
      /*AUnwind=*/true);
}

void TParserDelphi::CaseLabel() {
  TZorbelScriptEntity* labels = &Top();
  TqpSimplePasPar::CaseLabel();
  // The same unwinding applies to each label, so every label becomes a child of the label list.
  UnwindStackTo(labels, /*ACheckOwner=*/true, /*AAdopt=*/true);
}

template <typename Rule>
void TParserDelphi::RangeUpper(Rule ARule) {
  // The lower bound was read before the .. and lies on top. It is popped and becomes the range's
  // first child, so for 1..5 the range holds 1 before 5 is read under it.
  TZorbelScriptEntity* lower = Pop();
  auto range = NewOwned<TZorbelScriptCaseRange>();
  Attach(*range, lower);
  // The range takes the lower bound's place in the enclosing label list or set, and the upper
  // bound is read with the range on top.
  TZorbelScriptCaseRange* added = Top().AddEntity(std::move(range));
  FEntityStack->Push(added, /*ACreated=*/true);
  Around(added, ARule, /*AUnwind=*/true);
}

void TParserDelphi::CaseLabelUpper() {
  RangeUpper([this] { TqpSimplePasPar::CaseLabelUpper(); });
}

// The upper bound is read in the scope of the set, not of the lower bound (TDay.Mon..TDay.Fri).
void TParserDelphi::SetElementUpper() {
  RangeUpper([this] { TqpSimplePasPar::SetElementUpper(); });
}

void TParserDelphi::CaseElseStatement() {
  Around(AddAndPush<TZorbelScriptElseStatement>(),
         [this] { TqpSimplePasPar::CaseElseStatement(); });
}

// --- Loops ---

void TParserDelphi::ForStatement() {
  auto* loop = AddAndPush<TZorbelScriptForLoop>();
  Around(loop, [this] {
    Expected(ptFor);
    // In "for var i := ..." the loop variable is declared inline; NextToken steps past var.
    if (At(ptVar)) {
      NextToken();
      InlineVarDeclaration();
    } else {
      VariableReference();
    }
    // := leads to a counted loop that needs to or downto, and in leads to a for-in loop. Anything
    // else is a syntax error.
    if (At(ptAssign)) {
      AssignOp();
      ForStartValue();
      if (At(ptDownto)) {
        ForDownto();
      } else if (At(ptTo)) {
        ForTo();
      } else {
        SynError(TqpParseError::InvalidForStatement);
      }
    } else if (At(ptIn)) {
      ForIn();
    } else {
      SynError(TqpParseError::InvalidForStatement);
    }
    Expected(ptDo);
    // The body, a single statement, is held in a compound entity of its own within the loop.
    Around(AddAndPush<TZorbelScriptCompoundEntity>(), [this] { Statement(); });
  });
}

void TParserDelphi::ForStartValue() {
  TqpSimplePasPar::ForStartValue();
  // OperationDone closes the start-value assignment, which the check below expects on top.
  OperationDone();
  // The assignment of the start value is a child of the loop already.
  if (dynamic_cast<TZorbelScriptOperation*>(PeekAtStack()) == nullptr) {
    Fail("entity stack error - unexpected entity - operation entity expected");
  }
  Pop();
}

template <typename Rule>
void TParserDelphi::ForBound(TZorbelScriptLoopDirection ADirection, Rule ARule) {
  auto& loop = TopAs<TZorbelScriptForLoop>();
  // The direction is set before the end value is read, and ReadCondition then takes the end value
  // as the loop's condition.
  loop.SetDirection(ADirection);
  ARule();
  ReadCondition(loop, "for-loop end-condition invalid owner - loop expected");
}

void TParserDelphi::ForTo() {
  ForBound(IterateUpward, [this] { TqpSimplePasPar::ForTo(); });
}

void TParserDelphi::ForDownto() {
  ForBound(IterateDownward, [this] { TqpSimplePasPar::ForDownto(); });
}

void TParserDelphi::WhileStatement() {
  auto* loop = AddAndPush<TZorbelScriptWhileLoop>();
  Around(loop, [this, loop] {
    Expected(ptWhile);
    Expression();
    // The condition is taken before the body is read, so the body's statement comes after it in
    // the loop.
    ReadCondition(*loop, "invalid owner of while-loop condition");
    Expected(ptDo);
    Statement();
  });
}

void TParserDelphi::RepeatStatement() {
  auto* loop = AddAndPush<TZorbelScriptRepeatLoop>();
  Around(loop, [this, loop] {
    Expected(ptRepeat);
    // Here the body is read before the condition, the reverse of the while loop.
    NestedStatementList();
    Expected(ptUntil);
    Expression();
    ReadCondition(*loop, "invalid owner of repeat-loop condition");
  });
}

// --- Protected blocks ---

void TParserDelphi::TryStatement() {
  Around(AddAndPush<TZorbelScriptTryStatement>(), [this] {
    Expected(ptTry);
    // The protected statements are held in a compound entity of their own, apart from the except
    // or finally part.
    Around(AddAndPush<TZorbelScriptCompoundEntity>(), [this] { NestedStatementList(); });
    // Only except or finally may follow, each closed by end; any other token is a syntax error.
    switch (CurrentTokenID()) {
      case ptExcept:
        NextToken();
        ExceptionBlock();
        return Expected(ptEnd);
      case ptFinally:
        NextToken();
        FinallyBlock();
        return Expected(ptEnd);
      default:
        SynError(TqpParseError::InvalidTryStatement);
    }
  });
}

template <typename Part, typename Rule>
void TParserDelphi::TryPart(const char* AMessage, Rule ARule) {
  // Each part requires the try statement on top, as TryStatement pushes it.
  auto* statement = dynamic_cast<TZorbelScriptTryStatement*>(PeekAtStack());
  if (statement == nullptr) Fail(AMessage);
  auto* part = AddAndPush<Part>();
  // The part type picks at compile time whether the part is registered as the except part or the
  // finally part.
  if constexpr (std::is_same_v<Part, TZorbelScriptExceptStatement>) {
    statement->SetExcept(part);
  } else {
    statement->SetFinally(part);
  }
  Around(part, ARule);
}

void TParserDelphi::ExceptionBlock() {
  TryPart<TZorbelScriptExceptStatement>(
      "invalid syntax - try-statement expected as parent entity for except block",
      [this] { TqpSimplePasPar::ExceptionBlock(); });
}

void TParserDelphi::FinallyBlock() {
  TryPart<TZorbelScriptFinallyStatement>(
      "invalid syntax - try statement as parent entity for finally block expected",
      [this] { TqpSimplePasPar::FinallyBlock(); });
}

// --- Jumps and calls of the ancestor ---

void TParserDelphi::AddInheritedAncestor(TZorbelScriptOperation& AOperation) {
  // The inherited operation must lie in a class that has an ancestor; a reference to that ancestor
  // becomes the operation's first child.
  TZorbelScriptCallable* callable = AOperation.GetParentCallableType();
  if (callable == nullptr) Fail("failed to find class");
  auto* owner = dynamic_cast<TZorbelScriptClass*>(callable);
  if (owner == nullptr) Fail("wrong callable entity - inherited statement not allowed");
  if (owner->Ancestor() == nullptr) Fail("failed to find ancestor");
  auto ancestor = std::make_unique<TZorbelScriptReference>(FParser, &AOperation);
  ancestor->SetSource(owner->Ancestor());
  AOperation.AddEntity(std::move(ancestor));
}

void TParserDelphi::AddBareInheritedCall(TZorbelScriptOperation& AOperation) {
  const TZorbelScriptMethod* method = nullptr;
  // Owners are walked up to the nearest method, which is the one containing the inherited
  // statement.
  for (TZorbelScriptEntity* entity = AOperation.Owner(); entity != nullptr && method == nullptr;
       entity = entity->Owner()) {
    method = dynamic_cast<TZorbelScriptMethod*>(entity);
  }
  // Entity(0) is the ancestor reference added by AddInheritedAncestor.
  const auto& ancestor = static_cast<TZorbelScriptReference&>(*AOperation.Entity(0));
  auto* ancestorClass = static_cast<TZorbelScriptCustomClass*>(ancestor.Source());
  // The method of the same name is looked up in the ancestor class only, not upwards.
  auto* inherited = method != nullptr ? dynamic_cast<TZorbelScriptMethod*>(ancestorClass->GetValue(
                                            method->Name(), /*AUpwards=*/false))
                                      : nullptr;
  // No call is added when there is no enclosing method, no inherited method, or the inherited
  // method has no parent callable.
  if (inherited == nullptr || inherited->GetParentCallableType() == nullptr) return;
  auto call = std::make_unique<TZorbelScriptReference>(FParser, &AOperation);
  call->SetSource(inherited);
  auto arguments = std::make_unique<TZorbelScriptListEntity>(FParser, call.get());
  // The current method's parameters are passed on as they are, skipping one named self in any
  // letter case. For example, a bare inherited in Create(AOwner) calls the ancestor's Create with
  // AOwner.
  for (const auto& parameter : method->Params()->Entities()) {
    const auto* variable = static_cast<const TZorbelScriptVariable*>(parameter.get());
    if (LowerCaseName(variable->Name()) == "self") continue;
    auto argument = std::make_unique<TZorbelScriptReference>(FParser, arguments.get());
    argument->SetSource(parameter.get());
    arguments->AddEntity(std::move(argument));
  }
  // The argument list is attached only when it holds at least one argument.
  if (arguments->EntityCount() > 0) call->AddEntity(std::move(arguments));
  AOperation.AddEntity(std::move(call));
}

void TParserDelphi::InheritedStatement() {
  auto* operation = AddAndPush<TZorbelScriptOperation>();
  operation->SetOp(opInherited);
  // The ancestor reference is added before the grammar reads anything, so it is always the first
  // child.
  AddInheritedAncestor(*operation);
  Around(operation, [this] { TqpSimplePasPar::InheritedStatement(); });
  // A single child means the grammar added nothing beyond the ancestor reference, as for a bare
  // "inherited;". In that case the call to the method of the same name is built here.
  if (operation->EntityCount() == 1) AddBareInheritedCall(*operation);
}

void TParserDelphi::ExitStatement() {
  TqpSimplePasPar::ExitStatement();
  // The exit entity is appended to the current scope once the grammar has read the statement.
  Top().AddEntity(NewOwned<TZorbelScriptExit>());
}

void TParserDelphi::HaltStatement() {
  TqpSimplePasPar::HaltStatement();
  Top().AddEntity(NewOwned<TZorbelScriptHalt>());
}

void TParserDelphi::FinalizationSection() {
  // Its statements run after the program's main block: they are kept apart from the unit's
  // initialization statements.
  Around(
      AddAndPush<TZorbelScriptFinalization>(), [this] { TqpSimplePasPar::FinalizationSection(); },
      /*AUnwind=*/true);
}

// A with statement is refused outright rather than parsed.
void TParserDelphi::WithStatement() { Fail("with-statement not supported in ZorbelScript"); }

}  // namespace Zorbel
