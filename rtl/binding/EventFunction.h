#pragma once
// A native handler for a host's event made of a lambda or std::function. An event is a method
// pointer (code + data, see rtl/values/MethodPointer.h): the one Event() gives has this handler as
// its data, so the handler must outlive every event it is assigned to; keep it beside the object
// that fires, as a member of the host's class or for the whole run.
//
//   Rtl::TEventFunction<TNotifyEvent> onChange([&](TObject* ASender) { ++changes; });
//   counter.FOnChange = onChange.Event();
//
// Scripts see such an event as any other: they may read it, copy it to another object's event
// and fire it through the object.
#include <functional>
#include <utility>

#include "rtl/values/MethodPointer.h"

namespace Zorbel::Rtl {

template <typename TEvent>
class TEventFunction;

template <typename R, typename... A, typename TTag>
class TEventFunction<TMethodPointer<R(A...), TTag>> {
 public:
  using TEvent = TMethodPointer<R(A...), TTag>;

  explicit TEventFunction(std::function<R(A...)> AFunction) : FFunction(std::move(AFunction)) {}
  // The event's data is this object's address.
  TEventFunction(const TEventFunction&) = delete;
  TEventFunction& operator=(const TEventFunction&) = delete;

  // The method pointer to assign to an event of type TEvent.
  TEvent Event() const { return TEvent(&Call, const_cast<TEventFunction*>(this)); }

 private:
  static R Call(void* AData, A... AArgs) {
    return static_cast<const TEventFunction*>(AData)->FFunction(std::forward<A>(AArgs)...);
  }

  std::function<R(A...)> FFunction;
};

}  // namespace Zorbel::Rtl
