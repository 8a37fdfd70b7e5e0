// Grammar rules for type sections and type expressions: simple, structured, procedural and
// pointer types, type names with generic arguments, and generic parameter lists.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// OrdinalTypeWords, RealTypeWords, StringTypeWords and VariantTypeWords are tested against
// CurrentGenID(), not CurrentTokenID(). TypeSimple uses them to send a predefined type name to the
// matching *Identifier rule. Each of those rules checks the same set again.
constexpr TTokenKindSet OrdinalTypeWords{ptBoolean,  ptByte,    ptByteBool, ptCardinal, ptChar,
                                         ptDWORD,    ptInt64,   ptInteger,  ptLongBool, ptLongint,
                                         ptLongword, ptPChar,   ptShortint, ptSmallint, ptWideChar,
                                         ptWord,     ptWordBool};
constexpr TTokenKindSet RealTypeWords{ptComp, ptCurrency, ptDouble, ptExtended,
                                      ptReal, ptReal48,   ptSingle};
constexpr TTokenKindSet StringTypeWords{ptAnsiString, ptShortString, ptWideString};
constexpr TTokenKindSet VariantTypeWords{ptOleVariant, ptVariant};

}  // namespace

// Each loop pass reads either a custom attribute or one whole "Name = type;" declaration. The
// section ends at the first token that is neither an identifier nor '['.
void TqpSimplePasPar::TypeSection() {
  Expected(ptType);
  while (At(ptIdentifier) || At(ptSquareOpen)) {
    const TProgress progress(*this);
    if (At(ptSquareOpen)) {
      CustomAttribute();
    } else {
      // Only a name (with its type parameters) followed by '=' declares a type; anything else
      // ends the section.
      const TptTokenKind behindName = Speculate([](TqpSimplePasPar& ahead) {
        // The look-ahead parser starts at the token behind the identifier. For "TList<T> = class",
        // TypeParams consumes "<T>" and the returned kind is ptEqual. TypeParams leaves the '=' of
        // a lexed '>=' unread, so "T<X>=" also yields ptEqual.
        if (ahead.At(ptLower)) ahead.TypeParams();
      });
      // Any other token behind the name, such as ':=', ends the section and leaves the identifier
      // for the caller. The main parser has not moved.
      if (behindName != ptEqual) break;
      TypeDeclaration();
      // An '=' still standing behind the type is read as a typed constant value.
      if (At(ptEqual)) {
        NextToken();
        TypedConstant();
      }
      Semicolon();
    }
    // A pass that consumed no token, for example when an error was handled without an exception,
    // would otherwise repeat forever.
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::TypeDeclaration() {
  // The guard counts this rule's depth, since types nest inside records, arrays and generic
  // arguments. Nesting beyond MaxNestingDepth raises ESyntaxError.
  const TNestingGuard guard(*this);
  TypeName();
  Expected(ptEqual);
  // "type of X" and a strong "type X" both start with 'type'. Peeking at the next token separates
  // them before 'type' is consumed.
  if (At(ptType) && PeekTokenID() == ptOf) {
    TypeOfType();
    return HintDirectives();
  }
  // For "TMyInt = type Integer", the keyword is consumed here and the switch below reads the type
  // that follows it.
  if (At(ptType)) StrongTypeKeyword();
  // Only 'packed' before class or object is skipped here. Before anything else it stays for
  // TypeKind, which accepts it in front of structured types.
  if (At(ptPacked)) {
    const TptTokenKind next = PeekTokenID();
    if (next == ptClass || next == ptObject) NextToken();
  }
  // A keyword directly followed by ';' is a forward declaration: "TFoo = class;" goes to
  // ClassForward, while "TFoo = class(TBase)" goes to ClassType.
  switch (CurrentTokenID()) {
    case ptClass:
      switch (PeekTokenID()) {
        case ptOf:
          ClassReferenceType();
          break;
        case ptSemiColon:
          ClassForward();
          break;
        default:
          ClassType();
      }
      break;
    case ptDispinterface:
      PeekTokenID() == ptSemiColon ? DispInterfaceForward() : InterfaceType();
      break;
    case ptInterface:
      PeekTokenID() == ptSemiColon ? InterfaceForward() : InterfaceType();
      break;
    case ptObject:
      PeekTokenID() == ptSemiColon ? ObjectForward() : ObjectType();
      break;
    case ptPointerSymbol:
      PointerType();
      break;
    default:
      // 'reference' is tested through the extended kind (AtEx), not the token kind.
      AtEx(ptReference) ? ReferenceToType() : TypeKind();
  }
  HintDirectives();
}

void TqpSimplePasPar::TypeName() {
  Expected(ptIdentifier);
  if (At(ptLower)) TypeParams();
}

void TqpSimplePasPar::TypeOfType() {
  Expected(ptType);
  Expected(ptOf);
  TypeId();
}

void TqpSimplePasPar::StrongTypeKeyword() { Expected(ptType); }

void TqpSimplePasPar::ClassReferenceType() {
  Expected(ptClass);
  Expected(ptOf);
  TypeId();
}

void TqpSimplePasPar::ClassForward() { Expected(ptClass); }

void TqpSimplePasPar::DispInterfaceForward() { Expected(ptDispinterface); }

void TqpSimplePasPar::InterfaceForward() { Expected(ptInterface); }

void TqpSimplePasPar::ObjectForward() { Expected(ptObject); }

void TqpSimplePasPar::PointerType() {
  Expected(ptPointerSymbol);
  TypeId();
}

// Reads "reference to function(params): T" or "reference to procedure(params)". The parameter list
// is optional in both.
void TqpSimplePasPar::ReferenceToType() {
  ExpectedEx(ptReference);
  Expected(ptTo);
  switch (CurrentTokenID()) {
    case ptFunction:
      NextToken();
      if (At(ptRoundOpen)) FormalParameterList();
      Expected(ptColon);
      return ReturnType();
    case ptProcedure:
      NextToken();
      if (At(ptRoundOpen)) FormalParameterList();
      return;
    default:
      // Any other word behind 'to' is reported as a missing 'procedure'.
      Expected(ptProcedure);
  }
}

// --- Type expressions ---

void TqpSimplePasPar::TypeKind() {
  const TNestingGuard guard(*this);
  switch (CurrentTokenID()) {
    // 'packed' may stand before array, file, record or set. StructuredType reports
    // InvalidStructuredType for any other token.
    case ptPacked:
      NextToken();
      return StructuredType();
    case ptArray:
    case ptFile:
    case ptRecord:
    case ptSet:
      return StructuredType();
    // Literal, sign, const and nil tokens start a constant-valued type such as "-1..10" or
    // "'a'..'z'".
    case ptAsciiChar:
    case ptFloat:
    case ptIntegerConst:
    case ptStringConst:
    case ptConst:
    case ptMinus:
    case ptPlus:
    case ptNil:
      return SimpleType();
    case ptFunction:
    case ptProcedure:
      return ProceduralType();
    case ptIdentifier:
      // "Low..High" and "TColor" both start with an identifier. StartsSubrange speculates a simple
      // expression and chooses SubrangeType only when it runs up to '..'.
      return StartsSubrange() ? SubrangeType() : TypeId();
    case ptPointerSymbol:
      return PointerType();
    case ptRoundOpen:
      return EnumeratedType();
    case ptSquareOpen:
      return SubrangeType();
    // 'string' goes through TypeId, so "string[20]" reaches StringType through TypeSimple.
    case ptString:
      return TypeId();
    default:
      SynError(TqpParseError::InvalidTypeKind);
  }
}

void TqpSimplePasPar::SimpleType() {
  // A leading sign is consumed before dispatch. For "-5..5", '-' is skipped and ptIntegerConst
  // leads to OrdinalType, which reads "5..5".
  if (At(ptMinus) || At(ptPlus)) NextToken();
  switch (CurrentTokenID()) {
    case ptAsciiChar:
    case ptIntegerConst:
      return OrdinalType();
    case ptFloat:
      return RealType();
    case ptIdentifier:
      return StartsSubrange() ? SubrangeType() : TypeId();
    default:
      // Tokens left over, such as string constants, 'const' and nil, are read as a variable
      // reference.
      return VariableReference();
  }
}

void TqpSimplePasPar::OrdinalType() {
  if (At(ptIdentifier)) {
    // The token after the identifier picks the form. '..' or '(' means a constant expression, as
    // in "Ord(x)..". '.' means a full expression, as in "TEnum.A..TEnum.C". Anything else means a
    // plain type name such as "Byte".
    switch (PeekTokenID()) {
      case ptDotDot:
      case ptRoundOpen:
        ConstantExpression();
        break;
      case ptPoint:
        Expression();
        break;
      default:
        TypeId();
    }
  } else if (At(ptRoundOpen)) {
    EnumeratedType();
  } else if (At(ptSquareOpen)) {
    NextToken();
    SubrangeType();
    Expected(ptSquareClose);
  } else {
    ConstantExpression();
  }
  // The upper bound is optional, so a lone constant or type name is also accepted.
  if (At(ptDotDot)) {
    NextToken();
    ConstantExpression();
  }
}

void TqpSimplePasPar::OrdinalIdentifier() {
  // On a mismatch the rule reports the error and consumes nothing. The same holds for
  // RealIdentifier, StringIdentifier and VariantIdentifier.
  if (!OrdinalTypeWords.Contains(CurrentGenID()))
    return SynError(TqpParseError::InvalidOrdinalIdentifier);
  NextToken();
}

void TqpSimplePasPar::RealIdentifier() {
  if (!RealTypeWords.Contains(CurrentGenID()))
    return SynError(TqpParseError::InvalidRealIdentifier);
  NextToken();
}

void TqpSimplePasPar::RealType() {
  if (At(ptMinus) || At(ptPlus)) NextToken();
  // A float literal is taken as a single token. Anything else is read as a variable reference.
  At(ptFloat) ? NextToken() : VariableReference();
}

void TqpSimplePasPar::StringIdentifier() {
  if (!StringTypeWords.Contains(CurrentGenID()))
    return SynError(TqpParseError::InvalidStringIdentifier);
  NextToken();
}

void TqpSimplePasPar::VariantIdentifier() {
  if (!VariantTypeWords.Contains(CurrentGenID()))
    return SynError(TqpParseError::InvalidVariantIdentifier);
  NextToken();
}

void TqpSimplePasPar::StringType() {
  // When the current token is not 'string', the rule reads a variable reference instead.
  if (!At(ptString)) return VariableReference();
  NextToken();
  // An optional length in square brackets follows, as in "string[255]".
  if (At(ptSquareOpen)) {
    NextToken();
    ConstantExpression();
    Expected(ptSquareClose);
  }
}

void TqpSimplePasPar::SubrangeType() {
  ConstantExpression();
  // Without '..', a single constant expression is accepted as the whole type.
  if (At(ptDotDot)) {
    NextToken();
    ConstantExpression();
  }
}

void TqpSimplePasPar::EnumeratedType() {
  Expected(ptRoundOpen);
  // Items are separated by commas, as in "(Red, Green = 5, Blue)". Each item may be a qualified
  // identifier with an explicit value.
  CommaList([this] { EnumeratedTypeItem(); });
  Expected(ptRoundClose);
}

void TqpSimplePasPar::EnumeratedTypeItem() {
  QualifiedIdentifier();
  if (At(ptEqual)) {
    NextToken();
    ConstantExpression();
  }
}

void TqpSimplePasPar::ProceduralType() {
  switch (CurrentTokenID()) {
    case ptFunction:
      NextToken();
      if (At(ptRoundOpen)) FormalParameterList();
      Expected(ptColon);
      ReturnType();
      break;
    case ptProcedure:
      NextToken();
      if (At(ptRoundOpen)) FormalParameterList();
      break;
    default:
      SynError(TqpParseError::InvalidProceduralType);
  }
  // "of object" marks a method pointer, as in "procedure(Sender: TObject) of object".
  if (At(ptOf)) ProceduralDirectiveOf();
  // Directives may stand behind a ';', which otherwise ends the type declaration.
  static constexpr TTokenKindSet directives{
      ptAbstract, ptCdecl,       ptDynamic,  ptExport,   ptExternal, ptFar,
      ptInline,   ptMessage,     ptNear,     ptOverload, ptOverride, ptPascal,
      ptRegister, ptReintroduce, ptSafeCall, ptStatic,   ptStdcall,  ptVirtual};
  for (;;) {
    const bool behindSemicolon = At(ptSemiColon);
    // At ';', the lexer's look-ahead is set up to see the token behind it without consuming it.
    // The ';' is consumed only when that token is a directive. For "TProc = procedure; stdcall;"
    // the rule reads "; stdcall" and then stops, leaving the last ';' for TypeSection.
    if (behindSemicolon) FLexer->InitAhead();
    if (!directives.Contains(behindSemicolon ? FLexer->AheadGenID() : CurrentGenID())) return;
    if (behindSemicolon) Semicolon();
    ProceduralDirective();
    // "of object" may also follow a directive, so it is checked again on every pass.
    if (At(ptOf)) ProceduralDirectiveOf();
  }
}

void TqpSimplePasPar::ProceduralDirectiveOf() {
  Expected(ptOf);
  Expected(ptObject);
}

// --- Structured types ---

void TqpSimplePasPar::StructuredType() {
  switch (CurrentTokenID()) {
    case ptArray:
      return ArrayType();
    case ptFile:
      return FileType();
    case ptObject:
      return ObjectType();
    case ptRecord:
      return RecordType();
    case ptSet:
      return SetType();
    default:
      SynError(TqpParseError::InvalidStructuredType);
  }
}

void TqpSimplePasPar::ArrayType() {
  Expected(ptArray);
  // The bounds are optional: "array of T" has none and ArrayBounds returns at once. The element
  // type goes through TypeKind, so nested arrays recurse.
  ArrayBounds();
  Expected(ptOf);
  TypeKind();
}

void TqpSimplePasPar::ArrayBounds() {
  if (!At(ptSquareOpen)) return;
  NextToken();
  // Each dimension is an ordinal type, as in "[0..9, Boolean]".
  CommaList([this] { ArrayDimension(); });
  Expected(ptSquareClose);
}

void TqpSimplePasPar::ArrayDimension() { OrdinalType(); }

void TqpSimplePasPar::SetType() {
  Expected(ptSet);
  Expected(ptOf);
  OrdinalType();
}

void TqpSimplePasPar::FileType() {
  Expected(ptFile);
  // A bare "file" is accepted; "file of T" adds an element type.
  if (At(ptOf)) {
    NextToken();
    TypeId();
  }
}

void TqpSimplePasPar::RecordType() {
  Expected(ptRecord);
  // A ';' directly behind 'record' ends the type without a body. A ';' directly behind the
  // heritage list does the same.
  if (At(ptSemiColon)) return;
  // 'helper' is tested through the extended kind, as with 'reference'.
  if (AtEx(ptHelper)) ClassHelper();
  if (At(ptRoundOpen)) {
    ClassHeritage();
    if (At(ptSemiColon)) return;
  }
  // The record body uses the class member rules and ends like a class, with 'end' and
  // ClassTypeEnd.
  ClassMemberList();
  Expected(ptEnd);
  ClassTypeEnd();
}

void TqpSimplePasPar::FieldList() {
  // FieldList is used inside variant parts. It reads fields until no identifier starts one, then
  // an optional nested 'case' section.
  while (At(ptIdentifier)) {
    const TProgress progress(*this);
    FieldDeclaration();
    Semicolon();
    if (!progress.Made()) break;
  }
  if (At(ptCase)) VariantSection();
}

void TqpSimplePasPar::FieldDeclaration() {
  FieldNameList();
  Expected(ptColon);
  TypeKind();
  HintDirectives();
}

void TqpSimplePasPar::FieldNameList() {
  CommaList([this] { FieldName(); });
}

void TqpSimplePasPar::FieldName() { Expected(ptIdentifier); }

void TqpSimplePasPar::VariantSection() {
  const TNestingGuard guard(*this);
  Expected(ptCase);
  TagField();
  Expected(ptOf);
  RecordVariant();
  // Variants are separated by ';'. A ';' directly before 'end' or ')' is accepted without another
  // variant: "case K: Byte of 0: (A: Byte); 1: (B: Word);".
  while (At(ptSemiColon)) {
    Semicolon();
    if (!At(ptEnd) && !At(ptRoundClose)) RecordVariant();
  }
}

void TqpSimplePasPar::TagField() {
  TagFieldName();
  // The tag may be just a type, as in "case TKind of". It may also be a name and a type, as in
  // "case Kind: TKind of".
  if (At(ptColon)) {
    NextToken();
    TagFieldTypeName();
  }
}

void TqpSimplePasPar::TagFieldName() { Expected(ptIdentifier); }

void TqpSimplePasPar::TagFieldTypeName() { OrdinalType(); }

void TqpSimplePasPar::RecordVariant() {
  // Several labels may share one variant, as in "0, 1: (X: Integer)". Empty brackets "()" are
  // allowed.
  CommaList([this] { ConstantExpression(); });
  Expected(ptColon);
  Expected(ptRoundOpen);
  if (!At(ptRoundClose)) FieldList();
  Expected(ptRoundClose);
}

// --- Type names ---

void TqpSimplePasPar::TypeId() {
  const TNestingGuard guard(*this);
  TypeSimple();
  // Dotted names such as "System.Classes.TList" are read one part at a time. Each part may carry
  // its own generic arguments.
  while (At(ptPoint)) {
    NextToken();
    TypeSimple();
  }
  if (At(ptRoundOpen)) {
    NextToken();
    SimpleExpression();
    Expected(ptRoundClose);
  }
}

void TqpSimplePasPar::TypeSimple() {
  const TptTokenKind word = CurrentGenID();
  if (StringTypeWords.Contains(word)) {
    StringIdentifier();
  } else if (word == ptArray) {
    NextToken();
    Expected(ptOf);
    // "array of const" takes 'const' as the element. Otherwise the element is a full type name.
    At(ptConst) ? NextToken() : TypeId();
  } else if (OrdinalTypeWords.Contains(word)) {
    OrdinalIdentifier();
  } else if (RealTypeWords.Contains(word)) {
    RealIdentifier();
  } else if (word == ptFile) {
    FileType();
  } else if (VariantTypeWords.Contains(word)) {
    VariantIdentifier();
  } else if (word == ptString) {
    StringType();
  } else {
    TypeIdentifierName();
  }
  // Generic arguments follow any simple type. Each argument is a whole TypeKind, so
  // "TDictionary<string, TList<Integer>>" recurses.
  if (At(ptLower)) {
    NextToken();
    TypeArgs();
    Expected(ptGreater);
  }
}

void TqpSimplePasPar::TypeIdentifierName() { Expected(ptIdentifier); }

void TqpSimplePasPar::TypeArgs() {
  CommaList([this] { TypeKind(); });
}

// --- Generic type parameters ---

void TqpSimplePasPar::TypeParams() {
  Expected(ptLower);
  TypeParamDeclList();
  // In "T<X>=" the lexer sees '>='; scanning again from the '=' leaves it for the declaration.
  if (At(ptGreaterEqual))
    FLexer->SetRunPos(FLexer->RunPos() - 1);
  else
    Expected(ptGreater);
}

void TqpSimplePasPar::TypeParamDeclList() {
  // Parameter groups are separated by ';', as in "<T: class; U, V>". Each group may carry its own
  // constraints.
  TypeParamDecl();
  while (At(ptSemiColon)) {
    NextToken();
    TypeParamDecl();
  }
}

void TqpSimplePasPar::TypeParamDecl() {
  TypeParamList();
  if (At(ptColon)) {
    NextToken();
    ConstraintList();
  }
}

void TqpSimplePasPar::TypeParamList() {
  CommaList([this] {
    // Each parameter may carry a custom attribute in front of its name.
    if (At(ptSquareOpen)) CustomAttribute();
    TypeSimple();
  });
}

void TqpSimplePasPar::ConstraintList() {
  CommaList([this] { Constraint(); });
}

void TqpSimplePasPar::Constraint() {
  // Each pass reads one constraint and its trailing comma, so one call can read "class,
  // constructor, IFoo". The loop returns at the first token that cannot start a constraint.
  for (;;) {
    switch (CurrentTokenID()) {
      case ptClass:
        ClassConstraint();
        break;
      case ptConstructor:
        ConstructorConstraint();
        break;
      case ptIdentifier:
        TypeId();
        break;
      case ptRecord:
        RecordConstraint();
        break;
      default:
        return;
    }
    if (At(ptComma)) NextToken();
  }
}

void TqpSimplePasPar::ClassConstraint() { Expected(ptClass); }

void TqpSimplePasPar::ConstructorConstraint() { Expected(ptConstructor); }

void TqpSimplePasPar::RecordConstraint() { Expected(ptRecord); }

}  // namespace Zorbel
