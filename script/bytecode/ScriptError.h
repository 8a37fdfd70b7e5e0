#pragma once
// The one error class a host catches from the engine, on every path: loading, compiling,
// running, and calling a routine of a kept run. The errors of each stage (the parser's, the
// compiler's, the machine's) derive from it; the engine fills in the place as it leaves, and
// wraps any other error it meets there with the message unchanged. The engine's formatter
// (script/ErrorReport.h) writes it for a person.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rtl/system/Exceptions.h"

namespace Zorbel {

// A place in a file as editors look for it. Line 0 when only the file is known; File empty
// when nothing is.
struct TZorbelScriptFilePlace {
  std::string File;
  int32_t Line = 0;
  int32_t Column = 0;

  friend bool operator==(const TZorbelScriptFilePlace&, const TZorbelScriptFilePlace&) = default;
};

// One script routine on the way to an error, and the place in it: for the innermost, where the
// error was raised; for the others, the call that led on.
struct TZorbelScriptCallFrame {
  std::string Routine;  // empty for a unit's main block, initialization or finalization
  TZorbelScriptFilePlace Place;

  friend bool operator==(const TZorbelScriptCallFrame&, const TZorbelScriptCallFrame&) = default;
};

// Where an error happened: the place, and for a run the script routines that led there,
// innermost first.
struct TZorbelScriptErrorPlace : TZorbelScriptFilePlace {
  std::vector<TZorbelScriptCallFrame> CallChain{};

  friend bool operator==(const TZorbelScriptErrorPlace&, const TZorbelScriptErrorPlace&) = default;
};

class EZorbelScriptError : public Rtl::Exception {
 public:
  explicit EZorbelScriptError(std::string AMessage, TZorbelScriptErrorPlace APlace = {})
      : Rtl::Exception(std::move(AMessage)), FPlace(std::move(APlace)) {}

  // Empty until the error leaves the engine.
  const TZorbelScriptErrorPlace& Place() const { return FPlace; }
  void SetPlace(TZorbelScriptErrorPlace AValue) { FPlace = std::move(AValue); }

 private:
  TZorbelScriptErrorPlace FPlace;
};

}  // namespace Zorbel
