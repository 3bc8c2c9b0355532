// The day-number formulas count with doubles and truncate toward zero. Truncation, not floor, is what
// makes them exact inverses of each other for every valid day from 1 January 4713 BC to the year 32767. Dates
// of the Gregorian calendar, which nearly every value read is, take an integer form of the same count.
#include "dbdll/src/dates.h"

#include <array>

namespace ovdb {
namespace {

constexpr int16_t FirstYear = -4713;
// The last Julian and the first Gregorian day of October 1582.
constexpr uint16_t ReformMonth = 10;
constexpr uint16_t LastJulianDayOfTheReform = 4;
constexpr uint16_t FirstGregorianDayOfTheReform = 15;
// The first day of the Gregorian calendar as year * 10000 + month * 100 + day, and its day number + 1.
constexpr int32_t GregorianReformDate =
    GregorianReformYear * 10000 + ReformMonth * 100 + FirstGregorianDayOfTheReform;
constexpr int32_t GregorianReformDayPlusOne = 2299161;
constexpr int32_t YearOneDayPlusOne = 1721424;
// 31 December 32767.
constexpr int32_t LastDayNumber = 13689324;

int64_t Truncated(double value) {
  return static_cast<int64_t>(value);
}

uint16_t DaysInMonth(int16_t year, uint16_t month) {
  constexpr std::array<uint16_t, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return days[month - 1u];
}

}  // namespace

int32_t JulianDayFromDate(int16_t year, uint16_t month, uint16_t day) {
  int32_t y = year < 0 ? year + 1 : year;
  int32_t m = month;
  if (month == 1 || month == 2) {
    y -= 1;
    m += 12;
  }
  int32_t b = 0;
  if (y * 10000 + m * 100 + day >= GregorianReformDate) {
    int32_t a = y / 100;
    b = 2 - a + a / 4;
  }
  return static_cast<int32_t>(Truncated(365.25 * y) + Truncated(30.6001 * (m + 1)) + day + b + 1720994);
}

int32_t MakeJulianDayOfAnyYear(int16_t year, uint16_t month, uint16_t day) {
  if (year < FirstYear || month == 0 || month > 12 || day == 0 || day > DaysInMonth(year, month)) {
    return NoJulianDay;
  }
  // The calendar went from 4 to 15 October 1582. PostgreSQL and MariaDB still store the days between,
  // which the Julian formula would count as the days ten later.
  if (year == GregorianReformYear && month == ReformMonth && day > LastJulianDayOfTheReform &&
      day < FirstGregorianDayOfTheReform) {
    return NoJulianDay;
  }
  if (year * 10000 + month * 100 + day >= GregorianReformDate) return GregorianJulianDay(year, month, day);
  return JulianDayFromDate(year, month, day);
}

CalendarDate DateFromJulianDay(int32_t julianDay) {
  // 64-bit steps: a host value may carry any day number, and the largest would overflow 32 bits.
  int64_t j = int64_t{julianDay} + 1;
  int64_t k = j;
  if (j >= GregorianReformDayPlusOne) {
    int64_t a = Truncated((static_cast<double>(j) - 1867216.25) / 36524.25);
    k = j + 1 + a - a / 4;
  }
  int64_t b = k < YearOneDayPlusOne ? k + 1158 : k + 1524;
  int64_t c = Truncated((static_cast<double>(b) - 122.1) / 365.25);
  int64_t d = Truncated(365.25 * static_cast<double>(c));
  int64_t e = Truncated(static_cast<double>(b - d) / 30.6001);
  int64_t day = b - d - Truncated(30.6001 * static_cast<double>(e));
  int64_t month = e < 14 ? e - 1 : e - 13;
  int64_t year = month > 2 ? c - 4716 : c - 4715;
  return {static_cast<int16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
}

std::optional<CalendarDate> CalendarDateOf(int32_t julianDay) {
  if (julianDay < 0 || julianDay > LastDayNumber) return std::nullopt;
  return DateFromJulianDay(julianDay);
}

TimeOfDay TimeFromSecondsOfDay(int32_t seconds) {
  return {static_cast<uint16_t>(seconds / 3600), static_cast<uint16_t>(seconds / 60 % 60),
          static_cast<uint16_t>(seconds % 60)};
}

CalendarDate GetDateParts(const DbDateTime& value) {
  return DateFromJulianDay(value.julianDay);
}

TimeOfDay GetTimeParts(const DbDateTime& value) {
  return TimeFromSecondsOfDay(value.secondsOfDay);
}

}  // namespace ovdb
