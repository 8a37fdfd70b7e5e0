#pragma once
// Run-time type information: one description per type that a dynamic value can hold or a script
// can see. Built-in types are constant objects, so a value's type can be tested by comparing
// pointers (`AValue.TypeInfo() == &TypeInfo_Integer`). Types of the host's own enumerations,
// sets, records, classes and interfaces are created once per C++ type (`TypeInfoOf<T>()`) and
// named and filled by the binding (rtl/Binding.h). Descriptions are never destroyed.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "rtl/system/Guid.h"
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {

class TValue;
class TMethodInfo;
class TPropertyInfo;
class TFieldInfo;
class TMethodPropertyInfo;
class TStructuredTypeInfo;
class TClassTypeInfo;
class TInterfaceTypeInfo;
class TRecordTypeInfo;

enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure,
  tkMRecord
};

// Width and signedness of an ordinal's storage.
enum TOrdType : uint8_t {
  otSByte,
  otUByte,
  otSWord,
  otUWord,
  otSLong,
  otULong,
  otSQWord,
  otUQWord
};

enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// How a dynamic value keeps a value of the type: inside its payload, in a shared reference-
// counted block, or as an interface reference that is AddRef'd and Released.
enum TValueStorage : uint8_t { vsInline, vsBlock, vsInterface };

enum TMethodKind : uint8_t {
  mkProcedure,
  mkFunction,
  mkConstructor,
  mkDestructor,
  mkClassProcedure,
  mkClassFunction,
  mkClassConstructor,
  mkClassDestructor,
  mkOperatorOverload,
  mkSafeProcedure,
  mkSafeFunction
};

enum TCallConv : uint8_t { ccReg, ccCdecl, ccPascal, ccStdCall, ccSafeCall };

enum TDispatchKind : uint8_t { dkStatic, dkVtable, dkDynamic, dkMessage, dkInterface };

// Parameter passing flags; a parameter's flags are a bit set of these.
enum TParamFlag : uint8_t {
  pfVar = 0x1,
  pfConst = 0x2,
  pfArray = 0x4,
  pfAddress = 0x8,
  pfReference = 0x10,
  pfOut = 0x20,
  pfResult = 0x40
};
using TParamFlags = uint8_t;

// The class reference: a pointer to the class's description.
using TClass = const TClassTypeInfo*;

// Construction, copying and destruction of the C++ object that holds a value of a type whose
// values live in a shared block (text, arrays, records, variants).
struct TDataOps {
  void (*Construct)(void* AData);
  void (*CopyConstruct)(void* AData, const void* ASource);
  void (*Assign)(void* AData, const void* ASource);
  void (*Destroy)(void* AData);
};

template <typename T>
inline constexpr TDataOps DataOpsOf = {
    [](void* AData) { ::new (AData) T(); },
    [](void* AData, const void* ASource) { ::new (AData) T(*static_cast<const T*>(ASource)); },
    [](void* AData, const void* ASource) {
      *static_cast<T*>(AData) = *static_cast<const T*>(ASource);
    },
    [](void* AData) { static_cast<T*>(AData)->~T(); }};

class TTypeInfo {
 public:
  constexpr TTypeInfo(TTypeKind AKind, std::string_view AQualifiedName, uint32_t ADataSize,
                      uint32_t ADataAlignment, TValueStorage AStorage = vsInline,
                      const TDataOps* AOps = nullptr)
      : FKind(AKind),
        FStorage(AStorage),
        FDataSize(ADataSize),
        FDataAlignment(ADataAlignment),
        FOps(AOps),
        FQualifiedName(AQualifiedName),
        FNameStart(NameStart(AQualifiedName)) {}
  TTypeInfo(const TTypeInfo&) = delete;
  TTypeInfo& operator=(const TTypeInfo&) = delete;
  constexpr ~TTypeInfo() { delete FNameStorage; }

  TTypeKind Kind() const { return FKind; }
  // The short name ("TPlatform"), the unit ("FMX.OS", empty when none) and both together.
  std::string_view Name() const { return FQualifiedName.substr(FNameStart); }
  std::string_view UnitName() const {
    return FNameStart == 0 ? std::string_view() : FQualifiedName.substr(0, FNameStart - 1);
  }
  std::string_view QualifiedName() const { return FQualifiedName; }

  // The C++ object that holds one value: its size and alignment, and its operations when the
  // value lives in a shared block.
  uint32_t DataSize() const { return FDataSize; }
  uint32_t DataAlignment() const { return FDataAlignment; }
  const TDataOps* DataOps() const { return FOps; }
  TValueStorage Storage() const { return FStorage; }
  bool IsManaged() const { return FStorage != vsInline; }

  bool IsOrdinal() const {
    return FKind == tkInteger || FKind == tkChar || FKind == tkWChar || FKind == tkEnumeration ||
           FKind == tkInt64;
  }
  bool IsText() const {
    return FKind == tkChar || FKind == tkWChar || FKind == tkString || FKind == tkLString ||
           FKind == tkWString || FKind == tkUString;
  }
  bool IsStructured() const {
    return FKind == tkClass || FKind == tkRecord || FKind == tkMRecord || FKind == tkInterface;
  }

  // Checked views of the kind-specific description; nullptr when the type is of another kind.
  const class TOrdinalTypeInfo* AsOrdinal() const;
  const class TEnumerationTypeInfo* AsEnumeration() const;
  const class TFloatTypeInfo* AsFloat() const;
  const class TSetTypeInfo* AsSet() const;
  const class TDynArrayTypeInfo* AsDynArray() const;
  const class TClassRefTypeInfo* AsClassRef() const;
  const class TMethodTypeInfo* AsMethodType() const;
  const TStructuredTypeInfo* AsStructured() const;
  const TClassTypeInfo* AsClass() const;
  const TRecordTypeInfo* AsRecord() const;
  const TInterfaceTypeInfo* AsInterface() const;

 protected:
  friend class TTypeBinder;
  // Gives a type created at run time its (new) qualified name.
  void SetQualifiedName(std::string AQualifiedName);

 private:
  static constexpr uint16_t NameStart(std::string_view AQualifiedName) {
    const auto dot = AQualifiedName.rfind('.');
    return dot == std::string_view::npos ? 0 : static_cast<uint16_t>(dot + 1);
  }

  TTypeKind FKind;
  TValueStorage FStorage;
  uint32_t FDataSize;
  uint32_t FDataAlignment;
  const TDataOps* FOps;
  // Owned; held by plain pointer so that the built-in descriptions stay constant-initialised on
  // every compiler (a std::string member is not, with some standard libraries).
  std::string* FNameStorage = nullptr;
  std::string_view FQualifiedName;
  uint16_t FNameStart;
};

// Integers, characters and enumerations: values are ordinals of a fixed width.
class TOrdinalTypeInfo : public TTypeInfo {
 public:
  constexpr TOrdinalTypeInfo(TTypeKind AKind, std::string_view AQualifiedName, TOrdType AOrdType,
                             int64_t AMinValue, int64_t AMaxValue)
      : TTypeInfo(AKind, AQualifiedName, OrdSize(AOrdType), OrdSize(AOrdType)),
        FOrdType(AOrdType),
        FMinValue(AMinValue),
        FMaxValue(AMaxValue),
        FMask(OrdSize(AOrdType) == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * OrdSize(AOrdType))) - 1),
        FSignBit(IsSignedOrd(AOrdType) ? uint64_t{1} << (8 * OrdSize(AOrdType) - 1) : 0) {}

  TOrdType OrdType() const { return FOrdType; }
  int64_t MinValue() const { return FMinValue; }
  int64_t MaxValue() const { return FMaxValue; }
  bool IsSigned() const { return FSignBit != 0 || FOrdType == otSQWord; }

  // The ordinal held in the low DataSize() bytes of a raw 64-bit word, widened by the type's
  // signedness (unsigned 64-bit ordinals come back bit for bit).
  int64_t Normalize(uint64_t ARaw) const {
    return static_cast<int64_t>(((ARaw & FMask) ^ FSignBit) - FSignBit);
  }
  // Cuts an ordinal to the type's width, as stored in a payload.
  uint64_t Truncate(int64_t AOrdinal) const {
    return static_cast<uint64_t>(Normalize(static_cast<uint64_t>(AOrdinal)));
  }

  static constexpr uint32_t OrdSize(TOrdType AOrdType) {
    switch (AOrdType) {
      case otSByte:
      case otUByte:
        return 1;
      case otSWord:
      case otUWord:
        return 2;
      case otSLong:
      case otULong:
        return 4;
      default:
        return 8;
    }
  }
  static constexpr bool IsSignedOrd(TOrdType AOrdType) {
    return AOrdType == otSByte || AOrdType == otSWord || AOrdType == otSLong;
  }
  // The ordinal type of a C++ integral storage width.
  static constexpr TOrdType OrdTypeOf(uint32_t ASize, bool ASigned) {
    switch (ASize) {
      case 1:
        return ASigned ? otSByte : otUByte;
      case 2:
        return ASigned ? otSWord : otUWord;
      case 4:
        return ASigned ? otSLong : otULong;
      default:
        return ASigned ? otSQWord : otUQWord;
    }
  }

 protected:
  friend class TTypeBinder;
  void SetRange(TOrdType AOrdType, int64_t AMinValue, int64_t AMaxValue);

 private:
  TOrdType FOrdType;
  int64_t FMinValue;
  int64_t FMaxValue;
  uint64_t FMask;
  uint64_t FSignBit;
};

// An enumeration: named ordinals from MinValue to MaxValue. Boolean and LongBool are
// enumerations too.
class TEnumerationTypeInfo : public TOrdinalTypeInfo {
 public:
  constexpr TEnumerationTypeInfo(std::string_view AQualifiedName, TOrdType AOrdType,
                                 std::span<const std::string_view> ANames, bool ABooleanLike)
      : TOrdinalTypeInfo(tkEnumeration, AQualifiedName, AOrdType, 0,
                         static_cast<int64_t>(ANames.size()) - 1),
        FNames(ANames),
        FBooleanLike(ABooleanLike) {}
  // An enumeration of the host, named (and its values named) when it is bound.
  TEnumerationTypeInfo(std::string AQualifiedName, TOrdType AOrdType);

  // The identifier of an ordinal; empty outside the range.
  std::string_view GetEnumName(int64_t AOrdinal) const;
  // The ordinal of an identifier (letter case ignored); -1 when there is none.
  int64_t GetEnumValue(std::string_view AName) const;
  std::span<const std::string_view> Names() const { return FNames; }
  // Boolean, LongBool and their kin: every nonzero ordinal reads as True.
  bool IsBooleanLike() const { return FBooleanLike; }
  // The enumeration whose values this one's are (itself: there are no subranges).
  const TEnumerationTypeInfo* BaseType() const { return this; }

 private:
  friend class TTypeBinder;
  std::span<const std::string_view> FNames;
  bool FBooleanLike;
  // Names given at run time (bound enumerations).
  std::vector<std::string> FNameStorage;
  std::vector<std::string_view> FNameViews;
};

// The kind of text a float type gives (dates and times print as such).
enum TFloatText : uint8_t { fxNumber, fxDateTime, fxDate, fxTime, fxCurrency };

class TFloatTypeInfo : public TTypeInfo {
 public:
  constexpr TFloatTypeInfo(std::string_view AQualifiedName, TFloatType AFloatType,
                           TFloatText AText = fxNumber)
      : TTypeInfo(tkFloat, AQualifiedName, AFloatType == ftSingle ? 4 : 8,
                  AFloatType == ftSingle ? 4 : 8),
        FFloatType(AFloatType),
        FText(AText) {}
  TFloatType FloatType() const { return FFloatType; }
  TFloatText TextKind() const { return FText; }

 private:
  TFloatType FFloatType;
  TFloatText FText;
};

// A set of an enumeration (or of small ordinals) with at most 64 elements: bit n of the storage
// stands for ordinal n. Size() is 1, 2, 4 or 8 bytes.
class TSetTypeInfo : public TTypeInfo {
 public:
  TSetTypeInfo(std::string AQualifiedName, const TOrdinalTypeInfo* AElementType);
  const TOrdinalTypeInfo* ElementType() const { return FElementType; }
  uint32_t Size() const { return DataSize(); }
  // The bits a set of this type can hold.
  uint64_t Mask() const;

 private:
  friend class TTypeBinder;
  const TOrdinalTypeInfo* FElementType;
};

// A dynamic array; its values always hold their elements as dynamic values.
class TDynArrayTypeInfo : public TTypeInfo {
 public:
  TDynArrayTypeInfo(std::string AQualifiedName, const TTypeInfo* AElementType);
  const TTypeInfo* ElementType() const { return FElementType; }

 private:
  const TTypeInfo* FElementType;
};

// A class-reference type ("class of TFoo").
class TClassRefTypeInfo : public TTypeInfo {
 public:
  TClassRefTypeInfo(std::string AQualifiedName, TClass AInstanceType);
  TClass InstanceType() const { return FInstanceType; }

 private:
  friend class TClassTypeInfo;
  TClass FInstanceType;
};

// One parameter of a method or of a method-pointer type.
struct TParamInfo {
  std::string Name;
  const TTypeInfo* ParamType = nullptr;
  TParamFlags Flags = 0;
  bool IsVar() const { return (Flags & (pfVar | pfOut)) != 0; }
};

struct TMethod;

// Receives the calls that a method pointer made by `TMethodTypeInfo::GenericCode` forwards: the
// arguments arrive as dynamic values; by-reference arguments changed in AArgs are written back to
// the caller, and the result is converted to the method type's result type.
class TMethodHandler {
 public:
  virtual ~TMethodHandler() = default;
  virtual TValue Invoke(const class TMethodTypeInfo& AType, std::span<TValue> AArgs) = 0;
};

// A method-pointer type (an event type such as TNotifyEvent: code + data) or a procedure-pointer
// type: its parameters and result.
class TMethodTypeInfo : public TTypeInfo {
 public:
  using TInvoker = TValue (*)(const TMethodTypeInfo& AType, const TMethod& AMethod,
                              std::span<TValue> AArgs);

  TMethodTypeInfo(TTypeKind AKind, std::string AQualifiedName, TMethodKind AMethodKind,
                  std::vector<TParamInfo> AParams, const TTypeInfo* AResultType, TInvoker AInvoker,
                  void* AGenericCode);
  TMethodKind MethodKind() const { return FMethodKind; }
  const std::vector<TParamInfo>& GetParameters() const { return FParams; }
  const TTypeInfo* ResultType() const { return FResultType; }
  // A code pointer that, stored with a TMethodHandler* as data, forwards every call to the
  // handler; nullptr for a type without a known signature (TMethod itself).
  void* GenericCode() const { return FGenericCode; }
  // Calls a method pointer of this type with converted arguments (by-reference arguments are
  // written back into AArgs); EInvocationError when the type has no known signature or the
  // method is unassigned.
  TValue Invoke(const TMethod& AMethod, std::span<TValue> AArgs) const;
  // "procedure(Sender: TObject) of object".
  std::string Signature() const;

 private:
  friend class TTypeBinder;
  TMethodKind FMethodKind;
  std::vector<TParamInfo> FParams;
  const TTypeInfo* FResultType;
  TInvoker FInvoker;
  void* FGenericCode;
};

// Records, classes and interfaces: types with methods, properties and fields.
class TStructuredTypeInfo : public TTypeInfo {
 public:
  TStructuredTypeInfo(TTypeKind AKind, std::string AQualifiedName, uint32_t ADataSize,
                      uint32_t ADataAlignment, TValueStorage AStorage, const TDataOps* AOps,
                      std::type_index ACppType);
  ~TStructuredTypeInfo();

  // The type this one derives from (classes and interfaces), else nullptr.
  const TStructuredTypeInfo* BaseType() const { return FBaseType; }
  std::type_index CppType() const { return FCppType; }
  // True once the binding described the type (a type only named by a signature is not).
  bool IsBound() const { return FBound; }

  // Members declared by this type itself, in declaration order.
  std::vector<const TMethodInfo*> GetDeclaredMethods() const;
  std::vector<const TPropertyInfo*> GetDeclaredProperties() const;
  std::vector<const TFieldInfo*> GetDeclaredFields() const;
  // Own members first, then those of each ancestor in turn.
  std::vector<const TMethodInfo*> GetMethods() const;
  std::vector<const TPropertyInfo*> GetProperties() const;
  std::vector<const TFieldInfo*> GetFields() const;
  // The first member of that name (letter case ignored), searching own members first and then
  // the ancestors; nullptr when there is none.
  const TMethodInfo* GetMethod(std::string_view AName) const;
  std::vector<const TMethodInfo*> GetMethods(std::string_view AName) const;
  const TPropertyInfo* GetProperty(std::string_view AName) const;
  const TFieldInfo* GetField(std::string_view AName) const;
  // The methods a call of AName may mean, nearest first: an ancestor's method with the
  // signature of a nearer one is hidden by it, and so is an ancestor's constructor that this
  // class does not bind (unless no other constructor is left).
  std::vector<const TMethodInfo*> GetOverloads(std::string_view AName) const;
  // Array and class properties (see TMethodPropertyInfo), own first, then the ancestors'.
  const TMethodPropertyInfo* GetMethodProperty(std::string_view AName) const;
  // The array property marked default (own first); nullptr without one.
  const TMethodPropertyInfo* DefaultArrayProperty() const;

 protected:
  friend class TTypeBinder;
  const TStructuredTypeInfo* FBaseType = nullptr;

 private:
  std::type_index FCppType;
  bool FBound = false;
  std::vector<std::unique_ptr<TMethodInfo>> FMethods;
  std::vector<std::unique_ptr<TPropertyInfo>> FProperties;
  std::vector<std::unique_ptr<TFieldInfo>> FFields;
  std::vector<std::unique_ptr<TMethodPropertyInfo>> FMethodProperties;
};

// A record: a C++ value type whose values are copied (copy-on-write when changed in place).
// A record without fields whose static methods are the routines of a helper is offered to
// scripts like a class.
class TRecordTypeInfo : public TStructuredTypeInfo {
 public:
  TRecordTypeInfo(std::string AQualifiedName, uint32_t ADataSize, uint32_t ADataAlignment,
                  const TDataOps* AOps, std::type_index ACppType);
};

// An interface implemented by a class, found by GUID (QueryInterface).
class TInterfaceTypeInfo : public TStructuredTypeInfo {
 public:
  TInterfaceTypeInfo(std::string AQualifiedName, const TGUID& AGuid, std::type_index ACppType,
                     const TInterfaceTypeInfo* AParent);
  const TGUID& Guid() const { return FGuid; }
  const TInterfaceTypeInfo* Parent() const {
    return static_cast<const TInterfaceTypeInfo*>(BaseType());
  }
  // True for the interface itself and every interface it derives from.
  bool InheritsFrom(const TInterfaceTypeInfo* AOther) const;

 private:
  TGUID FGuid;
};

// A class deriving from TObject: its ancestor, members and how to tell and make its instances.
class TClassTypeInfo : public TStructuredTypeInfo {
 public:
  using TProbe = bool (*)(const TObject* AObject);
  using TCast = IInterface* (*)(TObject* AObject);
  struct TImplementedInterface {
    const TInterfaceTypeInfo* Interface;
    TCast Cast;  // the object's reference of that interface (not AddRef'd)
  };

  TClassTypeInfo(std::string AQualifiedName, std::type_index ACppType, TProbe AProbe);

  TClass ClassParent() const { return static_cast<TClass>(BaseType()); }
  // True when this class is AClass or derives from it.
  bool InheritsFrom(TClass AClass) const;
  // True when AObject is an instance of this class or of a class derived from it (the C++
  // object's real class decides, registered or not).
  bool IsInstance(const TObject* AObject) const { return AObject != nullptr && FProbe(AObject); }
  // The type of class references to this class and its descendants.
  const TClassRefTypeInfo* ClassRefType() const { return &FClassRef; }
  // Interfaces the binding declared for this class itself.
  const std::vector<TImplementedInterface>& GetDeclaredInterfaces() const { return FInterfaces; }
  // True when instances of the class implement AInterface (declared here or by an ancestor).
  bool Implements(const TInterfaceTypeInfo* AInterface) const;
  // This class's own constructor matching AConstructor (same name and parameter types), which may
  // have been declared by an ancestor; nullptr when this class binds none.
  const TMethodInfo* FindOwnConstructor(const TMethodInfo& AConstructor) const;

 private:
  friend class TTypeBinder;
  TProbe FProbe;
  TClassRefTypeInfo FClassRef;
  std::vector<TImplementedInterface> FInterfaces;
  std::vector<std::unique_ptr<TMethodInfo>> FHiddenConstructors;
};

// ---- Built-in types ---------------------------------------------------------------------------

inline constexpr std::string_view BooleanNames[] = {"False", "True"};

inline constinit const TOrdinalTypeInfo TypeInfo_ShortInt{tkInteger, "System.ShortInt", otSByte,
                                                          INT8_MIN, INT8_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Byte{tkInteger, "System.Byte", otUByte, 0,
                                                      UINT8_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_SmallInt{tkInteger, "System.SmallInt", otSWord,
                                                          INT16_MIN, INT16_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Word{tkInteger, "System.Word", otUWord, 0,
                                                      UINT16_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Integer{tkInteger, "System.Integer", otSLong,
                                                         INT32_MIN, INT32_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Cardinal{tkInteger, "System.Cardinal", otULong, 0,
                                                          UINT32_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Int64{tkInt64, "System.Int64", otSQWord, INT64_MIN,
                                                       INT64_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_UInt64{tkInt64, "System.UInt64", otUQWord, 0, -1};
inline constinit const TOrdinalTypeInfo TypeInfo_AnsiChar{tkChar, "System.AnsiChar", otUByte, 0,
                                                          UINT8_MAX};
inline constinit const TOrdinalTypeInfo TypeInfo_Char{tkWChar, "System.Char", otUWord, 0,
                                                      UINT16_MAX};
inline constinit const TEnumerationTypeInfo TypeInfo_Boolean{"System.Boolean", otUByte,
                                                             BooleanNames, true};
inline constinit const TEnumerationTypeInfo TypeInfo_LongBool{"System.LongBool", otSLong,
                                                              BooleanNames, true};
inline constinit const TFloatTypeInfo TypeInfo_Single{"System.Single", ftSingle};
inline constinit const TFloatTypeInfo TypeInfo_Double{"System.Double", ftDouble};
inline constinit const TFloatTypeInfo TypeInfo_Extended{"System.Extended", ftExtended};
inline constinit const TFloatTypeInfo TypeInfo_TDateTime{"System.TDateTime", ftDouble, fxDateTime};
inline constinit const TFloatTypeInfo TypeInfo_TDate{"System.TDate", ftDouble, fxDate};
inline constinit const TFloatTypeInfo TypeInfo_TTime{"System.TTime", ftDouble, fxTime};
// Currency holds the amount scaled by 10000 in a 64-bit integer; Comp a 64-bit integer counted
// as a float.
inline constinit const TFloatTypeInfo TypeInfo_Currency{"System.Currency", ftCurr, fxCurrency};
inline constinit const TFloatTypeInfo TypeInfo_Comp{"System.Comp", ftComp};
inline constinit const TTypeInfo TypeInfo_String{
    tkUString, "System.string",        sizeof(std::string), alignof(std::string),
    vsBlock,   &DataOpsOf<std::string>};
inline constinit const TTypeInfo TypeInfo_Pointer{tkPointer, "System.Pointer", sizeof(void*),
                                                  alignof(void*)};

// Types whose descriptions are built when first asked for.
TClass TypeInfo_TObject();
const TClassRefTypeInfo* TypeInfo_TClass();
const TInterfaceTypeInfo* TypeInfo_IInterface();
const TMethodTypeInfo* TypeInfo_TMethod();
// The record type of dynamic values held inside a dynamic value (wrapped values).
const TRecordTypeInfo* TypeInfo_TValue();
const TTypeInfo* TypeInfo_Variant();
// TArray<TValue>: the dynamic array of dynamic values.
const TDynArrayTypeInfo* TypeInfo_ValueArray();

// The description of a C++ type (defined in rtl/ValueTraits.h, included by rtl/Value.h).
template <typename T>
const TTypeInfo* TypeInfoOf();

}  // namespace Zorbel::Rtl
