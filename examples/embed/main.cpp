// A host program that embeds the script engine: it describes its own C++ types to scripts, runs a
// script through the engine with its own output handler, and calls a script function afterwards.
#include <cstdio>
#include <string>

#include "rtl/binding/Binding.h"
#include "rtl/values/MethodPointer.h"
#include "rtl/values/Set.h"
#include "script/Zorbel.Script.h"

namespace Host {

// An enumeration, a set of it, a record and a class with methods, a property and an event.
enum class TDirection { dUp, dDown };
enum class TOption { oLogged, oBounded };
using TOptions = Zorbel::Rtl::TSet<TOption>;

struct TRange {
  int32_t Low = 0;
  int32_t High = 100;
};

class TCounter : public Zorbel::Rtl::TObject {
 public:
  // Moves the value one step in the counter's direction and tells the OnChange event.
  void Step() {
    FValue += FDirection == TDirection::dUp ? FStepSize : -FStepSize;
    if (FOnChange) FOnChange(this);
  }
  int32_t Value() const { return FValue; }
  bool IsLogged() const { return FOptions.Contains(TOption::oLogged); }

  int32_t FStepSize = 1;
  int32_t FValue = 0;
  TDirection FDirection = TDirection::dUp;
  TOptions FOptions;
  Zorbel::Rtl::TNotifyEvent FOnChange;
};

// The types as scripts see them, in the unit "Host"; each type in a line or a few.
void Bind(Zorbel::TZorbelScriptEngine& AEngine) {
  using namespace Zorbel;
  AEngine.RegisterNativeEnum(
      {"Host.TDirection", Rtl::BindEnum<TDirection>("Host.TDirection", {"dUp", "dDown"})});
  AEngine.RegisterNativeEnum(
      {"Host.TOption", Rtl::BindEnum<TOption>("Host.TOption", {"oLogged", "oBounded"})});
  AEngine.RegisterNativeSet({"Host.TOptions", Rtl::BindSet<TOptions>("Host.TOptions")});
  Rtl::BindRecord<TRange>("Host.TRange").Field("Low", &TRange::Low).Field("High", &TRange::High);
  AEngine.RegisterNativeStruct({"Host.TRange", Rtl::TypeInfoOf<TRange>()});
  Rtl::BindClass<TCounter>("Host.TCounter")
      .Method("Step", &TCounter::Step)
      .Method("Value", &TCounter::Value)
      .Method("IsLogged", &TCounter::IsLogged)
      .Property("StepSize", &TCounter::FStepSize, &TCounter::FStepSize)
      .Property("Direction", &TCounter::FDirection, &TCounter::FDirection)
      .Property("Options", &TCounter::FOptions, &TCounter::FOptions)
      .Property("OnChange", &TCounter::FOnChange, &TCounter::FOnChange);
  AEngine.RegisterNativeClass(Rtl::TypeInfoOf<TCounter>()->AsClass());
}

}  // namespace Host

// Script output goes through the host's own handler class: here, standard output.
class TPrintHandler : public Zorbel::TZorbelScriptIOHandler {
 public:
  void Write(const std::string& AValue) const override { std::fputs(AValue.c_str(), stdout); }
  void WriteLn(const std::string& AValue) const override { std::puts(AValue.c_str()); }
};

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT\n", argv[0]);
    return 2;
  }
  static const TPrintHandler printer;
  Zorbel::SetCurrentIOHandlerClass(&printer);
  try {
    Zorbel::TZorbelScriptEngine engine(nullptr);
    engine.SetOutputFileName({});  // no image file
    Host::Bind(engine);
    engine.LoadFromFile(argv[1]);
    engine.Compile();
    engine.Execute(true);  // kept alive: its routines can be called afterwards
    const Zorbel::Rtl::TValue argument = Zorbel::Rtl::TValue::From<int32_t>(21);
    const Zorbel::Rtl::TValue result = engine.KeptRuns().back().Call("Twice", {&argument, 1});
    std::printf("Twice(21) = %d\n", result.AsInteger());
  } catch (const Zorbel::EZorbelScriptError& error) {
    // "counter.pas:12:9: MESSAGE", then the script routines that led there.
    for (const std::string& line : Zorbel::ErrorReport(error, {.CallChain = true})) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return 1;
  }
  return 0;
}
