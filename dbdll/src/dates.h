// Calendar arithmetic of DbDateTime: Julian day numbers and seconds of the day. The Julian calendar
// holds before 15 October 1582 and the Gregorian from then on; there is no year 0.
#pragma once

#include <cstdint>
#include <optional>

#include "ovdb/values.h"

namespace ovdb {

struct CalendarDate {
  int16_t year = 0;  // the year before 1 is -1
  uint16_t month = 0;
  uint16_t day = 0;
  bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  bool operator==(const TimeOfDay&) const = default;
};

inline constexpr int32_t NoJulianDay = -1;
// The year of the Gregorian reform; its later years count leap days the Gregorian way.
inline constexpr int16_t GregorianReformYear = 1582;
inline constexpr int32_t NoSecondsOfDay = -1;

// The day number without checking the date.
int32_t JulianDayFromDate(int16_t year, uint16_t month, uint16_t day);
CalendarDate DateFromJulianDay(int32_t julianDay);

// Every date read passes through the few steps below, so they are the callers' own code.
inline bool IsLeapYear(int16_t year) {
  if (year >= GregorianReformYear) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year % 4 == 0;
}

// The day number of a date from the Gregorian reform on, counted in whole numbers: the same days as
// the formula, without its floating point. Years start on 1 March, so that the leap day ends a year.
inline int32_t GregorianJulianDay(int32_t year, uint32_t month, uint32_t day) {
  constexpr int32_t DayOfMarchFirstYearZero = 1721119;
  if (month <= 2) year -= 1;
  const int32_t era = year / 400;
  const auto yearOfEra = static_cast<uint32_t>(year - era * 400);
  const uint32_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const uint32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int32_t>(dayOfEra) + DayOfMarchFirstYearZero;
}

// The day number of a valid date, else NoJulianDay. The reform's year and those before it take the
// formula's way.
int32_t MakeJulianDayOfAnyYear(int16_t year, uint16_t month, uint16_t day);
inline int32_t MakeJulianDay(int16_t year, uint16_t month, uint16_t day) {
  static constexpr uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year <= GregorianReformYear || month == 0 || month > 12 || day == 0)
    return MakeJulianDayOfAnyYear(year, month, day);
  const unsigned days = month == 2 && IsLeapYear(year) ? 29u : kDaysInMonth[month - 1];
  return day <= days ? GregorianJulianDay(year, month, day) : NoJulianDay;
}

inline int32_t SecondsOfDayFromTime(uint16_t hour, uint16_t minute, uint16_t second) {
  return hour * 3600 + minute * 60 + second;
}

// A date-time whose day is NoJulianDay when the date is invalid; the time is taken as given.
inline DbDateTime MakeDateTime(int16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                               uint16_t second, uint32_t nanoseconds) {
  return {MakeJulianDay(year, month, day), SecondsOfDayFromTime(hour, minute, second), nanoseconds};
}

TimeOfDay TimeFromSecondsOfDay(int32_t seconds);

// The date of a day from 1 January 4713 BC to 31 December 32767, the years that a date holds;
// nothing for any other day number, whose date would be of some other year.
std::optional<CalendarDate> CalendarDateOf(int32_t julianDay);

CalendarDate GetDateParts(const DbDateTime& value);
TimeOfDay GetTimeParts(const DbDateTime& value);

}  // namespace ovdb
