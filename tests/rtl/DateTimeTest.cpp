/*
 * Checks the conversion between calendar parts and a day-count value whose integer part counts
 * days from 1899-12-30 and whose fraction is the time of day, then the pattern letters of
 * FormatDateTime and the settings derived from a locale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/text/DateTime.h"
#include "rtl/system/Exceptions.h"
#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {
namespace {

TEST(DateTime, EncodeAndDecodeAroundTheEpoch) {
  // 1970-01-01 is 25569 days after day zero, and noon adds 0.5 to day 2.
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(EncodeDateTime(1970, 1, 1, 0, 0, 0, 0), 25569.0);
  EXPECT_EQ(EncodeDateTime(1900, 1, 1, 12, 0, 0, 0), 2.5);
  // Before day zero the time goes away from zero: day -1 at 06:00 is -1 - 0.25.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);

  TDateTimeParts parts;
  ASSERT_TRUE(TryDecodeDateTime(-1.25, parts));
  EXPECT_EQ(parts.Year * 10000 + parts.Month * 100 + parts.Day, 18991229);
  EXPECT_EQ(parts.Hour, 6);
  ASSERT_TRUE(TryDecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), parts));
  EXPECT_EQ(parts.Year * 10000 + parts.Month * 100 + parts.Day, 20240229);
  EXPECT_EQ(parts.Hour * 10000 + parts.Minute * 100 + parts.Second, 235959);
  EXPECT_EQ(parts.Millisecond, 999);
  // DayOfWeek counts Sunday as 1, so Thursday is 5.
  EXPECT_EQ(parts.DayOfWeek, 5);                         // a Thursday
  ASSERT_TRUE(TryDecodeDateTime(0.99999999999, parts));  // rounds to the next midnight
  // The value rounds up to day 1 at 00:00, which is 1899-12-31, giving 31*100+0.
  EXPECT_EQ(parts.Day * 100 + parts.Hour, 3100);
}

TEST(DateTime, RefusesValuesOutsideTheCalendar) {
  TDateTimeParts parts;
  EXPECT_TRUE(TryDecodeDateTime(EncodeDateTime(1, 1, 1, 0, 0, 0, 0), parts));
  EXPECT_TRUE(TryDecodeDateTime(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999), parts));
  // NaN, infinities and values outside the calendar range fail instead of producing parts.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e10, -1e10, 2958466.0}) {
    EXPECT_FALSE(TryDecodeDateTime(bad, parts)) << bad;
  }
  EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 13, 1, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 24, 0, 0, 0), EConvertError);
  EXPECT_THROW(FormatDateTime("c", std::nan(""), InvariantFormatSettings()), EConvertError);
}

TEST(DateTimeText, PatternLettersAndSettings) {
  const auto& en = InvariantFormatSettings();
  const double afternoon = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  const double midnight = EncodeDateTime(2024, 3, 5, 0, 0, 0, 0);
  EXPECT_EQ(DateTimeToStr(afternoon, en), "3/5/2024 2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(midnight, en), "3/5/2024");
  EXPECT_EQ(DateToStr(afternoon, en), "3/5/2024");
  EXPECT_EQ(TimeToStr(afternoon, en), "2:07:09 PM");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", afternoon, en), "2024-03-05 14:07:09");
  // Without am/pm the hour uses the 24-hour clock, and m right after an hour means minutes.
  EXPECT_EQ(FormatDateTime("d/m/yy h:mm", afternoon, en), "5/3/24 14:07");
  EXPECT_EQ(FormatDateTime("dddd, mmmm d; ddd mmm", afternoon, en), "Tuesday, March 5; Tue Mar");
  // am/pm and a/p switch to the 12-hour clock and keep the case of the pattern letters.
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz am/pm|h a/p|AM/PM", afternoon, en),
            "02:07:09.045 pm|2 p|PM");
  // Text in either kind of quote is copied as is instead of being read as pattern letters.
  EXPECT_EQ(FormatDateTime("'yyyy' \"hh\" yyyy", afternoon, en), "yyyy hh 2024");
  EXPECT_EQ(FormatDateTime("ddddd t", afternoon, en), "3/5/2024 2:07 PM");
  // On the 12-hour clock midnight shows as 12.
  EXPECT_EQ(FormatDateTime("hh AMPM", midnight, en), "12 AM");

  TFormatSettings de;
  de.DateSeparator = '.';
  de.ShortDateFormat = "dd/mm/yyyy";
  de.LongTimeFormat = "hh:nn:ss";
  // The '/' in the short date pattern is replaced by the settings' date separator.
  EXPECT_EQ(DateTimeToStr(afternoon, de), "05.03.2024 14:07:09");
  // A pattern that names itself ends instead of recursing without end.
  de.ShortDateFormat = "ddddd";
  EXPECT_EQ(DateTimeToStr(midnight, de), "");
}

TEST(FormatSettings, CLocaleAndUnknownLocalesGiveEnglishSettings) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    const TFormatSettings s = FormatSettingsForLocale(name);
    EXPECT_EQ(s.DecimalSeparator, '.') << name;
    EXPECT_EQ(s.ThousandSeparator, ',') << name;
    EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy") << name;
  }
}

TEST(FormatSettings, InstalledGermanLocale) {
  const TFormatSettings s = FormatSettingsForLocale("de_DE.UTF-8");
  // An unavailable locale falls back to the English settings, so a '.' decimal separator means the
  // German data could not be loaded.
  if (s.DecimalSeparator == '.') GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.ThousandSeparator, '.');
  EXPECT_EQ(s.DateSeparator, '.');
  EXPECT_EQ(FormatDateTime("ddddd", EncodeDateTime(2024, 3, 5, 0, 0, 0, 0), s), "05.03.2024");
  // Month names are indexed from zero, so index 2 is March.
  EXPECT_EQ(s.LongMonthNames[2], "März");
  EXPECT_EQ(s.CurrencyString, "€");
}

}  // namespace
}  // namespace Zorbel::Rtl
