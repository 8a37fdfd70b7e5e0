#pragma once
// The binding: how a host describes its C++ types to scripts, once per type.
//
//   BindEnum<TColorKind>("My.Units.TColorKind", {"ckRed", "ckGreen"});
//   BindSet<TColorKinds>("My.Units.TColorKinds");
//   BindClass<TShape>("My.Units.TShape")
//       .Constructor<>("Create")                              // overloads: one line each,
//       .Constructor<TComponent*>("Create", "AOwner")         //   chosen by the arguments
//       .Method("Area", &TShape::Area)                       // virtual: overrides run
//       .Method("Grow", &TShape::Grow, "AFactor")            // `double&` is a var parameter
//       .Method("Move", &TShape::Move, "DX", Default("DY", 0))  // DY may be left out
//       .ClassMethod("Count", &TShape::Count)                 // static member function
//       .ClassProperty("Made", &TShape::Made, &TShape::SetMade)  // TShape.Made
//       .ArrayProperty("Points", &TShape::Point, &TShape::SetPoint, true)  // shape[i]
//       .Property("Name", &TShape::Name, &TShape::SetName)    // accessor methods
//       .Property("Tag", &TShape::FTag, &TShape::FTag)        // field-backed
//       .IndexedProperty("Left", 0, &TShape::GetCoord, &TShape::SetCoord)
//       .Property("OnChange", &TShape::FOnChange, &TShape::FOnChange)  // an event
//       .Field("FTag", &TShape::FTag)
//       .Implements<IDrawable>();
//   BindClass<TCircle, TShape>("My.Units.TCircle");
//
// Parameter types and passing modes come from the C++ signature (`T&` is var, `const T&` const);
// their names are given as strings, one per parameter (checked at compile time); `Default(name,
// value)` names a parameter that calls may leave out, after which every parameter has one.
// Methods and constructors of one name are overloads. Methods may be member function pointers,
// or functions and lambdas whose first parameter is the instance (`TShape&`, `const TShape&` or
// `TShape*`); any callable serves, `std::function` and lambdas that capture included (a handler
// of the host's own for an event: rtl/binding/EventFunction.h). A class that can be
// default-constructed answers the parameterless constructor "Create" of TObject with an instance
// of itself; other constructors are bound by each class that scripts construct.
//
// Binding a type again is harmless, so that every engine of a process may bind the host types
// it uses: the first bind describes the type; a later one under the same name adds nothing and
// only checks that each member it names is one the first bind gave the type (it may name fewer,
// never other ones: EArgumentException "The type ... is already bound without ..."). Binding a
// type under another name (or, for a class, another parent), or two types under one name, fails
// with EArgumentException. Binds run one at a time in the process: a binder holds the binding
// lock while it lives, so a bind in another thread waits until the type is fully described.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/values/FreedObjects.h"
#include "rtl/values/Invoke.h"
#include "rtl/values/Members.h"
#include "rtl/values/MethodPointer.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

// The privileged side of type descriptions: naming them, adding members and registering them.
class TTypeBinder {
 public:
  // What a bind does with the members it names: the first bind of a type adds them
  // (bmDescribe); a later bind of the same type checks that the type has each of them (bmCheck).
  enum TBindMode : uint8_t { bmDescribe, bmCheck };

  // The process-wide binding lock (recursive: a bind may bind the types it needs).
  static std::unique_lock<std::recursive_mutex> Lock();

  // Names a record, class or interface, links its base type and registers it: bmDescribe. A
  // type already bound under that name and base is left as it is: bmCheck.
  static TBindMode BindStructured(TStructuredTypeInfo& AType, std::string_view AQualifiedName,
                                  const TStructuredTypeInfo* ABaseType);
  // The member added (bmDescribe) or the one the type already has (bmCheck).
  static const TMethodInfo* AddMethod(TStructuredTypeInfo& AType,
                                      std::unique_ptr<TMethodInfo> AMethod, TBindMode AMode);
  static void AddProperty(TStructuredTypeInfo& AType, std::unique_ptr<TPropertyInfo> AProperty,
                          TBindMode AMode);
  static void AddMethodProperty(TStructuredTypeInfo& AType,
                                std::unique_ptr<TMethodPropertyInfo> AProperty, TBindMode AMode);
  static void AddField(TStructuredTypeInfo& AType, std::unique_ptr<TFieldInfo> AField,
                       TBindMode AMode);
  static void AddInterface(TClassTypeInfo& AType,
                           const TClassTypeInfo::TImplementedInterface& AInterface,
                           TBindMode AMode);
  // A constructor the class answers without declaring it (its parameterless Create).
  static void AddHiddenConstructor(TClassTypeInfo& AType, std::unique_ptr<TMethodInfo> AMethod);
  // A second bind of an enumeration, set or method type under the same name and with the same
  // value or parameter names changes nothing.
  static void BindEnumeration(TEnumerationTypeInfo& AType, std::string_view AQualifiedName,
                              std::initializer_list<std::string_view> ANames);
  static void BindSet(TSetTypeInfo& AType, std::string_view AQualifiedName);
  static void BindMethodType(TMethodTypeInfo& AType, std::string_view AQualifiedName,
                             std::initializer_list<std::string_view> AParamNames);
  static void RenameType(TTypeInfo& AType, std::string_view AQualifiedName);
};

// A parameter's name and, for one that calls may leave out, the value they pass instead.
struct TParamName {
  TParamName(const char* AName) : Name(AName) {}       // NOLINT: names convert implicitly
  TParamName(std::string_view AName) : Name(AName) {}  // NOLINT
  std::string_view Name;
  TValue Value;
  bool HasDefault = false;
};

// A parameter named AName that a call may leave out, passing AValue (converted to its type).
template <typename T>
TParamName Default(std::string_view AName, const T& AValue) {
  TParamName parameter(AName);
  if constexpr (std::is_convertible_v<const T&, std::string_view>)
    parameter.Value = TValue::From(std::string(std::string_view(AValue)));
  else
    parameter.Value = TValue::From(AValue);
  parameter.HasDefault = true;
  return parameter;
}

namespace Detail {

// True when no plain name follows a default among the parameter names TNames.
template <typename... TNames>
constexpr bool DefaultsTrail() {
  constexpr bool isDefault[] = {false, std::is_same_v<TNames, TParamName>...};
  for (std::size_t i = 1; i + 1 < std::size(isDefault); ++i)
    if (isDefault[i] && !isDefault[i + 1]) return false;
  return true;
}

// The C++ object behind a member's self pointer (see TMethodInfo::TInvoker).
template <typename C>
C* SelfAs(void* ASelf) {
  if constexpr (std::is_base_of_v<TObject, C>) {
    C* self = dynamic_cast<C*>(static_cast<TObject*>(ASelf));
    if (self == nullptr) throw EInvalidCast();
    return self;
  } else if constexpr (std::is_base_of_v<IInterface, C>) {
    return static_cast<C*>(static_cast<IInterface*>(ASelf));
  } else {
    return static_cast<C*>(ASelf);
  }
}

// What a callable is: its result, parameters and, for member function pointers, its class.
template <typename F>
struct TCallable : TCallable<decltype(&F::operator())> {
  static constexpr bool IsMember = false;
};
template <typename R, typename... A>
struct TCallable<R (*)(A...)> {
  using TResult = R;
  using TParams = TTypeList<A...>;
  static constexpr bool IsMember = false;
};
template <typename R, typename... A>
struct TCallable<R (*)(A...) noexcept> : TCallable<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct TCallable<R (C::*)(A...)> {
  using TResult = R;
  using TParams = TTypeList<A...>;
  using TOwner = C;
  static constexpr bool IsMember = true;
};
template <typename R, typename C, typename... A>
struct TCallable<R (C::*)(A...) const> : TCallable<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct TCallable<R (C::*)(A...) noexcept> : TCallable<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct TCallable<R (C::*)(A...) const noexcept> : TCallable<R (C::*)(A...)> {};

template <typename... A>
struct TFirstAndRest;
template <typename TFirst, typename... TRest>
struct TFirstAndRest<TFirst, TRest...> {
  using First = TFirst;
  using Rest = TTypeList<TRest...>;
};
template <typename... A>
struct TFirstAndRest<TTypeList<A...>> : TFirstAndRest<A...> {};

// The instance a free function or lambda bound as a method takes first.
template <typename P, typename C>
P SelfArgument(C* ASelf) {
  if constexpr (std::is_pointer_v<P>)
    return ASelf;
  else
    return *ASelf;
}

template <typename... A>
std::vector<TParamInfo> MakeParams(TTypeList<A...>, std::initializer_list<TParamName> ANames) {
  std::vector<TParamInfo> params;
  auto name = ANames.begin();
  ((params.push_back(TParamInfo{std::string((name++)->Name), TypeInfoOf<A>(), ParamFlagsOf<A>()})),
   ...);
  return params;
}

// The default values among the names (trailing, see DefaultsTrail).
inline std::vector<TValue> DefaultsOf(std::initializer_list<TParamName> ANames) {
  std::vector<TValue> defaults;
  for (const TParamName& name : ANames)
    if (name.HasDefault) defaults.push_back(name.Value);
  return defaults;
}

// The first N of the types A... (an array property writer's indexes before its value).
template <typename TTuple, std::size_t... I>
TTypeList<std::tuple_element_t<I, TTuple>...> FirstTypes(std::index_sequence<I...>);
template <typename... A>
using TAllButLast =
    decltype(FirstTypes<std::tuple<A...>>(std::make_index_sequence<sizeof...(A) - 1>()));
template <typename... A>
using TLast = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;

template <typename R>
const TTypeInfo* ResultTypeOf() {
  if constexpr (std::is_void_v<R>)
    return nullptr;
  else
    return TypeInfoOf<R>();
}

template <typename... A>
constexpr std::size_t CountOf(TTypeList<A...>) {
  return sizeof...(A);
}
// True when a routine's first parameter is the class it is called on.
template <typename... A>
constexpr bool TakesClass(TTypeList<A...>) {
  if constexpr (sizeof...(A) == 0)
    return false;
  else
    return std::is_same_v<typename TFirstAndRest<A...>::First, TClass>;
}

// Invokers: one instantiation per bound C++ callable.
template <typename C, typename F, typename R, typename... A>
TValue InvokeMember(const TMethodInfo& AMethod, void* ASelf, TValue* AArgs) {
  C* self = SelfAs<C>(ASelf);
  const F& function = AMethod.Target<F>();
  auto call = [&](auto&&... AValues) -> R {
    return (self->*function)(std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs);
}
template <typename C, typename TSelf, typename F, typename R, typename... A>
TValue InvokeExtension(const TMethodInfo& AMethod, void* ASelf, TValue* AArgs) {
  C* self = SelfAs<C>(ASelf);
  const F& function = AMethod.Target<F>();
  auto call = [&](auto&&... AValues) -> R {
    return function(SelfArgument<TSelf>(self), std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs);
}
template <typename F, typename R, typename... A>
TValue InvokeStatic(const TMethodInfo& AMethod, void*, TValue* AArgs) {
  const F& function = AMethod.Target<F>();
  auto call = [&](auto&&... AValues) -> R {
    return function(std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs);
}
template <typename F, typename R, typename... A>
TValue InvokeWithClass(const TMethodInfo& AMethod, void* ASelf, TValue* AArgs) {
  const F& function = AMethod.Target<F>();
  const auto cls = static_cast<TClass>(ASelf);
  auto call = [&](auto&&... AValues) -> R {
    return function(cls, std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<R, A...>(call, AArgs);
}
template <typename C, typename... A>
TValue InvokeConstructor(const TMethodInfo&, void*, TValue* AArgs) {
  auto create = [](auto&&... AValues) -> C* {
    return new C(std::forward<decltype(AValues)>(AValues)...);
  };
  return CallWithValues<C*, A...>(create, AArgs);
}
// An array property writer: the value comes first, the indexes after it (see
// TMethodPropertyInfo); the C++ setter takes the indexes first.
template <typename C, typename S, typename V, typename... I>
TValue InvokeArrayWriter(const TMethodInfo& AMethod, void* ASelf, TValue* AArgs) {
  C* self = SelfAs<C>(ASelf);
  const S& setter = AMethod.Target<S>();
  auto call = [&](auto&& AValue, auto&&... AIndexes) -> void {
    (self->*setter)(std::forward<decltype(AIndexes)>(AIndexes)...,
                    std::forward<decltype(AValue)>(AValue));
  };
  return CallWithValues<void, V, I...>(call, AArgs);
}
template <typename C>
TValue InvokeDestructor(const TMethodInfo&, void* ASelf, TValue*) {
  if (ASelf == nullptr) return TValue();
  // An object freed through its description is remembered as freed: a script value that still
  // names it is refused instead of followed.
  if constexpr (std::is_base_of_v<TObject, C>)
    FreeObject(SelfAs<C>(ASelf));
  else
    delete SelfAs<C>(ASelf);
  return TValue();
}

// A property accessor: a data member pointer or a callable.
template <typename C, typename G>
struct TGetterOf {
  static auto Read(C* ASelf, const G& AGetter, int32_t AIndex) {
    if constexpr (std::is_member_object_pointer_v<G>) {
      (void)AIndex;
      return ASelf->*AGetter;
    } else if constexpr (std::is_member_function_pointer_v<G>) {
      if constexpr (CountOf(typename TCallable<G>::TParams()) == 1)
        return (ASelf->*AGetter)(AIndex);
      else
        return (ASelf->*AGetter)();
    } else {
      using TSelf = typename TFirstAndRest<typename TCallable<G>::TParams>::First;
      if constexpr (CountOf(typename TCallable<G>::TParams()) == 2)
        return AGetter(SelfArgument<TSelf>(ASelf), AIndex);
      else
        return AGetter(SelfArgument<TSelf>(ASelf));
    }
  }
  using TResult = std::remove_cvref_t<decltype(Read(nullptr, std::declval<const G&>(), 0))>;
};

template <typename C, typename T, typename S>
void WriteAccessor(C* ASelf, const S& ASetter, int32_t AIndex, T&& AValue) {
  if constexpr (std::is_member_object_pointer_v<S>) {
    (void)AIndex;
    ASelf->*ASetter = std::forward<T>(AValue);
  } else if constexpr (std::is_member_function_pointer_v<S>) {
    if constexpr (CountOf(typename TCallable<S>::TParams()) == 2)
      (ASelf->*ASetter)(AIndex, std::forward<T>(AValue));
    else
      (ASelf->*ASetter)(std::forward<T>(AValue));
  } else {
    using TSelf = typename TFirstAndRest<typename TCallable<S>::TParams>::First;
    if constexpr (CountOf(typename TCallable<S>::TParams()) == 3)
      ASetter(SelfArgument<TSelf>(ASelf), AIndex, std::forward<T>(AValue));
    else
      ASetter(SelfArgument<TSelf>(ASelf), std::forward<T>(AValue));
  }
}

template <typename A>
constexpr TAccessorKind AccessorKindOf() {
  return std::is_member_object_pointer_v<A> ? akField : akMethod;
}

template <typename C, typename G>
TValue GetProperty(const TPropertyInfo& AProperty, void* ASelf) {
  using T = typename TGetterOf<C, G>::TResult;
  return TValue::From<T>(TGetterOf<C, G>::Read(SelfAs<C>(ASelf), AProperty.Reader().Target.Get<G>(),
                                               AProperty.Index()));
}
template <typename C, typename T, typename S>
void SetProperty(const TPropertyInfo& AProperty, void* ASelf, const TValue& AValue) {
  WriteAccessor<C>(SelfAs<C>(ASelf), AProperty.Writer().Target.Get<S>(), AProperty.Index(),
                   ConvertTo<T>(AValue));
}

template <typename C, typename M>
struct TFieldAccess {
  using T = std::remove_cvref_t<decltype(std::declval<C&>().*std::declval<M>())>;
  static TValue Get(const TFieldInfo& AField, void* ASelf) {
    return TValue::From<T>(SelfAs<C>(ASelf)->*AField.Target<M>());
  }
  static void Set(const TFieldInfo& AField, void* ASelf, const TValue& AValue) {
    SelfAs<C>(ASelf)->*AField.Target<M>() = ConvertTo<T>(AValue);
  }
  static void* Address(const TFieldInfo& AField, void* ASelf) {
    return &(SelfAs<C>(ASelf)->*AField.Target<M>());
  }
};

}  // namespace Detail

// Members shared by records, classes and interfaces; TDerived is the binder returned for
// chaining, C the bound C++ type.
template <typename TDerived, typename C>
class TStructuredBinder {
 public:
  TStructuredBinder() {
    // The type's description is made (and the system types bound) before the lock is taken: a
    // thread that waits for the lock holds no half-made description another thread may need.
    Type();
    FLock = TTypeBinder::Lock();
  }

  // An instance method: a member function pointer, or a callable taking the instance first.
  template <typename F, typename... TNames>
  TDerived& Method(std::string_view AName, F AFunction, TNames... AParamNames) {
    static_assert(Detail::DefaultsTrail<TNames...>(), "defaults come last");
    using TInfo = Detail::TCallable<F>;
    using R = typename TInfo::TResult;
    const TMethodKind kind = std::is_void_v<R> ? mkProcedure : mkFunction;
    if constexpr (TInfo::IsMember) {
      using TParams = typename TInfo::TParams;
      static_assert(sizeof...(TNames) == Detail::CountOf(TParams()), "one name per parameter");
      AddMethod<R>(AName, kind, false, TParams(), MemberInvoker<F, R>(TParams()), AFunction,
                   {AParamNames...});
    } else {
      using TSplit = Detail::TFirstAndRest<typename TInfo::TParams>;
      using TParams = typename TSplit::Rest;
      static_assert(sizeof...(TNames) == Detail::CountOf(TParams()), "one name per parameter");
      AddMethod<R>(AName, kind, false, TParams(),
                   ExtensionInvoker<typename TSplit::First, F, R>(TParams()), AFunction,
                   {AParamNames...});
    }
    return Self();
  }

  // A read-only property read through a data member, a getter method or a callable taking the
  // instance.
  template <typename G>
  TDerived& Property(std::string_view AName, G AGetter) {
    return AddProperty(AName, AGetter, nullptr, TPropertyInfo::NoIndex);
  }
  // A property with a reader and a writer (data members, accessor methods or callables).
  template <typename G, typename S>
  TDerived& Property(std::string_view AName, G AGetter, S ASetter) {
    return AddProperty(AName, AGetter, ASetter, TPropertyInfo::NoIndex);
  }
  // A property whose accessor methods take AIndex as their first parameter.
  template <typename G, typename S>
  TDerived& IndexedProperty(std::string_view AName, int32_t AIndex, G AGetter, S ASetter) {
    return AddProperty(AName, AGetter, ASetter, AIndex);
  }
  template <typename G>
  TDerived& IndexedProperty(std::string_view AName, int32_t AIndex, G AGetter) {
    return AddProperty(AName, AGetter, nullptr, AIndex);
  }

  // An array property (`Items[i]`) read by a getter method taking the indexes and written by a
  // setter method taking the indexes and the value; the default one is also `instance[i]`.
  template <typename G, typename S>
  TDerived& ArrayProperty(std::string_view AName, G AGetter, S ASetter, bool AIsDefault = false) {
    const TMethodInfo* reader = AddArrayReader(AName, AGetter);
    using TParams = typename Detail::TCallable<S>::TParams;
    static_assert(std::is_member_function_pointer_v<S> && Detail::CountOf(TParams()) >= 2,
                  "an array property setter is a method taking the indexes and the value");
    const TMethodInfo* writer = AddArrayWriter<S>(AName, ASetter, TParams());
    TTypeBinder::AddMethodProperty(
        *Type(),
        std::make_unique<TMethodPropertyInfo>(std::string(AName), reader, writer, AIsDefault),
        FMode);
    return Self();
  }
  template <typename G>
  TDerived& ArrayProperty(std::string_view AName, G AGetter, bool AIsDefault = false) {
    const TMethodInfo* reader = AddArrayReader(AName, AGetter);
    TTypeBinder::AddMethodProperty(
        *Type(),
        std::make_unique<TMethodPropertyInfo>(std::string(AName), reader, nullptr, AIsDefault),
        FMode);
    return Self();
  }

  template <typename M>
  TDerived& Field(std::string_view AName, M AMember) {
    static_assert(std::is_member_object_pointer_v<M>, "a field is a data member pointer");
    using TAccess = Detail::TFieldAccess<C, M>;
    TTypeBinder::AddField(
        *Type(),
        std::make_unique<TFieldInfo>(std::string(AName), TypeInfoOf<typename TAccess::T>(),
                                     Detail::TCallTarget(AMember), &TAccess::Get, &TAccess::Set,
                                     &TAccess::Address),
        FMode);
    return Self();
  }

  const TStructuredTypeInfo* TypeInfo() const { return Type(); }

 protected:
  static TStructuredTypeInfo* Type() {
    return const_cast<TStructuredTypeInfo*>(TypeInfoOf<C>()->AsStructured());
  }
  TDerived& Self() { return static_cast<TDerived&>(*this); }

  TTypeBinder::TBindMode FMode = TTypeBinder::bmDescribe;

  template <typename R, typename... A, typename F>
  const TMethodInfo* AddMethod(std::string_view AName, TMethodKind AKind, bool AIsStatic,
                               Detail::TTypeList<A...> AParams, TMethodInfo::TInvoker AInvoker,
                               const F& AFunction, std::initializer_list<TParamName> ANames) {
    auto method = std::make_unique<TMethodInfo>(
        std::string(AName), AKind, AIsStatic, Detail::MakeParams(AParams, ANames),
        Detail::ResultTypeOf<R>(), AInvoker, Detail::TCallTarget(AFunction),
        Detail::DefaultsOf(ANames));
    return TTypeBinder::AddMethod(*Type(), std::move(method), FMode);
  }

  template <typename F, typename R, typename... A>
  static TMethodInfo::TInvoker MemberInvoker(Detail::TTypeList<A...>) {
    return &Detail::InvokeMember<C, F, R, A...>;
  }
  template <typename TSelf, typename F, typename R, typename... A>
  static TMethodInfo::TInvoker ExtensionInvoker(Detail::TTypeList<A...>) {
    return &Detail::InvokeExtension<C, TSelf, F, R, A...>;
  }
  template <typename F, typename R, typename... A>
  static TMethodInfo::TInvoker StaticInvoker(Detail::TTypeList<A...>) {
    return &Detail::InvokeStatic<F, R, A...>;
  }

  // A routine without instance: static unless its first parameter is TClass, which then
  // receives the class it was called on.
  template <typename F, typename... TNames>
  const TMethodInfo* AddRoutine(std::string_view AName, F AFunction, TNames... AParamNames) {
    static_assert(Detail::DefaultsTrail<TNames...>(), "defaults come last");
    using TInfo = Detail::TCallable<F>;
    using R = typename TInfo::TResult;
    using TParams = typename TInfo::TParams;
    static_assert(!TInfo::IsMember, "bind a static member function or a function");
    const TMethodKind kind = std::is_void_v<R> ? mkClassProcedure : mkClassFunction;
    if constexpr (Detail::TakesClass(TParams())) {
      using TRest = typename Detail::TFirstAndRest<TParams>::Rest;
      static_assert(sizeof...(TNames) == Detail::CountOf(TRest()), "one name per parameter");
      return AddMethod<R>(AName, kind, false, TRest(), ClassInvoker<F, R>(TRest()), AFunction,
                          {AParamNames...});
    } else {
      static_assert(sizeof...(TNames) == Detail::CountOf(TParams()), "one name per parameter");
      return AddMethod<R>(AName, kind, true, TParams(), StaticInvoker<F, R>(TParams()), AFunction,
                          {AParamNames...});
    }
  }

  // A class property: its accessors are routines without instance (see AddRoutine).
  template <typename G, typename S>
  void AddClassProperty(std::string_view AName, G AGetter, S ASetter) {
    const TMethodInfo* reader = AddRoutine(TMethodPropertyInfo::ReaderName(AName), AGetter);
    const TMethodInfo* writer = nullptr;
    if constexpr (!std::is_null_pointer_v<S>)
      writer = AddRoutine(TMethodPropertyInfo::WriterName(AName), ASetter, "Value");
    TTypeBinder::AddMethodProperty(
        *Type(), std::make_unique<TMethodPropertyInfo>(std::string(AName), reader, writer, false),
        FMode);
  }

 private:
  template <typename F, typename R, typename... A>
  static TMethodInfo::TInvoker ClassInvoker(Detail::TTypeList<A...>) {
    return &Detail::InvokeWithClass<F, R, A...>;
  }

  // Index parameters are named Index, or Index1, Index2, … when there are several.
  static std::vector<std::string> IndexNames(std::size_t ACount) {
    if (ACount == 1) return {"Index"};
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= ACount; ++i) names.push_back("Index" + std::to_string(i));
    return names;
  }
  template <typename... A, std::size_t... I>
  static std::vector<TParamInfo> IndexParams(Detail::TTypeList<A...>, std::index_sequence<I...>) {
    const std::vector<std::string> names = IndexNames(sizeof...(A));
    return {TParamInfo{names[I], TypeInfoOf<A>(), ParamFlagsOf<A>()}...};
  }

  template <typename G>
  const TMethodInfo* AddArrayReader(std::string_view AName, G AGetter) {
    using TInfo = Detail::TCallable<G>;
    using TParams = typename TInfo::TParams;
    static_assert(std::is_member_function_pointer_v<G> && Detail::CountOf(TParams()) >= 1,
                  "an array property getter is a method taking the indexes");
    auto method = std::make_unique<TMethodInfo>(
        TMethodPropertyInfo::ReaderName(AName), mkFunction, false,
        IndexParams(TParams(), std::make_index_sequence<Detail::CountOf(TParams())>()),
        Detail::ResultTypeOf<typename TInfo::TResult>(),
        MemberInvoker<G, typename TInfo::TResult>(TParams()), Detail::TCallTarget(AGetter));
    return TTypeBinder::AddMethod(*Type(), std::move(method), FMode);
  }
  template <typename S, typename... A>
  const TMethodInfo* AddArrayWriter(std::string_view AName, S ASetter, Detail::TTypeList<A...>) {
    using TIndexes = Detail::TAllButLast<A...>;
    using TValueParam = Detail::TLast<A...>;
    std::vector<TParamInfo> params{
        TParamInfo{"Value", TypeInfoOf<TValueParam>(), ParamFlagsOf<TValueParam>()}};
    const std::vector<TParamInfo> indexes =
        IndexParams(TIndexes(), std::make_index_sequence<sizeof...(A) - 1>());
    params.insert(params.end(), indexes.begin(), indexes.end());
    auto method = std::make_unique<TMethodInfo>(
        TMethodPropertyInfo::WriterName(AName), mkProcedure, false, std::move(params), nullptr,
        WriterInvoker<S, TValueParam>(TIndexes()), Detail::TCallTarget(ASetter));
    return TTypeBinder::AddMethod(*Type(), std::move(method), FMode);
  }
  template <typename S, typename V, typename... I>
  static TMethodInfo::TInvoker WriterInvoker(Detail::TTypeList<I...>) {
    return &Detail::InvokeArrayWriter<C, S, V, I...>;
  }

  std::unique_lock<std::recursive_mutex> FLock;

  // S is std::nullptr_t for a read-only property.
  template <typename G, typename S>
  TDerived& AddProperty(std::string_view AName, const G& AGetter, const S& ASetter,
                        int32_t AIndex) {
    using T = typename Detail::TGetterOf<C, G>::TResult;
    TPropertyInfo::TAccessor reader{Detail::AccessorKindOf<G>(), Detail::TCallTarget(AGetter)};
    TPropertyInfo::TAccessor writer;
    TPropertyInfo::TSetter setter = nullptr;
    if constexpr (!std::is_null_pointer_v<S>) {
      writer = {Detail::AccessorKindOf<S>(), Detail::TCallTarget(ASetter)};
      setter = &Detail::SetProperty<C, T, S>;
    }
    TTypeBinder::AddProperty(
        *Type(),
        std::make_unique<TPropertyInfo>(std::string(AName), TypeInfoOf<T>(), reader,
                                        &Detail::GetProperty<C, G>, writer, setter, AIndex),
        FMode);
    return Self();
  }
};

template <typename C, typename TParent = TObject>
class TClassBinder : public TStructuredBinder<TClassBinder<C, TParent>, C> {
  using TBase = TStructuredBinder<TClassBinder<C, TParent>, C>;

 public:
  explicit TClassBinder(std::string_view AQualifiedName) {
    static_assert(std::is_base_of_v<TObject, C>, "a bound class derives from TObject");
    if constexpr (std::is_void_v<TParent>) {
      static_assert(std::is_same_v<C, TObject>, "only TObject has no parent");
      this->FMode = TTypeBinder::BindStructured(*ClassType(), AQualifiedName, nullptr);
    } else {
      static_assert(std::is_base_of_v<TParent, C> && !std::is_same_v<C, TParent>,
                    "TParent must be a base class of the bound class");
      this->FMode = TTypeBinder::BindStructured(*ClassType(), AQualifiedName,
                                                TypeInfoOf<TParent>()->AsStructured());
    }
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
      if (this->FMode == TTypeBinder::bmDescribe)
        TTypeBinder::AddHiddenConstructor(*ClassType(), MakeConstructor<>("Create", {}));
    }
  }

  // A constructor taking A...; called on a class reference of C it creates a C.
  template <typename... A, typename... TNames>
  TClassBinder& Constructor(std::string_view AName, TNames... AParamNames) {
    static_assert(sizeof...(A) == sizeof...(TNames), "one name per parameter");
    static_assert(Detail::DefaultsTrail<TNames...>(), "defaults come last");
    static_assert(std::is_constructible_v<C, A...>, "the class has no such constructor");
    TTypeBinder::AddMethod(*ClassType(), MakeConstructor<A...>(AName, {AParamNames...}),
                           this->FMode);
    return *this;
  }
  // A destructor: frees the instance (nil is ignored).
  TClassBinder& Destructor(std::string_view AName) {
    TTypeBinder::AddMethod(*ClassType(),
                           std::make_unique<TMethodInfo>(
                               std::string(AName), mkDestructor, false, std::vector<TParamInfo>(),
                               nullptr, &Detail::InvokeDestructor<C>, Detail::TCallTarget()),
                           this->FMode);
    return *this;
  }
  // A class method: a static member function or a function (no instance needed); one whose
  // first parameter is TClass receives the class it was called on.
  template <typename F, typename... TNames>
  TClassBinder& ClassMethod(std::string_view AName, F AFunction, TNames... AParamNames) {
    this->AddRoutine(AName, AFunction, AParamNames...);
    return *this;
  }
  // A class property (`TShape.Made`), read and written through the class: a getter and setter
  // that are static member functions or functions (taking TClass first to receive the class).
  template <typename G, typename S>
  TClassBinder& ClassProperty(std::string_view AName, G AGetter, S ASetter) {
    this->AddClassProperty(AName, AGetter, ASetter);
    return *this;
  }
  template <typename G>
  TClassBinder& ClassProperty(std::string_view AName, G AGetter) {
    this->AddClassProperty(AName, AGetter, nullptr);
    return *this;
  }
  // Instances of the class implement the interface I.
  template <typename I>
  TClassBinder& Implements() {
    static_assert(std::is_base_of_v<I, C>, "the class does not derive from the interface");
    TTypeBinder::AddInterface(
        *ClassType(),
        {static_cast<const TInterfaceTypeInfo*>(TypeInfoOf<I>()),
         [](TObject* AObject) {
           C* object = dynamic_cast<C*>(AObject);
           return object == nullptr ? nullptr : static_cast<IInterface*>(static_cast<I*>(object));
         }},
        this->FMode);
    return *this;
  }

 private:
  static TClassTypeInfo* ClassType() {
    return const_cast<TClassTypeInfo*>(static_cast<const TClassTypeInfo*>(TypeInfoOf<C>()));
  }
  template <typename... A>
  static std::unique_ptr<TMethodInfo> MakeConstructor(std::string_view AName,
                                                      std::initializer_list<TParamName> ANames) {
    return std::make_unique<TMethodInfo>(std::string(AName), mkConstructor, false,
                                         Detail::MakeParams(Detail::TTypeList<A...>(), ANames),
                                         ClassType(), &Detail::InvokeConstructor<C, A...>,
                                         Detail::TCallTarget(), Detail::DefaultsOf(ANames));
  }
};

template <typename R>
class TRecordBinder : public TStructuredBinder<TRecordBinder<R>, R> {
  using TBase = TStructuredBinder<TRecordBinder<R>, R>;

 public:
  explicit TRecordBinder(std::string_view AQualifiedName) {
    this->FMode = TTypeBinder::BindStructured(*TBase::Type(), AQualifiedName, nullptr);
  }
  // A static routine (no instance): helper records and the System routines are made of these.
  template <typename F, typename... TNames>
  TRecordBinder& StaticMethod(std::string_view AName, F AFunction, TNames... AParamNames) {
    this->AddRoutine(AName, AFunction, AParamNames...);
    return *this;
  }
};

template <typename I>
class TInterfaceBinder : public TStructuredBinder<TInterfaceBinder<I>, I> {
  using TBase = TStructuredBinder<TInterfaceBinder<I>, I>;

 public:
  explicit TInterfaceBinder(std::string_view AQualifiedName) {
    static_assert(std::is_base_of_v<IInterface, I>, "a bound interface derives from IInterface");
    this->FMode =
        TTypeBinder::BindStructured(*TBase::Type(), AQualifiedName, TBase::Type()->BaseType());
  }
};

template <typename C, typename TParent = TObject>
TClassBinder<C, TParent> BindClass(std::string_view AQualifiedName) {
  return TClassBinder<C, TParent>(AQualifiedName);
}
template <typename R>
TRecordBinder<R> BindRecord(std::string_view AQualifiedName) {
  return TRecordBinder<R>(AQualifiedName);
}
template <typename I>
TInterfaceBinder<I> BindInterface(std::string_view AQualifiedName) {
  return TInterfaceBinder<I>(AQualifiedName);
}
// Names an enumeration's values, from ordinal 0 on.
template <typename E>
const TEnumerationTypeInfo* BindEnum(std::string_view AQualifiedName,
                                     std::initializer_list<std::string_view> ANames) {
  auto* type =
      const_cast<TEnumerationTypeInfo*>(static_cast<const TEnumerationTypeInfo*>(TypeInfoOf<E>()));
  TTypeBinder::BindEnumeration(*type, AQualifiedName, ANames);
  return type;
}
template <typename S>
const TSetTypeInfo* BindSet(std::string_view AQualifiedName) {
  auto* type = const_cast<TSetTypeInfo*>(static_cast<const TSetTypeInfo*>(TypeInfoOf<S>()));
  TTypeBinder::BindSet(*type, AQualifiedName);
  return type;
}
// Names a method-pointer (event) type and its parameters.
template <typename M>
const TMethodTypeInfo* BindMethodType(std::string_view AQualifiedName,
                                      std::initializer_list<std::string_view> AParamNames) {
  auto* type = const_cast<TMethodTypeInfo*>(TypeInfoOf<M>()->AsMethodType());
  TTypeBinder::BindMethodType(*type, AQualifiedName, AParamNames);
  return type;
}

}  // namespace Zorbel::Rtl
