// Date-time values to text by pattern letters.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "rtl/text/DateTime.h"
#include "rtl/system/Exceptions.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithIgnoringCase(std::string_view text, size_t at, std::string_view lower) {
  // The length is checked first so that the loop never reads past the text; callers pass an index
  // that lies inside it.
  if (text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (Lower(text[at + i]) != lower[i]) return false;
  }
  return true;
}

// Holds references to the parts and settings, which must outlive it. Format moves the result out,
// so each formatter serves one call.
class TDateTimeFormatter {
 public:
  TDateTimeFormatter(const TDateTimeParts& parts, bool hasTime, const TFormatSettings& settings)
      : FParts(parts), FHasTime(hasTime), FSettings(settings) {}

  std::string Format(std::string_view pattern) {
    Append(pattern, 0);
    return std::move(FResult);
  }

 private:
  // Settings patterns may name other settings patterns ("c", "ddddd"); the depth stops a pattern
  // that names itself.
  static constexpr int kMaxDepth = 3;

  // Consumes the pattern in runs of one letter, ignoring case. Each case may reset run to the
  // number of characters it actually used.
  void Append(std::string_view pattern, int depth) {
    if (depth > kMaxDepth) return;
    // Decided for each nested pattern on its own, so an "am/pm" in the settings' time pattern
    // affects only that pattern.
    const bool twelveHour = UsesTwelveHourClock(pattern);
    bool afterHour = false;
    size_t i = 0;
    while (i < pattern.size()) {
      const char c = pattern[i];
      const char letter = Lower(c);
      size_t run = 1;
      while (i + run < pattern.size() && Lower(pattern[i + run]) == letter) ++run;
      bool isHour = false;
      switch (letter) {
        case '"':
        case '\'': {
          // Copies quoted text exactly, up to the matching quote or to the end if none follows:
          // "'at' hh" yields "at " and then the hour.
          const size_t close = pattern.find(c, i + 1);
          const size_t end = close == std::string_view::npos ? pattern.size() : close;
          FResult.append(pattern.substr(i + 1, end - i - 1));
          run = std::min(end + 1, pattern.size()) - i;
          break;
        }
        case 'c':
          // Each "c" is a separate token, so "cc" writes the date twice. The time is added only
          // when it is not exactly midnight.
          run = 1;
          Append(FSettings.ShortDateFormat, depth + 1);
          if (FHasTime) {
            FResult += ' ';
            Append(FSettings.LongTimeFormat, depth + 1);
          }
          break;
        case 'd':
          AppendDay(run, depth);
          break;
        case 'm':
          // "m" or "mm" after an hour is minutes, as in "hh:mm"; without a preceding hour, or as
          // "mmm" and longer, it is the month.
          if (afterHour && run <= 2) {
            Number(FParts.Minute, run);
          } else {
            AppendMonth(run);
          }
          break;
        case 'y':
          // "y" and "yy" give two digits (2023 gives "23", year 5 gives "05"); three or more give
          // at least four.
          Number(run <= 2 ? FParts.Year % 100 : FParts.Year, run <= 2 ? 2 : 4);
          break;
        case 'h': {
          int hour = FParts.Hour;
          // On a 12-hour clock 0 shows as 12 and 13 shows as 1.
          if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
          Number(hour, std::min<size_t>(run, 2));
          isHour = true;
          break;
        }
        case 'n':
          Number(FParts.Minute, std::min<size_t>(run, 2));
          break;
        case 's':
          Number(FParts.Second, std::min<size_t>(run, 2));
          break;
        case 'z':
          // With 7 ms, "z" gives "7" and "zz" or longer gives "007".
          Number(FParts.Millisecond, run == 1 ? 1 : 3);
          break;
        case 't':
          // "t" gives the short time, and "tt" or longer gives the long time.
          Append(run == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
          break;
        case 'a':
          // AppendAmPm decides how many characters the "a" takes, regardless of the run of a's
          // counted above.
          run = AppendAmPm(pattern, i);
          break;
        case '/':
          run = 1;
          FResult += FSettings.DateSeparator;
          break;
        case ':':
          run = 1;
          FResult += FSettings.TimeSeparator;
          break;
        default:
          // Unknown letters and other characters are copied unchanged, as a whole run.
          FResult.append(pattern.substr(i, run));
          break;
      }
      // A minute "m" follows an hour, possibly across separators and blanks.
      if (isHour) {
        // Only a letter other than "h" clears the flag, so separators and blanks between the hour
        // and the minute keep it set.
        afterHour = true;
      } else if (std::isalpha(static_cast<unsigned char>(letter))) {
        afterHour = false;
      }
      i += run;
    }
  }

  void AppendDay(size_t run, int depth) {
    if (run <= 2) {
      Number(FParts.Day, run);
    } else if (run == 3) {
      // DayOfWeek runs from 1 to 7, so it is shifted to index 0 to 6.
      FResult += FSettings.ShortDayNames[FParts.DayOfWeek - 1];
    } else if (run == 4) {
      FResult += FSettings.LongDayNames[FParts.DayOfWeek - 1];
    } else {
      // "ddddd" gives the short date pattern, and six or more d's give the long one.
      Append(run == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, depth + 1);
    }
  }

  void AppendMonth(size_t run) {
    if (run <= 2) {
      Number(FParts.Month, run);
    } else {
      const auto& names = run == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames;
      FResult += names[FParts.Month - 1];
    }
  }

  // "ampm" gives the settings' texts; "am/pm" and "a/p" give their own letters in the pattern's
  // case. Any other "a" is plain text. Returns the characters taken.
  size_t AppendAmPm(std::string_view pattern, size_t at) {
    const bool pm = FParts.Hour >= 12;
    if (StartsWithIgnoringCase(pattern, at, "ampm")) {
      FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
      return 4;
    }
    if (StartsWithIgnoringCase(pattern, at, "am/pm")) {
      // Copies "am" or "pm" exactly as cased in the pattern: at 14:00, "AM/PM" gives "PM".
      FResult.append(pattern.substr(pm ? at + 3 : at, 2));
      return 5;
    }
    if (StartsWithIgnoringCase(pattern, at, "a/p")) {
      FResult += pattern[pm ? at + 2 : at];
      return 3;
    }
    FResult += pattern[at];
    return 1;
  }

  static bool UsesTwelveHourClock(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (StartsWithIgnoringCase(pattern, i, "ampm") ||
          StartsWithIgnoringCase(pattern, i, "am/pm") ||
          StartsWithIgnoringCase(pattern, i, "a/p")) {
        return true;
      }
    }
    return false;
  }

  void Number(int value, size_t minimumDigits) {
    // Pads with zeros to the minimum width but never truncates.
    FResult += fmt::format("{:0{}}", value, minimumDigits);
  }

  const TDateTimeParts& FParts;
  const bool FHasTime;
  const TFormatSettings& FSettings;
  std::string FResult;
};

}  // namespace

std::string FormatDateTime(std::string_view APattern, double AValue,
                           const TFormatSettings& ASettings) {
  TDateTimeParts parts;
  if (!TryDecodeDateTime(AValue, parts)) {
    // Values that cannot be decoded are reported with the number written in the invariant format.
    throw EConvertError(fmt::format("'{}' is not a valid date and time",
                                    FloatToStr(AValue, InvariantFormatSettings())));
  }
  // Only "c" uses this flag, to leave the time out at midnight.
  const bool hasTime =
      parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0 || parts.Millisecond != 0;
  return TDateTimeFormatter(parts, hasTime, ASettings).Format(APattern);
}

std::string DateTimeToStr(double AValue, const TFormatSettings& ASettings) {
  // "c" gives the short date and, unless it is midnight, the long time.
  return FormatDateTime("c", AValue, ASettings);
}

std::string DateToStr(double AValue, const TFormatSettings& ASettings) {
  // "ddddd" expands to the settings' short date pattern.
  return FormatDateTime("ddddd", AValue, ASettings);
}

std::string TimeToStr(double AValue, const TFormatSettings& ASettings) {
  // "tt" expands to the settings' long time pattern.
  return FormatDateTime("tt", AValue, ASettings);
}

}  // namespace Zorbel::Rtl
