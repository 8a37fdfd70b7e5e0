// Grammar rules for constant, resource-string and variable declarations and typed constants.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

// Both 'const' and 'resourcestring' sections start here. In a 'const' section, bracketed
// attributes may stand between declarations, while a 'resourcestring' section takes only
// identifiers. Any other token reports InvalidConstSection without consuming anything.
void TqpSimplePasPar::ConstSection() {
  switch (CurrentTokenID()) {
    case ptConst:
      NextToken();
      // The loop ends at the first token that starts neither a declaration nor an attribute, such
      // as 'var', and leaves that token for the caller.
      while (At(ptIdentifier) || At(ptSquareOpen)) {
        const TProgress progress(*this);
        if (At(ptSquareOpen)) {
          CustomAttributes();
        } else {
          ConstantDeclaration();
          Semicolon();
        }
        // If TProgress reports that no progress was made, a malformed declaration would otherwise
        // make the loop repeat on the same token forever.
        if (!progress.Made()) break;
      }
      return;
    case ptResourcestring:
      NextToken();
      while (At(ptIdentifier)) {
        const TProgress progress(*this);
        ResourceDeclaration();
        Semicolon();
        if (!progress.Made()) break;
      }
      return;
    default:
      SynError(TqpParseError::InvalidConstSection);
  }
}

// After the name, ':' selects a typed constant and '=' an untyped one. On any other token the
// error is reported, but trailing hint directives are still read.
void TqpSimplePasPar::ConstantDeclaration() {
  ConstantName();
  switch (CurrentTokenID()) {
    case ptColon:
      ConstantColon();
      break;
    case ptEqual:
      ConstantEqual();
      break;
    default:
      SynError(TqpParseError::InvalidConstantDeclaration);
  }
  HintDirectives();
}

void TqpSimplePasPar::ConstantName() { Expected(ptIdentifier); }

// Handles the typed form, as in "Max: Integer = 10": the type comes first, then '=', then the
// value.
void TqpSimplePasPar::ConstantColon() {
  Expected(ptColon);
  ConstantType();
  Expected(ptEqual);
  // The value goes through TypedConstant, so array and record constants in round brackets are
  // accepted here, unlike an untyped constant, whose value is a plain Expression.
  ConstantValueTyped();
}

void TqpSimplePasPar::ConstantEqual() {
  Expected(ptEqual);
  ConstantValue();
}

void TqpSimplePasPar::ConstantType() { TypeKind(); }

void TqpSimplePasPar::ConstantValue() { Expression(); }

void TqpSimplePasPar::ConstantValueTyped() { TypedConstant(); }

void TqpSimplePasPar::ResourceDeclaration() {
  ConstantName();
  Expected(ptEqual);
  ResourceValue();
  HintDirectives();
}

// Parses a concatenation such as 'Hello' + ', ' + 'world'. Each operand of '+' is one CharString,
// and the loop ends at the first token that is not '+'.
void TqpSimplePasPar::ResourceValue() {
  CharString();
  while (At(ptPlus)) {
    NextToken();
    CharString();
  }
}

// Reads any number of hint directives in any order, such as "deprecated platform". It returns on
// the first other token, so an empty run is fine.
void TqpSimplePasPar::HintDirectives() {
  for (;;) {
    switch (CurrentGenID()) {
      case ptDeprecated:
        DirectiveDeprecated();
        break;
      case ptExperimental:
        // 'experimental' has no rule of its own and is only passed over.
        NextToken();
        break;
      case ptLibrary:
        DirectiveLibrary();
        break;
      case ptPlatform:
        DirectivePlatform();
        break;
      default:
        return;
    }
  }
}

// --- Variables ---

void TqpSimplePasPar::VarSection() {
  // A missing 'var' or 'threadvar' is reported, but the declarations after it are still parsed.
  if (At(ptVar) || At(ptThreadvar))
    NextToken();
  else
    SynError(TqpParseError::InvalidVarSection);
  while (At(ptIdentifier) || At(ptSquareOpen)) {
    const TProgress progress(*this);
    if (At(ptSquareOpen)) {
      // Each pass takes one attribute per '[', so a run of attributes is consumed over several
      // passes.
      CustomAttribute();
    } else {
      VarDeclaration();
      Semicolon();
    }
    if (!progress.Made()) break;
  }
}

// Covers "a, b: Integer" with an optional "absolute x" or "= value" part. Hint directives are read
// both before and after that part.
void TqpSimplePasPar::VarDeclaration() {
  VarNameList();
  Expected(ptColon);
  TypeKind();
  HintDirectives();
  if (AtEx(ptAbsolute))
    VarAbsolute();
  else if (At(ptEqual))
    VarEqual();
  HintDirectives();
}

void TqpSimplePasPar::VarAbsolute() {
  ExpectedEx(ptAbsolute);
  ConstantValue();
}

void TqpSimplePasPar::VarEqual() {
  Expected(ptEqual);
  ConstantValueTyped();
}

void TqpSimplePasPar::VarNameList() {
  CommaList([this] { VarName(); });
}

void TqpSimplePasPar::VarName() { Expected(ptIdentifier); }

// --- Typed constants ---

namespace {

// What a typed constant that starts with '(' is, judged from the tokens up to the first ';'.
enum class TParenthesisedConstant { Expression, Record, Array, Nothing };

constexpr TTokenKindSet ConstantOperators{ptAnd, ptMinus, ptOr,   ptPlus, ptShl,
                                          ptShr, ptSlash, ptStar, ptXor};
constexpr TTokenKindSet StatementKeywords{ptBegin, ptCase, ptElse, ptEnd, ptIf, ptWhile, ptWith};

// Scans with the look-ahead lexer from the token behind the opening '(': a ':' inside that bracket
// makes a record constant, an operator behind the closing bracket a constant expression.
TParenthesisedConstant ClassifyParenthesisedConstant(TqpPasLex& ALexer) {
  // Depth starts at 1 for the '(' the parser stands on, so depth 0 means that bracket has been
  // closed.
  ALexer.InitAhead();
  int depth = 1;
  // The scan ends only by a return. Reaching the end of input yields Nothing.
  for (;; ALexer.AheadNext()) {
    const TptTokenKind kind = ALexer.AheadTokenID();
    switch (kind) {
      case ptNull:
        return TParenthesisedConstant::Nothing;
      case ptRoundOpen:
      case ptSquareOpen:
        ++depth;
        break;
      case ptRoundClose:
      case ptSquareClose:
        // A negative depth means a bracket beyond this constant closed. For example, in "((1, 2),
        // (3, 4))" the scan for "(1, 2)" drops to -1 at the final ')', giving Array.
        if (--depth < 0) return TParenthesisedConstant::Array;
        break;
      case ptSemiColon:
        // A ';' after the bracket closes ends the declaration with neither ':' nor an operator
        // found, so "(1, 2);" is an array constant.
        if (depth == 0) return TParenthesisedConstant::Array;
        break;
      case ptColon:
        // Only a ':' directly inside the opening bracket counts. "(X: 1; Y: 2)" is a record, while
        // a ':' nested deeper does not decide anything.
        if (depth == 1) return TParenthesisedConstant::Record;
        break;
      default:
        // In "(1 + 2) * 3", the '+' at depth 1 is ignored; the ')' drops the depth to 0, and then
        // '*' makes the whole thing an expression.
        if (depth == 0 && ConstantOperators.Contains(kind))
          return TParenthesisedConstant::Expression;
        // A statement keyword at any depth stops the scan with Array.
        if (StatementKeywords.Contains(kind)) return TParenthesisedConstant::Array;
    }
  }
}

}  // namespace

// The guard covers recursion through ArrayConstant and RecordConstant. A constant not starting
// with '(' skips the look-ahead scan.
void TqpSimplePasPar::TypedConstant() {
  const TNestingGuard guard(*this);
  if (!At(ptRoundOpen)) return ConstantExpression();
  switch (ClassifyParenthesisedConstant(*FLexer)) {
    case TParenthesisedConstant::Expression:
      return ConstantExpression();
    case TParenthesisedConstant::Record:
      return RecordConstant();
    case TParenthesisedConstant::Array:
      return ArrayConstant();
    case TParenthesisedConstant::Nothing:
      // When the scan hit the end of input, nothing is consumed and no error is reported here.
      return;
  }
}

// Each element is itself a typed constant, optionally a range such as "1..5", so arrays of records
// nest.
void TqpSimplePasPar::ArrayConstant() {
  Expected(ptRoundOpen);
  CommaList([this] {
    TypedConstant();
    if (At(ptDotDot)) {
      NextToken();
      TypedConstant();
    }
  });
  Expected(ptRoundClose);
}

// Fields are separated by ';', and a ';' right before ')' is allowed, as in "(X: 1; Y: 2;)".
void TqpSimplePasPar::RecordConstant() {
  Expected(ptRoundOpen);
  RecordFieldConstant();
  while (At(ptSemiColon)) {
    Semicolon();
    if (!At(ptRoundClose)) RecordFieldConstant();
  }
  Expected(ptRoundClose);
}

// A field is "Name: value", and the value may again be an array or record constant.
void TqpSimplePasPar::RecordFieldConstant() {
  Expected(ptIdentifier);
  Expected(ptColon);
  TypedConstant();
}

}  // namespace Zorbel
