// Grammar rules for class and record types: heritage, visibility sections, fields, method
// headings with their directives, and properties.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// The token kinds with which another member may begin. ClassMemberList keeps looping while the
// current token is one of them, or while the word is strict, which it tests separately through
// AtEx.
constexpr TTokenKindSet MemberListStart{ptCase,       ptClass,      ptConst,      ptConstructor,
                                        ptDestructor, ptFunction,   ptIdentifier, ptProcedure,
                                        ptProperty,   ptSquareOpen, ptType,       ptVar};
constexpr TTokenKindSet MethodOrPropertyStart{ptClass,    ptConst,     ptConstructor, ptDestructor,
                                              ptFunction, ptProcedure, ptProperty,    ptVar};
// These are matched against CurrentExID, so they arrive as identifier tokens; a member may also be
// named by one of them when ':' or ',' follows (see NamesField).
constexpr TTokenKindSet VisibilityWords{ptAutomated, ptPrivate,   ptProtected,
                                        ptPublic,    ptPublished, ptStrict};
// The directive words that may follow a method heading inside a class.
constexpr TTokenKindSet ClassMethodDirectiveWords{
    ptAbstract, ptCdecl,       ptDeprecated, ptDispid,   ptDynamic,  ptFinal,  ptExperimental,
    ptInline,   ptLibrary,     ptMessage,    ptOverload, ptOverride, ptPascal, ptPlatform,
    ptRegister, ptReintroduce, ptSafeCall,   ptStatic,   ptStdcall,  ptVirtual};
// Read and write take a selector chain, add and remove a qualified identifier, and readonly and
// writeonly stand alone (see AccessSpecifier).
constexpr TTokenKindSet AccessWords{ptAdd, ptRead, ptReadonly, ptRemove, ptWrite, ptWriteonly};
// The storage loop in PropertySpecifiers stops at 'default;', which marks the default array
// property rather than a stored default.
constexpr TTokenKindSet StorageWords{ptDefault, ptNodefault, ptStored};

// A visibility word directly followed by ':' or ',' names a field.
bool NamesField(TptTokenKind ANext) { return ANext == ptColon || ANext == ptComma; }

}  // namespace

void TqpSimplePasPar::ClassType() {
  Expected(ptClass);
  // Abstract and sealed are simply skipped; a helper reads its own heritage and its 'for' type
  // before the body.
  switch (CurrentGenID()) {
    case ptAbstract:
    case ptSealed:
      NextToken();
      break;
    case ptHelper:
      ClassHelper();
      break;
    default:
      break;
  }
  // An empty body: nothing but end follows the class word and any modifier.
  if (At(ptEnd)) {
    ClassTypeEnd();
    return Expected(ptEnd);
  }
  // With no body, as in 'class;' or 'class(TBase);', the type ends at the semicolon and no end is
  // read.
  if (At(ptRoundOpen)) ClassHeritage();
  if (At(ptSemiColon)) return ClassTypeEnd();  // the ';' ends the type declaration
  // An ancestor list may be followed directly by end, as in 'class(TBase) end'.
  if (!At(ptEnd)) ClassMemberList();
  Expected(ptEnd);
  ClassTypeEnd();
}

// Reads 'helper', an optional ancestor list, then 'for' and the helped type, as in 'class helper
// (TBase) for TTarget'.
void TqpSimplePasPar::ClassHelper() {
  ExpectedEx(ptHelper);
  if (At(ptRoundOpen)) ClassHeritage();
  Expected(ptFor);
  TypeId();
}

void TqpSimplePasPar::ClassHeritage() {
  Expected(ptRoundOpen);
  AncestorIdList();
  Expected(ptRoundClose);
}

void TqpSimplePasPar::AncestorIdList() {
  CommaList([this] { AncestorId(); });
}

void TqpSimplePasPar::AncestorId() { TypeId(); }

// Reads at most one hint after the type, deprecated or experimental; any other token is left for
// the caller.
void TqpSimplePasPar::ClassTypeEnd() {
  if (AtEx(ptDeprecated))
    DirectiveDeprecated();
  else if (AtEx(ptExperimental))
    NextToken();
}

void TqpSimplePasPar::ClassMemberList() {
  while (MemberListStart.Contains(CurrentTokenID()) || AtEx(ptStrict)) {
    // The loop stops when a turn consumes no token. For example, an identifier such as override
    // that is a directive word, with no ':' or ',' after it, is taken by no branch; without the
    // check the loop would spin forever.
    const TProgress progress(*this);
    ClassVisibility();
    if (At(ptSquareOpen)) CustomAttributes();
    if (At(ptIdentifier)) {
      const TptTokenKind next = PeekTokenID();
      const bool isWord = VisibilityWords.Contains(CurrentExID()) ||
                          ClassMethodDirectiveWords.Contains(CurrentGenID());
      // A visibility or directive word still names a field when ':' or ',' follows, as in
      // 'virtual, Count: Integer'.
      if (!isWord || NamesField(next)) {
        // 'Name = value' declares a constant; otherwise the name starts a field, which may carry
        // an initial value after '='.
        if (next == ptEqual) {
          ConstantDeclaration();
        } else {
          ClassField();
          if (At(ptEqual)) {
            NextToken();
            TypedConstant();
          }
        }
        Semicolon();
      }
    } else if (MethodOrPropertyStart.Contains(CurrentTokenID())) {
      ClassMethodOrProperty();
    }
    // Nested type sections and a variant part may follow the members read in one turn.
    if (At(ptType)) TypeSection();
    if (At(ptCase)) VariantSection();
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::ClassVisibility() {
  // Strict is taken as a prefix only when it does not name a field. Any word after it other than
  // private or protected goes to VisibilityUnknown, which reads nothing.
  if (AtEx(ptStrict) && !NamesField(PeekTokenID())) {
    NextToken();
    if (AtEx(ptPrivate))
      VisibilityStrictPrivate();
    else if (AtEx(ptProtected))
      VisibilityStrictProtected();
    else
      VisibilityUnknown();
  }
  // Sections may follow one another with nothing between them, as in 'private public'. A strict
  // ends the loop so that the next turn of ClassMemberList reads it together with its word.
  for (;;) {
    const TptTokenKind word = CurrentExID();
    if (word == ptStrict || !VisibilityWords.Contains(word) || NamesField(PeekTokenID())) return;
    switch (word) {
      case ptAutomated:
        VisibilityAutomated();
        break;
      case ptPrivate:
        VisibilityPrivate();
        break;
      case ptProtected:
        VisibilityProtected();
        break;
      case ptPublic:
        VisibilityPublic();
        break;
      // Only published can reach this case: strict has already returned above, and each other word
      // of VisibilityWords has its own case.
      default:
        VisibilityPublished();
    }
  }
}

void TqpSimplePasPar::VisibilityAutomated() { ExpectedEx(ptAutomated); }

void TqpSimplePasPar::VisibilityPrivate() { ExpectedEx(ptPrivate); }

void TqpSimplePasPar::VisibilityProtected() { ExpectedEx(ptProtected); }

void TqpSimplePasPar::VisibilityPublic() { ExpectedEx(ptPublic); }

void TqpSimplePasPar::VisibilityPublished() { ExpectedEx(ptPublished); }

void TqpSimplePasPar::VisibilityStrictPrivate() { ExpectedEx(ptPrivate); }

void TqpSimplePasPar::VisibilityStrictProtected() { ExpectedEx(ptProtected); }

void TqpSimplePasPar::VisibilityUnknown() {}

void TqpSimplePasPar::ClassField() {
  // Attributes are read here as well, for fields of var sections, which ClassMemberList does not
  // reach.
  if (At(ptSquareOpen)) CustomAttributes();
  FieldNameList();
  Expected(ptColon);
  TypeKind();
  HintDirectives();
}

void TqpSimplePasPar::ClassMethodOrProperty() {
  // Before const, var or threadvar, 'class' is consumed here and the following word picks the
  // branch. Before any other word it stays: in 'class function F' the kind is function, so
  // ClassMethodHeading reads the prefix at its start.
  TptTokenKind kind = CurrentTokenID();
  if (kind == ptClass) {
    kind = PeekTokenID();
    if (kind == ptConst || kind == ptVar || kind == ptThreadvar) ClassPrefix();
  }
  // Constants and fields of such a section end at the first word that is not a plain name.
  const auto atPlainName = [this] { return At(ptIdentifier) && CurrentExID() == ptUnknown; };
  switch (kind) {
    case ptConst:
      NextToken();
      // In 'const A = 1; B = 2; public' the loop reads two constants and stops at public, leaving
      // it to ClassVisibility.
      while (atPlainName()) {
        ConstantDeclaration();
        Semicolon();
      }
      return;
    case ptProperty:
      return ClassProperty();
    case ptVar:
    case ptThreadvar:
      NextToken();
      while (atPlainName()) {
        ClassField();
        Semicolon();
      }
      return;
    default:
      return ClassMethodHeading();
  }
}

void TqpSimplePasPar::ClassPrefix() { Expected(ptClass); }

void TqpSimplePasPar::ClassMethodHeading() {
  if (At(ptClass)) ClassPrefix();
  // Speculate tries the name on a separate parser and returns the token that follows it, leaving
  // this parser at the heading word. An '=' there marks a resolution clause such as 'procedure
  // IFoo.Bar = DoBar;'.
  const TptTokenKind behindName =
      Speculate([](TqpSimplePasPar& ahead) { ahead.FunctionProcedureName(); });
  if (behindName == ptEqual) return ClassMethodResolution();
  switch (CurrentTokenID()) {
    case ptConstructor:
      return ConstructorHeading();
    case ptDestructor:
      return DestructorHeading();
    case ptFunction:
      return ClassFunctionHeading();
    case ptIdentifier:
      // Operator arrives as an identifier token and takes the function path. Any other identifier
      // fails as a missing operator.
      return AtEx(ptOperator) ? ClassFunctionHeading() : Expected(ptOperator);
    case ptProcedure:
      return ClassProcedureHeading();
    default:
      SynError(TqpParseError::InvalidClassMethodHeading);
  }
}

void TqpSimplePasPar::ClassMethodResolution() {
  if (At(ptFunction) || At(ptProcedure) || AtEx(ptOperator)) NextToken();
  FunctionProcedureName();
  Expected(ptEqual);
  FunctionMethodName();
  Semicolon();
}

void TqpSimplePasPar::ClassFunctionHeading() {
  At(ptFunction) ? NextToken() : ExpectedEx(ptOperator);
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
  Expected(ptColon);
  ReturnType();
  // The semicolon after the result type is read before the directives; each directive then takes
  // its own semicolon in ClassMethodDirectives.
  if (At(ptSemiColon)) Semicolon();
  if (ClassMethodDirectiveWords.Contains(CurrentGenID())) ClassMethodDirectives();
}

void TqpSimplePasPar::ClassProcedureHeading() {
  Expected(ptProcedure);
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptSemiColon)) Semicolon();
  // A dispid with its number may follow a procedure heading before any other directive.
  if (AtEx(ptDispid)) {
    DispIDSpecifier();
    if (At(ptSemiColon)) Semicolon();
  }
  if (ClassMethodDirectiveWords.Contains(CurrentGenID())) ClassMethodDirectives();
}

void TqpSimplePasPar::ConstructorHeading() {
  Expected(ptConstructor);
  ConstructorName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptSemiColon)) Semicolon();
  // Called without a check: the loop reads nothing when no directive word follows.
  ClassMethodDirectives();
}

void TqpSimplePasPar::DestructorHeading() {
  Expected(ptDestructor);
  DestructorName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptSemiColon)) Semicolon();
  ClassMethodDirectives();
}

void TqpSimplePasPar::ConstructorName() { Expected(ptIdentifier); }

void TqpSimplePasPar::DestructorName() { Expected(ptIdentifier); }

void TqpSimplePasPar::ClassMethodDirectives() {
  while (ClassMethodDirectiveWords.Contains(CurrentGenID())) {
    const TProgress progress(*this);
    // A dispid needs its number, so it goes through DispIDSpecifier. If ProceduralDirective
    // consumes nothing for a word of the set, the progress check ends the loop.
    AtEx(ptDispid) ? DispIDSpecifier() : ProceduralDirective();
    if (At(ptSemiColon)) Semicolon();
    if (!progress.Made()) break;
  }
}

// --- Properties ---

void TqpSimplePasPar::ClassProperty() {
  if (At(ptClass)) ClassPrefix();
  Expected(ptProperty);
  PropertyName();
  // A property with neither ':' nor '[' after its name, as in 'property Tag;', has no type part.
  if (At(ptColon) || At(ptSquareOpen)) PropertyInterface();
  PropertySpecifiers();
  // In 'property Items[I: Integer]: TItem read GetItem; default;', the specifiers read 'read
  // GetItem' and its ';', and the storage loop stops at 'default;', which is then read here.
  if (AtEx(ptDefault)) {
    PropertyDefault();
    Semicolon();
  }
}

void TqpSimplePasPar::PropertyName() { Expected(ptIdentifier); }

void TqpSimplePasPar::PropertyInterface() {
  if (At(ptSquareOpen)) PropertyParameterList();
  Expected(ptColon);
  TypeId();
}

void TqpSimplePasPar::PropertyParameterList() {
  Expected(ptSquareOpen);
  FormalParameterSection();
  while (At(ptSemiColon)) {
    Semicolon();
    FormalParameterSection();
  }
  Expected(ptSquareClose);
}

void TqpSimplePasPar::PropertySpecifiers() {
  if (AtEx(ptIndex)) IndexSpecifier();
  while (AccessWords.Contains(CurrentExID())) {
    AccessSpecifier();
    // A semicolon is taken after each access specifier, so 'read FX; write FX;' parses as well.
    // The loop ends at the first word that is not an access word.
    if (At(ptSemiColon)) NextToken();
  }
  if (AtEx(ptDispid)) DispIDSpecifier();
  // "default;" behind the specifiers marks the default array property, not a stored default.
  while (StorageWords.Contains(CurrentExID()) &&
         !(AtEx(ptDefault) && PeekTokenID() == ptSemiColon)) {
    // Reads one of 'default' with its value, 'nodefault', or 'stored' with an optional argument.
    // 'default 0' keeps the loop going because a value, not ';', follows the word.
    StorageSpecifier();
    if (At(ptSemiColon)) NextToken();
  }
  if (AtEx(ptImplements)) ImplementsSpecifier();
  if (At(ptSemiColon)) NextToken();
}

void TqpSimplePasPar::PropertyDefault() { ExpectedEx(ptDefault); }

// Read and write take a variable selector chain rather than a bare name.
void TqpSimplePasPar::AccessSpecifier() {
  switch (CurrentExID()) {
    case ptAdd:
    case ptRemove:
      NextToken();
      return QualifiedIdentifier();
    case ptRead:
      NextToken();
      return ReadAccessIdentifier();
    case ptWrite:
      NextToken();
      return WriteAccessIdentifier();
    case ptReadonly:
    case ptWriteonly:
      return NextToken();
    default:
      SynError(TqpParseError::InvalidAccessSpecifier);
  }
}

void TqpSimplePasPar::ReadAccessIdentifier() { VariableSelectorChain(); }

void TqpSimplePasPar::WriteAccessIdentifier() { VariableSelectorChain(); }

void TqpSimplePasPar::StorageSpecifier() {
  switch (CurrentExID()) {
    case ptDefault:
      return StorageDefault();
    case ptNodefault:
      return StorageNoDefault();
    case ptStored:
      return StorageStored();
    default:
      SynError(TqpParseError::InvalidStorageSpecifier);
  }
}

// The default value is a constant expression, as in 'default 0'.
void TqpSimplePasPar::StorageDefault() {
  ExpectedEx(ptDefault);
  StorageExpression();
}

void TqpSimplePasPar::StorageNoDefault() { ExpectedEx(ptNodefault); }

void TqpSimplePasPar::StorageStored() {
  ExpectedEx(ptStored);
  // Nothing follows 'stored;'. An identifier is read as one name, and anything else as a constant
  // expression.
  if (At(ptSemiColon)) return;
  At(ptIdentifier) ? StorageIdentifier() : StorageExpression();
}

void TqpSimplePasPar::StorageExpression() { ConstantExpression(); }

void TqpSimplePasPar::StorageIdentifier() { Expected(ptIdentifier); }

// Reads a comma-separated list of type names after implements.
void TqpSimplePasPar::ImplementsSpecifier() {
  ExpectedEx(ptImplements);
  CommaList([this] { TypeId(); });
}

}  // namespace Zorbel
