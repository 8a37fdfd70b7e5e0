#pragma once
// Number and date-time text: the format settings of a locale, and conversions between numbers and
// text under those settings. Run-time conversions use the user's locale; source literals, the XML
// library and stored data use the fixed en-US settings so that they read the same everywhere.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Zorbel::Rtl {

struct TFormatSettings {
  // Numbers. A separator the locale does not have is '\0' (no grouping then).
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';

  // Currency: CurrencyFormat places the symbol around a positive amount (0 "$1", 1 "1$",
  // 2 "$ 1", 3 "1 $"); NegCurrFormat a negative one (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
  // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
  // 13 "1- $", 14 "($ 1)", 15 "(1 $)").
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 0;
  uint8_t NegCurrFormat = 0;
  int CurrencyDecimals = 2;

  // Dates and times. Patterns use the letters of FormatDateTime; '/' and ':' in a pattern stand
  // for DateSeparator and TimeSeparator.
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

// The user's locale: LC_NUMERIC, LC_MONETARY and LC_TIME of the environment (LC_ALL, the
// category variable, then LANG), read once. "C", "POSIX" and a locale that is not installed
// give the en-US settings.
const TFormatSettings& UserFormatSettings();
// The fixed en-US settings: '.' decimal separator, ',' thousands separator.
const TFormatSettings& InvariantFormatSettings();
// The settings of a named installed locale ("de_DE.UTF-8"); en-US when it is "C", "POSIX" or
// not installed.
TFormatSettings FormatSettingsForLocale(const std::string& ALocaleName);

std::string IntToStr(int64_t AValue);
std::string UIntToStr(uint64_t AValue);
// Upper-case hexadecimal, zero padded to at least `ADigits` digits.
std::string IntToHex(uint64_t AValue, int ADigits);

// General float text with at most 15 significant digits: fixed notation while the value has at
// most 15 integer digits and is at least 1E-5 in magnitude, else scientific ("1E20", "1.5E-7",
// "-2.5E15"); "NAN", "INF" and "-INF" for the special values.
std::string FloatToStr(double AValue, const TFormatSettings& ASettings = UserFormatSettings());
// A currency amount held as a 64-bit integer scaled by 10000, with up to four decimals and no
// trailing zeros ("12.5", "-0.0001").
std::string CurrToStr(int64_t AScaledBy10000,
                      const TFormatSettings& ASettings = UserFormatSettings());

// A date-time value counts days since 1899-12-30; its fraction is the time of day.
// DateTimeToStr gives the short date and, unless the time is exactly midnight, the long time.
std::string DateTimeToStr(double AValue, const TFormatSettings& ASettings = UserFormatSettings());
// The short date alone, and the long time alone.
std::string DateToStr(double AValue, const TFormatSettings& ASettings = UserFormatSettings());
std::string TimeToStr(double AValue, const TFormatSettings& ASettings = UserFormatSettings());
// Formats a date-time by pattern letters (case-insensitive): d dd ddd dddd ddddd dddddd, m mm mmm
// mmmm (minutes "m"/"mm" right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// am/pm a/p ampm, '/' and ':' for the separators, text in single or double quotes kept as is.
// Raises EConvertError for a value outside the years 1..9999 or not a number.
std::string FormatDateTime(std::string_view APattern, double AValue,
                           const TFormatSettings& ASettings = UserFormatSettings());

// Integers: optional leading blanks, an optional sign, then decimal digits or hexadecimal
// digits after "$" or "0x". Hexadecimal text may use the full unsigned range of the type (it
// gives the bit pattern); decimal text must fit the signed range.
bool TryStrToInt(std::string_view AText, int32_t& AResult);
bool TryStrToInt64(std::string_view AText, int64_t& AResult);
// Floats: optional blanks around an optional sign, digits with the settings' decimal separator
// and an optional exponent ("1.5E-7"); "NAN", "INF" and "-INF" in any letter case. No thousands
// separators. Values beyond the double range fail; values too small become zero.
bool TryStrToFloat(std::string_view AText, double& AResult,
                   const TFormatSettings& ASettings = UserFormatSettings());

// Booleans: a number is True when it is not zero; otherwise "True" or "False" in any letter case.
bool TryStrToBool(std::string_view AText, bool& AResult);

// As the Try forms, raising EConvertError "'%s' is not a valid integer value",
// "'%s' is not a valid floating point value" or "'%s' is not a valid boolean value".
int32_t StrToInt(std::string_view AText);
int64_t StrToInt64(std::string_view AText);
double StrToFloat(std::string_view AText, const TFormatSettings& ASettings = UserFormatSettings());
bool StrToBool(std::string_view AText);

}  // namespace Zorbel::Rtl
