#pragma once
// What the entity builder needs from the parser facade that runs it, beyond what every entity
// needs: registering the units and programs it creates, finding the units a 'uses' clause names
// (loading them from their files when they are not registered yet), and the engine's compiler
// directives. The parser facade derives from this class; tests supply a small one of their own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/entities/ParserBase.h"

namespace Zorbel {

class TZorbelScriptCustomUnitEntity;
class TZorbelScriptUnit;

class TZorbelScriptBuilderFacade : public TZorbelScriptParserBase {
 public:
  // Takes the unit over and registers it under its lower-cased name, giving it the next
  // OrderIndex; a name that is already registered fails.
  virtual TZorbelScriptCustomUnitEntity* AddUnitEntity(
      std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) = 0;
  // The unit registered under the lower-cased AName, or none.
  virtual TZorbelScriptCustomUnitEntity* GetUnitEntity(std::string_view AName) const = 0;
  // Reads the unit in the file AFilename (directly or on the search paths) and registers it;
  // none when nothing could be read.
  virtual TZorbelScriptUnit* LoadUnitFromFile(const std::string& AFilename) = 0;
  // The unit a `uses` entry names: the registered one, else the one read from the file named
  // after it plus ".pas"; none when nothing could be read.
  virtual TZorbelScriptCustomUnitEntity* UseUnit(const std::string& AName);
  // The engine's compiler directives, defined for every text the builder reads, in list order.
  virtual std::vector<std::string> CompilerDirectives() const = 0;
};

}  // namespace Zorbel
