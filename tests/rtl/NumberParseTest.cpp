/*
 * Table-driven checks of the integer, float and boolean parsers, where each case gives the text,
 * whether it parses and the value expected. The Try functions report failure by returning false,
 * and the Str functions raise EConvertError with a message that quotes the text. Float parsing
 * also depends on the separators in the TFormatSettings it is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rtl/system/Exceptions.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {
namespace {

struct TIntegerCase {
  const char* Text;
  bool Valid;
  int64_t Value;
};

TEST(TryStrToInt, DecimalHexSignsAndRange) {
  // Integers accept a sign, leading spaces and a $ or 0x prefix for hex, but not trailing spaces,
  // fractions or exponents.
  const TIntegerCase cases[] = {
      {"0", true, 0},
      {"123", true, 123},
      {"-123", true, -123},
      {"+7", true, 7},
      {"  42", true, 42},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$FF", true, 255},
      {"0x7fffffff", true, 2147483647},
      {"0XFFFFFFFF", true, -1},  // a bit pattern
      {"-$10", true, -16},
      {"$100000000", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"12 ", false, 0},
      {"1.0", false, 0},
      {"1e5", false, 0},
      {"12abc", false, 0},
      {"$G", false, 0},
      {"--1", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    // -99 is not an expected value, so a success that left the output unwritten would fail the
    // check.
    int32_t value = -99;
    EXPECT_EQ(TryStrToInt(c.Text, value), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

TEST(TryStrToInt64, SixtyFourBitRange) {
  const TIntegerCase cases[] = {
      {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", false, 0},
      {"18446744073709551616", false, 0},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"$10000000000000000", false, 0},
      {"3000000000", true, 3000000000LL},
  };
  for (const auto& c : cases) {
    int64_t value = -99;
    EXPECT_EQ(TryStrToInt64(c.Text, value), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

TEST(StrToInt, FailureNamesTheText) {
  EXPECT_EQ(StrToInt("-12"), -12);
  EXPECT_EQ(StrToInt64("$FF"), 255);
  try {
    StrToInt("12x");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The text is quoted in single quotes, unlike the double quotes of the GUID message.
    EXPECT_EQ(e.Message(), "'12x' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(""), EConvertError);
}

struct TFloatCase {
  const char* Text;
  bool ValidEn;  // under en-US settings
  bool ValidDe;  // under German-like settings, ',' decimal and '.' thousands
  double Value;
};

TEST(TryStrToFloat, EnglishAndGermanSettings) {
  TFormatSettings de;
  de.DecimalSeparator = ',';
  de.ThousandSeparator = '.';
  const double inf = std::numeric_limits<double>::infinity();
  // With ',' as the decimal separator, text that uses '.' fails under de. Neither setting accepts
  // thousands separators, so "1,000.5" and "1.000,5" fail under both. Unlike integers, floats
  // allow trailing spaces. Overflow fails but underflow gives zero, and NAN and INF match in any
  // case while "infinity" does not.
  const TFloatCase cases[] = {
      {"1.5", true, false, 1.5},
      {"1,5", false, true, 1.5},
      {"-0.25", true, false, -0.25},
      {"+3", true, true, 3},
      {" 2.5 ", true, false, 2.5},
      {"1.5E-7", true, false, 1.5e-7},
      {"1e20", true, true, 1e20},
      {"1E+3", true, true, 1000},
      {".5", true, false, 0.5},
      {"5.", true, false, 5},
      {"1,000.5", false, false, 0},
      {"1.000,5", false, false, 0},
      {"1e400", false, false, 0},  // beyond the double range
      {"1e-400", true, true, 0},   // too small: zero
      {"4.94065645841247E-324", true, false, 4.94065645841247e-324},
      {"NAN", true, true, std::nan("")},
      {"inf", true, true, inf},
      {"-INF", true, true, -inf},
      {"", false, false, 0},
      {".", false, false, 0},
      {"e5", false, false, 0},
      {"1e", false, false, 0},
      {"1e+", false, false, 0},
      {"1.5x", false, false, 0},
      {"0x10", false, false, 0},
      {"infinity", false, false, 0},
      {"- 1", false, false, 0},
  };
  for (const auto& c : cases) {
    for (const bool german : {false, true}) {
      double value = -99;
      const bool valid = german ? c.ValidDe : c.ValidEn;
      // ASSERT stops at the first wrong verdict, since checking the value after it would mean
      // nothing.
      ASSERT_EQ(TryStrToFloat(c.Text, value, german ? de : InvariantFormatSettings()), valid)
          << c.Text << (german ? " (de)" : " (en)");
      if (!valid) continue;
      // NaN never equals itself, so NaN cases are checked with isnan instead of a comparison.
      if (std::isnan(c.Value)) {
        EXPECT_TRUE(std::isnan(value)) << c.Text;
      } else {
        EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
      }
    }
  }
}

TEST(StrToFloat, RoundTripsFloatTextAndNamesBadText) {
  for (const double v : {0.1, 1.0 / 3.0, 123456789012345678.0, 1.5e-7, -2.5e15}) {
    // The value is formatted, parsed and formatted again, and the second text must equal the
    // first, so the formatted text reads back to a value that formats the same way.
    EXPECT_EQ(
        FloatToStr(StrToFloat(FloatToStr(v, InvariantFormatSettings()), InvariantFormatSettings()),
                   InvariantFormatSettings()),
        FloatToStr(v, InvariantFormatSettings()));
  }
  try {
    StrToFloat("abc", InvariantFormatSettings());
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

TEST(StrToBool, NumbersAndTheTwoWords) {
  const struct {
    const char* Text;
    bool Valid;
    bool Value;
  } cases[] = {{"True", true, true}, {"fALSE", true, false}, {"0", true, false},
               {"-2", true, true},   {"0.5", true, true},    {"yes", false, false},
               {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Starting from the opposite of the expected value makes an unwritten output fail the check.
    bool value = !c.Value;
    EXPECT_EQ(TryStrToBool(c.Text, value), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(value, c.Value);
    }
  }
  try {
    StrToBool("yes");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'yes' is not a valid boolean value");
  }
}

}  // namespace
}  // namespace Zorbel::Rtl
