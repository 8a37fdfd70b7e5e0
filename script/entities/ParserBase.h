#pragma once
// What entities need from the parser facade that creates them. Every new entity records the
// position being parsed and the unit whose text that is, parser errors quote the file and
// position, and units reach the registered units through it: each unit links the System unit,
// and native units search the top-level types of every registered unit. The parser facade
// derives from this class; tests supply a small one of their own.
#include <memory>
#include <string>

#include "rtl/values/Object.h"
#include "script/entities/EntityNames.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

class TZorbelScriptCustomUnitEntity;
class TZorbelScriptNativeUnit;

// Every unit of one load under its lower-cased name; the map owns the units.
using TZorbelScriptUnitMap = TNameMap<std::unique_ptr<TZorbelScriptCustomUnitEntity>>;

class TZorbelScriptParserBase : public Rtl::TObject {
 public:
  // The text of the token being read; empty while nothing is read.
  virtual std::string CurrentFile() const = 0;
  // The position being read (X column, Y line); (0, 0) while nothing is read.
  virtual TTokenPoint CurrentCharPos() const = 0;
  // The unit or program whose text CurrentCharPos is a place in; none while nothing is read or
  // before the heading of the text names it.
  virtual TZorbelScriptCustomUnitEntity* CurrentUnit() const = 0;
  // The unit of the predefined types, or none while it is being created.
  virtual TZorbelScriptNativeUnit* SystemUnit() const = 0;
  // Every registered unit, in the order of registration.
  virtual const TZorbelScriptUnitMap& UnitEntities() const = 0;
};

}  // namespace Zorbel
