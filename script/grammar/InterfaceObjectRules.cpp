// Grammar rules for interface types and old-style object types.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// Parses the bodies of interface types and old-style object types by matching the current token
// against the sets declared here. Member loops create a TProgress and stop when an iteration
// consumes nothing, so an unparsable member ends the list instead of looping. Short forms such as
// "interface;" or "object(TBase);" end right after the heading and leave the ';' to the caller.
// Visibility and directive words are matched by ExID or GenID, so they can also be used as field
// names.
constexpr TTokenKindSet InterfaceMemberStart{ptFunction, ptProcedure, ptProperty, ptSquareOpen};
constexpr TTokenKindSet ObjectMethodStart{ptConstructor, ptDestructor, ptFunction, ptProcedure,
                                          ptProperty};
constexpr TTokenKindSet ObjectVisibilityWords{ptPrivate, ptProtected, ptPublic};
// The directive words that may follow a method heading inside an object type.
constexpr TTokenKindSet ObjectMethodDirectiveWords{
    ptAbstract, ptCdecl,    ptDeprecated, ptDynamic, ptExport,   ptExternal, ptFar,
    ptInline,   ptLibrary,  ptMessage,    ptNear,    ptOverload, ptPascal,   ptPlatform,
    ptRegister, ptSafeCall, ptStatic,     ptStdcall, ptVirtual};
constexpr TTokenKindSet ObjectAccessWords{ptRead, ptReadonly, ptWrite, ptWriteonly};
constexpr TTokenKindSet ObjectStorageWords{ptDefault, ptNodefault, ptStored};

}  // namespace

// --- Interfaces ---

void TqpSimplePasPar::InterfaceType() {
  // Any other token is reported and not consumed. If reporting returns, parsing goes on as if the
  // keyword were there.
  if (At(ptInterface) || At(ptDispinterface))
    NextToken();
  else
    SynError(TqpParseError::InvalidInterfaceType);
  // Takes an empty body such as "interface end".
  if (At(ptEnd)) return NextToken();
  if (At(ptRoundOpen)) {
    InterfaceHeritage();
    if (At(ptEnd)) return NextToken();
    // In "IFoo = interface(IBase);" the ';' is left to the enclosing type declaration.
    if (At(ptSemiColon)) return;  // the ';' ends the type declaration
  }
  // A '[' directly after the heading is read as a bracketed string, not as an attribute.
  if (At(ptSquareOpen)) InterfaceGUID();
  InterfaceMemberList();
  Expected(ptEnd);
}

void TqpSimplePasPar::InterfaceHeritage() {
  Expected(ptRoundOpen);
  AncestorIdList();
  Expected(ptRoundClose);
}

void TqpSimplePasPar::InterfaceGUID() {
  Expected(ptSquareOpen);
  CharString();
  Expected(ptSquareClose);
}

void TqpSimplePasPar::InterfaceMemberList() {
  while (InterfaceMemberStart.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    while (At(ptSquareOpen)) CustomAttribute();
    // Attributes in brackets come first, then a method or property. TProgress ends the loop if
    // nothing was consumed.
    ClassMethodOrProperty();
    if (!progress.Made()) break;
  }
}

// --- Object types ---

void TqpSimplePasPar::ObjectType() {
  Expected(ptObject);
  if (At(ptEnd)) {
    // For "object end" the hook runs before 'end' is consumed. In the full form it runs after.
    ObjectTypeEnd();
    return Expected(ptEnd);
  }
  if (At(ptRoundOpen)) ObjectHeritage();
  // "TFoo = object(TBase);" ends here and leaves the ';' for the caller.
  if (At(ptSemiColon)) return ObjectTypeEnd();  // the ';' ends the type declaration
  if (!At(ptEnd)) ObjectMemberList();
  Expected(ptEnd);
  ObjectTypeEnd();
}

void TqpSimplePasPar::ObjectHeritage() {
  Expected(ptRoundOpen);
  AncestorIdList();
  Expected(ptRoundClose);
}

void TqpSimplePasPar::ObjectTypeEnd() {}

void TqpSimplePasPar::ObjectMemberList() {
  ObjectVisibility();
  // Fields come before methods within each round. Identifiers met after methods start a new round.
  // For "a: Integer; procedure P; private b: Byte;" the rounds parse field a, then method P and
  // the visibility word, then field b.
  while (At(ptIdentifier) || ObjectMethodStart.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    while (At(ptIdentifier)) {
      const TProgress fieldProgress(*this);
      ObjectField();
      Semicolon();
      ObjectVisibility();
      if (!fieldProgress.Made()) break;
    }
    while (ObjectMethodStart.Contains(CurrentTokenID())) {
      // Properties go to ObjectProperty, and the other method keywords go to ObjectMethodHeading.
      At(ptProperty) ? ObjectProperty() : ObjectMethodHeading();
    }
    ObjectVisibility();
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::ObjectVisibility() {
  while (ObjectVisibilityWords.Contains(CurrentExID())) {
    const TptTokenKind next = PeekTokenID();
    // A visibility word followed by ':' or ',' is a field name, as in "private, x: Integer", so it
    // is left for ObjectField.
    if (next == ptColon || next == ptComma) return;
    // The loop condition admits only the three visibility words, so the default case handles
    // ptPublic.
    switch (CurrentExID()) {
      case ptPrivate:
        VisibilityPrivate();
        break;
      case ptProtected:
        VisibilityProtected();
        break;
      default:
        VisibilityPublic();
    }
  }
}

void TqpSimplePasPar::ObjectField() {
  IdentifierList();
  Expected(ptColon);
  TypeKind();
  HintDirectives();
}

void TqpSimplePasPar::ObjectMethodHeading() {
  switch (CurrentTokenID()) {
    case ptConstructor:
      return ObjectConstructorHeading();
    case ptDestructor:
      return ObjectDestructorHeading();
    case ptFunction:
      return ObjectFunctionHeading();
    case ptProcedure:
      return ObjectProcedureHeading();
    default:
      SynError(TqpParseError::InvalidMethodHeading);
  }
}

void TqpSimplePasPar::ObjectConstructorHeading() {
  Expected(ptConstructor);
  ConstructorName();
  if (At(ptRoundOpen)) FormalParameterList();
  // Consumes the ';' behind the heading, so that directives such as "virtual;" can follow.
  if (At(ptSemiColon)) Semicolon();
  ObjectMethodDirectives();
}

void TqpSimplePasPar::ObjectDestructorHeading() {
  Expected(ptDestructor);
  DestructorName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptSemiColon)) Semicolon();
  ObjectMethodDirectives();
}

void TqpSimplePasPar::ObjectFunctionHeading() {
  Expected(ptFunction);
  FunctionMethodName();
  if (At(ptRoundOpen)) FormalParameterList();
  // Unlike FunctionMethodDeclaration, an object method function must declare ": ReturnType".
  Expected(ptColon);
  ReturnType();
  if (At(ptSemiColon)) Semicolon();
  ObjectMethodDirectives();
}

void TqpSimplePasPar::ObjectProcedureHeading() {
  Expected(ptProcedure);
  ProcedureMethodName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptSemiColon)) Semicolon();
  ObjectMethodDirectives();
}

void TqpSimplePasPar::ObjectMethodDirectives() {
  // Directive words are matched by GenID. Each may be followed by its own ';'.
  while (ObjectMethodDirectiveWords.Contains(CurrentGenID())) {
    const TProgress progress(*this);
    ProceduralDirective();
    if (At(ptSemiColon)) Semicolon();
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::ObjectProperty() {
  Expected(ptProperty);
  PropertyName();
  if (At(ptColon) || At(ptSquareOpen)) PropertyInterface();
  ObjectPropertySpecifiers();
  // For "property Items[I: Integer]: T read Get; default;" the specifiers consume the first ';',
  // and "default;" is parsed here.
  if (AtEx(ptDefault)) {
    PropertyDefault();
    Semicolon();
  }
}

void TqpSimplePasPar::ObjectPropertySpecifiers() {
  if (AtEx(ptIndex)) IndexSpecifier();
  while (ObjectAccessWords.Contains(CurrentExID())) AccessSpecifier();
  // The loop stops at "default;" so that this form is left to ObjectProperty. "default 0" is still
  // read as a storage specifier.
  while (ObjectStorageWords.Contains(CurrentExID()) &&
         !(AtEx(ptDefault) && PeekTokenID() == ptSemiColon))
    StorageSpecifier();
  Semicolon();
}

}  // namespace Zorbel
