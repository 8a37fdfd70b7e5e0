// Grammar rules for routines: declarations and headings, parameter lists and the procedural
// directives behind them.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// Directive words that may follow the heading of a routine declaration.
constexpr TTokenKindSet RoutineDirectives{
    ptAbstract,    ptAssembler,    ptCdecl,    ptDeprecated, ptDynamic, ptExport,   ptExternal,
    ptFar,         ptExperimental, ptDelayed,  ptForward,    ptInline,  ptLibrary,  ptLocal,
    ptMessage,     ptNear,         ptOverload, ptOverride,   ptPascal,  ptPlatform, ptRegister,
    ptReintroduce, ptSafeCall,     ptStatic,   ptStdcall,    ptVarargs, ptVirtual};

// Directive words that may follow an exported heading in a unit's interface.
constexpr TTokenKindSet ExportedHeadingDirectives{
    ptAbstract, ptAssembler, ptCdecl,    ptDeprecated, ptDynamic,  ptExport,   ptExternal,
    ptFar,      ptDelayed,   ptForward,  ptInline,     ptLibrary,  ptLocal,    ptMessage,
    ptNear,     ptOverload,  ptOverride, ptPascal,     ptPlatform, ptRegister, ptReintroduce,
    ptSafeCall, ptStatic,    ptStdcall,  ptVarargs,    ptVirtual};

}  // namespace

// Parses routine declarations and headings. ProcedureDeclarationSection takes an optional 'class'
// prefix and picks a declaration form. The name, with any generic parameters and dotted parts,
// comes from GenericQualifiedName, followed by an optional parameter list. FunctionProcedureBlock
// then reads directives and the body, and the body is left out after 'external' or 'forward'.
// ExportedHeading reads a heading and its directives with no body. Parameter sections choose their
// kind from the first token. ProceduralDirective routes each directive word by GenID to its own
// handler, and the directive loops use TProgress so that an unconsumed word ends them.
void TqpSimplePasPar::ProcedureDeclarationSection() {
  if (At(ptClass)) ClassMethodPrefix();
  switch (CurrentTokenID()) {
    case ptConstructor:
    case ptDestructor:
    case ptProcedure:
      return ProcedureMethodDeclaration();
    case ptFunction:
      return FunctionMethodDeclaration();
    default:
      if (AtEx(ptOperator)) return FunctionMethodDeclaration();
      SynError(TqpParseError::InvalidProcedureDeclarationSection);
  }
}

void TqpSimplePasPar::ClassMethodPrefix() { Expected(ptClass); }

void TqpSimplePasPar::ProcedureMethodDeclaration() {
  MethodKind();
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
  FunctionProcedureBlock();
}

void TqpSimplePasPar::FunctionMethodDeclaration() {
  // 'operator' is matched by ExID and consumed in place of a routine keyword. The return type is
  // optional in this form.
  if (AtEx(ptOperator))
    NextToken();
  else
    MethodKind();
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptColon)) {
    NextToken();
    ReturnType();
  }
  FunctionProcedureBlock();
}

void TqpSimplePasPar::MethodKind() {
  switch (CurrentTokenID()) {
    case ptConstructor:
    case ptDestructor:
    case ptFunction:
    case ptProcedure:
      // Consumes the routine keyword and nothing else. Any other token is reported as an invalid
      // declaration.
      return NextToken();
    default:
      SynError(TqpParseError::InvalidProcedureMethodDeclaration);
  }
}

void TqpSimplePasPar::FunctionProcedureName() { GenericQualifiedName(); }

void TqpSimplePasPar::GenericQualifiedName() {
  // Each dotted part recurses under a nesting guard. "TList<T>.Add" reads TList, then TypeParams
  // for <T>, then '.', then recurses for Add. A name with more parts than MaxNestingDepth
  // therefore throws.
  const TNestingGuard guard(*this);
  // 'in' is a keyword token, and it is accepted here as a name part.
  if (At(ptIn))
    NextToken();
  else
    Expected(ptIdentifier);
  if (At(ptLower)) TypeParams();
  if (At(ptPoint)) {
    NextToken();
    GenericQualifiedName();
  }
}

void TqpSimplePasPar::FunctionMethodName() { Expected(ptIdentifier); }

void TqpSimplePasPar::ProcedureMethodName() { Expected(ptIdentifier); }

// The directives behind a routine heading and then, unless it is external or forward, its body.
void TqpSimplePasPar::FunctionProcedureBlock() {
  // In "procedure P; stdcall; begin end;" this consumes the ';' behind the heading, so that the
  // directives can be read.
  if (At(ptSemiColon)) Semicolon();
  bool hasBody = true;
  while (RoutineDirectives.Contains(CurrentGenID())) {
    const TProgress progress(*this);
    switch (CurrentGenID()) {
      // For "function F: Integer; external 'lib';" the external directive and its ';' are read,
      // hasBody stays false, and no Block is parsed.
      case ptExternal:
        hasBody = false;
        ExternalDirective();
        break;
      case ptForward:
        hasBody = false;
        ForwardDeclaration();
        break;
      default:
        ProceduralDirective();
    }
    if (At(ptSemiColon)) Semicolon();
    if (!progress.Made()) break;
  }
  if (!hasBody) return;
  // The body is either assembler or a normal block, followed by ';' unless the next token makes it
  // optional.
  At(ptAsm) ? AsmStatement() : Block();
  Semicolon();
}

void TqpSimplePasPar::ForwardDeclaration() {
  ExpectedEx(ptForward);
  // The ';' behind 'forward' is consumed here. The loop's own ';' check then finds none.
  Semicolon();
}

void TqpSimplePasPar::ExportedHeading() {
  switch (CurrentTokenID()) {
    case ptFunction:
      FunctionHeading();
      break;
    case ptProcedure:
      ProcedureHeading();
      break;
    default:
      SynError(TqpParseError::InvalidExportedHeading);
  }
  if (At(ptSemiColon)) Semicolon();
  while (ExportedHeadingDirectives.Contains(CurrentGenID())) {
    const TProgress progress(*this);
    switch (CurrentGenID()) {
      // 'assembler' is consumed directly here, not sent through ProceduralDirective.
      case ptAssembler:
        NextToken();
        break;
      case ptForward:
        ForwardDeclaration();
        break;
      default:
        ProceduralDirective();
    }
    if (At(ptSemiColon)) Semicolon();
    if (!progress.Made()) break;
  }
}

void TqpSimplePasPar::FunctionHeading() {
  Expected(ptFunction);
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (At(ptColon)) {
    NextToken();
    ReturnType();
  }
}

void TqpSimplePasPar::ProcedureHeading() {
  Expected(ptProcedure);
  FunctionProcedureName();
  if (At(ptRoundOpen)) FormalParameterList();
}

// --- Parameters ---

void TqpSimplePasPar::FormalParameterList() {
  // Reads lists such as "(a: Integer; var b: string)". For "()" the section reads nothing, because
  // FormalParameterSection returns at ')'.
  Expected(ptRoundOpen);
  FormalParameterSection();
  while (At(ptSemiColon)) {
    Semicolon();
    FormalParameterSection();
  }
  Expected(ptRoundClose);
}

void TqpSimplePasPar::FormalParameterSection() {
  while (At(ptSquareOpen)) CustomAttribute();
  switch (CurrentTokenID()) {
    case ptConst:
      return ConstParameter();
    case ptIdentifier:
      // An identifier whose ExID is ptOut starts an out parameter. Any other identifier starts a
      // plain parameter.
      return AtEx(ptOut) ? OutParameter() : ParameterFormal();
    case ptIn:
      return InParameter();
    case ptVar:
      return VarParameter();
    default:
      // Other tokens leave the section empty and unconsumed, for the caller to match.
      return;
  }
}

void TqpSimplePasPar::ConstParameter() {
  Expected(ptConst);
  ParameterNameList();
  // The type is optional, as in "const A". A default value may follow the type, as in "const A:
  // Integer = 0".
  if (!At(ptColon)) return;
  NextToken();
  ParameterType();
  if (At(ptEqual)) {
    NextToken();
    TypedConstant();
  }
}

void TqpSimplePasPar::OutParameter() {
  ExpectedEx(ptOut);
  ParameterNameList();
  if (At(ptColon)) {
    NextToken();
    ParameterType();
  }
}

void TqpSimplePasPar::InParameter() {
  Expected(ptIn);
  ParameterNameList();
  if (!At(ptColon)) return;
  NextToken();
  ParameterType();
  if (At(ptEqual)) {
    NextToken();
    TypedConstant();
  }
}

void TqpSimplePasPar::VarParameter() {
  Expected(ptVar);
  ParameterNameList();
  if (At(ptColon)) {
    NextToken();
    ParameterType();
  }
}

void TqpSimplePasPar::ParameterFormal() {
  // A plain parameter must name a type, unlike the const, in, out and var forms.
  if (!At(ptIdentifier)) return SynError(TqpParseError::InvalidParameter);
  ParameterNameList();
  Expected(ptColon);
  ParameterType();
  if (At(ptEqual)) {
    NextToken();
    TypedConstant();
  }
}

void TqpSimplePasPar::ParameterNameList() {
  // Each name in the comma list may carry its own attributes.
  CommaList([this] {
    while (At(ptSquareOpen)) CustomAttribute();
    ParameterName();
  });
}

void TqpSimplePasPar::ParameterName() { Expected(ptIdentifier); }

// 'array' goes to StructuredType, which covers forms like "array of T". Anything else is a type
// name.
void TqpSimplePasPar::ParameterType() { At(ptArray) ? StructuredType() : TypeId(); }

void TqpSimplePasPar::ReturnType() {
  while (At(ptSquareOpen)) CustomAttribute();
  TypeId();
}

// --- Procedural directives ---

void TqpSimplePasPar::ProceduralDirective() {
  switch (CurrentGenID()) {
    case ptAbstract:
    case ptDynamic:
    case ptMessage:
    case ptOverload:
    case ptOverride:
    case ptReintroduce:
    case ptVirtual:
      // These words may take arguments, such as message numbers, so DirectiveBinding reads them.
      return DirectiveBinding();
    case ptAssembler:
    case ptFinal:
    case ptExperimental:
    case ptDelayed:
    case ptStatic:
      // These single-word directives are consumed here with nothing after them.
      return NextToken();
    case ptCdecl:
    case ptPascal:
    case ptRegister:
    case ptSafeCall:
    case ptStdcall:
      return DirectiveCalling();
    case ptDeprecated:
      return DirectiveDeprecated();
    case ptExport:
    case ptFar:
    case ptNear:
      return Directive16Bit();
    case ptExternal:
      return ExternalDirective();
    case ptInline:
      return DirectiveInline();
    case ptLibrary:
      return DirectiveLibrary();
    case ptLocal:
      return DirectiveLocal();
    case ptPlatform:
      return DirectivePlatform();
    case ptVarargs:
      return DirectiveVarargs();
    default:
      SynError(TqpParseError::InvalidProceduralDirective);
  }
}

void TqpSimplePasPar::DirectiveBinding() {
  switch (CurrentGenID()) {
    case ptAbstract:
    case ptDynamic:
    case ptOverload:
    case ptOverride:
    case ptReintroduce:
    case ptVirtual:
      return NextToken();
    case ptMessage:
      return DirectiveBindingMessage();
    default:
      SynError(TqpParseError::InvalidDirectiveBinding);
  }
}

void TqpSimplePasPar::DirectiveBindingMessage() {
  ExpectedEx(ptMessage);
  // Reads forms like "message WM_X", where the message number is a constant expression.
  ConstantExpression();
}

void TqpSimplePasPar::DirectiveCalling() {
  switch (CurrentGenID()) {
    case ptCdecl:
    case ptPascal:
    case ptRegister:
    case ptSafeCall:
    case ptStdcall:
      return NextToken();
    default:
      SynError(TqpParseError::InvalidDirectiveCalling);
  }
}

void TqpSimplePasPar::DirectiveDeprecated() {
  ExpectedEx(ptDeprecated);
  // An optional reason string follows, as in "deprecated 'use G'".
  if (At(ptStringConst)) NextToken();
}

void TqpSimplePasPar::DirectiveInline() { Expected(ptInline); }

void TqpSimplePasPar::DirectiveLibrary() { Expected(ptLibrary); }

void TqpSimplePasPar::DirectiveLocal() { ExpectedEx(ptLocal); }

void TqpSimplePasPar::DirectivePlatform() { ExpectedEx(ptPlatform); }

void TqpSimplePasPar::DirectiveVarargs() { ExpectedEx(ptVarargs); }

void TqpSimplePasPar::Directive16Bit() {
  switch (CurrentGenID()) {
    case ptExport:
    case ptFar:
    case ptNear:
      return NextToken();
    default:
      SynError(TqpParseError::InvalidDirective16Bit);
  }
}

void TqpSimplePasPar::DispIDSpecifier() {
  ExpectedEx(ptDispid);
  ConstantExpression();
}

void TqpSimplePasPar::ExternalDirective() {
  ExpectedEx(ptExternal);
  // For "external;" the ';' is consumed here and nothing else is read.
  if (At(ptSemiColon)) return Semicolon();
  // In "external 'lib' name 'F'" the library expression comes first. "external name 'F'" leaves
  // the library out.
  if (!AtEx(ptName)) SimpleExpression();  // the library name
  if (AtEx(ptDelayed)) NextToken();
  ExternalImportName();
}

void TqpSimplePasPar::ExternalOrdinal() {
  // Takes an optional '-' followed by an identifier or an integer. Any other token is reported as
  // a missing integer.
  if (At(ptMinus)) NextToken();
  if (At(ptIdentifier) || At(ptIntegerConst))
    NextToken();
  else
    Expected(ptIntegerConst);
}

void TqpSimplePasPar::ExternalImportName() {
  // The imported routine is named by 'index' or 'name', or by neither.
  if (AtEx(ptIndex)) return IndexSpecifier();
  if (AtEx(ptName)) {
    NextToken();
    SimpleExpression();
  }
}

void TqpSimplePasPar::IndexSpecifier() {
  ExpectedEx(ptIndex);
  ConstantExpression();
}

}  // namespace Zorbel
