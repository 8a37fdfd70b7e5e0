// Native event bridges: the handler table of a script object, the handler itself, the registry of
// bridge routines by event type and the bridge cells that native events hold.
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "rtl/values/MethodPointer.h"
#include "rtl/text/TextEncoding.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {

namespace Detail {

// The data of a bridged native event. The generic forwarding code of the event type passes every
// call here; the cell passes it on to its handler's bridge routine. When the handler is freed the
// cell is detached and kept (see Retire): the native object may still hold it and fire.
class TZorbelScriptEventBridge final : public Rtl::TMethodHandler {
 public:
  TZorbelScriptEventBridge(TZorbelScriptObjectEventHandler& AHandler,
                           TZorbelScriptEventMethod ARoutine)
      : FHandler(&AHandler), FRoutine(ARoutine) {}

  Rtl::TValue Invoke(const Rtl::TMethodTypeInfo&, std::span<Rtl::TValue> AArgs) override {
    // Events arrive on the thread that fires them; a detached cell ignores them.
    TZorbelScriptObjectEventHandler* handler = FHandler.load(std::memory_order_acquire);
    if (handler == nullptr) return Rtl::TValue();
    return FRoutine.load(std::memory_order_acquire)(*handler, AArgs);
  }

  TZorbelScriptObjectEventHandler* Handler() const {
    return FHandler.load(std::memory_order_acquire);
  }
  void Attach(TZorbelScriptObjectEventHandler& AHandler, TZorbelScriptEventMethod ARoutine) {
    FRoutine = ARoutine;
    FHandler.store(&AHandler, std::memory_order_release);
  }

  // Detaches the cell from its handler and keeps it for the rest of the process.
  static void Retire(std::unique_ptr<TZorbelScriptEventBridge> ACell) {
    ACell->FHandler.store(nullptr, std::memory_order_release);
    static std::mutex lock;
    static std::vector<std::unique_ptr<TZorbelScriptEventBridge>> retired;
    const std::lock_guard guard(lock);
    retired.push_back(std::move(ACell));
  }

 private:
  std::atomic<TZorbelScriptObjectEventHandler*> FHandler;
  std::atomic<TZorbelScriptEventMethod> FRoutine;
};

}  // namespace Detail

namespace {

// The bridge routine of the plain notification event: its one argument is the sender.
Rtl::TValue NotifyEventBridge(TZorbelScriptObjectEventHandler& AHandler,
                              std::span<Rtl::TValue> AArgs) {
  AHandler.CallNotifyEvent(AArgs.empty() ? nullptr : AArgs[0].AsObject());
  return Rtl::TValue();
}

// The process-wide state of the bridges: the bridge routines by event type (filled with the
// notification event's routine on first use; never removed, so a routine stays where it is) and
// the handler class.
struct TEventRegistry {
  std::mutex Lock;
  std::unordered_map<const Rtl::TTypeInfo*, TZorbelScriptEventRoutine> Methods;
  std::atomic<TZorbelScriptObjectEventHandlerClass> HandlerClass;

  static TEventRegistry& Instance() {
    static TEventRegistry registry;
    return registry;
  }

 private:
  TEventRegistry() : HandlerClass(&CreatePlainHandler) {
    // The system types first: describing the notification event type needs them, and asking
    // for that type first would describe it twice over.
    Rtl::TypeInfo_TObject();
    Methods.emplace(Rtl::TypeInfoOf<Rtl::TNotifyEvent>(), &NotifyEventBridge);
  }
  static std::unique_ptr<TZorbelScriptObjectEventHandler> CreatePlainHandler() {
    return std::make_unique<TZorbelScriptObjectEventHandler>();
  }
};

// The bridge routine of the event types whose routine is not a plain one: it calls the routine
// registered for the handler's event type (outside the lock: the routine may hook events itself).
Rtl::TValue CallEventRoutine(TZorbelScriptObjectEventHandler& AHandler,
                             std::span<Rtl::TValue> AArgs) {
  TEventRegistry& registry = TEventRegistry::Instance();
  const TZorbelScriptEventRoutine* routine = nullptr;
  {
    const std::lock_guard guard(registry.Lock);
    routine = &registry.Methods.at(AHandler.Type);
  }
  return (*routine)(AHandler, AArgs);
}

bool SameEvent(const TZorbelScriptObjectEventHandler& A, const TZorbelScriptObjectEventHandler& B) {
  return A.Data == B.Data && A.Type == B.Type && A.Name == B.Name;
}

}  // namespace

// ---- TZorbelScriptObjectEventHandler -----------------------------------------------------------

TZorbelScriptObjectEventHandler::TZorbelScriptObjectEventHandler() = default;

TZorbelScriptObjectEventHandler::~TZorbelScriptObjectEventHandler() {
  if (FBridge != nullptr) Detail::TZorbelScriptEventBridge::Retire(std::move(FBridge));
}

int32_t TZorbelScriptObjectEventHandler::HashName(std::string_view AName) {
  uint32_t hash = 0;
  for (const char16_t unit : Rtl::Utf8ToUtf16(AName)) hash = std::rotl(hash, 5) ^ unit;
  return static_cast<int32_t>(hash);
}

uint64_t TZorbelScriptObjectEventHandler::GetHashKey() const {
  const auto name = static_cast<uint64_t>(static_cast<int64_t>(HashName(Name)));
  return reinterpret_cast<uintptr_t>(Data) + name + reinterpret_cast<uintptr_t>(Type);
}

void TZorbelScriptObjectEventHandler::Dispatch(std::span<const Rtl::TValue> AArgs) {
  if (Executor == nullptr) {
    throw Rtl::Exception(
        "failed to dispatch native delphi event to script event - missing executor");
  }
  // The script may replace this very handler while it runs: nothing here touches the handler
  // after the call.
  Executor->CallScriptEvent(static_cast<TZSFunc*>(Method.Code), AArgs);
}

void TZorbelScriptObjectEventHandler::CallNotifyEvent(Rtl::TObject* ASender) {
  const Rtl::TValue args[] = {Rtl::TValue::FromObject(static_cast<Rtl::TObject*>(Method.Data)),
                              Rtl::TValue::FromObject(ASender)};
  Dispatch(args);
}

Rtl::TValue TZorbelScriptObjectEventHandler::NativeMethod() {
  const TZorbelScriptEventMethod routine = GetEventMethod(Type);
  const Rtl::TMethodTypeInfo* eventType = Type != nullptr ? Type->AsMethodType() : nullptr;
  if (routine == nullptr || eventType == nullptr || eventType->GenericCode() == nullptr) {
    throw Rtl::EAbort("script event handler method not found");
  }
  if (FBridge == nullptr) {
    FBridge = std::make_unique<Detail::TZorbelScriptEventBridge>(*this, routine);
  } else {
    FBridge->Attach(*this, routine);
  }
  const Rtl::TMethod method{eventType->GenericCode(),
                            static_cast<Rtl::TMethodHandler*>(FBridge.get())};
  return Rtl::TValue::FromMethod(method, eventType);
}

void TZorbelScriptObjectEventHandler::TakeBridge(TZorbelScriptObjectEventHandler& AReplaced) {
  if (FBridge == nullptr) FBridge = std::move(AReplaced.FBridge);
}

TZorbelScriptObjectEventHandler* TZorbelScriptObjectEventHandler::FromNativeMethod(
    const Rtl::TValue& AValue) {
  const Rtl::TMethodTypeInfo* eventType =
      AValue.Kind() == Rtl::tkMethod ? AValue.TypeInfo()->AsMethodType() : nullptr;
  if (eventType == nullptr || eventType->GenericCode() == nullptr) return nullptr;
  const Rtl::TMethod method = AValue.AsMethod();
  // Forwarding code always goes with a method handler as data; only then is the data looked into.
  if (method.Code != eventType->GenericCode() || method.Data == nullptr) return nullptr;
  auto* bridge = dynamic_cast<Detail::TZorbelScriptEventBridge*>(
      static_cast<Rtl::TMethodHandler*>(method.Data));
  return bridge != nullptr ? bridge->Handler() : nullptr;
}

void TZorbelScriptObjectEventHandler::AddEventMethod(const Rtl::TTypeInfo* ATypeInfo,
                                                     TZorbelScriptEventRoutine ARoutine) {
  TEventRegistry& registry = TEventRegistry::Instance();
  const std::lock_guard guard(registry.Lock);
  if (!registry.Methods.emplace(ATypeInfo, std::move(ARoutine)).second) throw Rtl::EDuplicateKey();
}

TZorbelScriptEventMethod TZorbelScriptObjectEventHandler::GetEventMethod(
    const Rtl::TTypeInfo* ATypeInfo) {
  TEventRegistry& registry = TEventRegistry::Instance();
  const std::lock_guard guard(registry.Lock);
  const auto found = registry.Methods.find(ATypeInfo);
  if (found == registry.Methods.end() || !found->second) return nullptr;
  if (const auto* plain = found->second.target<TZorbelScriptEventMethod>()) return *plain;
  return &CallEventRoutine;
}

TZorbelScriptObjectEventHandlerClass TZorbelScriptObjectEventHandler::HandlerClass() {
  return TEventRegistry::Instance().HandlerClass.load();
}

void TZorbelScriptObjectEventHandler::SetHandlerClass(TZorbelScriptObjectEventHandlerClass AClass) {
  TEventRegistry::Instance().HandlerClass.store(AClass);
}

// ---- TZorbelScriptObject: the handler table ----------------------------------------------------

uint64_t TZorbelScriptObject::SlotFor(const TZorbelScriptObjectEventHandler& AHandler) const {
  // Two different events may hash alike; the later one takes the next free key instead of
  // displacing the other's handler. Handlers leave the table only all at once, so a probe never
  // meets a gap.
  uint64_t key = AHandler.GetHashKey();
  if (FEventHandlers == nullptr) return key;
  for (auto found = FEventHandlers->find(key); found != FEventHandlers->end();
       found = FEventHandlers->find(++key)) {
    if (SameEvent(*found->second, AHandler)) break;
  }
  return key;
}

Rtl::TValue TZorbelScriptObject::AddEventHandler(IZorbelScriptCaller* AExecutor, void* AData,
                                                 std::string_view AName, bool AIsField,
                                                 const Rtl::TTypeInfo* ANativeType,
                                                 const Rtl::TMethod& AMethod) {
  std::unique_ptr<TZorbelScriptObjectEventHandler> handler =
      TZorbelScriptObjectEventHandler::HandlerClass()();
  handler->Executor = AExecutor;
  handler->Data = AData;
  handler->Name = std::string(AName);
  handler->Type = ANativeType;
  handler->Method = AMethod;
  handler->IsField = AIsField;

  if (FEventHandlers == nullptr) FEventHandlers = std::make_unique<THandlerTable>();
  const uint64_t key = SlotFor(*handler);
  std::unique_ptr<TZorbelScriptObjectEventHandler>& slot = (*FEventHandlers)[key];
  if (slot != nullptr) handler->TakeBridge(*slot);
  // The handler it replaces is freed here.
  slot = std::move(handler);
  return slot->NativeMethod();
}

int TZorbelScriptObject::EventHandlerCount() const {
  return FEventHandlers != nullptr ? static_cast<int>(FEventHandlers->size()) : 0;
}

TZorbelScriptObjectEventHandler* TZorbelScriptObject::FindEventHandler(
    void* AData, std::string_view AName, const Rtl::TTypeInfo* ANativeType) const {
  if (FEventHandlers == nullptr) return nullptr;
  TZorbelScriptObjectEventHandler probe;
  probe.Data = AData;
  probe.Name = std::string(AName);
  probe.Type = ANativeType;
  const auto found = FEventHandlers->find(SlotFor(probe));
  return found != FEventHandlers->end() ? found->second.get() : nullptr;
}

}  // namespace Zorbel
