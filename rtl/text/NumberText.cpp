// Numbers to text.
#include <fmt/format.h>

#include "rtl/text/FloatDigits.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {

std::string IntToStr(int64_t v) { return fmt::format("{}", v); }

std::string UIntToStr(uint64_t v) { return fmt::format("{}", v); }

std::string IntToHex(uint64_t v, int digits) {
  return fmt::format("{:0{}X}", v, digits < 0 ? 0 : digits);
}

std::string FloatToStr(double v, const TFormatSettings& s) {
  constexpr int kPrecision = 15;
  if (auto special = SpecialFloatText(v); !special.empty()) return special;
  return GeneralText(DecimalDigits(v, kPrecision), kPrecision, s.DecimalSeparator);
}

std::string CurrToStr(int64_t scaledBy10000, const TFormatSettings& s) {
  // Exact integer arithmetic: the unsigned magnitude also covers the most negative amount.
  const bool negative = scaledBy10000 < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(scaledBy10000) : static_cast<uint64_t>(scaledBy10000);
  std::string text = std::string(negative ? "-" : "").append(UIntToStr(magnitude / 10000));
  if (const uint64_t fraction = magnitude % 10000; fraction != 0) {
    std::string decimals = fmt::format("{:04}", fraction);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += s.DecimalSeparator;
    text += decimals;
  }
  return text;
}

}  // namespace Zorbel::Rtl
