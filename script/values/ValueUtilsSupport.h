#pragma once
// What the value operations share: the dynamic kinds their tables speak of, the refusals, the
// guard that prefixes errors, float fault checks and text handling by UTF-16 code units.
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/system/Exceptions.h"
#include "rtl/values/Value.h"
#include "script/values/ScriptErrors.h"

namespace Zorbel::ValueOps {

using Rtl::TValue;

enum class TKind : uint8_t {
  Empty,
  Integer,      // ordinals of 8, 16 and 32 bits
  Int64,        // 64-bit integers, signed or unsigned
  Float,        // Single, Double, date-time, currency
  Boolean,      // exactly Boolean or LongBool
  Enumeration,  // any other enumeration
  Text,         // characters and strings
  Set,
  Object,
  ClassRef,
  Interface,
  Pointer,
  Method,
  Procedure,
  Record,
  Wrapped,  // a dynamic value holding another one
  Array,
  DynArray,
  Variant,
  Other,
};

TKind KindOf(const TValue& AValue);

// The unsigned types whose values do not all fit the signed form their kind is read in: a
// Cardinal (UInt32) read as Integer, a UInt64 read as Int64.
bool IsUInt32(const TValue& AValue);
bool IsUInt64(const TValue& AValue);

[[noreturn]] void RefuseArgument1();
[[noreturn]] void RefuseArgument2();

// Runs AOperation; any error it raises becomes a TError whose message is APrefix followed by the
// error's message.
template <typename TError = EZorbelScriptRuntimeError, typename TOperation>
auto Guarded(std::string_view APrefix, TOperation AOperation) -> decltype(AOperation()) {
  try {
    return AOperation();
  } catch (const Rtl::Exception& error) {
    throw TError(std::string(APrefix) + error.Message());
  }
}

// The result of a float operation, with the faults that are errors: an invalid operation (NaN
// from numbers) and an overflow (infinity from finite numbers).
double CheckFloat(double AResult, double AX, double AY);
// Rounded to the nearest integer, halves to even; a value outside the 64-bit range is an invalid
// operation.
int64_t RoundHalfEven(double AValue);

inline const char* BooleanText(bool AValue) { return AValue ? "True" : "False"; }
// The printable text of any value.
inline std::string TextForm(const TValue& AValue) { return AValue.ToString(); }

// Results of the kinds the tables name.
inline TValue IntegerResult(int64_t AValue) { return TValue::From(static_cast<int32_t>(AValue)); }
inline TValue Int64Result(int64_t AValue) { return TValue::From(AValue); }
inline TValue UInt64Result(uint64_t AValue) { return TValue::From(AValue); }
inline TValue DoubleResult(double AValue) { return TValue::From(AValue); }
inline TValue BooleanResult(bool AValue) { return TValue::From(AValue); }
// A Boolean whose ordinal may be other than 0 and 1 (True + True has ordinal 2).
inline TValue BooleanOrdinalResult(int64_t AOrdinal) {
  return TValue::FromOrdinal(&Rtl::TypeInfo_Boolean, AOrdinal);
}
inline TValue TextResult(std::string AText) { return TValue::From(std::move(AText)); }

// ---- Text by UTF-16 code units ----------------------------------------------------------------

// Ordinal comparison of the UTF-16 code units: the difference of the first differing units, or of
// the lengths when one text is a prefix of the other.
int32_t CompareText(std::string_view ALeft, std::string_view ARight);
std::size_t TextLength(std::string_view AText);
// ACount code units from AStart (both within the text).
std::string TextSlice(std::string_view AText, std::size_t AStart, std::size_t ACount);
// AText with every non-overlapping occurrence of APattern removed, left to right.
std::string RemoveAll(std::string_view AText, std::string_view APattern);
// AText ACount times; nothing for a count of zero or less.
std::string Repeat(std::string_view AText, int64_t ACount);
// The text cut into ACount pieces of equal length (the last one shorter): a dynamic array of
// exactly ACount values, unfilled ones empty; an Object value holding nil when the piece length
// is not positive.
TValue SplitIntoPieces(std::string_view AText, int64_t ACount);
// The pieces between the occurrences of the separator, empty ones included.
TValue SplitAt(std::string_view AText, std::string_view ASeparator);

}  // namespace Zorbel::ValueOps
