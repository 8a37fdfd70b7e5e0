/*
 * Every name is upper-cased before it is looked up or changed. A set that is not the owner writes
 * only to its change map, and Contains checks that map first, so a recorded UNDEF hides a name
 * still in the shared table.
 */
#include "script/lexer/DefineSet.h"

#include "rtl/text/TextCompare.h"

namespace Zorbel {

bool TDefineSet::Contains(std::string_view ASymbol) const {
  const std::string name = Rtl::UpperCaseAscii(ASymbol);
  if (const auto change = FChanges.find(name); change != FChanges.end()) return change->second;
  return FShared->count(name) > 0;
}

void TDefineSet::ShareFrom(const TDefineSet& ASource) {
  FShared = ASource.FShared;
  FOwner = false;
  // The source's own changes are copied as well, so a sharer starts out seeing them.
  FChanges = ASource.FChanges;
}

void TDefineSet::Set(std::string_view ASymbol, bool ADefined) {
  std::string name = Rtl::UpperCaseAscii(ASymbol);
  if (!FOwner) {
    FChanges[std::move(name)] = ADefined;
  } else if (ADefined) {
    FShared->insert(std::move(name));
  } else {
    FShared->erase(name);
  }
}

}  // namespace Zorbel
