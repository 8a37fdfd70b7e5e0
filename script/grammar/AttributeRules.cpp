// Grammar rules for custom attributes: [Target: Name(Positional, Name = Value), ...].
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

void TqpSimplePasPar::CustomAttribute() { CustomAttributes(); }

void TqpSimplePasPar::CustomAttributes() {
  while (At(ptSquareOpen)) {
    Expected(ptSquareOpen);
    // An optional target ("property:", "type:", "result:") stands before the first attribute and
    // may stand before any further one.
    CommaList([this] {
      if ((At(ptProperty) || At(ptType) || At(ptIdentifier)) && PeekTokenID() == ptColon) {
        NextToken();
        Expected(ptColon);
      }
      Attribute();
    });
    Expected(ptSquareClose);
  }
}

void TqpSimplePasPar::Attribute() {
  AttributeName();
  if (At(ptRoundOpen)) AttributeArguments();
}

void TqpSimplePasPar::AttributeName() {
  switch (CurrentTokenID()) {
    case ptConst:
    case ptIn:
    case ptUnsafe:
    case ptVar:
      return NextToken();
    default:
      Expected(ptIdentifier);
      while (At(ptPoint)) {
        NextToken();
        Expected(ptIdentifier);
      }
  }
}

void TqpSimplePasPar::AttributeArguments() {
  Expected(ptRoundOpen);
  if (!At(ptRoundClose)) {
    // Positional arguments come first; from the first "Name =" on, all are named.
    bool named = false;
    CommaList([this, &named] {
      named = named || (At(ptIdentifier) && PeekTokenID() == ptEqual);
      named ? NamedArgument() : PositionalArgument();
    });
  }
  Expected(ptRoundClose);
}

void TqpSimplePasPar::PositionalArgument() { AttributeArgumentExpression(); }

void TqpSimplePasPar::NamedArgument() {
  AttributeArgumentName();
  Expected(ptEqual);
  AttributeArgumentExpression();
}

void TqpSimplePasPar::AttributeArgumentName() { Expected(ptIdentifier); }

void TqpSimplePasPar::AttributeArgumentExpression() { Expression(); }

}  // namespace Zorbel
