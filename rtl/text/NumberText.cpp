// Numbers to text.
#include <fmt/format.h>

#include "rtl/text/FloatDigits.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {

std::string IntToStr(int64_t AValue) { return fmt::format("{}", AValue); }

std::string UIntToStr(uint64_t AValue) { return fmt::format("{}", AValue); }

std::string IntToHex(uint64_t AValue, int ADigits) {
  // A negative digit count is clamped to 0, which means no padding; 255 with 4 digits gives
  // "00FF".
  return fmt::format("{:0{}X}", AValue, ADigits < 0 ? 0 : ADigits);
}

std::string FloatToStr(double AValue, const TFormatSettings& ASettings) {
  constexpr int kPrecision = 15;
  if (auto special = SpecialFloatText(AValue); !special.empty()) return special;
  // A nonempty text from SpecialFloatText is returned as it is; otherwise the value gets 15
  // significant digits.
  return GeneralText(DecimalDigits(AValue, kPrecision), kPrecision, ASettings.DecimalSeparator);
}

std::string CurrToStr(int64_t AScaledBy10000, const TFormatSettings& ASettings) {
  // Exact integer arithmetic: the unsigned magnitude also covers the most negative amount.
  const bool negative = AScaledBy10000 < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(AScaledBy10000) : static_cast<uint64_t>(AScaledBy10000);
  std::string text = std::string(negative ? "-" : "").append(UIntToStr(magnitude / 10000));
  if (const uint64_t fraction = magnitude % 10000; fraction != 0) {
    std::string decimals = fmt::format("{:04}", fraction);
    // Trailing zeros of the four decimals are dropped: 15000 gives "1" and "5000", trimmed to "5",
    // so "1.5". A whole amount gets no separator.
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += ASettings.DecimalSeparator;
    text += decimals;
  }
  return text;
}

}  // namespace Zorbel::Rtl
