/*
 * Checks a host's arguments against a script routine's parameters and converts them. Takes decides
 * by bytecode kind whether a parameter accepts a value's kind, and Fits adds the record-type test.
 * CallArguments walks the parameters in order: it throws on a count mismatch or on the first
 * argument that does not fit, and otherwise casts each value to its parameter's kind.
 */
#include "script/CallArguments.h"

#include <fmt/format.h>

#include "script/ScriptEngine.h"
#include "script/executor/ProgramLookup.h"
#include "script/values/Zorbel.Script.Utils.h"

namespace Zorbel {
namespace {

// Conversion only ever widens. An integer parameter takes any integer kind, and a float parameter
// takes any integer or float kind, but an integer parameter never takes a float, so a Double for
// an Int32 parameter is refused here.
bool Takes(TZSByteCode AParameter, TZSByteCode AValue) {
  if (AParameter == ZS_BC_VARIANT || AParameter == AValue) return true;
  if (IsIntegerKind(AParameter)) return IsIntegerKind(AValue);
  if (IsFloatKind(AParameter)) return IsIntegerKind(AValue) || IsFloatKind(AValue);
  return false;
}

// What the refusal calls a value: a record by its type, anything else by its kind.
std::string KindText(const Rtl::TValue& AValue) {
  if (AValue.IsEmpty()) return "nothing";
  if (AValue.Kind() == Rtl::tkRecord) return std::string(AValue.TypeInfo()->Name());
  return std::string(ValueKindName(ValueKindOfType(AValue.TypeInfo())));
}

// A struct parameter passes Takes only with a struct value, and that alone would let a record of
// another native type through; the type-info comparison requires the exact record type bound to
// this parameter.
bool Fits(const TZSProgram& AProgram, const TZSVar& AParameter, const Rtl::TValue& AValue) {
  if (!Takes(AParameter.TypeKind, ValueKindOfType(AValue.TypeInfo()))) return false;
  return AParameter.TypeKind != ZS_BC_STRUCT ||
         AValue.TypeInfo() == NativeRecordTypeOf(AProgram, AParameter);
}

}  // namespace

std::vector<Rtl::TValue> CallArguments(const TZSFunc& ARoutine,
                                       std::span<const Rtl::TValue> AArgs) {
  const std::string routine = ARoutine.GetNameStr();
  if (AArgs.size() != ARoutine.Params.size()) {
    throw EZorbelScriptEngineError(fmt::format("script routine \"{}\" takes {} argument(s), {} given",
                                               routine, ARoutine.Params.size(), AArgs.size()));
  }
  std::vector<Rtl::TValue> arguments;
  arguments.reserve(AArgs.size());
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const TZSVar& parameter = *ARoutine.Params[i];
    // Arguments are numbered from 1 in the message, and the first mismatch throws, dropping the
    // vector of values converted so far.
    if (!Fits(*ARoutine.GetProgram(), parameter, AArgs[i])) {
      throw EZorbelScriptEngineError(
          fmt::format("script routine \"{}\": argument {} ({}) must be {}, not {}", routine, i + 1,
                      parameter.GetNameStr(), parameter._Type.GetNameStr(), KindText(AArgs[i])));
    }
    arguments.push_back(TValueUtils::Cast(AArgs[i], parameter.TypeKind));
  }
  return arguments;
}

}  // namespace Zorbel
