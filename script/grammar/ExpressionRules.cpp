// Grammar rules for expressions. Precedence, loosest first: relational operators (Expression),
// additive operators and a trailing 'as' cast (SimpleExpression), multiplicative operators (Term),
// prefix operators and primaries with their selectors (Factor). Binary levels associate to the
// left; OperationDone follows each right operand.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// 'as' appears here as well. SimpleExpression takes one trailing 'as' itself, so this set only
// sees a further one.
constexpr TTokenKindSet RelativeOperators{ptAs, ptEqual, ptGreater,    ptGreaterEqual, ptIn,
                                          ptIs, ptLower, ptLowerEqual, ptNotEqual};
constexpr TTokenKindSet AdditiveOperators{ptMinus, ptOr, ptPlus, ptXor};
constexpr TTokenKindSet MultiplicativeOperators{ptStar, ptSlash, ptAnd, ptDiv, ptMod, ptShl, ptShr};
constexpr TTokenKindSet CharStringContinuation{ptAsciiChar, ptIdentifier, ptRoundOpen, ptString,
                                               ptStringConst};

}  // namespace

// Relational operators bind loosest. For "a = b < c", the loop runs twice, calling OperationDone
// after b and again after c.
void TqpSimplePasPar::Expression() {
  const TNestingGuard guard(*this);
  SimpleExpression();
  // Inside round brackets, ':' introduces write-format widths (x:10:2).
  if (At(ptColon) && FInRound > 0) {
    // Each ':' is followed by one width expression, so "x:10:2" takes two passes. Returning here
    // skips the relational operators.
    while (At(ptColon)) {
      NextToken();
      FormatExpression();
    }
    return;
  }
  while (RelativeOperators.Contains(CurrentTokenID())) {
    RelativeOperator();
    SimpleExpression();
    OperationDone();
  }
}

void TqpSimplePasPar::FormatExpression() { SimpleExpression(); }

void TqpSimplePasPar::ConstantExpression() { SimpleExpression(); }

// For "a + b * c", Term parses a, then Term parses "b * c" whole before OperationDone fires for
// '+'. The 'as' check comes after the whole additive chain.
void TqpSimplePasPar::SimpleExpression() {
  Term();
  while (AdditiveOperators.Contains(CurrentTokenID())) {
    AdditiveOperator();
    Term();
    OperationDone();
  }
  if (At(ptAs)) {
    AsOp();
    TypeId();
    OperationDone();
  }
}

// Each multiplicative operator joins the Factor before it with the Factor after it, and
// OperationDone runs after each right operand.
void TqpSimplePasPar::Term() {
  Factor();
  while (MultiplicativeOperators.Contains(CurrentTokenID())) {
    MultiplicativeOperator();
    Factor();
    OperationDone();
  }
}

// Prefix '-', 'not' and '+' recurse into Factor, so "- - x" nests. A leading '+' is passed over
// without its own rule.
void TqpSimplePasPar::Factor() {
  const TNestingGuard guard(*this);
  switch (CurrentTokenID()) {
    case ptAddressOp:
    case ptDoubleAddressOp:
    case ptIdentifier:
    case ptInherited:
    case ptPointerSymbol:
      Designator();
      break;
    case ptStringConst:
    case ptAsciiChar:
      CharString();
      break;
    case ptIntegerConst:
    case ptFloat:
      Number();
      break;
    case ptFunction:
    case ptProcedure:
      AnonymousMethod();
      break;
    case ptMinus:
      UnaryMinus();
      Factor();
      break;
    case ptNil:
      NilToken();
      break;
    case ptNot:
      NotOp();
      Factor();
      break;
    case ptPlus:
      NextToken();
      Factor();
      break;
    // RoundOpen raises FInRound, so ':' format widths are accepted inside the brackets.
    // ExpressionList also allows commas and ':='.
    case ptRoundOpen:
      RoundOpen();
      ExpressionList();
      RoundClose();
      break;
    case ptSquareOpen:
      SetConstructor();
      break;
    case ptString:
      StringKeyword();
      break;
    default:
      // An operand is missing, as in "x := ;" or "a + )".
      Expected(ptIdentifier);
  }
  // Selectors on the result: indexes, dereferences, a call and member accesses.
  while (At(ptSquareOpen)) IndexOp();
  while (At(ptPointerSymbol)) PointerSymbol();
  // A '(' after the indexes and dereferences is parsed as a further Factor, which brings its own
  // selectors.
  if (At(ptRoundOpen)) Factor();
  // The inner Factor takes later dots itself. For "a.b.c", the Factor for b also reads ".c", so
  // MemberAccessDone fires for c before it fires for b.
  while (At(ptPoint)) {
    DotOp();
    Factor();
    MemberAccessDone();
  }
}

// The operator rules check the set again, so a call on another token reports an error and consumes
// nothing.
void TqpSimplePasPar::RelativeOperator() {
  if (!RelativeOperators.Contains(CurrentTokenID()))
    return SynError(TqpParseError::InvalidRelativeOperator);
  NextToken();
}

void TqpSimplePasPar::AdditiveOperator() {
  if (!AdditiveOperators.Contains(CurrentTokenID()))
    return SynError(TqpParseError::InvalidAdditiveOperator);
  NextToken();
}

void TqpSimplePasPar::MultiplicativeOperator() {
  if (!MultiplicativeOperators.Contains(CurrentTokenID()))
    return SynError(TqpParseError::InvalidMultiplicativeOperator);
  NextToken();
}

void TqpSimplePasPar::AsOp() { Expected(ptAs); }

void TqpSimplePasPar::AddressOp() { Expected(ptAddressOp); }

void TqpSimplePasPar::DotOp() { Expected(ptPoint); }

void TqpSimplePasPar::NotOp() { Expected(ptNot); }

void TqpSimplePasPar::UnaryMinus() { Expected(ptMinus); }

void TqpSimplePasPar::PointerSymbol() { Expected(ptPointerSymbol); }

void TqpSimplePasPar::NilToken() { Expected(ptNil); }

void TqpSimplePasPar::StringKeyword() { Expected(ptString); }

// FInRound counts the open round brackets that Expression consults. A missing '(' is reported
// without raising the count.
void TqpSimplePasPar::RoundOpen() {
  if (!At(ptRoundOpen)) return Expected(ptRoundOpen);
  NextToken();
  ++FInRound;
}

void TqpSimplePasPar::RoundClose() {
  if (!At(ptRoundClose)) return Expected(ptRoundClose);
  NextToken();
  // The count never goes below zero, even on an unmatched ')'.
  if (FInRound > 0) --FInRound;
}

// Each item may take the form "x := y". The loop stops at the first item that is not followed by
// ','.
void TqpSimplePasPar::ExpressionList() {
  for (;;) {
    Expression();
    if (At(ptAssign)) {
      NextToken();
      Expression();
    }
    if (!At(ptComma)) return;
    ListSeparator();
  }
}

void TqpSimplePasPar::ListSeparator() { Expected(ptComma); }

// Several indexes share one bracket, as in "a[i, j]".
void TqpSimplePasPar::IndexOp() {
  Expected(ptSquareOpen);
  CommaList([this] { Expression(); });
  Expected(ptSquareClose);
}

// Skipping the list when ']' follows at once lets the empty set "[]" through.
void TqpSimplePasPar::SetConstructor() {
  Expected(ptSquareOpen);
  if (!At(ptSquareClose)) {
    CommaList([this] { SetElement(); });
  }
  Expected(ptSquareClose);
}

// An element is either a single value or a range, as in "[1..5, 7]".
void TqpSimplePasPar::SetElement() {
  Expression();
  if (At(ptDotDot)) SetElementUpper();
}

void TqpSimplePasPar::SetElementUpper() {
  Expected(ptDotDot);
  Expression();
}

// An identifier is accepted as a number too, so a named constant can stand in this position.
void TqpSimplePasPar::Number() {
  switch (CurrentTokenID()) {
    case ptFloat:
    case ptIdentifier:
    case ptIntegerConst:
      return NextToken();
    default:
      SynError(TqpParseError::InvalidNumber);
  }
}

// Consecutive string and character constants, and what is written between them without an
// operator.
void TqpSimplePasPar::CharString() {
  // Only these four tokens may start a character string. Any other token reports an error before
  // anything is consumed.
  switch (CurrentTokenID()) {
    case ptStringConst:
    case ptAsciiChar:
    case ptIdentifier:
    case ptRoundOpen:
      break;
    default:
      return SynError(TqpParseError::InvalidCharString);
  }
  while (CharStringContinuation.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    switch (CurrentTokenID()) {
      case ptIdentifier:
      case ptRoundOpen:
        // An 'index' word ends the string and is left for the caller.
        if (AtEx(ptIndex)) return;
        VariableReference();
        break;
      case ptString:
        NextToken();
        Statement();
        break;
      default:
        StringConstants();
    }
    // The loop stops when TProgress reports that no progress was made.
    if (!progress.Made()) return;
  }
}

// Takes a run of adjacent literals such as 'a'#13#10 in one go.
void TqpSimplePasPar::StringConstants() {
  StringConstantToken();
  while (At(ptStringConst) || At(ptAsciiChar)) StringConstantToken();
}

void TqpSimplePasPar::StringConstantToken() { NextToken(); }

// A 'function' needs ':' and a return type, while the parameter list is optional for both kinds.
// The body is a Block.
void TqpSimplePasPar::AnonymousMethod() {
  switch (CurrentTokenID()) {
    case ptFunction:
      NextToken();
      if (At(ptRoundOpen)) FormalParameterList();
      Expected(ptColon);
      ReturnType();
      break;
    default:
      // Any token other than 'function' must be 'procedure'; otherwise Expected reports the
      // mismatch.
      Expected(ptProcedure);
      if (At(ptRoundOpen)) FormalParameterList();
  }
  Block();
}

// --- Designators ---

void TqpSimplePasPar::VariableReference() {
  // '@' is followed by the referenced variable and then OperationDone. '@@' is passed over without
  // an operation of its own.
  const TNestingGuard guard(*this);
  switch (CurrentTokenID()) {
    case ptAddressOp:
      AddressOp();
      VariableReference();
      return OperationDone();
    case ptDoubleAddressOp:
      NextToken();
      return VariableReference();
    case ptInherited:
      return InheritedVariableReference();
    case ptRoundOpen:
      RoundOpen();
      Expression();
      RoundClose();
      // Handles "(p)^.x": the parenthesised expression is followed by its selectors.
      return VariableSelectors();
    case ptSquareOpen:
      return SetConstructor();
    default:
      return VariableSelectorChain();
  }
}

// 'inherited' may stand alone or be followed by a name.
void TqpSimplePasPar::InheritedVariableReference() {
  Expected(ptInherited);
  if (At(ptIdentifier)) VariableReference();
}

void TqpSimplePasPar::VariableSelectorChain() {
  QualifiedIdentifier();
  VariableSelectors();
}

// Parses "A.B.C" with MemberAccessDone after each dotted part.
void TqpSimplePasPar::QualifiedIdentifier() {
  Identifier();
  while (At(ptPoint)) {
    DotOp();
    Identifier();
    MemberAccessDone();
  }
}

// Consumes whatever token is current, without checking its kind.
void TqpSimplePasPar::Identifier() { NextToken(); }

// A plain identifier; no rule of this grammar uses it, subclasses may.
void TqpSimplePasPar::PlainIdentifierRule() { Expected(ptIdentifier); }

void TqpSimplePasPar::IdentifierList() {
  CommaList([this] { Identifier(); });
}

void TqpSimplePasPar::VariableSelectors() {
  bool chained = false;
  // "Name<Args>" is a generic instantiation when the arguments parse up to a '>'; otherwise the
  // '<' is a comparison.
  if (At(ptLower) && Speculate([](TqpSimplePasPar& ahead) { ahead.TypeArgs(); }) == ptGreater) {
    NextToken();
    TypeArgs();
    Expected(ptGreater);
    // After the closing '>', a following name or address operator continues as a further
    // reference.
    if (At(ptAddressOp) || At(ptDoubleAddressOp) || At(ptIdentifier)) VariableReference();
    chained = true;
  }
  // Without a generic instantiation the chain starts only with '^', a call or an index.
  if (!chained && !At(ptPointerSymbol) && !At(ptRoundOpen) && !At(ptSquareOpen)) return;
  // A '.' hands the rest of the chain to VariableReference. '^', calls, indexes and 'as' casts
  // repeat in any order.
  for (;;) {
    switch (CurrentTokenID()) {
      case ptPointerSymbol:
        PointerSymbol();
        break;
      case ptRoundOpen:
        RoundOpen();
        // Skipping the list lets "f()" stand for a call without arguments.
        if (!At(ptRoundClose)) ExpressionList();  // f() calls without arguments
        RoundClose();
        break;
      case ptSquareOpen:
        IndexOp();
        break;
      case ptAs:
        AsOp();
        TypeId();
        OperationDone();
        break;
      case ptPoint:
        DotOp();
        VariableReference();
        MemberAccessDone();
        break;
      default:
        return;
    }
  }
}

}  // namespace Zorbel
