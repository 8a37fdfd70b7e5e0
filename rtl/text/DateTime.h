#pragma once
// Date-time values: a double counting days since 1899-12-30 whose fraction is the time of day
// (for days before that date the fraction still counts forward from midnight: -1.25 is
// 1899-12-29 06:00).
#include <cstdint>

namespace Zorbel::Rtl {

struct TDateTimeParts {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  int DayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};

// Splits a date-time rounded to the millisecond; False when it is not a number or lies outside
// the years 1..9999.
bool TryDecodeDateTime(double AValue, TDateTimeParts& AParts);
// Builds a date-time; raises EConvertError "Invalid argument to date encode" or "Invalid argument
// to time encode" for a field out of range.
double EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                      int AMillisecond);
// The current local date and time.
double Now();

}  // namespace Zorbel::Rtl
