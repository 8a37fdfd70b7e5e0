/*
 * Converts between date-time doubles and calendar fields. The whole part is a day number, which is
 * shifted by the 1970 epoch offset and turned into a proleptic Gregorian date by day-count
 * arithmetic on 400-year eras. The fraction is milliseconds since midnight. EncodeDateTime checks
 * every field before it builds a value, and TryDecodeDateTime checks the range both before and
 * after rounding. Now passes the local clock through EncodeDateTime.
 */
#include "rtl/text/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {
namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01
constexpr int64_t kFirstDay = -693593;    // 0001-01-01
constexpr int64_t kLastDay = 2958465;     // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months 13 and 14 of the previous year, so each year runs from
  // March to February and the leap day is its last day. Example: 1970-01-01 gives era 4, yoe 369
  // and doy 306, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, TDateTimeParts& parts) {
  z += 719468;
  // Floors the division for negative z, so that doe stays within one 400-year cycle of 146097
  // days.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  parts.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  parts.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // The year is counted from March, so January and February belong to the following year.
  parts.Year = static_cast<int>(yoe + era * 400 + (parts.Month <= 2));
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Callers must pass a month from 1 to 12, because the month indexes the table; EncodeDateTime
  // checks the month before it calls this.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool TryDecodeDateTime(double AValue, TDateTimeParts& AParts) {
  // NaN, infinities and values beyond the first and last day are refused before the cast to
  // int64_t, which is undefined for doubles out of its range.
  if (!std::isfinite(AValue) || AValue <= kFirstDay - 1 || AValue >= kLastDay + 1) return false;
  int64_t day = static_cast<int64_t>(AValue);  // toward zero: the fraction counts from midnight
  // Takes the magnitude of the fraction, because for negative values it still counts forward from
  // midnight: -1.25 gives day -1 and 21,600,000 ms, which is 06:00.
  int64_t milliseconds = std::llround(std::fabs(AValue - static_cast<double>(day)) *
                                      static_cast<double>(kMillisecondsPerDay));
  if (milliseconds >= kMillisecondsPerDay) {  // rounded up to the next midnight
    // Example: 0.9999999999 rounds to 86,400,000 ms and becomes day 1 at 00:00.
    milliseconds = 0;
    day += AValue < 0 ? -1 : 1;
  }
  // Rounding up can carry 9999-12-31 23:59:59.9996 past the last day, so the range is checked
  // again here.
  if (day < kFirstDay || day > kLastDay) return false;
  // Date-time day 25569 is Unix day 0, hence the subtraction.
  CivilFromDays(day - kUnixEpochDay, AParts);
  AParts.Hour = static_cast<int>(milliseconds / 3'600'000);
  AParts.Minute = static_cast<int>(milliseconds / 60'000 % 60);
  AParts.Second = static_cast<int>(milliseconds / 1000 % 60);
  AParts.Millisecond = static_cast<int>(milliseconds % 1000);
  // Example: day -1 gives (-1 + 13) % 7 + 1 = 6, a Friday; adding 13 keeps the negative remainder
  // of C++ from dropping below zero.
  AParts.DayOfWeek = static_cast<int>(((day % 7) + 13) % 7 + 1);  // day 0 was a Saturday
  return true;
}

double EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                      int AMillisecond) {
  // The month is checked before DaysInMonth is called, and || stops at the first failure.
  // 1900-02-29 is rejected because 1900 is not a leap year.
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonth(AYear, AMonth)) {
    throw EConvertError("Invalid argument to date encode");
  }
  if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 ||
      AMillisecond < 0 || AMillisecond > 999) {
    throw EConvertError("Invalid argument to time encode");
  }
  const auto date = static_cast<double>(DaysFromCivil(AYear, AMonth, ADay) + kUnixEpochDay);
  // The largest value, 86,399,999, still fits in int.
  const double time =
      static_cast<double>(((AHour * 60 + AMinute) * 60 + ASecond) * 1000 + AMillisecond) /
      static_cast<double>(kMillisecondsPerDay);
  // For negative days the time is subtracted, so that the fraction counts forward: 1899-12-29
  // 06:00 is -1 - 0.25 = -1.25.
  return date < 0 ? date - time : date + time;
}

double Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // A leap second (tm_sec 60) is clamped to 59, which EncodeDateTime would otherwise reject.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(milliseconds));
}

}  // namespace Zorbel::Rtl
