/*
 * Implements name lookup and linking for units. A lookup searches the unit's own declarations
 * first and then each linked unit in link order. Linked units may link back to each other, so a
 * unit sets a flag (through TSearchMark) while it searches; a re-entrant call then returns none
 * and the cycle ends. The constructor links the parser's System unit with redeclaration treated as
 * an error.
 */
#include "script/entities/UnitEntities.h"

#include "script/entities/EntityErrors.h"
#include "script/entities/ParserBase.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {
namespace {

// Marks a unit as being searched for as long as the search runs.
class TSearchMark {
 public:
  // The flag stays set for the lifetime of the mark, and the destructor clears it even when a
  // nested lookup throws, so a failed search does not leave the unit permanently unsearchable.
  explicit TSearchMark(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TSearchMark() { FFlag = false; }
  TSearchMark(const TSearchMark&) = delete;
  TSearchMark& operator=(const TSearchMark&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TZorbelScriptCustomUnitEntity::TZorbelScriptCustomUnitEntity(TZorbelScriptParserBase* AParser,
                                                             TZorbelScriptEntity* AOwner)
    : TZorbelScriptNamespace(AParser, AOwner) {
  // A unit made without a parser links no System unit.
  if (AParser != nullptr) LinkUnit(AParser->SystemUnit(), /*AThrowExceptionOnRedeclare=*/true);
}

TZorbelScriptType* TZorbelScriptCustomUnitEntity::GetType(std::string_view AName) {
  // Re-entered through a cycle of linked units: this unit's own declarations were searched by the
  // outer call already.
  if (FSearchingTypes) return nullptr;
  const TSearchMark mark(FSearchingTypes);
  if (TZorbelScriptType* type = GetLocalType(AName)) return type;
  for (const auto& linked : FUnitEntities) {
    if (TZorbelScriptType* type = linked.Value->GetType(AName)) return type;
  }
  // The System unit and the other native units see the top-level types of every unit.
  if (dynamic_cast<TZorbelScriptNativeUnit*>(this) == nullptr || Parser() == nullptr) {
    return nullptr;
  }
  for (const auto& registered : Parser()->UnitEntities()) {
    if (TZorbelScriptType* type = registered.Value->GetLocalType(AName)) return type;
  }
  return nullptr;
}

TZorbelScriptType* TZorbelScriptCustomUnitEntity::GetLocalType(std::string_view AName) {
  return TZorbelScriptNamespace::GetType(AName);
}

TZorbelScriptValuable* TZorbelScriptCustomUnitEntity::GetValue(std::string_view AName,
                                                               bool AUpwards) {
  if (FSearchingValues) return nullptr;
  const TSearchMark mark(FSearchingValues);
  if (TZorbelScriptValuable* value = TZorbelScriptNamespace::GetValue(AName, AUpwards)) {
    return value;
  }
  for (const auto& linked : FUnitEntities) {
    // Skips the unit itself, whose own declarations were searched just above.
    if (linked.Value == this) continue;
    // Linked units are asked with AUpwards false, so the scopes enclosing them are not searched.
    if (TZorbelScriptValuable* value = linked.Value->GetValue(AName, /*AUpwards=*/false))
      return value;
  }
  return nullptr;
}

void TZorbelScriptCustomUnitEntity::LinkUnit(TZorbelScriptCustomUnitEntity* AUnit,
                                             bool AThrowExceptionOnRedeclare) {
  if (AUnit == nullptr || AUnit == this) return;
  if (AUnit->Name().empty()) {
    throw EZorbelScriptParserException(Parser(), "failed to link unit - unit name is empty!");
  }
  // Add fails on a name that is already present and keeps the first unit; when the flag is unset,
  // the duplicate is dropped silently.
  if (!FUnitEntities.Add(AUnit->Name(), AUnit) && AThrowExceptionOnRedeclare) {
    throw EZorbelScriptParserException::CreateFmt(Parser(), "unit %s redeclared", AUnit->Name());
  }
}

std::string TZorbelScriptCustomUnitEntity::GetXmlTagName() const { return "unit"; }

void TZorbelScriptCustomUnitEntity::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "UnitEntities", "TDictionary<string,TZorbelScriptCustomUnitEntity>");
  TZorbelScriptNamespace::DescribeProperties(AWriter);
}

std::string TZorbelScriptProgram::GetXmlTagName() const { return "program"; }

}  // namespace Zorbel
