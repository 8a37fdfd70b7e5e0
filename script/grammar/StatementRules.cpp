// Grammar rules for statements.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// Parses statements. StatementList repeats Statement and ';' while the current token can start a
// statement, and TProgress ends the loop when nothing is consumed. Statement dispatches on the
// first token under a nesting guard and peeks one token ahead to tell labels from expressions.
// Expression statements take a short designator path when the peeked token shows only an
// assignment or a statement end. Compound forms recurse through Statement and NestedStatementList.
constexpr TTokenKindSet StatementStart{
    ptAddressOp,       ptAsm,   ptBegin,     ptCase,      ptConst,
    ptDoubleAddressOp, ptExit,  ptFor,       ptGoto,      ptHalt,
    ptIdentifier,      ptIf,    ptInherited, ptInline,    ptIntegerConst,
    ptPointerSymbol,   ptRaise, ptRepeat,    ptRoundOpen, ptSemiColon,
    ptString,          ptTry,   ptVar,       ptWhile,     ptWith};

// Tokens behind the first one that make a statement a designator with an optional assignment.
constexpr TTokenKindSet SimpleStatementFollow{ptAssign, ptSemiColon, ptElse};
constexpr TTokenKindSet DesignatorStart{ptAddressOp, ptDoubleAddressOp, ptIdentifier, ptRoundOpen,
                                        ptString};
constexpr TTokenKindSet RaiseExpressionStart{ptAddressOp, ptDoubleAddressOp, ptIdentifier,
                                             ptRoundOpen};

}  // namespace

void TqpSimplePasPar::StatementList() {
  while (StatementStart.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    Statement();
    Semicolon();
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::NestedStatementList() { StatementList(); }

void TqpSimplePasPar::Statement() {
  const TNestingGuard guard(*this);
  switch (CurrentTokenID()) {
    case ptAsm:
      return AsmStatement();
    case ptBegin:
      return CompoundStatement();
    case ptCase:
      return CaseStatement();
    case ptConst:
      return InlineConstSection();
    case ptExit:
      return ExitStatement();
    case ptFor:
      return ForStatement();
    case ptHalt:
      return HaltStatement();
    case ptIf:
      return IfStatement();
    case ptInherited:
      return InheritedStatement();
    case ptInline:
      return InlineStatement();
    case ptRaise:
      return RaiseStatement();
    case ptRepeat:
      return RepeatStatement();
    case ptSemiColon:
      return EmptyStatement();
    case ptTry:
      return TryStatement();
    case ptVar:
      return InlineVarSection();
    case ptWhile:
      return WhileStatement();
    case ptWith:
      return WithStatement();
    case ptIdentifier:
      // "L: x := 1" is a labeled statement, while "x := 1" is an expression statement.
      return PeekTokenID() == ptColon ? LabeledStatement() : StatementExpression();
    case ptIntegerConst:
      // An integer may only start a statement as a label, as in "10: x := 1". Otherwise it is
      // reported and consumed so that parsing moves on.
      if (PeekTokenID() == ptColon) return LabeledStatement();
      SynError(TqpParseError::InvalidLabeledStatement);
      return NextToken();
    default:
      // A token that cannot start a statement, such as 'end' or 'else' behind 'then', leaves
      // the statement empty.
      return At(ptGoto) || FactorStart.Contains(CurrentTokenID()) ? StatementExpression()
                                                                  : EmptyStatement();
  }
}

void TqpSimplePasPar::EmptyStatement() {}

void TqpSimplePasPar::LabeledStatement() {
  if (At(ptIdentifier) || At(ptIntegerConst))
    NextToken();
  else
    SynError(TqpParseError::InvalidLabeledStatement);
  Expected(ptColon);
  Statement();
}

// A statement that is an expression: a call, or an assignment. When the token behind the first one
// already shows a designator with at most an assignment, no full expression is parsed.
void TqpSimplePasPar::StatementExpression() {
  // For "x := 1", "x;" or "x else" the peeked token is enough, so no full expression is parsed.
  // "Foo(1)" peeks '(' and goes through Expression.
  if (At(ptGoto) || SimpleStatementFollow.Contains(PeekTokenID())) return SimpleStatement();
  Expression();
  // Covers assignments to targets that need a full expression, such as "a.b[i] := 0".
  if (At(ptAssign)) {
    AssignOp();
    Expression();
    OperationDone();
  }
}

void TqpSimplePasPar::SimpleStatement() {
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
}

void TqpSimplePasPar::Designator() { VariableReference(); }

void TqpSimplePasPar::AssignOp() { Expected(ptAssign); }

void TqpSimplePasPar::GotoStatement() {
  Expected(ptGoto);
  LabelId();
}

void TqpSimplePasPar::CompoundStatement() {
  Expected(ptBegin);
  StatementList();
  Expected(ptEnd);
}

void TqpSimplePasPar::AsmStatement() {
  // Assembler text is passed over token by token; double-quoted strings are tokens of their own
  // there. The flag is cleared before 'end' is consumed, so the token behind it scans normally.
  struct TAsmScope {
    TqpPasLex& Lexer;
    // The destructor clears the flag even when Expected throws, so the lexer never stays in
    // assembler mode.
    ~TAsmScope() { Lexer.SetAsmCode(false); }
  } scope{*FLexer};
  FLexer->SetAsmCode(true);
  Expected(ptAsm);
  while (!At(ptEnd) && !At(ptNull)) NextToken();
  // The flag is cleared before 'end' is consumed, because Expected's NextToken scans the token
  // behind 'end'.
  FLexer->SetAsmCode(false);
  Expected(ptEnd);
}

void TqpSimplePasPar::IfStatement() {
  Expected(ptIf);
  Expression();
  ThenStatement();
  // An 'else' binds to the nearest 'if', since a nested if inside ThenStatement takes its own
  // 'else' first.
  if (At(ptElse)) ElseStatement();
}

void TqpSimplePasPar::ThenStatement() {
  Expected(ptThen);
  Statement();
}

void TqpSimplePasPar::ElseStatement() {
  Expected(ptElse);
  Statement();
}

void TqpSimplePasPar::CaseStatement() {
  Expected(ptCase);
  CaseExpression();
  Expected(ptOf);
  CaseSelector();
  while (At(ptSemiColon)) {
    Semicolon();
    // A trailing ';' before 'else' or 'end' is accepted, as in "case x of 1: a; else b end".
    if (!At(ptElse) && !At(ptEnd)) CaseSelector();
  }
  if (At(ptElse)) CaseElseStatement();
  Expected(ptEnd);
}

void TqpSimplePasPar::CaseExpression() { Expression(); }

void TqpSimplePasPar::CaseSelector() {
  CaseLabelList();
  Expected(ptColon);
  // A selector such as "1: ;" has an empty statement.
  At(ptSemiColon) ? EmptyStatement() : Statement();
}

void TqpSimplePasPar::CaseLabelList() {
  CommaList([this] { CaseLabel(); });
}

void TqpSimplePasPar::CaseLabel() {
  ConstantExpression();
  // Ranges such as "1..5" are labels too.
  if (At(ptDotDot)) CaseLabelUpper();
}

void TqpSimplePasPar::CaseLabelUpper() {
  Expected(ptDotDot);
  ConstantExpression();
}

void TqpSimplePasPar::CaseElseStatement() {
  Expected(ptElse);
  NestedStatementList();
  Semicolon();
}

void TqpSimplePasPar::ForStatement() {
  Expected(ptFor);
  // Handles "for var i := 0 to 9 do" as well as "for i := ...". The 'in' form covers "for x in
  // list do".
  if (At(ptVar)) {
    NextToken();
    InlineVarDeclaration();
  } else {
    QualifiedIdentifier();
  }
  if (At(ptAssign)) {
    AssignOp();
    ForStartValue();
    if (At(ptDownto))
      ForDownto();
    else if (At(ptTo))
      ForTo();
    else
      SynError(TqpParseError::InvalidForStatement);
  } else if (At(ptIn)) {
    ForIn();
  } else {
    SynError(TqpParseError::InvalidForStatement);
  }
  Expected(ptDo);
  Statement();
}

void TqpSimplePasPar::ForStartValue() { Expression(); }

void TqpSimplePasPar::ForTo() {
  Expected(ptTo);
  Expression();
}

void TqpSimplePasPar::ForDownto() {
  Expected(ptDownto);
  Expression();
}

void TqpSimplePasPar::ForIn() {
  Expected(ptIn);
  Expression();
}

void TqpSimplePasPar::WhileStatement() {
  Expected(ptWhile);
  Expression();
  Expected(ptDo);
  Statement();
}

void TqpSimplePasPar::RepeatStatement() {
  Expected(ptRepeat);
  NestedStatementList();
  Expected(ptUntil);
  Expression();
}

void TqpSimplePasPar::WithStatement() {
  Expected(ptWith);
  WithExpressionList();
  Expected(ptDo);
  Statement();
}

void TqpSimplePasPar::WithExpressionList() {
  CommaList([this] { Expression(); });
}

void TqpSimplePasPar::TryStatement() {
  Expected(ptTry);
  NestedStatementList();
  switch (CurrentTokenID()) {
    case ptExcept:
      NextToken();
      ExceptionBlock();
      return Expected(ptEnd);
    case ptFinally:
      NextToken();
      FinallyBlock();
      return Expected(ptEnd);
    // Without 'except' or 'finally' the error is reported and no 'end' is consumed.
    default:
      SynError(TqpParseError::InvalidTryStatement);
  }
}

void TqpSimplePasPar::ExceptionBlock() {
  // 'on' is matched by ExID. Without handlers the block is plain statements, or a lone else
  // branch.
  if (AtEx(ptOn)) {
    ExceptionHandlerList();
    if (At(ptElse)) ExceptionBlockElseBranch();
  } else if (At(ptElse)) {
    ExceptionBlockElseBranch();
  } else {
    NestedStatementList();
  }
}

void TqpSimplePasPar::ExceptionHandlerList() {
  while (AtEx(ptOn)) {
    ExceptionHandler();
    Semicolon();
  }
}

void TqpSimplePasPar::ExceptionHandler() {
  ExpectedEx(ptOn);
  ExceptionIdentifier();
  Expected(ptDo);
  Statement();
}

void TqpSimplePasPar::ExceptionIdentifier() {
  // "on E: Exception do" peeks ':' and names a variable. "on Exception do" names only the type.
  PeekTokenID() == ptColon ? ExceptionVariable() : ExceptionClassTypeIdentifier();
}

void TqpSimplePasPar::ExceptionVariable() {
  Expected(ptIdentifier);
  Expected(ptColon);
  ExceptionClassTypeIdentifier();
}

void TqpSimplePasPar::ExceptionClassTypeIdentifier() { TypeKind(); }

void TqpSimplePasPar::ExceptionBlockElseBranch() {
  Expected(ptElse);
  NestedStatementList();
}

void TqpSimplePasPar::FinallyBlock() { NestedStatementList(); }

void TqpSimplePasPar::RaiseStatement() {
  Expected(ptRaise);
  // A bare "raise;" re-raises. "raise E at Addr" adds an address expression.
  if (RaiseExpressionStart.Contains(CurrentTokenID())) Expression();
  if (AtEx(ptAt)) AtExpression();
}

void TqpSimplePasPar::AtExpression() {
  ExpectedEx(ptAt);
  Expression();
}

void TqpSimplePasPar::InheritedStatement() {
  Expected(ptInherited);
  // "inherited;" stands alone. "inherited Create(x)" parses the rest as a statement.
  if (At(ptIdentifier)) Statement();
}

void TqpSimplePasPar::InlineStatement() {
  Expected(ptInline);
  Expected(ptRoundOpen);
  Expected(ptIntegerConst);
  // Reads integer lists such as "inline(1/2/3)".
  while (At(ptSlash)) {
    NextToken();
    Expected(ptIntegerConst);
  }
  Expected(ptRoundClose);
}

void TqpSimplePasPar::InlineConstSection() {
  if (!At(ptConst)) return SynError(TqpParseError::InvalidConstSection);
  NextToken();
  ConstantDeclaration();
}

void TqpSimplePasPar::InlineVarSection() {
  Expected(ptVar);
  // After the declarations an optional initialiser follows, as in "var a: Integer := 0". The loop
  // ends at ':=' because that is not an identifier.
  while (At(ptIdentifier)) {
    const TProgress progress(*this);
    InlineVarDeclaration();
    if (!progress.Made()) break;
  }
  if (At(ptAssign)) {
    NextToken();
    Expression();
  }
}

void TqpSimplePasPar::InlineVarDeclaration() {
  VarNameList();
  // The type is optional, so "var x := 5" leaves it to the initialiser.
  if (At(ptColon)) {
    NextToken();
    TypeKind();
  }
}

void TqpSimplePasPar::ExitStatement() { Expected(ptExit); }

void TqpSimplePasPar::HaltStatement() { Expected(ptHalt); }

}  // namespace Zorbel
