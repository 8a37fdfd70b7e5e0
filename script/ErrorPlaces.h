#pragma once
// Where the errors of one script happened, as places in files. Three stages know a position,
// each in its own terms: the parser facade the source it was reading and the position in it,
// the compiler the unit and position of the entity that failed, the machine the unit and
// position of each routine an error passed (from the compiler's source map). Here they become
// one value, a file, line and column and the call chain, and the file the script was loaded
// from stands in where no position is known. Without the parser (an image run without its
// source) every place is that file.
#include <optional>
#include <string>
#include <utility>

#include "script/bytecode/ScriptError.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/entities/EntityErrors.h"
#include "script/values/ScriptErrors.h"

namespace Zorbel {

class TZorbelScriptMethod;
class TZorbelScriptParserDelphi;

class TZorbelScriptErrorPlaces {
 public:
  // AParser may be none; ASourceName names the file (or the source) the script was loaded from.
  TZorbelScriptErrorPlaces(const TZorbelScriptParserDelphi* AParser, std::string ASourceName)
      : FParser(AParser), FSourceName(std::move(ASourceName)) {}

  // Where the parser's last failed load stood, else the source alone.
  TZorbelScriptErrorPlace OfLoad() const;
  TZorbelScriptErrorPlace OfCompile(const EZorbelScriptCompilerException& AError) const;
  // The failing instruction and the routines that led there.
  TZorbelScriptErrorPlace OfRun(const EZorbelScriptExecutionError& AError) const;
  // The declaration of a routine of the program (of a kept run) in its unit's text.
  TZorbelScriptErrorPlace OfRoutine(const TZSFunc& ARoutine) const;
  // A place in the text of a unit: in its file, or in the unit's name for a unit read from no
  // file.
  TZorbelScriptFilePlace InUnit(const std::string& AUnit, int32_t ALine, int32_t AColumn) const;

 private:
  TZorbelScriptFilePlace Source() const { return {FSourceName}; }
  TZorbelScriptFilePlace Of(const std::optional<TZSSourcePlace>& APlace) const;
  // The method entity a routine of the program was compiled from; none when it is not found.
  const TZorbelScriptMethod* Declaration(const TZSFunc& ARoutine) const;

  const TZorbelScriptParserDelphi* FParser;
  std::string FSourceName;
};

// Raises the error being handled again (call it in a catch block) with APlace: a script error
// itself, any other engine error as an EZorbelScriptError with the same message. Errors that
// are no engine errors (std::bad_alloc) pass unchanged.
[[noreturn]] void RaisePlaced(TZorbelScriptErrorPlace APlace);

}  // namespace Zorbel
