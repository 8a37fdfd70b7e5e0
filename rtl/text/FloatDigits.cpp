#include "rtl/text/FloatDigits.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Zorbel::Rtl {
namespace {

void StripTrailingZeros(TFloatDigits& d) {
  const auto last = d.Digits.find_last_not_of('0');
  d.Digits.erase(last == std::string::npos ? 0 : last + 1);
  if (d.Digits.empty()) d = TFloatDigits{};
}

std::string SignedMantissa(const TFloatDigits& d, int digitCount, char decimalSeparator) {
  std::string text = d.Negative ? "-" : "";
  text += d.Digits[0];
  if (digitCount > 1) {
    text += decimalSeparator;
    text.append(d.Digits, 1);
    const int padding = digitCount - static_cast<int>(d.Digits.size());
    text.append(static_cast<size_t>(std::max(padding, 0)), '0');
  }
  return text;
}

}  // namespace

TFloatDigits DecimalDigits(double v, int precision) {
  precision = std::clamp(precision, 1, 17);
  // {fmt} rounds the binary value correctly: "d.ddddde±xx".
  std::array<char, 48> buffer{};
  const auto end =
      fmt::format_to_n(buffer.data(), buffer.size() - 1, "{:.{}e}", std::fabs(v), precision - 1)
          .out;
  const std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
  const auto e = text.find('e');
  TFloatDigits d;
  d.Negative = std::signbit(v);
  d.Digits = text.substr(0, 1);
  if (e > 2) d.Digits.append(text.substr(2, e - 2));
  d.Exponent = std::atoi(text.data() + e + 1) + 1;
  StripTrailingZeros(d);
  return d;
}

void RoundToDecimals(TFloatDigits& d, int decimals) {
  const long keep = static_cast<long>(d.Exponent) + decimals;
  if (keep >= static_cast<long>(d.Digits.size())) return;
  if (keep < 0) {
    d = TFloatDigits{};
    return;
  }
  const bool roundUp = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (roundUp) {
    while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
    if (d.Digits.empty()) {
      d.Digits = "1";
      ++d.Exponent;
    } else {
      ++d.Digits.back();
    }
  }
  StripTrailingZeros(d);
}

std::string SpecialFloatText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  return {};
}

std::string FixedText(const TFloatDigits& d, int decimals, char decimalSeparator,
                      char thousandSeparator) {
  const auto digitAt = [&d](long index) {
    return index >= 0 && index < static_cast<long>(d.Digits.size())
               ? d.Digits[static_cast<size_t>(index)]
               : '0';
  };
  std::string text = d.Negative && !d.IsZero() ? "-" : "";
  const long integerDigits = std::max(d.Exponent, 1);
  const long firstIndex = d.Exponent > 0 ? 0 : -1;  // -1 writes the single leading "0"
  for (long i = 0; i < integerDigits; ++i) {
    if (thousandSeparator != '\0' && i > 0 && (integerDigits - i) % 3 == 0) {
      text += thousandSeparator;
    }
    text += digitAt(firstIndex + i);
  }
  if (decimals > 0) {
    text += decimalSeparator;
    for (long i = 0; i < decimals; ++i) text += digitAt(d.Exponent + i);
  }
  return text;
}

std::string GeneralText(const TFloatDigits& d, int precision, char decimalSeparator) {
  if (d.IsZero()) return "0";
  if (d.Exponent > precision || d.Exponent < -4) {
    const int exponent = d.Exponent - 1;
    return SignedMantissa(d, static_cast<int>(d.Digits.size()), decimalSeparator) + "E" +
           std::to_string(exponent);
  }
  const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return FixedText(d, decimals, decimalSeparator, '\0');
}

std::string ExponentText(const TFloatDigits& d, int precision, char decimalSeparator) {
  TFloatDigits shown = d;
  if (shown.IsZero()) {
    shown.Digits = "0";
    shown.Exponent = 1;
  }
  const int exponent = shown.Exponent - 1;
  return SignedMantissa(shown, std::max(precision, 1), decimalSeparator) +
         fmt::format("E{}{:03}", exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace Zorbel::Rtl
