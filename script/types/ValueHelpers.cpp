// The helpers of text, integers, floats and Booleans.
#include <cmath>
#include <limits>

#include "rtl/text/FormatSettings.h"
#include "rtl/text/TextCompare.h"
#include "script/types/Zorbel.Script.Types.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {

// ---- Text --------------------------------------------------------------------------------------

int32_t TZorbelStringHelper::ToInteger(const std::string& AValue) {
  int32_t result = 0;
  return Rtl::TryStrToInt(AValue, result) ? result : 0;
}

int64_t TZorbelStringHelper::ToInt64(const std::string& AValue) {
  int64_t result = 0;
  return Rtl::TryStrToInt64(AValue, result) ? result : 0;
}

// A number beyond the Single range does not convert (0), as one beyond the Double range does not
// for ToDouble.
float TZorbelStringHelper::ToSingle(const std::string& AValue) {
  // Only finite values are range-checked, so infinities and NaN pass through unchanged. For
  // example, "1e39" parses to 1e39, which exceeds the float maximum of about 3.4e38, so it gives
  // 0, while "1e38" gives 1e38f.
  const double value = ToDouble(AValue);
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return 0;
  return static_cast<float>(value);
}

double TZorbelStringHelper::ToDouble(const std::string& AValue) {
  double result = 0;
  return Rtl::TryStrToFloat(AValue, result) ? result : 0;
}

bool TZorbelStringHelper::ToBoolean(const std::string& AValue) {
  // Gives True only when the text converts and reads as true; text that does not convert gives
  // False.
  bool result = false;
  return Rtl::TryStrToBool(AValue, result) && result;
}

Rtl::TValue TZorbelStringHelper::ToValue(const std::string& AValue) {
  return Rtl::TValue::From(AValue);
}

const Rtl::TTypeInfo* TZorbelStringHelper::GetNativeType(const std::string&) {
  return &Rtl::TypeInfo_String;
}

// ---- Integers and floats -----------------------------------------------------------------------

template <typename T>
std::string TZorbelIntegerHelper<T>::ToString(T AValue) {
  // The choice is made at compile time, so a uint64_t such as 18446744073709551615 is written
  // unsigned and not as -1.
  if constexpr (std::is_signed_v<T>)
    return Rtl::IntToStr(AValue);
  else
    return Rtl::UIntToStr(AValue);
}

// These explicit instantiations supply ToString, which is defined only here, for the eight types
// the header declares extern.
template struct TZorbelIntegerHelper<int8_t>;
template struct TZorbelIntegerHelper<uint8_t>;
template struct TZorbelIntegerHelper<int16_t>;
template struct TZorbelIntegerHelper<uint16_t>;
template struct TZorbelIntegerHelper<int32_t>;
template struct TZorbelIntegerHelper<uint32_t>;
template struct TZorbelIntegerHelper<int64_t>;
template struct TZorbelIntegerHelper<uint64_t>;

template <typename T>
std::string TZorbelFloatHelper<T>::ToString(T AValue) {
  return Rtl::FloatToStr(static_cast<double>(AValue));
}

template <typename T>
int32_t TZorbelFloatHelper<T>::ToInteger(T AValue) {
  // The rounded 64-bit value is cut to its low 32 bits. For example, 4294967301.0 rounds to
  // 4294967301 and gives 5.
  return static_cast<int32_t>(ToInt64(AValue));
}

template <typename T>
int64_t TZorbelFloatHelper<T>::ToInt64(T AValue) {
  return ValueOps::RoundHalfEven(static_cast<double>(AValue));
}

template struct TZorbelFloatHelper<float>;
template struct TZorbelFloatHelper<double>;

}  // namespace Zorbel
