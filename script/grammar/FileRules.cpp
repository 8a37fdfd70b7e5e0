// Grammar rules for whole files: programs, units, libraries, packages and header-less texts, their
// sections, uses clauses and blocks.
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// Tokens that open a declaration section inside a block or an implementation section.
constexpr TTokenKindSet DeclarationSectionStart{
    ptClass,     ptConst,          ptConstructor, ptDestructor, ptExports, ptFunction, ptLabel,
    ptProcedure, ptResourcestring, ptSquareOpen,  ptThreadvar,  ptType,    ptVar};

// Tokens that open a declaration of a unit's interface section.
constexpr TTokenKindSet InterfaceDeclarationStart{ptConst,     ptExports,        ptFunction,
                                                  ptProcedure, ptResourcestring, ptSquareOpen,
                                                  ptThreadvar, ptType,           ptVar};

}  // namespace

// The first token after SkipJunk picks the file kind. Any token other than the four headings
// parses the text as a header-less include file.
void TqpSimplePasPar::ParseFile() {
  SkipJunk();
  switch (CurrentGenID()) {
    case ptLibrary:
      return LibraryFile();
    case ptPackage:
      return PackageFile();
    case ptProgram:
      return ProgramFile();
    case ptUnit:
      return UnitFile();
    default:
      return IncludeFile();
  }
}

// The optional bracketed list follows the program name, as in "program P(Input, Output)".
void TqpSimplePasPar::ProgramFile() {
  Expected(ptProgram);
  UnitName();
  if (At(ptRoundOpen)) {
    NextToken();
    IdentifierList();
    Expected(ptRoundClose);
  }
  // When FInterfaceOnly is set, parsing stops after the heading, before the ';'.
  if (FInterfaceOnly) return;
  Semicolon();
  ProgramBlock();
  Expected(ptPoint);
}

// After the implementation section, a unit ends in one of three ways: 'begin' with a compound
// statement, 'initialization' with an optional 'finalization' and 'end', or a bare 'end'. A '.'
// follows in each case.
void TqpSimplePasPar::UnitFile() {
  Expected(ptUnit);
  UnitName();
  HintDirectives();
  Semicolon();
  InterfaceSection();
  // When FInterfaceOnly is set, parsing stops after the interface section.
  if (FInterfaceOnly) return;
  ImplementationSection();
  switch (CurrentTokenID()) {
    case ptBegin:
      CompoundStatement();
      break;
    case ptInitialization:
      InitializationSection();
      if (At(ptFinalization)) FinalizationSection();
      Expected(ptEnd);
      break;
    default:
      Expected(ptEnd);
  }
  Expected(ptPoint);
}

void TqpSimplePasPar::LibraryFile() {
  Expected(ptLibrary);
  UnitName();
  Semicolon();
  MainBlock();
  Expected(ptPoint);
}

// 'requires' and 'contains' are both optional but may only come in that order.
void TqpSimplePasPar::PackageFile() {
  ExpectedEx(ptPackage);
  UnitName();
  Semicolon();
  if (AtEx(ptRequires)) RequiresClause();
  if (AtEx(ptContains)) ContainsClause();
  while (At(ptSquareOpen)) CustomAttribute();
  Expected(ptEnd);
  Expected(ptPoint);
}

// A text without a heading: declarations and statements until the end; any token that starts
// neither is passed over.
void TqpSimplePasPar::IncludeFile() {
  // The loop runs until the end of input.
  while (!At(ptNull)) {
    const TProgress progress(*this);
    switch (CurrentTokenID()) {
      case ptClass:
      case ptConstructor:
      case ptDestructor:
      case ptFunction:
      case ptProcedure:
        ProcedureDeclarationSection();
        break;
      case ptConst:
      case ptResourcestring:
        ConstSection();
        break;
      case ptExports:
        ExportsClause();
        break;
      case ptIdentifier:
        StatementList();
        break;
      case ptLabel:
        LabelDeclarationSection();
        break;
      case ptVar:
      case ptThreadvar:
        VarSection();
        break;
      case ptType:
        TypeSection();
        break;
      default:
        // A token that starts no known construct is passed over.
        NextToken();
    }
    // If a rule consumed nothing, one token is skipped so that the loop keeps moving.
    if (!progress.Made()) NextToken();
  }
}

void TqpSimplePasPar::ProgramBlock() {
  if (At(ptUses)) MainUsesClause();
  Block();
}

void TqpSimplePasPar::MainBlock() {
  if (At(ptUses)) MainUsesClause();
  DeclarationSections();
  // A library without 'begin' must end with a bare 'end'.
  At(ptBegin) ? CompoundStatement() : Expected(ptEnd);
}

void TqpSimplePasPar::Block() {
  const TNestingGuard guard(*this);
  DeclarationSections();
  // The body of a Block is either an asm statement or a compound statement.
  At(ptAsm) ? AsmStatement() : CompoundStatement();
}

// The loop stops at the first token that opens no section, such as 'begin'.
void TqpSimplePasPar::DeclarationSections() {
  while (DeclarationSectionStart.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    DeclarationSection();
    if (!progress.Made()) break;
  }
}

// Each token in DeclarationSectionStart has a case here, so the error arises only when this rule
// is called on some other token.
void TqpSimplePasPar::DeclarationSection() {
  switch (CurrentTokenID()) {
    case ptClass:
    case ptConstructor:
    case ptDestructor:
    case ptFunction:
    case ptProcedure:
      return ProcedureDeclarationSection();
    case ptConst:
    case ptResourcestring:
      return ConstSection();
    case ptExports:
      return ExportsClause();
    case ptLabel:
      return LabelDeclarationSection();
    case ptSquareOpen:
      return CustomAttribute();
    case ptVar:
    case ptThreadvar:
      return VarSection();
    case ptType:
      return TypeSection();
    default:
      SynError(TqpParseError::InvalidDeclarationSection);
  }
}

// Unlike a block, the interface accepts no class methods, constructors, destructors or labels.
void TqpSimplePasPar::InterfaceSection() {
  Expected(ptInterface);
  if (At(ptUses)) UsesClause();
  while (InterfaceDeclarationStart.Contains(CurrentTokenID())) {
    const TProgress progress(*this);
    InterfaceDeclaration();
    if (!progress.Made()) break;
  }
}

// Routines in the interface are headings only, so they go to ExportedHeading. Every token in
// InterfaceDeclarationStart has a case here.
void TqpSimplePasPar::InterfaceDeclaration() {
  switch (CurrentTokenID()) {
    case ptConst:
    case ptResourcestring:
      return ConstSection();
    case ptExports:
      return ExportsClause();
    case ptFunction:
    case ptProcedure:
      return ExportedHeading();
    case ptSquareOpen:
      return CustomAttribute();
    case ptVar:
    case ptThreadvar:
      return VarSection();
    case ptType:
      return TypeSection();
    default:
      SynError(TqpParseError::InvalidInterfaceDeclaration);
  }
}

void TqpSimplePasPar::ImplementationSection() {
  Expected(ptImplementation);
  if (At(ptUses)) UsesClause();
  DeclarationSections();
}

void TqpSimplePasPar::InitializationSection() {
  Expected(ptInitialization);
  NestedStatementList();
}

void TqpSimplePasPar::FinalizationSection() {
  Expected(ptFinalization);
  NestedStatementList();
}

// --- Unit names and uses clauses ---

void TqpSimplePasPar::UnitName() {
  UnitId();
  while (At(ptPoint)) {
    NextToken();
    UnitId();
  }
}

void TqpSimplePasPar::UnitId() { Expected(ptIdentifier); }

// A plain uses clause lists names only, without an 'in' part.
void TqpSimplePasPar::UsesClause() {
  Expected(ptUses);
  UsedUnitsList();
  Semicolon();
}

void TqpSimplePasPar::UsedUnitsList() {
  CommaList([this] { UsedUnitName(); });
}

void TqpSimplePasPar::UsedUnitName() {
  UnitId();
  while (At(ptPoint)) {
    NextToken();
    UnitId();
  }
}

// Each entry here may carry "in 'file.pas'" as a constant expression.
void TqpSimplePasPar::MainUsesClause() {
  Expected(ptUses);
  CommaList([this] { MainUsedUnitStatement(); });
  Semicolon();
}

void TqpSimplePasPar::MainUsedUnitStatement() {
  MainUsedUnitName();
  if (At(ptIn)) {
    NextToken();
    MainUsedUnitExpression();
  }
}

void TqpSimplePasPar::MainUsedUnitName() { UsedUnitName(); }

void TqpSimplePasPar::MainUsedUnitExpression() { ConstantExpression(); }

// Entries take the same form as in the main uses clause.
void TqpSimplePasPar::ContainsClause() {
  ExpectedEx(ptContains);
  CommaList([this] { MainUsedUnitStatement(); });
  Semicolon();
}

void TqpSimplePasPar::RequiresClause() {
  ExpectedEx(ptRequires);
  CommaList([this] { RequiresIdentifier(); });
  Semicolon();
}

void TqpSimplePasPar::RequiresIdentifier() {
  RequiresNamePart();
  while (At(ptPoint)) {
    NextToken();
    RequiresNamePart();
  }
}

void TqpSimplePasPar::RequiresNamePart() { Expected(ptIdentifier); }

// --- Labels and exports ---

void TqpSimplePasPar::LabelDeclarationSection() {
  Expected(ptLabel);
  CommaList([this] { LabelId(); });
  Semicolon();
}

// Labels may be identifiers or integers, as in "label 10, Done;".
void TqpSimplePasPar::LabelId() {
  if (At(ptIdentifier) || At(ptIntegerConst)) return NextToken();
  SynError(TqpParseError::InvalidLabelId);
}

void TqpSimplePasPar::ExportsClause() {
  Expected(ptExports);
  CommaList([this] { ExportsElement(); });
  Semicolon();
}

// The optional parts must come in this order: parameters, "index N", "name expr", then 'resident'.
// For example: "Foo(X: Integer) index 3 name 'Bar' resident".
void TqpSimplePasPar::ExportsElement() {
  ExportsName();
  if (At(ptRoundOpen)) FormalParameterList();
  if (AtEx(ptIndex)) {
    NextToken();
    Expected(ptIntegerConst);
  }
  if (AtEx(ptName)) {
    NextToken();
    SimpleExpression();
  }
  if (AtEx(ptResident)) NextToken();
}

void TqpSimplePasPar::ExportsName() {
  ExportsNamePart();
  while (At(ptPoint)) {
    NextToken();
    ExportsNamePart();
  }
}

void TqpSimplePasPar::ExportsNamePart() { Expected(ptIdentifier); }

}  // namespace Zorbel
