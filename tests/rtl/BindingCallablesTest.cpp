// Members and events made of every kind of C++ callable: member function pointers, functions,
// lambdas with and without captures (trivial and not), and std::function.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "rtl/binding/EventFunction.h"
#include "rtl/values/Members.h"

namespace Zorbel::Rtl {
namespace {

// FValue starts at 10. Each case makes a fresh meter, so the expected results below are computed
// from 10.
class TMeter : public TObject {
 public:
  int32_t Read() const { return FValue; }
  int32_t FValue = 10;
  // Bound below as the read/write property OnChange.
  TNotifyEvent FOnChange;
};

struct TReading {
  int32_t Value = 0;
};

// Binds as the method Twice. The instance arrives by const reference, and 10 gives 20.
int32_t TwiceOf(const TMeter& AMeter) { return AMeter.FValue * 2; }
// Binds as the method Thrice. The instance arrives by pointer, and 10 gives 30.
int32_t ThriceOf(TMeter* AMeter) { return AMeter->FValue * 3; }

// Every call binds again (harmless): the first bind's callables stay.
void BindMeter() {
  const std::string unit = " cm";  // held by copy: the lambdas holding it are not trivial
  // The lambda copies the shared pointer, so the 5 stays reachable after this function returns.
  // Offset gives 10 + 5 = 15.
  const auto offset = std::make_shared<int32_t>(5);
  // Each callable kind appears once. Plus, Minus and Swap name their parameter "AValue". Times
  // captures factor 4, so 10 gives 40.
  BindClass<TMeter>("Callables.TMeter")
      .Method("Read", &TMeter::Read)
      .Method("Twice", &TwiceOf)
      .Method("Thrice", &ThriceOf)
      .Method(
          "Plus", [](const TMeter& AMeter, int32_t AValue) { return AMeter.FValue + AValue; },
          "AValue")
      .Method("Times", [factor = 4](const TMeter& AMeter) { return AMeter.FValue * factor; })
      .Method("Text", [unit](const TMeter& AMeter) { return std::to_string(AMeter.FValue) + unit; })
      .Method("Offset", [offset](const TMeter& AMeter) { return AMeter.FValue + *offset; })
      .Method("Minus",
              std::function<int32_t(const TMeter&, int32_t)>(
                  [](const TMeter& AMeter, int32_t AValue) { return AMeter.FValue - AValue; }),
              "AValue")
      .Method("Reset", std::function<void(TMeter*)>([](TMeter* AMeter) { AMeter->FValue = 0; }))
      .Method("Swap", std::function<void(TMeter&, int32_t&)>([](TMeter& AMeter, int32_t& AValue) {
                // Swap exchanges the meter's value with the var argument. After the call, the
                // caller's argument holds the old FValue.
                std::swap(AMeter.FValue, AValue);
              }),
              "AValue")
      .ClassMethod("Unit", std::function<std::string()>([unit] { return unit; }))
      .ClassMethod("NameOf", std::function<std::string(TClass)>(
                                 [](TClass AClass) { return std::string(AClass->Name()); }))
      .Property("Half", std::function<int32_t(const TMeter&)>([](const TMeter& AMeter) {
                  // The getter halves with integer division and the setter doubles. Setting 21
                  // stores 42, and reading 7 yields 3.
                  return AMeter.FValue / 2;
                }),
                std::function<void(TMeter&, int32_t)>(
                    [](TMeter& AMeter, int32_t AValue) { AMeter.FValue = AValue * 2; }))
      .Property("Label",
                [unit](const TMeter& AMeter) {
                  // Label has a getter only, so the property is read-only.
                  return "meter of " + std::to_string(AMeter.FValue) + unit;
                })
      .Property("OnChange", &TMeter::FOnChange, &TMeter::FOnChange);
  // The record gets a field, an instance method and a static method. Make needs no instance.
  BindRecord<TReading>("Callables.TReading")
      .Field("Value", &TReading::Value)
      .Method("Doubled", std::function<int32_t(const TReading&)>(
                             [](const TReading& AReading) { return AReading.Value * 2; }))
      .StaticMethod(
          "Make", std::function<TReading(int32_t)>([](int32_t AValue) { return TReading{AValue}; }),
          "AValue");
}

// Binds on every call, so each test works alone. Binds after the first keep the first bind's
// callables.
TClass MeterClass() {
  BindMeter();
  return TypeInfoOf<TMeter>()->AsClass();
}

TEST(BindingCallables, MethodsOfEveryCallableKindAnswerWithTheirCode) {
  struct TCase {
    const char* Form;
    const char* Method;
    std::vector<TValue> Args;
    std::string Result;
    int32_t ValueAfter;
  };
  // Reset returns nothing, so its result prints "(empty)", and it sets FValue to 0. NameOf yields
  // the class's short name "TMeter", not the qualified "Callables.TMeter".
  const std::vector<TCase> cases = {
      {"a member function pointer", "Read", {}, "10", 10},
      {"a function taking the instance by reference", "Twice", {}, "20", 10},
      {"a function taking the instance by pointer", "Thrice", {}, "30", 10},
      {"a lambda without captures", "Plus", {TValue::From(5)}, "15", 10},
      {"a lambda holding a number", "Times", {}, "40", 10},
      {"a lambda holding a string", "Text", {}, "10 cm", 10},
      {"a lambda holding a shared pointer", "Offset", {}, "15", 10},
      {"a std::function", "Minus", {TValue::From(3)}, "7", 10},
      {"a std::function procedure", "Reset", {}, "(empty)", 0},
      {"a std::function class method", "Unit", {}, " cm", 10},
      {"a std::function class method taking the class", "NameOf", {}, "TMeter", 10},
  };
  for (const TCase& test : cases) {
    TMeter meter;
    const TMethodInfo* method = MeterClass()->GetMethod(test.Method);
    ASSERT_NE(method, nullptr) << test.Form;
    // Class methods receive the class as their instance value, and instance methods receive the
    // meter object.
    const TValue instance =
        method->IsClassMethod() ? TValue::From<TClass>(MeterClass()) : TValue::FromObject(&meter);
    // The arguments are copied into a mutable vector because Invoke may write var parameters back
    // into it.
    std::vector<TValue> args = test.Args;
    EXPECT_EQ(method->Invoke(instance, args).ToString(), test.Result) << test.Form;
    EXPECT_EQ(meter.FValue, test.ValueAfter) << test.Form;
  }
}

TEST(BindingCallables, StdFunctionsTakeVarParametersAndServeAsAccessors) {
  TMeter meter;
  TValue instance = TValue::FromObject(&meter);
  std::vector<TValue> args = {TValue::From(7)};
  // Swapping 7 with the meter's 10 leaves the meter at 7 and the argument at 10.
  MeterClass()->GetMethod("Swap")->Invoke(instance, args);
  EXPECT_EQ(meter.FValue, 7);
  EXPECT_EQ(args[0].AsInteger(), 10);

  const TPropertyInfo& half = *MeterClass()->GetProperty("Half");
  // 7 / 2 = 3 with integer division. Setting 21 then stores 21 * 2 = 42.
  EXPECT_EQ(half.GetValue(instance).AsInteger(), 3);
  half.SetValue(instance, TValue::From(21));
  EXPECT_EQ(meter.FValue, 42);
  EXPECT_EQ(MeterClass()->GetProperty("Label")->GetValue(instance).AsString(), "meter of 42 cm");
  EXPECT_FALSE(MeterClass()->GetProperty("Label")->IsWritable());

  TValue reading = TValue::From(TReading{4});
  EXPECT_EQ(
      TypeInfoOf<TReading>()->AsRecord()->GetMethod("Doubled")->Invoke(reading, {}).AsInteger(), 8);
  // A static method gets an empty TValue as its instance. Make(6) builds a TReading whose Value is
  // 6.
  const TValue made =
      TypeInfoOf<TReading>()->AsRecord()->GetMethod("Make")->Invoke(TValue(), {TValue::From(6)});
  EXPECT_EQ(made.AsType<TReading>().Value, 6);
}

// Native handlers made of lambdas and std::function, fired the ways an event is: by the object
// itself, through the event property's value (as scripts fire and copy events), and with var
// parameters and results going back to the caller.
using TCloseQueryEvent = TMethodPointer<void(TObject*, bool&)>;
using TMeasureEvent = TMethodPointer<int32_t(int32_t), struct TMeasureEventTag>;

// Each case fires a handler in its own way and returns a string that records what the handler saw.
TEST(BindingCallables, NativeHandlersAreLambdasOrStdFunctions) {
  struct TCase {
    const char* Form;
    std::function<std::string()> Fire;
    std::string Happened;
  };
  const std::vector<TCase> cases = {
      {"a lambda fired by the object",
       [] {
         std::string seen;
         // The lambda captures seen by reference, and the case reads it only after firing.
         TEventFunction<TNotifyEvent> handler(
             [&](TObject* ASender) { seen = std::string(ASender->ClassName()); });
         TMeter meter;
         meter.FOnChange = handler.Event();
         meter.FOnChange(&meter);
         return seen;
       },
       "TMeter"},
      {"a std::function fired through the property's value",
       [] {
         // The handler runs twice: once through the method type's Invoke on the property's value,
         // and once directly with a null sender. That gives "2".
         int calls = 0;
         const std::function<void(TObject*)> count = [&](TObject*) { ++calls; };
         TEventFunction<TNotifyEvent> handler(count);
         TMeter meter;
         const TValue instance = TValue::FromObject(&meter);
         const TPropertyInfo& onChange = *MeterClass()->GetProperty("OnChange");
         onChange.SetValue(instance, TValue::From(handler.Event()));
         std::vector<TValue> args = {TValue::FromObject(&meter)};
         onChange.PropertyType()->AsMethodType()->Invoke(onChange.GetValue(instance).AsMethod(),
                                                         args);
         meter.FOnChange(nullptr);
         return std::to_string(calls);
       },
       "2"},
      {"a handler copied to another object's event",
       [] {
         // The handler is copied from first to second through the property's getter and setter,
         // and only second is fired. That gives one call whose sender is second.
         std::vector<TObject*> senders;
         TEventFunction<TNotifyEvent> handler(
             [&](TObject* ASender) { senders.push_back(ASender); });
         TMeter first;
         TMeter second;
         first.FOnChange = handler.Event();
         const TPropertyInfo& onChange = *MeterClass()->GetProperty("OnChange");
         onChange.SetValue(TValue::FromObject(&second),
                           onChange.GetValue(TValue::FromObject(&first)));
         second.FOnChange(&second);
         return std::to_string(senders.size()) + (senders[0] == &second ? " second" : " first");
       },
       "1 second"},
      {"a var parameter written back",
       [] {
         TEventFunction<TCloseQueryEvent> handler(
             [](TObject*, bool& ACanClose) { ACanClose = false; });
         // The var parameter starts true, and the handler sets it to false, which gives "closed".
         bool canClose = true;
         handler.Event()(nullptr, canClose);
         return std::string(canClose ? "open" : "closed");
       },
       "closed"},
      {"a result returned",
       [] {
         // A direct call with 2 gives 20. The method type's Invoke with 4 gives 40 as a TValue.
         TEventFunction<TMeasureEvent> handler([](int32_t AValue) { return AValue * 10; });
         std::vector<TValue> args = {TValue::From(4)};
         const TValue result =
             TypeInfoOf<TMeasureEvent>()->AsMethodType()->Invoke(handler.Event().Method(), args);
         return std::to_string(handler.Event()(2)) + " " + result.ToString();
       },
       "20 40"},
  };
  // Each case's Fire runs in isolation. Its form names any case whose result differs.
  for (const TCase& test : cases) EXPECT_EQ(test.Fire(), test.Happened) << test.Form;
}

}  // namespace
}  // namespace Zorbel::Rtl
