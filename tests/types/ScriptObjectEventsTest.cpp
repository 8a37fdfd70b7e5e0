// Native event bridges: the handler table's ownership, the bridge routine registry, firing a
// native event into the handler, and a native object that fires after the handler is gone.
#include <gtest/gtest.h>

#include <vector>

#include "rtl/values/MethodPointer.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// Counts the handlers alive and records what they dispatch instead of running a script.
class TRecordingHandler : public TZorbelScriptObjectEventHandler {
 public:
  // These statics are shared by every handler and persist across tests, so SetUp resets them.
  static inline int Alive = 0;
  static inline int Freed = 0;
  static inline std::vector<std::vector<TValue>> Dispatched;

  TRecordingHandler() { ++Alive; }
  ~TRecordingHandler() override {
    --Alive;
    ++Freed;
  }
  // Records a copy of the arguments in place of running a script.
  void Dispatch(std::span<const TValue> AArgs) override {
    Dispatched.emplace_back(AArgs.begin(), AArgs.end());
  }
};

// A native object with a notification event and an event of another type.
class TButton : public Rtl::TObject {
 public:
  Rtl::TNotifyEvent FOnClick;
  Rtl::TMethodPointer<void(TObject*, int32_t)> FOnKey;
  // Fires only when a handler has been assigned, passing the button as the sender.
  void Click() {
    if (FOnClick) FOnClick(this);
  }
};

class ScriptObjectEvents : public testing::Test {
 protected:
  void SetUp() override {
    TRecordingHandler::Alive = TRecordingHandler::Freed = 0;
    TRecordingHandler::Dispatched.clear();
    // Saves the current handler factory and installs one that makes TRecordingHandler, so each
    // handler that AddEventHandler creates is counted. TearDown puts the saved factory back.
    FSaved = TZorbelScriptObjectEventHandler::HandlerClass();
    TZorbelScriptObjectEventHandler::SetHandlerClass(
        []() -> std::unique_ptr<TZorbelScriptObjectEventHandler> {
          return std::make_unique<TRecordingHandler>();
        });
  }
  void TearDown() override { TZorbelScriptObjectEventHandler::SetHandlerClass(FSaved); }

  // Bridges ANativeType's event AName of FButton to the script function AFunc of AObject.
  TValue Bridge(TZorbelScriptObject& AObject, std::string_view AName,
                const Rtl::TTypeInfo* ANativeType, void* AFunc = nullptr) {
    // The script method has AObject as its Data and AFunc as its Code. A null AFunc is enough
    // here, because the recording handler never runs a script.
    return AObject.AddEventHandler(nullptr, &FButton, AName, false, ANativeType,
                                   Rtl::TMethod{AFunc, static_cast<Rtl::TObject*>(&AObject)});
  }

  const Rtl::TTypeInfo* NotifyType() { return Rtl::TypeInfoOf<Rtl::TNotifyEvent>(); }

  TButton FButton;
  TZorbelScriptObjectEventHandlerClass FSaved = nullptr;
};

TEST_F(ScriptObjectEvents, FiringTheNativeEventCallsTheScriptMethodWithObjectAndSender) {
  TZorbelScriptObject object;
  int func = 0;
  // The result is a method value typed as the native event type, so its method can be assigned
  // straight into the button's event.
  const TValue method = Bridge(object, "OnClick", NotifyType(), &func);
  EXPECT_EQ(method.TypeInfo(), NotifyType());
  FButton.FOnClick = Rtl::TNotifyEvent::FromMethod(method.AsMethod());
  FButton.Click();

  ASSERT_EQ(TRecordingHandler::Dispatched.size(), 1u);
  const std::vector<TValue>& args = TRecordingHandler::Dispatched[0];
  ASSERT_EQ(args.size(), 2u);
  // The dispatch passes the script object first and the native sender second.
  EXPECT_EQ(args[0].AsObject(), &object);
  EXPECT_EQ(args[1].AsObject(), &FButton);
  TZorbelScriptObjectEventHandler* handler =
      object.FindEventHandler(&FButton, "OnClick", NotifyType());
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->Method.Code, &func);
  EXPECT_EQ(handler->Name, "OnClick");
}

TEST_F(ScriptObjectEvents, BridgingTheSameEventAgainReplacesAndFreesTheHandlerOnce) {
  {
    TZorbelScriptObject object;
    Bridge(object, "OnClick", NotifyType());
    // Bridging the same object, name and type again replaces the handler: the count stays 1 and
    // the first handler is freed.
    Bridge(object, "OnClick", NotifyType());
    EXPECT_EQ(object.EventHandlerCount(), 1);
    EXPECT_EQ(TRecordingHandler::Freed, 1);
    // Another event name of the same native object is a handler of its own.
    Bridge(object, "OnDblClick", NotifyType());
    EXPECT_EQ(object.EventHandlerCount(), 2);
    EXPECT_EQ(TRecordingHandler::Alive, 2);
  }
  // The object frees the handlers it holds.
  EXPECT_EQ(TRecordingHandler::Alive, 0);
  // Three handlers were freed: the one replaced, plus the two that the object released when it was
  // destroyed.
  EXPECT_EQ(TRecordingHandler::Freed, 3);
}

TEST_F(ScriptObjectEvents, AnEventTypeWithoutBridgeRoutineFailsAndKeepsTheHandler) {
  TZorbelScriptObject object;
  const auto* keyType = Rtl::TypeInfoOf<Rtl::TMethodPointer<void(Rtl::TObject*, int32_t)>>();
  try {
    // No bridge routine is registered for this event type, so the bridge fails with EAbort.
    Bridge(object, "OnKey", keyType);
    FAIL() << "no error";
  } catch (const Rtl::EAbort& error) {
    EXPECT_EQ(error.Message(), "script event handler method not found");
  }
  // The handler stays in the table even though the bridge failed. A null type fails the same way.
  EXPECT_EQ(object.EventHandlerCount(), 1);
  EXPECT_THROW(Bridge(object, "OnKey", nullptr), Rtl::EAbort);
}

TEST_F(ScriptObjectEvents, ANativeObjectFiringAfterTheHandlerIsGoneReachesNothing) {
  {
    TZorbelScriptObject object;
    FButton.FOnClick =
        Rtl::TNotifyEvent::FromMethod(Bridge(object, "OnClick", NotifyType()).AsMethod());
    object.DetachEventHandlers();
    FButton.Click();
    FButton.FOnClick =
        Rtl::TNotifyEvent::FromMethod(Bridge(object, "OnClick", NotifyType()).AsMethod());
  }
  FButton.Click();
  EXPECT_TRUE(TRecordingHandler::Dispatched.empty());
}

TEST_F(ScriptObjectEvents, ReplacingAHandlerKeepsTheCellTheNativeEventHolds) {
  TZorbelScriptObject object;
  int first = 0;
  int second = 0;
  const TValue hooked = Bridge(object, "OnClick", NotifyType(), &first);
  FButton.FOnClick = Rtl::TNotifyEvent::FromMethod(hooked.AsMethod());
  for (int i = 0; i < 100; ++i) {
    // Every replacement returns the same method Data as the first bridge. A native event that
    // holds the first value therefore reaches the newest handler, and FromNativeMethod maps that
    // value to the current handler.
    EXPECT_EQ(Bridge(object, "OnClick", NotifyType(), &second).AsMethod().Data,
              hooked.AsMethod().Data);
  }
  // The native event, never assigned again, reaches the newest handler.
  FButton.Click();
  ASSERT_EQ(TRecordingHandler::Dispatched.size(), 1u);
  EXPECT_EQ(object.FindEventHandler(&FButton, "OnClick", NotifyType())->Method.Code, &second);
  EXPECT_EQ(TZorbelScriptObjectEventHandler::FromNativeMethod(hooked),
            object.FindEventHandler(&FButton, "OnClick", NotifyType()));
}

TEST_F(ScriptObjectEvents, OnlyMethodValuesOfBridgesLeadToAHandler) {
  TZorbelScriptObject object;
  const TValue hooked = Bridge(object, "OnClick", NotifyType());
  EXPECT_NE(TZorbelScriptObjectEventHandler::FromNativeMethod(hooked), nullptr);
  int data = 0;
  // FromNativeMethod gives null for an empty value, an integer, a plain method value with
  // arbitrary data, and a null method typed as a notification event.
  const TValue others[] = {TValue(), TValue::From<int32_t>(1),
                           // The data of a plain method value is never looked into.
                           TValue::FromMethod(Rtl::TMethod{&data, &data}),
                           TValue::FromMethod(Rtl::TMethod{}, NotifyType())};
  for (const TValue& other : others) {
    EXPECT_EQ(TZorbelScriptObjectEventHandler::FromNativeMethod(other), nullptr);
  }
  object.DetachEventHandlers();
  // After detaching, even the bridge's own value leads to no handler.
  EXPECT_EQ(TZorbelScriptObjectEventHandler::FromNativeMethod(hooked), nullptr);
}

TEST_F(ScriptObjectEvents, EventsWhoseKeysCollideKeepTheirOwnHandlers) {
  TZorbelScriptObject object;
  // Two native objects whose addresses differ by exactly the difference of the name hashes.
  const int64_t difference = int64_t{TZorbelScriptObjectEventHandler::HashName("b")} -
                             int64_t{TZorbelScriptObjectEventHandler::HashName("a")};
  std::vector<char> block(static_cast<std::size_t>(difference) + 1);
  void* first = block.data();
  void* second = block.data() + difference;
  const Rtl::TMethod method{nullptr, static_cast<Rtl::TObject*>(&object)};
  object.AddEventHandler(nullptr, second, "a", false, NotifyType(), method);
  object.AddEventHandler(nullptr, first, "b", false, NotifyType(), method);
  EXPECT_EQ(object.EventHandlerCount(), 2);
  // Freed stays 0, so the second add did not replace the first despite the equal keys. Lookups
  // compare the actual data and name.
  EXPECT_EQ(TRecordingHandler::Freed, 0);
  ASSERT_NE(object.FindEventHandler(first, "b", NotifyType()), nullptr);
  EXPECT_EQ(object.FindEventHandler(first, "b", NotifyType())->Data, first);
  EXPECT_EQ(object.FindEventHandler(second, "a", NotifyType())->Data, second);
  EXPECT_EQ(object.FindEventHandler(first, "a", NotifyType()), nullptr);
}

TEST(ScriptObjectEventHandler, HashKeyAddsDataNameHashAndType) {
  // HashName folds each UTF-16 unit in as h = rotl(h, 5) ^ unit. For example, "AB" is (0x41 << 5)
  // ^ 0x42 = 0x862.
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName(""), 0);
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName("A"), 0x41);
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName("AB"), (0x41 << 5) ^ 0x42);
  // Counted by UTF-16 code units: U+00E9 is one unit, U+1F600 two.
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName("\xC3\xA9"), 0xE9);
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName("\xF0\x9F\x98\x80"),
            static_cast<int32_t>((0xD83Du << 5) ^ 0xDE00u));
  // The hash rotates: the top bits come round to the bottom.
  EXPECT_EQ(TZorbelScriptObjectEventHandler::HashName("zzzzzzz"), static_cast<int32_t>([] {
              uint32_t h = 0;
              // Seven characters shift by 35 bits, which is more than 32, so the bits wrap round.
              for (int i = 0; i < 7; ++i) h = ((h << 5) | (h >> 27)) ^ 'z';
              return h;
            }()));

  TZorbelScriptObjectEventHandler handler;
  handler.Data = reinterpret_cast<void*>(uintptr_t{0x1000});
  handler.Type = reinterpret_cast<const Rtl::TTypeInfo*>(uintptr_t{0x20});
  handler.Name = "A";
  // The key is 0x1000 + 0x41 + 0x20 = 0x1061.
  EXPECT_EQ(handler.GetHashKey(), 0x1000u + 0x41u + 0x20u);
  // A negative name hash is widened with its sign.
  handler.Name = "zzzzzzz";
  const int32_t hash = TZorbelScriptObjectEventHandler::HashName(handler.Name);
  // The negative hash is sign-extended to 64 bits before it is added, so the sum wraps modulo
  // 2^64.
  EXPECT_EQ(handler.GetHashKey(),
            uint64_t{0x1020} + static_cast<uint64_t>(static_cast<int64_t>(hash)));
}

TEST(ScriptObjectEventHandler, DispatchWithoutExecutorFails) {
  TZorbelScriptObjectEventHandler handler;
  try {
    // A default-constructed handler has no executor, so the dispatch throws.
    handler.CallNotifyEvent(nullptr);
    FAIL() << "no error";
  } catch (const Rtl::Exception& error) {
    EXPECT_EQ(error.Message(),
              "failed to dispatch native delphi event to script event - missing executor");
  }
}

TEST(ScriptObjectEventHandler, BridgeRoutinesAreRegisteredOncePerEventType) {
  using TKeyEvent = Rtl::TMethodPointer<void(Rtl::TObject*, int32_t), struct TKeyEventTag>;
  const Rtl::TTypeInfo* keyType = Rtl::TypeInfoOf<TKeyEvent>();
  EXPECT_NE(TZorbelScriptObjectEventHandler::GetEventMethod(Rtl::TypeInfoOf<Rtl::TNotifyEvent>()),
            nullptr);
  // Only the notification event has a built-in bridge routine. This tagged key type has none until
  // it is registered below.
  EXPECT_EQ(TZorbelScriptObjectEventHandler::GetEventMethod(keyType), nullptr);

  // A host routine for another event type: it passes the key code on.
  static std::vector<int32_t> keys;
  const TZorbelScriptEventMethod routine = [](TZorbelScriptObjectEventHandler&,
                                              std::span<TValue> AArgs) {
    // AArgs holds the native call's arguments with the sender first, so index 1 is the key code 13
    // passed below.
    keys.push_back(AArgs[1].AsInteger());
    return TValue();
  };
  TZorbelScriptObjectEventHandler::AddEventMethod(keyType, routine);
  EXPECT_EQ(TZorbelScriptObjectEventHandler::GetEventMethod(keyType), routine);
  // Registration is keyed by event type, and registering the same type twice throws EDuplicateKey.
  EXPECT_THROW(TZorbelScriptObjectEventHandler::AddEventMethod(keyType, routine),
               Rtl::EDuplicateKey);

  TZorbelScriptObject object;
  TButton button;
  const TValue method =
      object.AddEventHandler(nullptr, &button, "OnKey", false, keyType,
                             Rtl::TMethod{nullptr, static_cast<Rtl::TObject*>(&object)});
  // Firing the native key event runs the registered routine through the bridge.
  TKeyEvent::FromMethod(method.AsMethod())(&button, 13);
  EXPECT_EQ(keys, std::vector<int32_t>{13});
}

}  // namespace
}  // namespace Zorbel
