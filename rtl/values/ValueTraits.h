/*
 * Picks one TValueTraits specialization per C++ type at compile time through CategoryOf. Each
 * specialization supplies Type() for the type description and, except for the bare class and
 * interface categories, ToValue and TryFromValue for moving between C++ values and TValue.
 * TypeInfoOf, From, TryAsType, AsType and IsType only strip qualifiers and forward to these
 * members. Most reads take an exact type or the empty value directly and otherwise go through
 * TValue::TryCast, so they accept what that conversion accepts. Descriptions for host
 * enumerations, sets, arrays, classes, interfaces and records are created on first use in
 * function-local statics.
 */
#pragma once
// How C++ types map to dynamic values: TypeInfoOf<T>() and the conversions behind TValue::From
// and TValue::AsType. Included by rtl/Value.h; not meant to be included on its own.
//
// C++ type                          type description
// bool, char, char16_t              Boolean, AnsiChar, Char
// integers                          ShortInt .. UInt64 by width and sign
// float, double                     Single, Double
// enumerations                      the enumeration (named by BindEnum)
// std::string (string_view, char*)  string
// TFoo* (TFoo derives TObject)      the class TFoo
// TClass                            TClass
// TInterfacePtr<IFoo>               the interface IFoo
// TSet<E>                           the set of E (named by BindSet)
// TMethod, TMethodPointer<Sig>      TMethod, the method-pointer type
// R (*)(A...)                       a procedure-pointer type
// std::vector<T>                    TArray<T> (elements held as TValue)
// TValue, TVariant                  TValue (a wrapped value), Variant
// void* and other pointers          Pointer
// any other class or struct         a record type (named by BindRecord)
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "rtl/values/Set.h"

namespace Zorbel::Rtl {

template <typename TSignature, typename TTag>
class TMethodPointer;

namespace Detail {

// One tag per row of the mapping above, plus ClassType and InterfaceType for a class or interface
// named by value. The order of the tags has no effect; CategoryOf's chain of tests decides.
enum class TCategory {
  Boolean,
  Char,
  Integer,
  Float,
  Enumeration,
  String,
  StringLike,
  Value,
  Variant,
  Method,
  MethodPointer,
  Set,
  Array,
  Interface,
  ClassRef,
  Procedure,
  Object,
  Pointer,
  ClassType,
  InterfaceType,
  Record
};

// Each of these predicates matches exact instantiations of one template only, so a type derived
// from TSet<E> or std::vector is not matched and falls through to later tests.
template <typename T>
struct TIsMethodPointer : std::false_type {};
template <typename S, typename G>
struct TIsMethodPointer<TMethodPointer<S, G>> : std::true_type {};
template <typename T>
struct TIsSet : std::false_type {};
template <typename E>
struct TIsSet<TSet<E>> : std::true_type {};
template <typename T>
struct TIsVector : std::false_type {};
template <typename T, typename A>
struct TIsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct TIsInterfacePtr : std::false_type {};
template <typename I>
struct TIsInterfacePtr<TInterfacePtr<I>> : std::true_type {};

// The first matching test wins, so the order settles overlaps. bool is caught before the integral
// test, and char and char16_t before it too, so signed char, unsigned char, wchar_t and the like
// become Integer. std::string comes before the string_view test, so const char* and character
// arrays are StringLike and never Pointer. TClass is tested before the pointer tests. Function
// pointers and TObject pointers come before plain pointers. Anything unmatched, including a class
// not derived from TObject, becomes Record.
template <typename T>
constexpr TCategory CategoryOf() {
  using P = std::remove_pointer_t<T>;
  if constexpr (std::is_same_v<T, bool>)
    return TCategory::Boolean;
  else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t>)
    return TCategory::Char;
  else if constexpr (std::is_integral_v<T>)
    return TCategory::Integer;
  else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    return TCategory::Float;
  else if constexpr (std::is_enum_v<T>)
    return TCategory::Enumeration;
  else if constexpr (std::is_same_v<T, std::string>)
    return TCategory::String;
  else if constexpr (std::is_convertible_v<const T&, std::string_view>)
    return TCategory::StringLike;
  else if constexpr (std::is_same_v<T, TValue>)
    return TCategory::Value;
  else if constexpr (std::is_same_v<T, TVariant>)
    return TCategory::Variant;
  else if constexpr (std::is_same_v<T, TMethod>)
    return TCategory::Method;
  else if constexpr (TIsMethodPointer<T>::value)
    return TCategory::MethodPointer;
  else if constexpr (TIsSet<T>::value)
    return TCategory::Set;
  else if constexpr (TIsVector<T>::value)
    return TCategory::Array;
  else if constexpr (TIsInterfacePtr<T>::value)
    return TCategory::Interface;
  else if constexpr (std::is_same_v<T, TClass>)
    return TCategory::ClassRef;
  else if constexpr (std::is_pointer_v<T> && std::is_function_v<P>)
    return TCategory::Procedure;
  else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<P>>)
    return TCategory::Object;
  else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
    return TCategory::Pointer;
  else if constexpr (std::is_base_of_v<TObject, T>)
    return TCategory::ClassType;
  else if constexpr (std::is_base_of_v<IInterface, T>)
    return TCategory::InterfaceType;
  else
    return TCategory::Record;
}

// Descriptions of the host's own types, created once per C++ type (see TypeInfoOf).
TEnumerationTypeInfo* CreateEnumerationType(const std::type_info& ACppType, uint32_t ASize,
                                            bool ASigned);
// TProbe is the callback type that ProbeClass below is passed as.
TClassTypeInfo* CreateClassType(const std::type_info& ACppType, TClassTypeInfo::TProbe AProbe);
TInterfaceTypeInfo* CreateInterfaceType(const std::type_info& ACppType, const TGUID& AGuid,
                                        const TTypeInfo* AParent);
TRecordTypeInfo* CreateRecordType(const std::type_info& ACppType, uint32_t ASize,
                                  uint32_t AAlignment, const TDataOps* AOps);
TSetTypeInfo* CreateSetType(const std::type_info& ACppType, const TTypeInfo* AElementType);
// Takes no std::type_info: each TValueTraits<std::vector<T>> instantiation calls this once with
// its element description and keeps the result.
TDynArrayTypeInfo* CreateDynArrayType(const TTypeInfo* AElementType);
// Binds TObject, TInterfacedObject, IInterface and the other system types once, with the routine
// the binding layer installs when it starts.
void EnsureSystemTypes();
void InstallSystemTypesBinder(void (*ABinder)());

template <typename T>
const TMethodTypeInfo* MethodPointerTypeInfo();  // rtl/MethodPointer.h
template <typename T>
const TMethodTypeInfo* ProcedureTypeInfo();  // rtl/MethodPointer.h

// Only declared, never defined, so the second parameter selects a specialization from
// CategoryOf<T>(). Every TCategory has one.
template <typename T, TCategory C = CategoryOf<T>()>
struct TValueTraits;

// Scalars that live in the payload's first eight bytes.
template <typename T, TCategory C>
struct TInlineTraits {
  // False for bool and true for the other types using these inline traits. Pointer redeclares its
  // own flag.
  static constexpr bool DirectStorage = !std::is_same_v<T, bool>;
  static TValue ToValue(const T& AValue) {
    // The word is zeroed first and only sizeof(T) bytes are copied, so narrow types leave the
    // upper bytes zero: an int8_t of -1 gives 0xFF, not a sign-extended word. memcpy avoids
    // reading T's bytes through a mismatched pointer type. TValueTraits<T>::Type() names the full
    // specialization, which supplies the description.
    uint64_t bits = 0;
    std::memcpy(&bits, &AValue, sizeof(T));
    return TValue::MakeInline(TValueTraits<T>::Type(), bits);
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Boolean> : TInlineTraits<T, TCategory::Boolean> {
  static const TTypeInfo* Type() { return &TypeInfo_Boolean; }
  // Values for which IsBoolean holds, and the empty value, are read with AsBoolean directly.
  // Anything else must pass TryCast to the Boolean description first. Among enumerations that cast
  // succeeds only from another Boolean-like type; a variant whose content casts also succeeds.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.IsBoolean() || AValue.Kind() == tkUnknown) {
      AResult = AValue.AsBoolean();
      return true;
    }
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = cast.AsBoolean();
    return true;
  }
};

template <typename T, TCategory C>
struct TOrdinalTraits : TInlineTraits<T, C> {
  // An exact type match reads the ordinal directly. Otherwise TryCast converts first. In both
  // cases static_cast then narrows the 64-bit ordinal to T, so an ordinal of 300 read as uint8_t
  // becomes 44.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    const TTypeInfo* type = TValueTraits<T>::Type();
    if (AValue.TypeInfo() == type) {
      AResult = static_cast<T>(AValue.AsOrdinal());
      return true;
    }
    TValue cast;
    if (!AValue.TryCast(type, cast)) return false;
    AResult = static_cast<T>(cast.AsOrdinal());
    return true;
  }
};

// char maps to AnsiChar and char16_t to Char. Through TryCast a text value of exactly one UTF-16
// unit converts; for AnsiChar that unit must be at most 0xFF, and longer text fails.
template <typename T>
struct TValueTraits<T, TCategory::Char> : TOrdinalTraits<T, TCategory::Char> {
  static const TTypeInfo* Type() {
    if constexpr (std::is_same_v<T, char>)
      return &TypeInfo_AnsiChar;
    else
      return &TypeInfo_Char;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Integer> : TOrdinalTraits<T, TCategory::Integer> {
  // The description depends only on width and sign: uint16_t gives Word, and any 8-byte signed
  // type, whatever its name, gives Int64.
  static const TTypeInfo* Type() {
    constexpr bool isSigned = std::is_signed_v<T>;
    if constexpr (sizeof(T) == 1)
      return isSigned ? &TypeInfo_ShortInt : &TypeInfo_Byte;
    else if constexpr (sizeof(T) == 2)
      return isSigned ? &TypeInfo_SmallInt : &TypeInfo_Word;
    else if constexpr (sizeof(T) == 4)
      return isSigned ? &TypeInfo_Integer : &TypeInfo_Cardinal;
    else
      return isSigned ? &TypeInfo_Int64 : &TypeInfo_UInt64;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Enumeration> : TOrdinalTraits<T, TCategory::Enumeration> {
  // Created once per enumeration type on the first call. Signedness comes from the enumeration's
  // underlying type.
  static const TEnumerationTypeInfo* Type() {
    static TEnumerationTypeInfo* const type =
        CreateEnumerationType(typeid(T), sizeof(T), std::is_signed_v<std::underlying_type_t<T>>);
    return type;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Float> : TInlineTraits<T, TCategory::Float> {
  static const TTypeInfo* Type() {
    if constexpr (std::is_same_v<T, float>)
      return &TypeInfo_Single;
    else
      return &TypeInfo_Double;
  }
  // Single, Double, any integer value and the empty value are read with AsFloat directly. Other
  // float types and variants go through TryCast first, which rejects text and enumerations. The
  // final static_cast to float may lose precision.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.TypeInfo() == &TypeInfo_Double || AValue.TypeInfo() == &TypeInfo_Single ||
        AValue.Kind() == tkInteger || AValue.Kind() == tkInt64 || AValue.Kind() == tkUnknown) {
      AResult = static_cast<T>(AValue.AsFloat());
      return true;
    }
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = static_cast<T>(cast.AsFloat());
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::String> {
  static constexpr bool DirectStorage = true;
  static const TTypeInfo* Type() { return &TypeInfo_String; }
  static TValue ToValue(const std::string& AValue) { return TValue::Make(&AValue, Type()); }
  // Every text kind, single characters included, is read with AsString. Otherwise TryCast rejects
  // every non-text kind except variants, so an integer value is not turned into its decimal text
  // here.
  static bool TryFromValue(const TValue& AValue, std::string& AResult) {
    if (AValue.IsText() || AValue.Kind() == tkUnknown) {
      AResult = AValue.AsString();
      return true;
    }
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = cast.AsString();
    return true;
  }
};

// Views of text (std::string_view, const char*, character arrays) make string values; reading a
// std::string_view gives a view of a string value's own text.
template <typename T>
struct TValueTraits<T, TCategory::StringLike> {
  static constexpr bool DirectStorage = false;
  static const TTypeInfo* Type() { return &TypeInfo_String; }
  // A null pointer gives the empty value of the String type through Make(nullptr, ...), the same
  // call TryCast uses for empty values. It never builds a string_view from null. Other text is
  // first copied into a local std::string that is passed to Make.
  static TValue ToValue(const T& AValue) {
    if constexpr (std::is_pointer_v<T>) {
      if (AValue == nullptr) return TValue::Make(nullptr, Type());
    }
    const std::string text{std::string_view(AValue)};
    return TValue::Make(&text, Type());
  }
  // Only std::string_view can be read; const char* and arrays fail the static_assert. No TryCast
  // is tried: only a value of exactly the String type or the empty value succeeds, and any other
  // text kind fails. The view must not outlive the TValue it came from.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    static_assert(std::is_same_v<T, std::string_view>, "read text as std::string");
    if (AValue.TypeInfo() != Type() && AValue.Kind() != tkUnknown) return false;
    AResult = AValue.StringRef();
    return true;
  }
};

// A TValue inside a TValue is a wrapped value; reading a TValue gives the wrapped value, or the
// value itself when it is not wrapped.
template <typename T>
struct TValueTraits<T, TCategory::Value> {
  static constexpr bool DirectStorage = true;
  static const TTypeInfo* Type() { return TypeInfo_TValue(); }
  static TValue ToValue(const TValue& AValue) { return TValue::Make(&AValue, Type()); }
  // Never fails. Only one level of wrapping is removed, so a value wrapped twice reads back as the
  // inner wrapped value.
  static bool TryFromValue(const TValue& AValue, TValue& AResult) {
    AResult = AValue.IsWrapped() ? AValue.Wrapped() : AValue;
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Variant> {
  static constexpr bool DirectStorage = true;
  static const TTypeInfo* Type() { return TypeInfo_Variant(); }
  static TValue ToValue(const TVariant& AValue) { return TValue::Make(&AValue, Type()); }
  // TryCast to Variant wraps integers, characters, enumerations, floats, text, sets, objects and
  // interfaces; pointers, methods, records and arrays fail. If the cast result is not of kind
  // tkVariant, a default TVariant is returned instead of reading its raw data. std::as_const
  // selects the const overload of GetReferenceToRawData.
  static bool TryFromValue(const TValue& AValue, TVariant& AResult) {
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = cast.Kind() == tkVariant
                  ? *static_cast<const TVariant*>(std::as_const(cast).GetReferenceToRawData())
                  : TVariant();
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Method> {
  static constexpr bool DirectStorage = true;
  static const TTypeInfo* Type() { return TypeInfo_TMethod(); }
  static TValue ToValue(const TMethod& AValue) { return TValue::FromMethod(AValue, Type()); }
  // Accepts every value of kind tkMethod, whatever its method-pointer description, without calling
  // TryCast.
  static bool TryFromValue(const TValue& AValue, TMethod& AResult) {
    if (AValue.Kind() != tkMethod && AValue.Kind() != tkUnknown) return false;
    AResult = AValue.AsMethod();
    return true;
  }
};

// Method pointers of a known signature accept values of their own type and plain TMethod
// values (the code is trusted to take those arguments).
template <typename T>
struct TValueTraits<T, TCategory::MethodPointer> {
  static constexpr bool DirectStorage = true;
  static const TTypeInfo* Type() { return MethodPointerTypeInfo<T>(); }
  static TValue ToValue(const T& AValue) { return TValue::FromMethod(AValue.Method(), Type()); }
  // A method pointer of another signature fails, because the descriptions are compared by pointer,
  // even though it holds the same code and data pair.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.Kind() != tkUnknown && AValue.TypeInfo() != Type() &&
        AValue.TypeInfo() != TypeInfo_TMethod())
      return false;
    AResult = T::FromMethod(AValue.AsMethod());
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Set> {
  static constexpr bool DirectStorage = true;
  static const TSetTypeInfo* Type() {
    // The element description is resolved inside the static's initializer, so it exists before the
    // set description is created.
    static TSetTypeInfo* const type = CreateSetType(typeid(T), TypeInfoOf<typename T::TElement>());
    return type;
  }
  static TValue ToValue(const T& AValue) { return TValue::FromOrdinal(Type(), AValue.Bits()); }
  // TryCast accepts any set and keeps its bits, so a set over another element type is
  // reinterpreted by ordinal: bit 2 there becomes this set's element with ordinal 2.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = T::FromBits(cast.AsSetBits());
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Array> {
  using TElement = typename T::value_type;
  // True only for std::vector<TValue>, which is passed to FromArray as is. Other element types are
  // converted item by item.
  static constexpr bool DirectStorage = std::is_same_v<T, std::vector<TValue>>;
  // std::vector<TValue> uses the shared value-array description. Every other element type gets a
  // dynamic-array description, created once.
  static const TTypeInfo* Type() {
    if constexpr (std::is_same_v<TElement, TValue>) {
      return TypeInfo_ValueArray();
    } else {
      static const TDynArrayTypeInfo* const type = CreateDynArrayType(TypeInfoOf<TElement>());
      return type;
    }
  }
  // Each element goes through From<TElement>, so a std::vector of std::vector becomes an array of
  // arrays. The converted items are then moved into FromArray.
  static TValue ToValue(const T& AValue) {
    if constexpr (std::is_same_v<T, std::vector<TValue>>) {
      return TValue::FromArray(AValue, Type());
    } else {
      std::vector<TValue> items;
      items.reserve(AValue.size());
      for (const auto& item : AValue) items.push_back(TValue::From<TElement>(item));
      return TValue::FromArray(std::move(items), Type());
    }
  }
  // The empty value clears the vector. Any non-array value fails without trying TryCast. Elements
  // are read into a temporary, so AResult changes only when all of them convert; a failure at the
  // third element leaves it as it was. TElement must be default-constructible.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.Kind() == tkUnknown) {
      AResult.clear();
      return true;
    }
    if (!AValue.IsArray()) return false;
    const std::vector<TValue>& items = AValue.ArrayItems();
    T result;
    result.reserve(items.size());
    for (const TValue& item : items) {
      TElement element{};
      if (!item.TryAsType<TElement>(element)) return false;
      result.push_back(std::move(element));
    }
    AResult = std::move(result);
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Interface> {
  using TIntf = typename std::remove_cvref_t<decltype(*std::declval<T>())>;
  static constexpr bool DirectStorage = false;
  static const TInterfaceTypeInfo* Type() {
    return static_cast<const TInterfaceTypeInfo*>(TValueTraits<TIntf>::Type());
  }
  // The held pointer is upcast to IInterface* and Make is given its address, the same form
  // TryCast's interface branch passes as &FData.Ptr.
  static TValue ToValue(const T& AValue) {
    IInterface* intf = static_cast<IInterface*>(AValue.Get());
    return TValue::Make(&intf, Type());
  }
  // TryCast to an interface accepts objects that provide it through QueryInterfaceValue, and
  // interfaces equal to or derived from it. The result's pointer is then static_cast down to
  // TIntf.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = T(static_cast<TIntf*>(cast.AsInterface()));
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::ClassRef> : TInlineTraits<T, TCategory::ClassRef> {
  static const TTypeInfo* Type() { return TypeInfo_TClass(); }
  // Reads always go through TryCast, which returns an exact match unchanged. Other class
  // references pass only when nil or derived from TClass's instance type.
  static bool TryFromValue(const TValue& AValue, TClass& AResult) {
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = cast.AsClass();
    return true;
  }
};

template <typename T>
struct TValueTraits<T, TCategory::Procedure> {
  static constexpr bool DirectStorage = false;
  static const TTypeInfo* Type() { return ProcedureTypeInfo<T>(); }
  // The function pointer goes through void* and then bit_cast to 64 bits, so this only compiles
  // where pointers are 8 bytes wide.
  static TValue ToValue(T AValue) {
    return TValue::MakeInline(Type(), std::bit_cast<uint64_t>(reinterpret_cast<void*>(AValue)));
  }
  // Only this exact procedure description or the empty value is accepted; a procedure of another
  // signature or a plain pointer value fails.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.TypeInfo() != Type() && AValue.Kind() != tkUnknown) return false;
    AResult = reinterpret_cast<T>(AValue.AsPointer());
    return true;
  }
};

// Objects are held as TObject*; reading a class pointer checks the object's real class.
template <typename T>
struct TValueTraits<T, TCategory::Object> {
  using TClassOf = std::remove_cv_t<std::remove_pointer_t<T>>;
  static constexpr bool DirectStorage = std::is_same_v<TClassOf, TObject>;
  static const TClassTypeInfo* Type() {
    return static_cast<const TClassTypeInfo*>(TValueTraits<TClassOf>::Type());
  }
  // const is dropped because values hold a non-const TObject*; the derived pointer then converts
  // implicitly to TObject*.
  static TValue ToValue(T AValue) {
    TObject* object = const_cast<TClassOf*>(AValue);
    return TValue::MakeInline(Type(), std::bit_cast<uint64_t>(object));
  }
  // Any class value is taken without TryCast, so the value's declared class does not matter:
  // dynamic_cast on the object's real class decides. Null succeeds as nullptr, and a non-null
  // object of another class fails. Other kinds go to TryCast, whose class target accepts only
  // class values, so a variant holding an object fails.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    TObject* object = nullptr;
    if (AValue.Kind() == tkClass || AValue.Kind() == tkUnknown) {
      object = AValue.AsObject();
    } else {
      TValue cast;
      if (!AValue.TryCast(Type(), cast)) return false;
      object = cast.AsObject();
    }
    if (object == nullptr) {
      AResult = nullptr;
      return true;
    }
    AResult = dynamic_cast<T>(object);
    return AResult != nullptr;
  }
};

// Every pointer type reuses the void* inline traits. DirectStorage is redeclared so it is true
// only for void* itself.
template <typename T>
struct TValueTraits<T, TCategory::Pointer> : TInlineTraits<void*, TCategory::Pointer> {
  static constexpr bool DirectStorage = std::is_same_v<T, void*>;
  static const TTypeInfo* Type() { return &TypeInfo_Pointer; }
  // Casting through const void* drops both the pointee type and const before bit_cast.
  static TValue ToValue(T AValue) {
    return TValue::MakeInline(
        Type(), std::bit_cast<uint64_t>(const_cast<void*>(static_cast<const void*>(AValue))));
  }
  // TryCast lets pointer and procedure values through to a pointer type, so a procedure's address
  // can be read as any data pointer. Other kinds fail.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    TValue cast;
    if (!AValue.TryCast(Type(), cast)) return false;
    AResult = static_cast<T>(cast.AsPointer());
    return true;
  }
};

// Passed to CreateClassType as the probe. It answers whether an object is a TProbeClass or derives
// from it, using the C++ runtime type, which requires TObject to be polymorphic.
template <typename TProbeClass>
bool ProbeClass(const TObject* AObject) {
  return dynamic_cast<const TProbeClass*>(AObject) != nullptr;
}

// The class itself (TypeInfoOf<TFoo>()); values hold TFoo*.
template <typename T>
struct TValueTraits<T, TCategory::ClassType> {
  // The description is created once, and EnsureSystemTypes runs on every call after it exists.
  // There is no ToValue or TryFromValue here, so From or TryAsType on a class by value does not
  // compile; values use TFoo*.
  static const TClassTypeInfo* Type() {
    static TClassTypeInfo* const type = CreateClassType(typeid(T), &ProbeClass<T>);
    EnsureSystemTypes();
    return type;
  }
};

// The interface itself (TypeInfoOf<IFoo>()); values hold TInterfacePtr<IFoo>.
template <typename T>
struct TValueTraits<T, TCategory::InterfaceType> {
  static const TInterfaceTypeInfo* Type() {
    // The parent is resolved inside the static's initializer, so an interface's ancestors are
    // created before it. T must provide IID() and a TInterfaceParent alias, with void for a root.
    static TInterfaceTypeInfo* const type = CreateInterfaceType(typeid(T), T::IID(), ParentType());
    EnsureSystemTypes();
    return type;
  }

 private:
  static const TTypeInfo* ParentType() {
    if constexpr (std::is_void_v<typename T::TInterfaceParent>)
      return nullptr;
    else
      return TypeInfoOf<typename T::TInterfaceParent>();
  }
};

// Any other class or struct is a record: values hold a copy in a shared block.
template <typename T>
struct TValueTraits<T, TCategory::Record> {
  // Reading the empty value yields T() and other reads copy out of the stored block, hence both
  // constructors. The second assertion rejects any T aligned more strictly than the block header
  // size.
  static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                "a record type needs a default and a copy constructor");
  static_assert(alignof(T) <= Detail::TValueBlock::HeaderSize, "record alignment too large");
  static constexpr bool DirectStorage = true;
  static const TRecordTypeInfo* Type() {
    static TRecordTypeInfo* const type =
        CreateRecordType(typeid(T), sizeof(T), alignof(T), &DataOpsOf<T>);
    EnsureSystemTypes();
    return type;
  }
  static TValue ToValue(const T& AValue) { return TValue::Make(&AValue, Type()); }
  // Only this exact record description matches, and no TryCast is tried, so a record of another
  // C++ type with the same layout fails.
  static bool TryFromValue(const TValue& AValue, T& AResult) {
    if (AValue.Kind() == tkUnknown) {
      AResult = T();
      return true;
    }
    if (AValue.TypeInfo() != Type()) return false;
    AResult = *static_cast<const T*>(AValue.GetReferenceToRawData());
    return true;
  }
};

}  // namespace Detail

template <typename T>
const TTypeInfo* TypeInfoOf() {
  // References and cv-qualifiers are stripped, so TypeInfoOf<const int&> and TypeInfoOf<int> give
  // the same description.
  return Detail::TValueTraits<std::remove_cvref_t<T>>::Type();
}

template <typename T>
TValue TValue::From(const T& AValue) {
  // T is deduced from a const reference, so only cv needs removing. A literal such as From("abc")
  // keeps its array type and lands in StringLike.
  return Detail::TValueTraits<std::remove_cv_t<T>>::ToValue(AValue);
}

template <typename T>
bool TValue::TryAsType(T& AResult) const {
  return Detail::TValueTraits<std::remove_cv_t<T>>::TryFromValue(*this, AResult);
}

template <typename T>
T TValue::AsType() const {
  // T must be default-constructible. On failure EInvalidCast is thrown instead of returning the
  // default.
  T result{};
  if (!TryAsType(result)) throw EInvalidCast();
  return result;
}

template <typename T>
bool TValue::IsType() const {
  // Runs a full conversion and discards it, so the result follows TryAsType rather than exact
  // type: IsType<double>() is true for an Int64 value.
  T result{};
  return TryAsType(result);
}

}  // namespace Zorbel::Rtl
