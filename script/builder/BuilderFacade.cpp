/*
 * Gives UseUnit its default: a registered unit wins, so only unregistered names read a ".pas"
 * file.
 */
#include "script/builder/BuilderFacade.h"

#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel {

TZorbelScriptCustomUnitEntity* TZorbelScriptBuilderFacade::UseUnit(const std::string& AName) {
  if (TZorbelScriptCustomUnitEntity* unit = GetUnitEntity(AName)) return unit;
  return LoadUnitFromFile(AName + ".pas");
}

}  // namespace Zorbel
