#pragma once
// Method pointers of a known signature: the C++ form of event types. A
// TMethodPointer<void(TObject*)> is a TMethod (code + data) whose code is called with the data
// first; a native object fires its event with `if (FOnClick) FOnClick(this);`. TTag tells apart
// two event types of the same signature.
#include <fmt/format.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rtl/values/Invoke.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

template <typename TSignature, typename TTag = void>
class TMethodPointer;

template <typename R, typename... A, typename TTag>
class TMethodPointer<R(A...), TTag> {
 public:
  using TCode = R (*)(void* AData, A... AArgs);

  TMethodPointer() = default;
  TMethodPointer(TCode ACode, void* AData) : FMethod{reinterpret_cast<void*>(ACode), AData} {}
  static TMethodPointer FromMethod(const TMethod& AMethod) {
    TMethodPointer result;
    result.FMethod = AMethod;
    return result;
  }
  // A method pointer calling AMember on AObject.
  template <auto AMember, typename C>
  static TMethodPointer Bind(C* AObject) {
    return TMethodPointer(
        [](void* AData, A... AArgs) -> R {
          return (static_cast<C*>(AData)->*AMember)(std::forward<A>(AArgs)...);
        },
        AObject);
  }
  // A method pointer forwarding every call to AHandler (the type's generic code).
  static TMethodPointer FromHandler(TMethodHandler* AHandler);

  const TMethod& Method() const { return FMethod; }
  explicit operator bool() const { return FMethod.Code != nullptr; }
  friend bool operator==(const TMethodPointer&, const TMethodPointer&) = default;

  // Calls the method; EInvocationError when it is unassigned.
  R operator()(A... AArgs) const {
    if (FMethod.Code == nullptr) throw EInvocationError("Method pointer is not assigned");
    return reinterpret_cast<TCode>(FMethod.Code)(FMethod.Data, std::forward<A>(AArgs)...);
  }

 private:
  TMethod FMethod;
};

// The plain notification event: a method taking the sender.
using TNotifyEvent = TMethodPointer<void(TObject*)>;

namespace Detail {

TMethodTypeInfo* CreateMethodType(TTypeKind AKind, TMethodKind AMethodKind,
                                  std::vector<TParamInfo> AParams, const TTypeInfo* AResultType,
                                  TMethodTypeInfo::TInvoker AInvoker, void* AGenericCode);

template <typename R, typename... A>
std::vector<TParamInfo> SignatureParams() {
  std::vector<TParamInfo> params;
  int index = 0;
  ((params.push_back(TParamInfo{fmt::format("A{}", ++index), TypeInfoOf<A>(), ParamFlagsOf<A>()})),
   ...);
  return params;
}

// Throws EInvocationError unless AArgs holds ACount values.
void CheckArgumentCount(std::size_t AExpected, std::size_t AGiven);

// Forwards a call of a method pointer whose data is a TMethodHandler: the arguments become
// dynamic values, var arguments are written back and the result is converted.
template <typename TPointer, typename R, typename... A, std::size_t... I>
R ForwardToHandler(void* AData, std::index_sequence<I...>, A&... AArgs) {
  TValue args[sizeof...(A) + 1] = {TValue::From<std::remove_cvref_t<A>>(AArgs)...};
  const auto& type = *static_cast<const TMethodTypeInfo*>(TypeInfoOf<TPointer>());
  TValue result = static_cast<TMethodHandler*>(AData)->Invoke(type, std::span(args, sizeof...(A)));
  (
      [&] {
        if constexpr (ParamFlagsOf<A>() & pfVar)
          AArgs = args[I].template AsType<std::remove_cvref_t<A>>();
      }(),
      ...);
  if constexpr (!std::is_void_v<R>)
    return ConvertArgument(result, TypeInfoOf<R>()).template AsType<R>();
}

template <typename TPointer, typename R, typename... A>
R GenericThunk(void* AData, A... AArgs) {
  return ForwardToHandler<TPointer, R, A...>(AData, std::index_sequence_for<A...>(), AArgs...);
}

template <typename R, typename... A>
TValue InvokeMethodPointer(const TMethodTypeInfo&, const TMethod& AMethod,
                           std::span<TValue> AArgs) {
  CheckArgumentCount(sizeof...(A), AArgs.size());
  if (AMethod.Code == nullptr) throw EInvocationError("Method pointer is not assigned");
  const auto code = reinterpret_cast<R (*)(void*, A...)>(AMethod.Code);
  auto call = [&](auto&&... AValues) -> R {
    return code(AMethod.Data, std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs.data());
}

template <typename R, typename... A>
TValue InvokeProcedure(const TMethodTypeInfo&, const TMethod& AMethod, std::span<TValue> AArgs) {
  CheckArgumentCount(sizeof...(A), AArgs.size());
  if (AMethod.Code == nullptr) throw EInvocationError("Procedure pointer is not assigned");
  const auto code = reinterpret_cast<R (*)(A...)>(AMethod.Code);
  auto call = [&](auto&&... AValues) -> R {
    return code(std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs.data());
}

template <typename T>
struct TSignatureOf;
template <typename R, typename... A, typename TTag>
struct TSignatureOf<TMethodPointer<R(A...), TTag>> {
  static TMethodTypeInfo* Create() {
    return CreateMethodType(
        tkMethod, std::is_void_v<R> ? mkProcedure : mkFunction, SignatureParams<R, A...>(),
        ResultType(), &InvokeMethodPointer<R, A...>,
        reinterpret_cast<void*>(&GenericThunk<TMethodPointer<R(A...), TTag>, R, A...>));
  }
  static const TTypeInfo* ResultType() {
    if constexpr (std::is_void_v<R>)
      return nullptr;
    else
      return TypeInfoOf<R>();
  }
};
template <typename R, typename... A>
struct TSignatureOf<R (*)(A...)> {
  static TMethodTypeInfo* Create() {
    return CreateMethodType(tkProcedure, std::is_void_v<R> ? mkProcedure : mkFunction,
                            SignatureParams<R, A...>(), ResultType(), &InvokeProcedure<R, A...>,
                            nullptr);
  }
  static const TTypeInfo* ResultType() {
    if constexpr (std::is_void_v<R>)
      return nullptr;
    else
      return TypeInfoOf<R>();
  }
};

// The built-in types are bound first: their binding names method types (TNotifyEvent), so
// binding them from inside the creation of such a type would re-enter its initialisation.
template <typename T>
const TMethodTypeInfo* MethodPointerTypeInfo() {
  EnsureSystemTypes();
  static const TMethodTypeInfo* const type = TSignatureOf<T>::Create();
  return type;
}
template <typename T>
const TMethodTypeInfo* ProcedureTypeInfo() {
  EnsureSystemTypes();
  static const TMethodTypeInfo* const type = TSignatureOf<T>::Create();
  return type;
}

}  // namespace Detail

template <typename R, typename... A, typename TTag>
TMethodPointer<R(A...), TTag> TMethodPointer<R(A...), TTag>::FromHandler(TMethodHandler* AHandler) {
  return FromMethod(TMethod{Detail::MethodPointerTypeInfo<TMethodPointer>()->GenericCode(),
                            static_cast<void*>(AHandler)});
}

}  // namespace Zorbel::Rtl
