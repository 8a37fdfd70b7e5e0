// Units and programs: the entity that a text builds, its name and the units it uses.
#include "script/builder/EntityBuilder.h"

namespace Zorbel {

void TParserDelphi::ProgramFile() {
  auto program = std::make_unique<TZorbelScriptProgram>(FParser, nullptr);
  program->SetName("program");
  if (FParser == nullptr) Fail("invalid parser situation - no parser facade");
  FCurrentUnit = FParser->AddUnitEntity(std::move(program));
  // The program stays on the stack as the result of the build.
  FEntityStack->Push(FCurrentUnit, /*ACreated=*/false);
  TqpSimplePasPar::ProgramFile();
}

void TParserDelphi::UnitName() {
  FDelphiSettings.ParsedTypeName.clear();
  TqpSimplePasPar::UnitName();
  std::string name = std::move(FDelphiSettings.ParsedTypeName);
  FDelphiSettings.ParsedTypeName.clear();
  if (auto* program = dynamic_cast<TZorbelScriptProgram*>(PeekAtStack())) {
    program->SetName(name);
    return;
  }
  // 'unit', 'library' and 'package' files make a unit, which stays on the stack as the result.
  auto unit = std::make_unique<TZorbelScriptUnit>(FParser, nullptr);
  unit->SetName(name);
  if (FParser == nullptr) Fail("invalid parser situation - no parser facade");
  FCurrentUnit = FParser->AddUnitEntity(std::move(unit));
  FEntityStack->Push(FCurrentUnit, /*ACreated=*/false);
}

void TParserDelphi::UnitId() {
  if (At(ptIdentifier)) {
    std::string& name = FDelphiSettings.ParsedTypeName;
    if (!name.empty()) name += '.';
    name += Lexer()->Token();
  }
  TqpSimplePasPar::UnitId();
}

std::string TParserDelphi::ReadQualifiedName() {
  std::string name(Lexer()->Token());
  Expected(ptIdentifier);
  while (At(ptPoint) && PeekTokenID() == ptIdentifier) {
    NextToken();
    name += '.';
    name += Lexer()->Token();
    NextToken();
  }
  return name;
}

void TParserDelphi::UsedUnitName() {
  const std::string name = ReadQualifiedName();
  if (IsAheadParser()) return;
  if (FParser == nullptr || FCurrentUnit == nullptr) Fail("invalid parser situation - no unit");
  TZorbelScriptCustomUnitEntity* unit = FParser->UseUnit(name);
  if (unit == nullptr) FailFmt("failure on including unit \"%s\"", name);
  FCurrentUnit->LinkUnit(unit, /*AThrowExceptionOnRedeclare=*/true);
}

void TParserDelphi::MainUsedUnitExpression() {
  // The file named after 'in' is not used: units are found by their names.
  const int depth = CountStack();
  TqpSimplePasPar::MainUsedUnitExpression();
  FEntityStack->DiscardAbove(depth);
}

}  // namespace Zorbel
