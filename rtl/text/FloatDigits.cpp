/*
 * Turns a double into significant decimal digits plus an exponent, so that the value is 0.Digits ×
 * 10^Exponent, and lays those digits out as fixed, general or scientific text. DecimalDigits
 * produces the digits, and RoundToDecimals can then cut them to a number of decimals. FixedText,
 * GeneralText and ExponentText only read the result. Both producers end in StripTrailingZeros, so
 * an empty Digits string is the one form of zero.
 */
#include "rtl/text/FloatDigits.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Zorbel::Rtl {
namespace {

// Drops trailing '0' characters: "1200" becomes "12". When nothing is left, the whole struct is
// reset, so zero has no sign and exponent 0.
void StripTrailingZeros(TFloatDigits& d) {
  const auto last = d.Digits.find_last_not_of('0');
  d.Digits.erase(last == std::string::npos ? 0 : last + 1);
  if (d.Digits.empty()) d = TFloatDigits{};
}

// Builds "[-]d.ddd": the first digit, then the separator, the other digits and zeros up to
// digitCount. For example, Digits "15" with digitCount 4 gives "1.500". Needs a non-empty Digits.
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

TFloatDigits DecimalDigits(double AValue, int APrecision) {
  // Values outside 1..17 are clamped; 17 significant digits are enough to tell any two doubles
  // apart.
  APrecision = std::clamp(APrecision, 1, 17);
  // {fmt} rounds the binary value correctly: "d.ddddde±xx".
  std::array<char, 48> buffer{};
  // Only the magnitude is formatted, and the sign is kept apart. The size limit leaves the
  // buffer's last byte unwritten. For example, 1234.5 at precision 3 gives "1.23e+03".
  const auto end = fmt::format_to_n(buffer.data(), buffer.size() - 1, "{:.{}e}", std::fabs(AValue),
                                    APrecision - 1)
                       .out;
  const std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
  const auto e = text.find('e');
  TFloatDigits d;
  // signbit marks -0.0 as negative, but its digits "0" are stripped to the reset zero, which is
  // unsigned.
  d.Negative = std::signbit(AValue);
  d.Digits = text.substr(0, 1);
  // The fraction digits lie between the '.' and the 'e'. At precision 1 there is no '.', so e is 1
  // and nothing is appended.
  if (e > 2) d.Digits.append(text.substr(2, e - 2));
  // {fmt} writes its exponent for the d.ddd form; adding 1 moves it to the 0.ddd form. So
  // "1.23e+03" gives Digits "123" and Exponent 4.
  d.Exponent = std::atoi(text.data() + e + 1) + 1;
  StripTrailingZeros(d);
  return d;
}

void RoundToDecimals(TFloatDigits& ADigits, int ADecimals) {
  // Number of digits that survive: Exponent digits before the point plus ADecimals after it. It is
  // a long so that the sum cannot overflow.
  const long keep = static_cast<long>(ADigits.Exponent) + ADecimals;
  if (keep >= static_cast<long>(ADigits.Digits.size())) return;
  // The first dropped digit lies beyond the kept place, so the result is 0. For example, 0.0004
  // has Digits "4" and Exponent -3; with 2 decimals, keep is -1.
  if (keep < 0) {
    ADigits = TFloatDigits{};
    return;
  }
  // The digits are the magnitude, so rounding up on '5' here rounds half away from zero.
  const bool roundUp = ADigits.Digits[static_cast<size_t>(keep)] >= '5';
  ADigits.Digits.resize(static_cast<size_t>(keep));
  if (roundUp) {
    while (!ADigits.Digits.empty() && ADigits.Digits.back() == '9') ADigits.Digits.pop_back();
    if (ADigits.Digits.empty()) {
      ADigits.Digits = "1";
      ++ADigits.Exponent;
    } else {
      ++ADigits.Digits.back();
    }
  }
  // Rounding down can leave zeros, as "1204" cut to "120", or no digits at all when keep is 0.
  StripTrailingZeros(ADigits);
}

// An empty result means the value is finite; callers test it before calling DecimalDigits.
std::string SpecialFloatText(double AValue) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  return {};
}

std::string FixedText(const TFloatDigits& ADigits, int ADecimals, char ADecimalSeparator,
                      char AThousandSeparator) {
  // Positions outside Digits read as '0'. This supplies the zeros between the digits and the
  // point, and the zeros after the last digit.
  const auto digitAt = [&ADigits](long index) {
    return index >= 0 && index < static_cast<long>(ADigits.Digits.size())
               ? ADigits.Digits[static_cast<size_t>(index)]
               : '0';
  };
  std::string text = ADigits.Negative && !ADigits.IsZero() ? "-" : "";
  const long integerDigits = std::max(ADigits.Exponent, 1);
  // When Exponent is 0 or less, the integer part is one digit. Index -1 reads as '0' through
  // digitAt.
  const long firstIndex = ADigits.Exponent > 0 ? 0 : -1;  // -1 writes the single leading "0"
  for (long i = 0; i < integerDigits; ++i) {
    // Puts a separator before each group of three, counted from the right. For 1234567,
    // integerDigits is 7, so separators go before i = 1 and i = 4: "1,234,567".
    if (AThousandSeparator != '\0' && i > 0 && (integerDigits - i) % 3 == 0) {
      text += AThousandSeparator;
    }
    text += digitAt(firstIndex + i);
  }
  if (ADecimals > 0) {
    text += ADecimalSeparator;
    // Fraction digit i is Digits[Exponent + i]. For Digits "5", Exponent -1 and 3 decimals, the
    // indices -1, 0, 1 give "050", so the text is "0.050".
    for (long i = 0; i < ADecimals; ++i) text += digitAt(ADigits.Exponent + i);
  }
  return text;
}

std::string GeneralText(const TFloatDigits& ADigits, int APrecision, char ADecimalSeparator) {
  if (ADigits.IsZero()) return "0";
  // Exponent < -4 means a magnitude below 1E-5. For 1.5E-7, Digits is "15" and Exponent is -6, so
  // it prints as "1.5E-7".
  if (ADigits.Exponent > APrecision || ADigits.Exponent < -4) {
    const int exponent = ADigits.Exponent - 1;
    return SignedMantissa(ADigits, static_cast<int>(ADigits.Digits.size()), ADecimalSeparator) +
           "E" + std::to_string(exponent);
  }
  // The count of digits after the point. Digits "125" with Exponent 1 gives 2 decimals, "1.25"; an
  // Exponent beyond the digit count gives 0.
  const int decimals = std::max(0, static_cast<int>(ADigits.Digits.size()) - ADigits.Exponent);
  return FixedText(ADigits, decimals, ADecimalSeparator, '\0');
}

std::string ExponentText(const TFloatDigits& ADigits, int APrecision, char ADecimalSeparator) {
  TFloatDigits shown = ADigits;
  // Zero has no digits, so it is shown as "0" with exponent 0 to give SignedMantissa a first
  // digit.
  if (shown.IsZero()) {
    shown.Digits = "0";
    shown.Exponent = 1;
  }
  const int exponent = shown.Exponent - 1;
  // The exponent always carries a sign and at least three digits: 20 becomes "E+020" and -7
  // becomes "E-007".
  return SignedMantissa(shown, std::max(APrecision, 1), ADecimalSeparator) +
         fmt::format("E{}{:03}", exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace Zorbel::Rtl
