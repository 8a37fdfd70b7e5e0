#pragma once
// Members of records, classes and interfaces: methods (with a type-erased invoker that calls the
// C++ code), properties (read and written through a field or accessor methods) and fields.
//
// The instance given to Invoke, GetValue and SetValue is a dynamic value: an object (or a class
// reference for class methods and constructors), an interface, a record value, or a Pointer
// value holding the address of a record. A record method or property write given a record value
// changes that value (unshared first); given a const value, it works on a copy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

namespace Detail {
// The C++ callable a member calls. Member and function pointers and small lambdas are held in
// place; any other callable (std::function, a lambda holding a string) in a block shared by the
// copies of the member's description.
class TCallTarget {
 public:
  TCallTarget() = default;
  template <typename F>
  explicit TCallTarget(F AFunction) {
    if constexpr (IsHeldInPlace<F>())
      std::memcpy(FBytes, &AFunction, sizeof(F));
    else
      FShared = std::make_shared<const F>(std::move(AFunction));
  }
  template <typename F>
  const F& Get() const {
    if constexpr (IsHeldInPlace<F>())
      return *std::launder(reinterpret_cast<const F*>(FBytes));
    else
      return *static_cast<const F*>(FShared.get());
  }

 private:
  template <typename F>
  static constexpr bool IsHeldInPlace() {
    return std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(FBytes) &&
           alignof(F) <= alignof(std::max_align_t);
  }

  alignas(std::max_align_t) unsigned char FBytes[16] = {};
  std::shared_ptr<const void> FShared;
};

// The self pointer a member's code works on, resolved from an instance value: TObject* for
// classes, the record's data for records, the interface reference for interfaces. Keep holds
// what must live during the call (a record copy, an interface reference).
struct TInstance {
  void* Self = nullptr;
  TValue Keep;
};
}  // namespace Detail

// How a member uses a record instance given as a value: only reads it, may change a private
// copy, or changes the value itself.
enum TInstanceAccess : uint8_t { iaRead, iaCopy, iaInPlace };

class TMethodInfo {
 public:
  // Calls the C++ code: ASelf as resolved for the method (nullptr for static methods, the class
  // for class methods, unused for constructors), AArgs one value per parameter.
  using TInvoker = TValue (*)(const TMethodInfo& AMethod, void* ASelf, TValue* AArgs);

  // ADefaults are the values of the last ADefaults.size() parameters, converted to their types
  // (EInvalidCast when one does not convert).
  TMethodInfo(std::string AName, TMethodKind AMethodKind, bool AIsStatic,
              std::vector<TParamInfo> AParams, const TTypeInfo* AReturnType, TInvoker AInvoker,
              Detail::TCallTarget ATarget, std::vector<TValue> ADefaults = {});

  const std::string& Name() const { return FName; }
  TMethodKind MethodKind() const { return FMethodKind; }
  bool IsConstructor() const { return FMethodKind == mkConstructor; }
  bool IsDestructor() const { return FMethodKind == mkDestructor; }
  bool IsClassMethod() const {
    return FMethodKind == mkClassProcedure || FMethodKind == mkClassFunction;
  }
  // A static method has no instance at all (helper and System routines, static class methods).
  bool IsStatic() const { return FIsStatic; }
  // True when a call needs a receiver (instance or class reference).
  bool HasSelf() const { return !FIsStatic; }
  const std::vector<TParamInfo>& GetParameters() const { return FParams; }
  // The values a call passes for trailing parameters it leaves out: one per parameter from
  // RequiredParamCount() on. Invoke itself takes every argument.
  const std::vector<TValue>& GetDefaults() const { return FDefaults; }
  std::size_t RequiredParamCount() const { return FParams.size() - FDefaults.size(); }
  // The result type; nullptr for procedures. Constructors return the new object.
  const TTypeInfo* ReturnType() const { return FReturnType; }
  // Bound C++ code is called through the invoker, which dispatches virtual methods itself.
  TCallConv CallingConvention() const { return ccReg; }
  TDispatchKind DispatchKind() const {
    return Parent() != nullptr && Parent()->Kind() == tkInterface ? dkInterface : dkStatic;
  }
  int16_t VirtualIndex() const { return -1; }
  // The invoker: the code address of a bound method (never nullptr).
  void* CodeAddress() const { return reinterpret_cast<void*>(FInvoker); }
  const TStructuredTypeInfo* Parent() const { return FParent; }

  // Calls the method. Constructors given a class reference create an instance of that class (of
  // the referenced class, also when the constructor was found on an ancestor); given an existing
  // object they return it unchanged and use no argument, since C++ cannot run a constructor again
  // on a live object. Destructors free the object (nil is ignored). By-reference arguments are
  // written back into AArgs. A C++ result of type TValue comes back wrapped (a value of type
  // TValue). Failures: EInvocationError for a wrong argument count, a nil instance or a
  // constructor the referenced class does not bind, EInvalidCast for an argument or instance of
  // the wrong type; errors of the C++ code pass unchanged.
  TValue Invoke(const TValue& AInstance, std::span<TValue> AArgs) const;
  TValue Invoke(TValue& AInstance, std::span<TValue> AArgs) const;
  TValue Invoke(const TValue& AInstance, std::initializer_list<TValue> AArgs) const;
  TValue Invoke(TValue& AInstance, std::initializer_list<TValue> AArgs) const;
  // Calls the code with an already resolved self pointer (see TInvoker).
  TValue InvokeRaw(void* ASelf, std::span<TValue> AArgs) const;

  // "function Add(A: Integer; B: Integer = 1): Integer".
  std::string ToString() const;
  // True when both have the same name (letter case ignored) and parameter types.
  bool HasSameSignature(const TMethodInfo& AOther) const;

  template <typename F>
  const F& Target() const {
    return FTarget.Get<F>();
  }

 private:
  friend class TTypeBinder;
  TValue InvokeOn(TValue& AInstance, TInstanceAccess AAccess, std::span<TValue> AArgs) const;
  TValue Construct(TClass AClass, std::span<TValue> AArgs) const;

  std::string FName;
  TMethodKind FMethodKind;
  bool FIsStatic;
  std::vector<TParamInfo> FParams;
  const TTypeInfo* FReturnType;
  TInvoker FInvoker;
  Detail::TCallTarget FTarget;
  std::vector<TValue> FDefaults;
  const TStructuredTypeInfo* FParent = nullptr;
};

// A property read and written by calling methods of its type: an array property, whose
// accessors take its indexes first, or a class property, whose accessors are class methods.
// The accessors are methods of the type named by ReaderName and WriterName, names no script
// can spell; the writer takes the value first, then the indexes (a store has the value computed
// before the indexes).
class TMethodPropertyInfo {
 public:
  TMethodPropertyInfo(std::string AName, const TMethodInfo* AReader, const TMethodInfo* AWriter,
                      bool AIsDefault);

  static std::string ReaderName(std::string_view AProperty);
  static std::string WriterName(std::string_view AProperty);

  const std::string& Name() const { return FName; }
  const TMethodInfo* Reader() const { return FReader; }
  // nullptr for a read-only property.
  const TMethodInfo* Writer() const { return FWriter; }
  const TTypeInfo* PropertyType() const { return FReader->ReturnType(); }
  std::size_t IndexCount() const { return FReader->GetParameters().size(); }
  // The array property that `instance[index]` means.
  bool IsDefault() const { return FIsDefault; }
  bool IsClassProperty() const { return !FReader->HasSelf() || FReader->IsClassMethod(); }
  const TStructuredTypeInfo* Parent() const { return FReader->Parent(); }

  // Reads and writes through the accessors (AInstance is the class for class properties);
  // EPropReadOnly (message: the name) without writer.
  TValue GetValue(const TValue& AInstance, std::initializer_list<TValue> AIndexes) const;
  void SetValue(const TValue& AInstance, std::initializer_list<TValue> AIndexes,
                const TValue& AValue) const;

 private:
  std::string FName;
  const TMethodInfo* FReader;
  const TMethodInfo* FWriter;
  bool FIsDefault;
};

enum TAccessorKind : uint8_t { akNone, akField, akMethod };

class TPropertyInfo {
 public:
  using TGetter = TValue (*)(const TPropertyInfo& AProperty, void* ASelf);
  using TSetter = void (*)(const TPropertyInfo& AProperty, void* ASelf, const TValue& AValue);
  // The mark of a property without index.
  static constexpr int32_t NoIndex = INT32_MIN;

  struct TAccessor {
    TAccessorKind Kind = akNone;
    Detail::TCallTarget Target;
  };

  TPropertyInfo(std::string AName, const TTypeInfo* APropertyType, TAccessor AReader,
                TGetter AGetter, TAccessor AWriter, TSetter ASetter, int32_t AIndex);

  const std::string& Name() const { return FName; }
  const TTypeInfo* PropertyType() const { return FPropertyType; }
  bool IsReadable() const { return FReader.Kind != akNone; }
  bool IsWritable() const { return FWriter.Kind != akNone; }
  // How the property is read and written: through a field or accessor methods.
  TAccessorKind ReaderKind() const { return FReader.Kind; }
  TAccessorKind WriterKind() const { return FWriter.Kind; }
  // The index passed to the accessor methods, or NoIndex.
  int32_t Index() const { return FIndex; }
  bool HasIndex() const { return FIndex != NoIndex; }
  // Every bound property belongs to instances (there are no class properties).
  bool IsInstanceProperty() const { return true; }
  // An event: a property of a method-pointer type.
  bool IsEvent() const { return FPropertyType != nullptr && FPropertyType->Kind() == tkMethod; }
  const TStructuredTypeInfo* Parent() const { return FParent; }

  // Reads the property; EPropWriteOnly when it has no reader.
  TValue GetValue(const TValue& AInstance) const;
  // Writes the property with AValue converted to its type; EPropReadOnly (message: the
  // property's name) when it has no writer, EInvalidCast when the value does not convert. A
  // record value given as a writable instance is changed in place (unshared first); a const
  // record value is refused with EInvalidCast.
  void SetValue(TValue& AInstance, const TValue& AValue) const;
  void SetValue(const TValue& AInstance, const TValue& AValue) const;
  // With an already resolved self pointer (TObject*, the record's data, the interface).
  TValue GetValueRaw(void* ASelf) const;
  void SetValueRaw(void* ASelf, const TValue& AValue) const;

  const TAccessor& Reader() const { return FReader; }
  const TAccessor& Writer() const { return FWriter; }

 private:
  friend class TTypeBinder;
  std::string FName;
  const TTypeInfo* FPropertyType;
  TAccessor FReader;
  TGetter FGetter;
  TAccessor FWriter;
  TSetter FSetter;
  int32_t FIndex;
  const TStructuredTypeInfo* FParent = nullptr;
};

class TFieldInfo {
 public:
  using TGetter = TValue (*)(const TFieldInfo& AField, void* ASelf);
  using TSetter = void (*)(const TFieldInfo& AField, void* ASelf, const TValue& AValue);
  using TAddress = void* (*)(const TFieldInfo& AField, void* ASelf);

  TFieldInfo(std::string AName, const TTypeInfo* AFieldType, Detail::TCallTarget AMember,
             TGetter AGetter, TSetter ASetter, TAddress AAddress);

  const std::string& Name() const { return FName; }
  const TTypeInfo* FieldType() const { return FFieldType; }
  const TStructuredTypeInfo* Parent() const { return FParent; }

  TValue GetValue(const TValue& AInstance) const;
  // Stores AValue converted to the field's type (EInvalidCast when it does not convert); record
  // instances as for TPropertyInfo::SetValue.
  void SetValue(TValue& AInstance, const TValue& AValue) const;
  void SetValue(const TValue& AInstance, const TValue& AValue) const;
  TValue GetValueRaw(void* ASelf) const { return FGetter(*this, ASelf); }
  void SetValueRaw(void* ASelf, const TValue& AValue) const { FSetter(*this, ASelf, AValue); }
  // The address of the field's C++ object inside the instance ASelf.
  void* GetAddressRaw(void* ASelf) const { return FAddress(*this, ASelf); }

  template <typename F>
  const F& Target() const {
    return FMember.Get<F>();
  }

 private:
  friend class TTypeBinder;
  std::string FName;
  const TTypeInfo* FFieldType;
  Detail::TCallTarget FMember;
  TGetter FGetter;
  TSetter FSetter;
  TAddress FAddress;
  const TStructuredTypeInfo* FParent = nullptr;
};

// Resolves an instance value to the self pointer of AType's members (see the top of this file).
// AInstance is changed only for iaInPlace. EInvocationError for a nil instance, EInvalidCast for
// an instance of another type.
Detail::TInstance ResolveInstance(const TStructuredTypeInfo& AType, TValue& AInstance,
                                  TInstanceAccess AAccess);

}  // namespace Zorbel::Rtl
