#pragma once
// Calling C++ code with dynamic values: each argument is converted to its parameter's C++ type,
// by-reference (var) arguments are passed as references into the caller's values (or copied in
// and written back), and the result comes back as a dynamic value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

// Converts an argument for a by-value parameter of type AParamType: a wrapped value is unwrapped
// first; an ordinal (or the empty value) given to an enumeration or set parameter becomes the
// value of that type with its ordinal; anything else goes through the general conversion
// (EInvalidCast when it refuses).
TValue ConvertArgument(const TValue& AValue, const TTypeInfo* AParamType);

// Checks a by-reference argument: its type must be exactly the parameter's type, else
// EInvalidCast "pass argument by reference mismatch".
void CheckReferenceArgument(const TValue& AValue, const TTypeInfo* AParamType);

// The passing flags the C++ parameter type P stands for: `T&` is var, `const T&` const by
// reference, `T` by value.
template <typename P>
constexpr TParamFlags ParamFlagsOf() {
  if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
    return pfVar;
  else if constexpr (std::is_lvalue_reference_v<P>)
    return pfConst | pfReference;
  else
    return 0;
}

namespace Detail {

template <typename... A>
struct TTypeList {};

// AValue as a T: read directly when the value's own conversion allows it, else converted as an
// argument of a parameter of type T (see ConvertArgument).
template <typename T>
T ConvertTo(const TValue& AValue) {
  T result{};
  if (AValue.TryAsType<T>(result)) return result;
  return ConvertArgument(AValue, TypeInfoOf<T>()).template AsType<T>();
}

// One C++ argument for a parameter of type P, made from the dynamic value AArg.
template <typename P>
class TArgument {
  using T = std::remove_cvref_t<P>;
  static constexpr bool IsVar =
      std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

 public:
  explicit TArgument(TValue& AArg) : FArg(AArg) {
    if constexpr (IsVar) {
      CheckReferenceArgument(AArg, TypeInfoOf<T>());
      if constexpr (TValueTraits<T>::DirectStorage) {
        FDirect = static_cast<T*>(AArg.GetReferenceToRawData());
        return;
      }
      FCopy.emplace(AArg.AsType<T>());
    } else {
      // A const reference to a value of the parameter's own type reads it where it is.
      if constexpr (TValueTraits<T>::DirectStorage && std::is_reference_v<P>) {
        if (AArg.TypeInfo() == TypeInfoOf<T>()) {
          const void* data = std::as_const(AArg).GetReferenceToRawData();
          FDirect = const_cast<T*>(static_cast<const T*>(data));
          return;
        }
      }
      FCopy.emplace(ConvertTo<T>(AArg));
    }
  }

  P Get() {
    if constexpr (std::is_reference_v<P>) {
      return FDirect != nullptr ? *FDirect : *FCopy;
    } else {
      return std::move(*FCopy);
    }
  }
  // Writes a var argument that was passed as a copy back into the caller's value.
  void Commit() {
    if constexpr (IsVar) {
      if (FDirect == nullptr) FArg = TValue::From<T>(*FCopy);
    }
  }

 private:
  TValue& FArg;
  T* FDirect = nullptr;
  std::optional<T> FCopy;
};

// The dynamic value itself: by value and const& receive the argument as it is, a var TValue&
// parameter receives the caller's value.
template <typename P>
requires std::is_same_v<std::remove_cvref_t<P>, TValue>
class TArgument<P> {
 public:
  explicit TArgument(TValue& AArg) : FArg(AArg) {}
  P Get() { return FArg; }
  void Commit() {}

 private:
  TValue& FArg;
};

// A text view of the argument's text (converted first when it is not text).
template <>
class TArgument<std::string_view> {
 public:
  explicit TArgument(TValue& AArg) {
    if (AArg.TypeInfo() == &TypeInfo_String)
      FView = AArg.StringRef();
    else
      FView = FText.emplace(ConvertArgument(AArg, &TypeInfo_String).AsString());
  }
  std::string_view Get() { return FView; }
  void Commit() {}

 private:
  std::optional<std::string> FText;
  std::string_view FView;
};

template <std::size_t I, typename P>
struct TArgumentSlot {
  explicit TArgumentSlot(TValue* AArgs) : Arg(AArgs[I]) {}
  TArgument<P> Arg;
};

// All arguments of a call, converted left to right (bases are initialised in order).
template <typename TIndexes, typename... P>
struct TArgumentList;
template <std::size_t... I, typename... P>
struct TArgumentList<std::index_sequence<I...>, P...> : TArgumentSlot<I, P>... {
  explicit TArgumentList([[maybe_unused]] TValue* AArgs) : TArgumentSlot<I, P>(AArgs)... {}
  void Commit() { (static_cast<TArgumentSlot<I, P>&>(*this).Arg.Commit(), ...); }
};

template <std::size_t I, typename P>
TArgument<P>& ArgumentAt(TArgumentSlot<I, P>& ASlot) {
  return ASlot.Arg;
}

template <typename R, typename... P, std::size_t... I, typename F>
TValue CallWithValues(TTypeList<R, P...>, std::index_sequence<I...>, F& AFunction,
                      [[maybe_unused]] TValue* AArgs) {
  TArgumentList<std::index_sequence<I...>, P...> args(AArgs);
  if constexpr (std::is_void_v<R>) {
    AFunction(ArgumentAt<I>(args).Get()...);
    args.Commit();
    return TValue();
  } else {
    decltype(auto) result = AFunction(ArgumentAt<I>(args).Get()...);
    args.Commit();
    return TValue::From<std::remove_cvref_t<R>>(result);
  }
}

// Calls AFunction with the arguments AArgs[0 .. sizeof...(P) - 1] converted to the parameter
// types P and returns its result of type R as a dynamic value (empty for void).
template <typename R, typename... P, typename F>
TValue CallWithValues(F&& AFunction, TValue* AArgs) {
  return CallWithValues(TTypeList<R, P...>(), std::index_sequence_for<P...>(), AFunction, AArgs);
}

}  // namespace Detail

}  // namespace Zorbel::Rtl
