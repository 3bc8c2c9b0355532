// Calendar arithmetic of DbDateTime: Julian day numbers and seconds of the day. The Julian calendar
// holds before 15 October 1582 and the Gregorian from then on; there is no year 0.
#pragma once

#include <cstdint>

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
inline constexpr int32_t NoSecondsOfDay = -1;

// The day number of a valid date, else NoJulianDay.
int32_t MakeJulianDay(int16_t year, uint16_t month, uint16_t day);
// The day number without checking the date.
int32_t JulianDayFromDate(int16_t year, uint16_t month, uint16_t day);
CalendarDate DateFromJulianDay(int32_t julianDay);

// Every value read passes here, so these few steps are the callers' own code.
inline bool IsLeapYear(int16_t year) {
  if (year >= 1582) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year % 4 == 0;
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

CalendarDate GetDateParts(const DbDateTime& value);
TimeOfDay GetTimeParts(const DbDateTime& value);

}  // namespace ovdb
