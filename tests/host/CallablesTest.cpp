// Scripts calling host methods made of lambdas and std::function, hooking their methods to host
// events whose bridge routines are lambdas or std::function, and firing native handlers made of
// lambdas.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "rtl/binding/Binding.h"
#include "rtl/binding/EventFunction.h"
#include "script/types/Zorbel.Script.Types.h"
#include "tests/host/HostTypes.h"
#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

using Rtl::TValue;

// Three event types of one signature, one per form of bridge routine.
using TPlainKeyEvent = Rtl::TMethodPointer<void(Rtl::TObject*, int32_t), struct TPlainKeyTag>;
using TCapturingKeyEvent =
    Rtl::TMethodPointer<void(Rtl::TObject*, int32_t), struct TCapturingKeyTag>;
using TFunctionKeyEvent = Rtl::TMethodPointer<void(Rtl::TObject*, int32_t), struct TFunctionKeyTag>;

// Host class for the callable tests: Press stores the key, then fires each assigned event in the
// order plain, capturing, function, and skips any event that tests false.
class TKeyboard : public Rtl::TObject {
 public:
  // The last key, written by Press and by the Last setter. The Pressed method and the Last getter
  // both read it.
  int32_t FPressed = 0;
  TPlainKeyEvent FOnPlainKey;
  TCapturingKeyEvent FOnCapturingKey;
  TFunctionKeyEvent FOnFunctionKey;

  void Press(int32_t AKey) {
    FPressed = AKey;
    if (FOnPlainKey) FOnPlainKey(this, AKey);
    if (FOnCapturingKey) FOnCapturingKey(this, AKey);
    if (FOnFunctionKey) FOnFunctionKey(this, AKey);
  }
};

// Calls the script method with the script object, the sender and the key.
TValue DispatchKey(TZorbelScriptObjectEventHandler& AHandler, std::span<TValue> AArgs) {
  // Builds the script call's arguments: first the object stored in the handler's method data, then
  // the sender and key from AArgs, so AArgs must hold at least two values. The result is an empty
  // TValue because every key event returns void.
  const TValue args[] = {TValue::FromObject(static_cast<Rtl::TObject*>(AHandler.Method.Data)),
                         AArgs[0], AArgs[1]};
  AHandler.Dispatch(args);
  return TValue();
}

// How many keys the routines that hold a count have bridged.
std::shared_ptr<int> BridgedKeys = std::make_shared<int>(0);

// Registers the three bridges once per process through a static initialised by a lambda, so
// calling it again from each SetUp does nothing. The plain routine captures nothing. The other two
// copy the BridgedKeys shared_ptr, so they all count into the one int the tests reset.
void RegisterBridges() {
  static const bool registered = [] {
    TZorbelScriptObjectEventHandler::AddEventMethod(
        Rtl::TypeInfoOf<TPlainKeyEvent>(),
        [](TZorbelScriptObjectEventHandler& AHandler, std::span<TValue> AArgs) {
          return DispatchKey(AHandler, AArgs);
        });
    TZorbelScriptObjectEventHandler::AddEventMethod(
        Rtl::TypeInfoOf<TCapturingKeyEvent>(),
        [count = BridgedKeys](TZorbelScriptObjectEventHandler& AHandler, std::span<TValue> AArgs) {
          // Counts before dispatching, so two presses leave the count at 2 whatever the script
          // method does.
          ++*count;
          return DispatchKey(AHandler, AArgs);
        });
    // Kept in a named TZorbelScriptEventRoutine first, so AddEventMethod receives that type rather
    // than a lambda.
    const TZorbelScriptEventRoutine routine =
        [count = BridgedKeys](TZorbelScriptObjectEventHandler& AHandler, std::span<TValue> AArgs) {
          ++*count;
          return DispatchKey(AHandler, AArgs);
        };
    TZorbelScriptObjectEventHandler::AddEventMethod(Rtl::TypeInfoOf<TFunctionKeyEvent>(), routine);
    return true;
  }();
  (void)registered;
}

class ScriptCallables : public testing::Test {
 protected:
  // Binds TKeyboard in several forms: Press through a std::function, Pressed through a lambda that
  // captures a string, Layout as a class method, Last through a std::function getter and setter,
  // and the three events as member-backed properties.
  void SetUp() override {
    RegisterBridges();
    // Copied into the Pressed lambda, so it outlives SetUp: with FPressed at 7, Pressed gives "7
    // steps".
    const std::string unit = " steps";
    FHost.Settings().RegisterNativeType(
        Rtl::BindClass<TKeyboard>("Host.TKeyboard")
            .Method("Press",
                    std::function<void(TKeyboard&, int32_t)>(
                        [](TKeyboard& AKeyboard, int32_t AKey) { AKeyboard.Press(AKey); }),
                    "AKey")
            .Method("Pressed",
                    [unit](const TKeyboard& AKeyboard) {
                      return std::to_string(AKeyboard.FPressed) + unit;
                    })
            .ClassMethod("Layout", std::function<std::string()>([] { return "qwerty"; }))
            .Property("Last",
                      std::function<int32_t(const TKeyboard&)>(
                          [](const TKeyboard& AKeyboard) { return AKeyboard.FPressed; }),
                      std::function<void(TKeyboard&, int32_t)>(
                          [](TKeyboard& AKeyboard, int32_t AKey) { AKeyboard.FPressed = AKey; }))
            .Property("OnPlainKey", &TKeyboard::FOnPlainKey, &TKeyboard::FOnPlainKey)
            .Property("OnCapturingKey", &TKeyboard::FOnCapturingKey, &TKeyboard::FOnCapturingKey)
            .Property("OnFunctionKey", &TKeyboard::FOnFunctionKey, &TKeyboard::FOnFunctionKey));
    // The shared gadget is a static that outlives every host, so a handler left on it by an
    // earlier test must not fire here.
    TGadget::Shared().FOnChange = {};
  }
  void TearDown() override { TGadget::Shared().FOnChange = {}; }

  // Wraps AStatements in a program with a TListener whose Key writes "key " plus the key. The
  // program creates k and l before the statements and frees k after them.
  std::string Run(std::string_view AStatements) {
    return FHost.Run(
        TScriptHost::MainProgram("type\n"
                                 "  TListener = class\n"
                                 "    procedure Key(Sender: TObject; AKey: Integer);\n"
                                 "  end;\n"
                                 "procedure TListener.Key(Sender: TObject; AKey: Integer);\n"
                                 "begin\n"
                                 "  System.WriteLn('key ' + AKey);\n"
                                 "end;\n",
                                 "k: TKeyboard; l: TListener; g: TGadget;",
                                 "  k := TKeyboard.Create;\n"
                                 "  l := TListener.Create;\n" +
                                     std::string(AStatements) + "\n  k.Free;"));
  }

  TScriptHost FHost;
};

TEST_F(ScriptCallables, HostMethodsMadeOfLambdasAndStdFunctionsRunFromScripts) {
  struct TCase {
    const char* Statements;
    const char* Output;
  };
  // The third case shows that Last and Pressed share FPressed: writing Last as 3 makes Pressed
  // give "3 steps".
  const TCase cases[] = {
      {"k.Press(7); System.WriteLn(k.Pressed);", "7 steps\n"},
      {"System.WriteLn(TKeyboard.Layout);", "qwerty\n"},
      {"k.Last := 3; System.WriteLn(k.Last); System.WriteLn(k.Pressed);", "3\n3 steps\n"},
  };
  for (const TCase& test : cases) EXPECT_EQ(Run(test.Statements), test.Output) << test.Statements;
}

TEST_F(ScriptCallables, ScriptMethodsHookedToEventsBridgedByEveryRoutineForm) {
  struct TCase {
    const char* Event;
    int Bridged;  // keys the counting routines saw
  };
  // Only the capturing and std::function routines count, once per Press. With two presses the
  // plain case expects 0 and the others 2.
  const TCase cases[] = {{"OnPlainKey", 0}, {"OnCapturingKey", 2}, {"OnFunctionKey", 2}};
  for (const TCase& test : cases) {
    *BridgedKeys = 0;
    const std::string event(test.Event);
    EXPECT_EQ(Run("k." + event + " := @l.Key; k.Press(13); k.Press(27);"), "key 13\nkey 27\n")
        << test.Event;
    EXPECT_EQ(*BridgedKeys, test.Bridged) << test.Event;
  }
}

TEST_F(ScriptCallables, ANativeHandlerMadeOfALambdaFiresWhenTheScriptCopiesIt) {
  std::string fired;
  // Appends "shared " when the sender is the shared gadget and "own " for any other sender, so the
  // order of the two firings shows in the string.
  Rtl::TEventFunction<Rtl::TNotifyEvent> handler(
      [&](Rtl::TObject* ASender) { fired += ASender == &TGadget::Shared() ? "shared " : "own "; });
  // The handler is set on the shared gadget before the run. The script copies it to g, so g.Change
  // calls the same lambda with g as the sender. The script itself writes nothing, hence the empty
  // output.
  TGadget::Shared().FOnChange = handler.Event();
  EXPECT_EQ(Run("TGadget.Shared.Change;\n"
                "g := TGadget.Create;\n"
                "g.OnChange := TGadget.Shared.OnChange;\n"
                "g.Change;\n"
                "g.Free;"),
            "");
  EXPECT_EQ(fired, "shared own ");
}

}  // namespace
}  // namespace Zorbel::Testing
