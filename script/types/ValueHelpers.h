#pragma once
// The methods of the built-in types as scripts see them (`x.ToString`, `s.ToInteger`,
// `a.Push(v)`): records and classes without fields whose static routines take the value as their
// first parameter AValue. The System namespace offers them under the built-in type names.
//
// Text conversions never fail (0 or False when the text does not convert); number text follows
// the user's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/values/Object.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"

namespace Zorbel {

struct TZorbelStringHelper {
  static int32_t ToInteger(const std::string& AValue);
  static int64_t ToInt64(const std::string& AValue);
  static float ToSingle(const std::string& AValue);
  static double ToDouble(const std::string& AValue);
  static bool ToBoolean(const std::string& AValue);
  static Rtl::TValue ToValue(const std::string& AValue);
  static const Rtl::TTypeInfo* GetNativeType(const std::string& AValue);
};

// The routines of one integer type T (the helpers below name each one).
template <typename T>
struct TZorbelIntegerHelper {
  // Decimal, unsigned types read unsigned.
  static std::string ToString(T AValue);
  static float ToSingle(T AValue) { return static_cast<float>(AValue); }
  static double ToDouble(T AValue) { return static_cast<double>(AValue); }
  static Rtl::TValue ToValue(T AValue) { return Rtl::TValue::From(AValue); }
  // The character whose UTF-16 code unit is the value: widened by the type's sign, then cut to
  // the low 16 bits (Int8 -1 gives U+FFFF, UInt8 255 gives U+00FF).
  static char16_t ToChar(T AValue) {
    return static_cast<char16_t>(static_cast<uint16_t>(static_cast<int64_t>(AValue)));
  }
  static const Rtl::TTypeInfo* GetNativeType(T) { return Rtl::TypeInfoOf<T>(); }
};

extern template struct TZorbelIntegerHelper<int8_t>;
extern template struct TZorbelIntegerHelper<uint8_t>;
extern template struct TZorbelIntegerHelper<int16_t>;
extern template struct TZorbelIntegerHelper<uint16_t>;
extern template struct TZorbelIntegerHelper<int32_t>;
extern template struct TZorbelIntegerHelper<uint32_t>;
extern template struct TZorbelIntegerHelper<int64_t>;
extern template struct TZorbelIntegerHelper<uint64_t>;

struct TZorbelInt8Helper : TZorbelIntegerHelper<int8_t> {};
struct TZorbelUInt8Helper : TZorbelIntegerHelper<uint8_t> {};
struct TZorbelInt16Helper : TZorbelIntegerHelper<int16_t> {};
struct TZorbelUInt16Helper : TZorbelIntegerHelper<uint16_t> {};
struct TZorbelInt32Helper : TZorbelIntegerHelper<int32_t> {};
struct TZorbelUInt32Helper : TZorbelIntegerHelper<uint32_t> {};
struct TZorbelInt64Helper : TZorbelIntegerHelper<int64_t> {};
// Converts to floats as unsigned: 2^64 - 1 gives about 1.8446744073709552e19.
struct TZorbelUInt64Helper : TZorbelIntegerHelper<uint64_t> {};

// The routines of one float type T.
template <typename T>
struct TZorbelFloatHelper {
  // The general float text (15 significant digits, the locale's decimal separator); a Single is
  // widened to Double first.
  static std::string ToString(T AValue);
  // Rounded to the nearest integer, halves to even, then cut to 32 bits. EInvalidOp for a value
  // outside the 64-bit range or not a number.
  static int32_t ToInteger(T AValue);
  static int64_t ToInt64(T AValue);
  static Rtl::TValue ToValue(T AValue) { return Rtl::TValue::From(AValue); }
  static const Rtl::TTypeInfo* GetNativeType(T) { return Rtl::TypeInfoOf<T>(); }
};

extern template struct TZorbelFloatHelper<float>;
extern template struct TZorbelFloatHelper<double>;

struct TZorbelSingleHelper : TZorbelFloatHelper<float> {};
struct TZorbelDoubleHelper : TZorbelFloatHelper<double> {};

struct TZorbelBooleanHelper {
  static std::string ToString(bool AValue) { return AValue ? "True" : "False"; }
  static int32_t ToInteger(bool AValue) { return AValue ? 1 : 0; }
  static int64_t ToInt64(bool AValue) { return AValue ? 1 : 0; }
  static float ToSingle(bool AValue) { return AValue ? 1.0f : 0.0f; }
  static double ToDouble(bool AValue) { return AValue ? 1.0 : 0.0; }
  static Rtl::TValue ToValue(bool AValue) { return Rtl::TValue::From(AValue); }
  static const Rtl::TTypeInfo* GetNativeType(bool) { return &Rtl::TypeInfo_Boolean; }
};

// A dynamic value read in one form. A wrapped value is read through to the value it holds.
// Failures are EInvalidCast where a routine cannot read or convert the value.
struct TZorbelTValueHelper {
  using TValue = Rtl::TValue;
  static bool ToBoolean(const TValue& AValue);
  // Converted to the type by the general conversion, or else read as Integer and cut.
  static int8_t ToInt8(const TValue& AValue);
  static uint8_t ToUInt8(const TValue& AValue);
  static int16_t ToInt16(const TValue& AValue);
  static uint16_t ToUInt16(const TValue& AValue);
  static int32_t ToInt32(const TValue& AValue);
  static int32_t ToInteger(const TValue& AValue);
  // Converted to Cardinal; EInvalidCast when refused.
  static uint32_t ToUInt32(const TValue& AValue);
  static int64_t ToInt64(const TValue& AValue);
  // Converted, or else read as an unsigned 64-bit number.
  static uint64_t ToUInt64(const TValue& AValue);
  // Converted, or else read as a float.
  static float ToSingle(const TValue& AValue);
  static double ToDouble(const TValue& AValue);
  // Converted to an array of dynamic values; EInvalidCast when refused.
  static std::vector<TValue> ToArray(const TValue& AValue);
  static Rtl::TObject* ToObject(const TValue& AValue);
  static std::string ToString(const TValue& AValue);
};

class TZorbelPointerHelper : public Rtl::TObject {
 public:
  // "@" followed by the address as 16 upper-case hexadecimal digits.
  static std::string ToString(const void* AValue);
};

// Arrays of dynamic values. Every routine that gives an array gives a new one and leaves AValue
// as it was. Ranges: a negative start shortens the count by as much and starts at 0, a start
// beyond the end starts at the end, the count is cut to the elements there are, and a count of
// zero or less gives an empty array.
class TZorbelArrayHelper : public Rtl::TObject {
 public:
  using TValue = Rtl::TValue;
  using TArray = std::vector<TValue>;

  // Lengths are refused above this many elements (EArgumentOutOfRangeException); negative
  // lengths count as 0.
  static constexpr int32_t MaxLength = 1 << 26;

  // ASize empty values.
  static TArray Create(int32_t ASize);
  static int32_t Length(const TArray& AValue);
  static bool IsEmpty(const TArray& AValue) { return AValue.empty(); }
  // A copy with ASize elements, added ones empty.
  static TArray SetLength(const TArray& AValue, int32_t ASize);
  static int32_t High(const TArray& AValue) { return Length(AValue) - 1; }
  static int32_t Low(const TArray&) { return 0; }
  // The last and the first element; EArgumentOutOfRangeException for an empty array.
  static TValue Peek(const TArray& AValue);
  static TValue First(const TArray& AValue);
  // A copy without the last element.
  static TArray Pop(const TArray& AValue);
  // A copy with AItem appended.
  static TArray Push(const TArray& AValue, const TValue& AItem);
  // The elements from position ACount to the end.
  static TArray Slice(const TArray& AValue, int32_t ACount);
  // The first length - ACount elements.
  static TArray Reduce(const TArray& AValue, int32_t ACount);
  // ACount elements from position AStart.
  static TArray Copy(const TArray& AValue, int32_t AStart, int32_t ACount);
  // A copy without the ACount elements at AIndex; nothing is removed when AIndex lies outside
  // the array or ACount <= 0.
  static TArray Delete(const TArray& AValue, int32_t AIndex, int32_t ACount);
  // "[" + the elements' text forms separated by ", " + "]".
  static std::string ToString(const TArray& AValue);
  static TValue ToValue(const TArray& AValue) { return TValue::FromArray(AValue); }
};

}  // namespace Zorbel
