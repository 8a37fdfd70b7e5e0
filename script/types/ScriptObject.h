#pragma once
// TZorbelScriptObject: the run-time instance of a script class. Its script fields live in a
// name-to-value table; its native event bridges (TZorbelScriptObjectEventHandler) let a native
// object's event call one of its script methods.
//
// A script object is reference-counted (TInterfacedObject), so it can be held through an
// interface reference and compared by identity.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rtl/values/Interfaces.h"
#include "rtl/values/Object.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"

namespace Zorbel {

struct TZSClass;
struct TZSFunc;
class TZorbelScriptObject;
class TZorbelScriptObjectEventHandler;

// What script objects and their event bridges need of the machine that runs script methods. The
// executor implements it, so these run-time types never depend on the executor.
class IZorbelScriptCaller {
 public:
  // Runs the script function AFunction with AArgs under the machine's stack lock and drops
  // whatever the call leaves on the stack: a native caller takes no result.
  virtual void CallScriptEvent(TZSFunc* AFunction, std::span<const Rtl::TValue> AArgs) = 0;
  // Takes back a script object the script freed (Free, FreeAndNil). The machine keeps its memory
  // valid for values that still name it, and may make it a new object later.
  virtual void ReleaseScriptObject(TZorbelScriptObject& AObject) = 0;

 protected:
  ~IZorbelScriptCaller() = default;
};

namespace Detail {
class TZorbelScriptEventBridge;
}

// Script fields by name, compared exactly, kept in the order they were first written.
class TZorbelScriptFields {
 public:
  using TEntry = std::pair<std::string, Rtl::TValue>;

  // The value stored under AName, or nullptr.
  const Rtl::TValue* Find(std::string_view AName) const;
  Rtl::TValue* Find(std::string_view AName) {
    return const_cast<Rtl::TValue*>(std::as_const(*this).Find(AName));
  }
  // Stores AValue under AName, adding the name when it is new.
  void Set(std::string_view AName, Rtl::TValue AValue);
  std::size_t Count() const { return FEntries.size(); }
  const std::vector<TEntry>& Entries() const { return FEntries; }

 private:
  // Objects have few fields: they are searched in order until there are this many, then found
  // through a hash index.
  static constexpr std::size_t IndexThreshold = 8;
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view AName) const {
      return std::hash<std::string_view>()(AName);
    }
  };

  std::vector<TEntry> FEntries;
  std::unordered_map<std::string, std::size_t, THash, std::equal_to<>> FIndex;
};

class TZorbelScriptObject : public Rtl::TInterfacedObject {
 public:
  TZorbelScriptObject();
  ~TZorbelScriptObject() override;

  // The script class of the instance and the executor that created it; both set by the executor
  // when a script constructor returns.
  TZSClass* ScriptClassType() const { return FScriptClassType; }
  void SetScriptClassType(TZSClass* AValue) { FScriptClassType = AValue; }
  IZorbelScriptCaller* Executor() const { return FExecutor; }
  void SetExecutor(IZorbelScriptCaller* AValue) { FExecutor = AValue; }

  // Free and FreeAndNil of a script: the fields and event bridges go, and the object is handed
  // back to its executor. Using the object afterwards fails with EZorbelScriptRuntimeError
  // "object already freed", and so does freeing it again.
  void Free();
  bool Freed() const { return FFreed; }
  // Makes a freed object a new one, without class or fields, for the executor to hand out again.
  void Revive();

  // The script field AName; else the field of that name which the object's native class
  // declares. EAbort "field \"%s\" not found" when there is neither.
  virtual Rtl::TValue GetField(std::string_view AName) const;
  // Replaces the script field AName; else writes the native field of that name; else adds
  // AName as a new script field. Writing creates a field, reading an unknown one fails.
  virtual void SetField(std::string_view AName, const Rtl::TValue& AValue);
  // A compact JSON object with one member per script field: numbers, true/false, text, null
  // for the empty value, and the text form of any other value.
  virtual std::string ToJSON() const;
  const TZorbelScriptFields& Fields() const { return FFields; }

  // The live script object whose TObject address is AAddress (the data of a method value that
  // names one of its methods); nullptr for any other address. Nothing is read from AAddress.
  static TZorbelScriptObject* FromAddress(const void* AAddress);

  // Bridges the event ANativeType named AName of the native object AData to the script method
  // AMethod (Code: the script function, Data: the script object receiving the call, as
  // TObject*). A handler of the current handler class is kept in this object's table, replacing
  // (and freeing) an earlier one for the same native object, event name and event type. Returns
  // the method value to store into the native event property. EAbort "script event handler
  // method not found" when no bridge routine serves the event type (the handler stays).
  Rtl::TValue AddEventHandler(IZorbelScriptCaller* AExecutor, void* AData, std::string_view AName,
                              bool AIsField, const Rtl::TTypeInfo* ANativeType,
                              const Rtl::TMethod& AMethod);
  int EventHandlerCount() const;
  // Frees every handler: the native events they bridge do nothing from now on.
  void DetachEventHandlers() { FEventHandlers.reset(); }
  // The handler bridging that event, or nullptr.
  TZorbelScriptObjectEventHandler* FindEventHandler(void* AData, std::string_view AName,
                                                    const Rtl::TTypeInfo* ANativeType) const;

 private:
  using THandlerTable =
      std::unordered_map<uint64_t, std::unique_ptr<TZorbelScriptObjectEventHandler>>;
  // The key under which AHandler's event is (or would be) kept: its hash key, or the next free
  // one when another event owns that key.
  uint64_t SlotFor(const TZorbelScriptObjectEventHandler& AHandler) const;

  // EZorbelScriptRuntimeError "object already freed" when it is.
  void CheckAlive() const;

  TZSClass* FScriptClassType = nullptr;
  IZorbelScriptCaller* FExecutor = nullptr;
  bool FFreed = false;
  TZorbelScriptFields FFields;
  // Created on first use; owns its handlers.
  std::unique_ptr<THandlerTable> FEventHandlers;
};

// A bridge routine: receives a native event's arguments on behalf of a handler and dispatches
// them to the script. The result goes back to the native caller (empty for procedures).
using TZorbelScriptEventMethod = Rtl::TValue (*)(TZorbelScriptObjectEventHandler& AHandler,
                                                 std::span<Rtl::TValue> AArgs);
// A bridge routine of any form: a plain routine, a lambda (capturing or not), a std::function.
using TZorbelScriptEventRoutine = std::function<Rtl::TValue(
    TZorbelScriptObjectEventHandler& AHandler, std::span<Rtl::TValue> AArgs)>;
// Creates the handlers of AddEventHandler; a host may install one that makes a derived class.
using TZorbelScriptObjectEventHandlerClass = std::unique_ptr<TZorbelScriptObjectEventHandler> (*)();

// One bridge from a native event to a script method.
class TZorbelScriptObjectEventHandler : public Rtl::TObject {
 public:
  TZorbelScriptObjectEventHandler();
  ~TZorbelScriptObjectEventHandler() override;

  IZorbelScriptCaller* Executor = nullptr;  // the executor to call back
  void* Data = nullptr;                     // the native object whose event is bridged
  std::string Name;                         // the event property's name
  const Rtl::TTypeInfo* Type = nullptr;     // the event type
  Rtl::TMethod Method;  // Code: the script function (TZSFunc*); Data: the script object
  bool IsField = false;
  Rtl::TValue Handler;  // free for the host's use

  // Data as a number, plus the hash of Name widened with its sign, plus Type as a number
  // (modulo 2^64).
  virtual uint64_t GetHashKey() const;
  // Runs the script function on the executor with AArgs (the script object first).
  // Rtl::Exception "failed to dispatch native delphi event to script event - missing executor"
  // when there is no executor.
  virtual void Dispatch(std::span<const Rtl::TValue> AArgs);
  // The bridge of the plain notification event: calls the script method with the script object
  // as instance and ASender as its one parameter.
  void CallNotifyEvent(Rtl::TObject* ASender);

  // The method value to store into the native event property: the event type's forwarding code
  // with this handler's bridge cell as data. EAbort "script event handler method not found" when
  // no bridge routine serves Type.
  Rtl::TValue NativeMethod();
  // Takes over the bridge cell of the handler it replaces: a native object that holds the cell
  // reaches this handler, and hooking an event again and again makes no new cells.
  void TakeBridge(TZorbelScriptObjectEventHandler& AReplaced);
  // The live handler behind a method value NativeMethod made (as read back from an event
  // property); nullptr for any other method value, and for a handler already freed.
  static TZorbelScriptObjectEventHandler* FromNativeMethod(const Rtl::TValue& AValue);

  // The registry of bridge routines by event type. A second routine for the same type fails
  // with EDuplicateKey.
  static void AddEventMethod(const Rtl::TTypeInfo* ATypeInfo, TZorbelScriptEventRoutine ARoutine);
  // The bridge routine serving ATypeInfo: the plain routine registered, or for a routine of
  // another form one that calls it; nullptr when none serves the type.
  static TZorbelScriptEventMethod GetEventMethod(const Rtl::TTypeInfo* ATypeInfo);

  // The handler class used by AddEventHandler (plain handlers by default).
  static TZorbelScriptObjectEventHandlerClass HandlerClass();
  static void SetHandlerClass(TZorbelScriptObjectEventHandlerClass AClass);

  // The hash of a text: over its UTF-16 code units, rotate the 32-bit hash left by 5 bits and
  // exclusive-or the unit into it.
  static int32_t HashName(std::string_view AName);

 private:
  // What the native event holds as data; it forwards to this handler while the handler lives and
  // does nothing afterwards, so a native object that outlives the handler never reaches freed
  // memory.
  std::unique_ptr<Detail::TZorbelScriptEventBridge> FBridge;
};

}  // namespace Zorbel
