/*
 * Tests the number-to-text functions and the printf-like Format against the invariant English
 * settings and a German-like settings object built locally. The expected strings pin down 15
 * significant digits for FloatToStr, separators and currency taken from the settings, argument
 * indexes, star widths and precisions, and the exact EConvertError messages for malformed formats
 * or mismatched arguments.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/text/Format.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {
namespace {

// A settings object like a German locale: ',' decimal and '.' thousands separator.
TFormatSettings GermanSettings() {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  s.CurrencyString = "€";
  s.CurrencyFormat = 3;
  s.NegCurrFormat = 8;
  return s;
}

struct TFloatCase {
  double Value;
  const char* Text;
};

TEST(FloatToStr, GeneralFormWithFifteenSignificantDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Plain notation covers decimal exponents from -5 to 14, while 1e15 and 1e-6 switch to E form;
  // trailing zeros are dropped, so the 15 digits 2.22507385850720 of DBL_MIN end as
  // 2.2250738585072, and -0.0 loses its sign.
  const TFloatCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.0, "-1"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {-2.5e15, "-2.5E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1e20, "1E20"},
      {1e-5, "0.00001"},
      {1.5e-5, "0.000015"},
      {1e-6, "1E-6"},
      {1.5e-7, "1.5E-7"},
      {-1.5e-7, "-1.5E-7"},
      {DBL_MAX, "1.79769313486232E308"},
      {DBL_MIN, "2.2250738585072E-308"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
      // Rounding to 15 digits carries into a new digit and may change the notation.
      {999999999999999.9, "1E15"},
      {0.99999999999999999, "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(c.Value, InvariantFormatSettings()), c.Text) << c.Text;
  }
}

TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings) {
  EXPECT_EQ(FloatToStr(1.5, GermanSettings()), "1,5");
  EXPECT_EQ(FloatToStr(-1.5e-7, GermanSettings()), "-1,5E-7");
  // FloatToStr inserts no thousands separator.
  EXPECT_EQ(FloatToStr(1234567.0, GermanSettings()), "1234567");
}

TEST(IntegerText, DecimalAndHexadecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The width argument is a minimum number of digits, not a limit.
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

TEST(CurrToStr, ExactAmountsWithoutTrailingZeros) {
  const auto& en = InvariantFormatSettings();
  EXPECT_EQ(CurrToStr(0, en), "0");
  // The amount is an integer in ten-thousandths: 125000 is 12.5, -1 is -0.0001, and the minimum
  // int64 prints without overflow.
  EXPECT_EQ(CurrToStr(125000, en), "12.5");
  EXPECT_EQ(CurrToStr(-1, en), "-0.0001");
  EXPECT_EQ(CurrToStr(std::numeric_limits<int64_t>::min(), en), "-922337203685477.5808");
  EXPECT_EQ(CurrToStr(125000, GermanSettings()), "12,5");
}

struct TFormatCase {
  const char* Expected;
  std::string Actual;
};

TEST(Format, EverySpecifierWithWidthPrecisionAndJustification) {
  const auto& en = InvariantFormatSettings();
  int value = 42;
  // %.4d pads the digits to four after the sign; %u and %x keep the argument's width, so int -1
  // gives 32 bits and int64 -1 gives 64; %3s counts é as one character; 1.005 is stored slightly
  // below 1.005 yet gives 1.01; -0.001 rounds to 0.00 without a sign; %g and %e precision counts
  // significant digits; after %1:s and %0:s the plain %s continues with index 1; a negative star
  // width left-justifies.
  const TFormatCase cases[] = {
      {"plain text", Format(en, "plain text")},
      {"100%", Format(en, "100%%")},
      {"a=5 b=-7", Format(en, "a=%d b=%d", 5, -7)},
      {"-0042", Format(en, "%.4d", -42)},
      {"   42|42   |", Format(en, "%5d|%-5d|", 42, 42)},
      {"9223372036854775807", Format(en, "%d", std::numeric_limits<int64_t>::max())},
      {"18446744073709551615", Format(en, "%d", std::numeric_limits<uint64_t>::max())},
      {"4294967295", Format(en, "%u", -1)},
      {"18446744073709551615", Format(en, "%u", int64_t{-1})},
      {"FF 00FF FFFFFFFF", Format(en, "%x %.4X %x", 255, 255u, -1)},
      {"[abc] [  abc] [abc  ] [ab]", Format(en, "[%s] [%5s] [%-5s] [%.2s]", "abc",
                                            std::string("abc"), std::string_view("abc"), "abc")},
      {"True False", Format(en, "%s %s", true, false)},
      {"x", Format(en, "%s", 'x')},
      {"  é|", Format(en, "%3s|", "é")},
      {"3.14 3.142 -0.50 3", Format(en, "%f %.3f %f %.0f", 3.14159, 3.14159, -0.5, 3.14159)},
      {"0.13 1.01", Format(en, "%.2f %.2f", 0.125, 1.005)},
      {"0.00", Format(en, "%.2f", -0.001)},
      {"1,234,567.89 -1,000.00 999.50", Format(en, "%n %n %n", 1234567.891, -1000.0, 999.5)},
      {"1,234,567", Format(en, "%.0n", 1234567.4)},
      {"0.333333333333333 1.5E-7 3.1416 1E20",
       Format(en, "%g %g %.5g %g", 1.0 / 3.0, 1.5e-7, 3.14159265, 1e20)},
      {"1.50000000000000E+000 -1.2346E-007 0.00E+000",
       Format(en, "%e %.5e %.3e", 1.5, -1.23456e-7, 0.0)},
      {"1.00000000000000E+300", Format(en, "%e", 1e300)},
      {"$1,234.50 ($1.00)", Format(en, "%m %m", 1234.5, -1.0)},
      {"NAN INF -INF", Format(en, "%f %n %g", std::nan(""), HUGE_VAL, -HUGE_VAL)},
      {"000000000000002A", Format(en, "%p", reinterpret_cast<void*>(uintptr_t{42}))},
      {"0000000000000000", Format(en, "%p", nullptr)},
      {"b a b", Format(en, "%1:s %0:s %s", "a", "b")},
      {"[   7] [7   ] [3.14]", Format(en, "[%*d] [%-*d] [%.*f]", 4, 7, 4, 7, 2, 3.14159)},
      {"[7   ]", Format(en, "[%*d]", -4, 7)},
      {"2A 42", Format(en, "%X %D", value, value)},
      {"1.5 of 2", Format(en, "%g of %d", 1.5f, int8_t{2})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Actual, c.Expected);
}

TEST(Format, FollowsTheSettings) {
  const TFormatSettings de = GermanSettings();
  EXPECT_EQ(Format(de, "%n", 1234567.891), "1.234.567,89");
  EXPECT_EQ(Format(de, "%f|%g|%e", 2.5, 2.5, 2.5), "2,50|2,5|2,50000000000000E+000");
  EXPECT_EQ(Format(de, "%m|%m", 1234.5, -2.0), "1.234,50 €|-2,00 €");
  TFormatSettings noGrouping = de;
  // A zero thousands separator turns grouping off.
  noGrouping.ThousandSeparator = '\0';
  EXPECT_EQ(Format(noGrouping, "%n", 1234567.0), "1234567,00");
}

TEST(Format, ArgumentListBuiltAtRunTime) {
  std::vector<TFormatArg> args;
  const std::string name = "count";
  // The arguments are built from a string, a char and an int64, matching %s, %s and %d.
  args.emplace_back(name);
  args.emplace_back('=');
  args.emplace_back(int64_t{12});
  EXPECT_EQ(FormatArgs(InvariantFormatSettings(), "%s%s%d", args), "count=12");
}

TEST(Format, ElapsedTimeLine) {
  // 1234567 / 1000.0 is 1234.567, which %n groups and rounds to two decimals.
  EXPECT_EQ(Format(InvariantFormatSettings(), "Elapsed Time: %n sec.", 1234567 / 1000.0),
            "Elapsed Time: 1,234.57 sec.");
}

TEST(Format, BadFormatsRaiseConvertErrors) {
  const auto& en = InvariantFormatSettings();
  // Returns the EConvertError message, or "no error" if Format returns normally.
  const auto message = [&](auto&&... call) -> std::string {
    try {
      Format(en, call...);
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return "no error";
  };
  EXPECT_EQ(message("x %d", "text"), "Format 'x %d' invalid or incompatible with argument");
  EXPECT_EQ(message("%d %d", 1), "No argument for format '%d %d'");
  EXPECT_EQ(message("%3:d", 1), "No argument for format '%3:d'");
  // The star takes 5 as the width, leaving no value for d.
  EXPECT_EQ(message("%*d", 5), "No argument for format '%*d'");
  // The last entry has a width too large to read, which is reported as invalid too.
  const char* invalid[] = {"%", "%5", "%.", "%.x", "%k", "%-", "%1.2.3d", "%99999999999d"};
  for (const char* format : invalid) {
    EXPECT_EQ(message(format, 1),
              std::string("Format '") + format + "' invalid or incompatible with argument")
        << format;
  }
  // Arguments of the wrong kind.
  EXPECT_THROW(Format(en, "%f", 1), EConvertError);
  EXPECT_THROW(Format(en, "%d", 1.5), EConvertError);
  EXPECT_THROW(Format(en, "%s", 1), EConvertError);
  EXPECT_THROW(Format(en, "%p", 1), EConvertError);
  EXPECT_THROW(Format(en, "%x", true), EConvertError);
  // A star needs an integer argument, so a string there is refused.
  EXPECT_THROW(Format(en, "%*d", "wide", 1), EConvertError);
}

}  // namespace
}  // namespace Zorbel::Rtl
