#pragma once
// Decimal digits of a double: the common ground of every float-to-text conversion, so that all of
// them round the same way (to 15 significant digits, then half away from zero on the decimals).
#include <string>

namespace Zorbel::Rtl {

struct TFloatDigits {
  bool Negative = false;
  std::string Digits;  // significant digits without trailing zeros; empty for zero
  int Exponent = 0;    // the value is 0.Digits × 10^Exponent

  bool IsZero() const { return Digits.empty(); }
};

// The finite AValue rounded to `APrecision` (1..17) significant digits.
TFloatDigits DecimalDigits(double AValue, int APrecision);
// Rounds half away from zero to `ADecimals` digits after the decimal point.
void RoundToDecimals(TFloatDigits& ADigits, int ADecimals);

// "NAN", "INF" or "-INF" for a value that is not finite, else empty.
std::string SpecialFloatText(double AValue);
// Fixed notation with exactly `ADecimals` digits after the separator (none and no separator when
// 0); the integer digits are grouped by threes when AThousandSeparator is not '\0'. A value that
// rounded to zero has no sign.
std::string FixedText(const TFloatDigits& ADigits, int ADecimals, char ADecimalSeparator,
                      char AThousandSeparator);
// The shortest text of digits rounded to `APrecision` significant digits: fixed notation while
// there are at most `APrecision` integer digits and the value is at least 1E-5, else "1.5E-7".
std::string GeneralText(const TFloatDigits& ADigits, int APrecision, char ADecimalSeparator);
// Scientific notation with `APrecision` significant digits and a signed exponent of at least three
// digits: "-1.50000000000000E+020".
std::string ExponentText(const TFloatDigits& ADigits, int APrecision, char ADecimalSeparator);

}  // namespace Zorbel::Rtl
