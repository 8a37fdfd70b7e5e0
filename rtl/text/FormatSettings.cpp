// Format settings of the en-US locale and of the user's locale.
#include "rtl/text/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

namespace Zorbel::Rtl {
namespace {

// An empty name and names such as "C.UTF-8" count as the C locale, which keeps the en-US defaults.
bool IsCLocaleName(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The locale a category takes from the environment, as setlocale(category, "") would.
std::string EnvironmentLocaleName(const char* categoryVariable) {
  // The first variable set and not empty wins. If none is set, the result is "C".
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

// Separators are single characters here; a locale's multi-byte separator (a no-break or thin
// space, a typographic apostrophe) becomes its plain ASCII look-alike.
char SeparatorChar(std::string_view text, char fallback) {
  // A single byte is used as it is, and an empty text gives the fallback. The apostrophe U+2019
  // becomes '\'', and any other multi-byte separator becomes a plain space.
  if (text.size() == 1) return text[0];
  if (text.empty()) return fallback;
  return text == "\u2019" ? '\'' : ' ';
}

int LocaleNumber(locale_t locale, nl_item item) {
  const char* value = nl_langinfo_l(item, locale);
  // A numeric langinfo item is a single char, and CHAR_MAX means the locale leaves it unspecified;
  // that case returns -1.
  return value[0] == CHAR_MAX ? -1 : value[0];
}

// Turns a strftime date or time pattern into FormatDateTime letters. The first separator between
// fields becomes the settings' separator and is written as the separator token; other text is
// quoted.
class TStrftimeConverter {
 public:
  // separator is the settings field itself (DateSeparator or TimeSeparator), so Convert stores the
  // separator it finds there.
  TStrftimeConverter(char& separator, char separatorToken)
      : FSeparator(separator), FSeparatorToken(separatorToken) {}

  std::string Convert(std::string_view pattern) {
    Append(pattern);
    return std::move(FResult);
  }

 private:
  void Append(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] != '%') {
        AppendLiteral(pattern[i]);
        continue;
      }
      // Skip the flags and modifiers between "%" and the conversion letter.
      while (i + 1 < pattern.size() &&
             std::string_view("EO-_0^#").find(pattern[i + 1]) != std::string_view::npos) {
        ++i;
      }
      if (++i < pattern.size()) AppendConversion(pattern[i]);
    }
  }

  void AppendLiteral(char c) {
    if (c == ' ') {
      FResult += c;
    } else if (IsSeparatorCandidate(c) && (!FSeparatorSeen || c == FSeparator)) {
      FSeparatorSeen = true;
      FSeparator = c;
      FResult += FSeparatorToken;
    } else {
      FResult += '"';
      FResult += c;
      FResult += '"';
    }
  }

  static bool IsSeparatorCandidate(char c) {
    // Limited to ASCII, so bytes of a UTF-8 sequence never become the separator.
    return static_cast<unsigned char>(c) < 0x80 && std::ispunct(static_cast<unsigned char>(c));
  }

  // Composite conversions go back through Append, so their separators share FSeparatorSeen with
  // the rest of the pattern: "%D" sets '/'.
  void AppendConversion(char conversion) {
    switch (conversion) {
      case 'd':
        FResult += "dd";
        break;
      case 'e':
        FResult += "d";
        break;
      case 'm':
        FResult += "mm";
        break;
      case 'y':
        FResult += "yy";
        break;
      case 'Y':
        FResult += "yyyy";
        break;
      case 'H':
      case 'I':
        FResult += "hh";
        break;
      case 'k':
      case 'l':
        FResult += "h";
        break;
      case 'M':
        FResult += "nn";
        break;
      case 'S':
        FResult += "ss";
        break;
      case 'p':
      case 'P':
        FResult += "AMPM";
        break;
      case 'b':
      case 'h':
        FResult += "mmm";
        break;
      case 'B':
        FResult += "mmmm";
        break;
      case 'a':
        FResult += "ddd";
        break;
      case 'A':
        FResult += "dddd";
        break;
      case 'D':
        Append("%m/%d/%y");
        break;
      case 'F':
        Append("%Y-%m-%d");
        break;
      case 'T':
        Append("%H:%M:%S");
        break;
      case 'R':
        Append("%H:%M");
        break;
      case 'r':
        Append("%I:%M:%S %p");
        break;
      default:
        break;  // conversions without a counterpart are left out
    }
  }

  char& FSeparator;
  const char FSeparatorToken;
  bool FSeparatorSeen = false;
  std::string FResult;
};

void ReadNumeric(locale_t locale, TFormatSettings& s) {
  s.DecimalSeparator = SeparatorChar(nl_langinfo_l(RADIXCHAR, locale), '.');
  // A locale with no thousands separator gives '\0', which turns off grouping.
  s.ThousandSeparator = SeparatorChar(nl_langinfo_l(THOUSEP, locale), '\0');
}

void ReadMonetary(locale_t locale, TFormatSettings& s) {
  s.CurrencyString = nl_langinfo_l(CURRENCY_SYMBOL, locale);
  // When FRAC_DIGITS is unspecified, the default of 2 decimals is kept.
  if (const int digits = LocaleNumber(locale, FRAC_DIGITS); digits >= 0) {
    s.CurrencyDecimals = digits;
  }
  const bool positiveBefore = LocaleNumber(locale, P_CS_PRECEDES) == 1;
  const bool positiveSpace = LocaleNumber(locale, P_SEP_BY_SPACE) > 0;
  // Adds 1 when the symbol follows the amount and 2 when a space separates them. For example,
  // symbol after with a space gives 3, "1 $".
  s.CurrencyFormat = static_cast<uint8_t>((positiveBefore ? 0 : 1) + (positiveSpace ? 2 : 0));
  // Negative formats by [symbol before][space][sign position 0..4].
  static constexpr uint8_t kNegativeFormats[2][2][5] = {
      {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},
      {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},
  };
  const int signPosition = LocaleNumber(locale, N_SIGN_POSN);
  // Sign positions follow the POSIX n_sign_posn codes: 0 parentheses, 1 before all, 2 after all, 3
  // before the symbol, 4 after it. An unspecified position uses 1. For example, symbol before with
  // no space at position 1 gives 1, "-$1".
  s.NegCurrFormat = kNegativeFormats[LocaleNumber(locale, N_CS_PRECEDES) == 1 ? 1 : 0]
                                    [LocaleNumber(locale, N_SEP_BY_SPACE) > 0 ? 1 : 0]
                                    [signPosition >= 0 && signPosition <= 4 ? signPosition : 1];
}

void ReadTime(locale_t locale, TFormatSettings& s) {
  s.ShortDateFormat =
      TStrftimeConverter(s.DateSeparator, '/').Convert(nl_langinfo_l(D_FMT, locale));
  s.LongDateFormat = "dddd, " + s.ShortDateFormat;
  s.LongTimeFormat = TStrftimeConverter(s.TimeSeparator, ':').Convert(nl_langinfo_l(T_FMT, locale));
  s.ShortTimeFormat = s.LongTimeFormat;
  // The short time is the long time without its seconds, but only when they follow a ':' token:
  // "%H:%M:%S" gives "hh:nn:ss", then "hh:nn".
  if (const auto seconds = s.ShortTimeFormat.find(":ss"); seconds != std::string::npos) {
    s.ShortTimeFormat.erase(seconds, 3);
  }
  s.TimeAMString = nl_langinfo_l(AM_STR, locale);
  s.TimePMString = nl_langinfo_l(PM_STR, locale);
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), locale);
    s.LongMonthNames[i] = nl_langinfo_l(static_cast<nl_item>(MON_1 + i), locale);
  }
  for (int i = 0; i < 7; ++i) {
    // ABDAY_1 and DAY_1 are Sunday, which matches the Sunday-first day arrays.
    s.ShortDayNames[i] = nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), locale);
    s.LongDayNames[i] = nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), locale);
  }
}

// Reads one group of settings from a locale; the en-US values stay when it is the C locale or
// not installed.
void ApplyLocale(const std::string& name, int mask, void (*read)(locale_t, TFormatSettings&),
                 TFormatSettings& s) {
  if (IsCLocaleName(name)) return;
  // A name that is not installed makes newlocale fail with a null locale_t, so the defaults stay.
  const locale_t locale = newlocale(mask, name.c_str(), locale_t{});
  if (locale == locale_t{}) return;
  // The reader copies each langinfo string into a std::string before the locale is freed.
  read(locale, s);
  freelocale(locale);
}

}  // namespace

const TFormatSettings& InvariantFormatSettings() {
  // A default-constructed TFormatSettings holds the en-US values.
  static const TFormatSettings settings;
  return settings;
}

const TFormatSettings& UserFormatSettings() {
  // Built once on first use, and each category may come from a different environment locale.
  static const TFormatSettings settings = [] {
    TFormatSettings s;
    ApplyLocale(EnvironmentLocaleName("LC_NUMERIC"), LC_NUMERIC_MASK, ReadNumeric, s);
    ApplyLocale(EnvironmentLocaleName("LC_MONETARY"), LC_MONETARY_MASK, ReadMonetary, s);
    ApplyLocale(EnvironmentLocaleName("LC_TIME"), LC_TIME_MASK, ReadTime, s);
    return s;
  }();
  return settings;
}

TFormatSettings FormatSettingsForLocale(const std::string& ALocaleName) {
  TFormatSettings s;
  // The one name is used for all three categories.
  ApplyLocale(ALocaleName, LC_NUMERIC_MASK, ReadNumeric, s);
  ApplyLocale(ALocaleName, LC_MONETARY_MASK, ReadMonetary, s);
  ApplyLocale(ALocaleName, LC_TIME_MASK, ReadTime, s);
  return s;
}

}  // namespace Zorbel::Rtl
