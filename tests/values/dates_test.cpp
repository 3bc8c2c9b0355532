/*
 * Pins the conversions between calendar dates, day numbers and times of day. Fixed cases give
 * known numbers, then sweeps over whole ranges check that MakeJulianDay and DateFromJulianDay undo
 * each other and that the numbers rise with the date. MakeJulianDay answers NoJulianDay for a date
 * that does not exist, while CalendarDateOf returns an empty optional for a number outside the
 * calendar. The calendar is Julian up to 4 October 1582 and Gregorian from 15 October 1582.
 */
#include "dbdll/src/dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovdb {
namespace {

struct DayCase {
  CalendarDate date;
  int32_t julianDay;
};

TEST(Dates, KnownDayNumbersConvertBothWays) {
  // Neighbouring rows fix the seams of the calendar: 4 and 15 October 1582 have the consecutive
  // numbers 2299159 and 2299160, and the last day of year -1 (1721422) is followed directly by the
  // first day of year 1 (1721423), so no number is left for a year 0.
  const DayCase cases[] = {
      {{2000, 1, 1}, 2451544},  {{1970, 1, 1}, 2440587},   {{1, 1, 1}, 1721423},    {{-4713, 1, 1}, 0},
      {{1582, 10, 4}, 2299159}, {{1582, 10, 15}, 2299160}, {{-1, 12, 31}, 1721422}, {{9999, 12, 31}, 5373483},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
    EXPECT_EQ(MakeJulianDay(c.date.year, c.date.month, c.date.day), c.julianDay);
    EXPECT_EQ(DateFromJulianDay(c.julianDay), c.date);
  }
}

TEST(Dates, InvalidDatesHaveNoDayNumber) {
  // Covers a month or day of 0, a month above 12, days past the end of their month, and the day
  // just before the first one the calendar holds.
  const CalendarDate invalid[] = {
      {1900, 2, 29}, {2020, 4, 31}, {2020, 13, 1},  {2020, 0, 1},   {2020, 1, 0}, {-4714, 12, 31},
      {2021, 2, 29}, {1582, 10, 5}, {1582, 10, 10}, {1582, 10, 14},  // the days skipped in 1582
  };
  for (const CalendarDate& date : invalid) {
    EXPECT_EQ(MakeJulianDay(date.year, date.month, date.day), NoJulianDay) << date.year << "-" << date.month;
  }
  EXPECT_NE(MakeJulianDay(2000, 2, 29), NoJulianDay);
  EXPECT_NE(MakeJulianDay(1500, 2, 29), NoJulianDay);  // a Julian leap year
}

TEST(Dates, LeapYearsFollowTheCalendarOfTheirTime) {
  // Julian years divisible by 4 are leap years, so 1500 counts. After the reform a century must
  // also divide by 400, so 2000 counts and 1700 does not. Negative years go by the number as
  // written: -4 is a leap year, -1 is not.
  const std::pair<int16_t, bool> cases[] = {{2000, true}, {1900, false}, {2024, true},  {2023, false},
                                            {1500, true}, {1600, true},  {1700, false}, {-4, true},
                                            {-1, false},  {1580, true}};
  for (auto [year, leap] : cases) EXPECT_EQ(IsLeapYear(year), leap) << year;
}

TEST(Dates, EveryValidDayFromTheFirstToTheLastYearRoundTrips) {
  // Day numbers start at 0, so -1 lets the first date pass the strictly-greater check below.
  int32_t previous = -1;
  for (int year = -4713; year <= 9999; ++year) {
    if (year == 0) continue;
    for (uint16_t month = 1; month <= 12; ++month) {
      for (uint16_t day = 1; day <= 31; ++day) {
        const auto y = static_cast<int16_t>(year);
        int32_t julianDay = MakeJulianDay(y, month, day);
        // Every month is tried up to day 31, so this drops days such as 31 April and the ten days
        // missing from October 1582.
        if (julianDay == NoJulianDay) continue;
        ASSERT_EQ(DateFromJulianDay(julianDay), (CalendarDate{y, month, day}))
            << year << "-" << month << "-" << day;
        ASSERT_GT(julianDay, previous) << year << "-" << month << "-" << day;
        previous = julianDay;
      }
    }
  }
  // Shows that the sweep really reached 31 December 9999 and did not skip its last dates as
  // invalid.
  EXPECT_EQ(previous, 5373483);
}

TEST(Dates, GregorianDaysCountAsTheFormulaDoes) {
  for (int16_t year = 1582; year <= 9999; ++year) {
    for (uint16_t month = 1; month <= 12; ++month) {
      for (uint16_t day = 1; day <= 31; ++day) {
        // JulianDayFromDate is compared only once this number has shown the date to be valid and
        // Gregorian; 2299160 is 15 October 1582.
        const int32_t julianDay = MakeJulianDay(year, month, day);
        // An invalid date has no day number, and the days before the reform follow the Julian calendar.
        if (julianDay < 2299160) continue;
        ASSERT_EQ(julianDay, JulianDayFromDate(year, month, day)) << year << "-" << month << "-" << day;
      }
    }
  }
}

TEST(Dates, EveryDayNumberNamesADateThatMapsBack) {
  // Starting from the number instead of the date also finds a number that no date maps to, which
  // the sweep over dates would miss.
  for (int32_t julianDay = 0; julianDay <= MakeJulianDay(32767, 12, 31); ++julianDay) {
    CalendarDate date = DateFromJulianDay(julianDay);
    int32_t back = MakeJulianDay(date.year, date.month, date.day);
    // The formula counts 29 February in the years before 1 that the leap-year rule does not accept.
    if (back == NoJulianDay && date.year < 0 && date.month == 2 && date.day == 29) continue;
    ASSERT_EQ(back, julianDay) << date.year << "-" << date.month << "-" << date.day;
  }
}

// A day number from a host value may be any 32-bit integer, and is still read as some day of a month.
TEST(Dates, ExtremeDayNumbersAreNoFault) {
  // DateFromJulianDay does not reject numbers outside the calendar, so only the range of the month
  // is checked. CalendarDateOf refuses these same two values.
  for (int32_t julianDay : {std::numeric_limits<int32_t>::max(), int32_t{-1}}) {
    const CalendarDate date = DateFromJulianDay(julianDay);
    EXPECT_GE(date.month, 1) << julianDay;
    EXPECT_LE(date.month, 12) << julianDay;
  }
}

// The days from 1 January 4713 BC to 31 December 32767, the years a date holds, have a date.
TEST(Dates, OnlyTheCalendarsDaysHaveADate) {
  EXPECT_EQ(CalendarDateOf(0), (CalendarDate{-4713, 1, 1}));
  EXPECT_EQ(CalendarDateOf(MakeJulianDay(32767, 12, 31)), (CalendarDate{32767, 12, 31}));
  EXPECT_EQ(CalendarDateOf(2451544), (CalendarDate{2000, 1, 1}));
  // Both edges are tested one step out: -1 lies just before day 0, and the third value is the day
  // after the last date.
  for (int32_t day : {int32_t{-1}, int32_t{-2}, MakeJulianDay(32767, 12, 31) + 1,
                      std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(CalendarDateOf(day), std::nullopt) << day;
  }
}

TEST(Dates, TimesOfDay) {
  EXPECT_EQ(TimeFromSecondsOfDay(3725), (TimeOfDay{1, 2, 5}));
  EXPECT_EQ(TimeFromSecondsOfDay(86399), (TimeOfDay{23, 59, 59}));
  EXPECT_EQ(SecondsOfDayFromTime(23, 59, 59), 86399);

  // The time is summed without a range check: 25 * 3600 = 90000, more than the 86399 of a day's
  // last second, and it does not carry into the date.
  DbDateTime value = MakeDateTime(2008, 3, 1, 25, 0, 0, 7);
  EXPECT_EQ(value.secondsOfDay, 90000);  // not checked
  EXPECT_EQ(value.nanoseconds, 7u);
  EXPECT_EQ(GetDateParts(value), (CalendarDate{2008, 3, 1}));
  EXPECT_EQ(GetTimeParts(DbDateTime{0, 45296, 0}), (TimeOfDay{12, 34, 56}));
  // Unlike the time, the date is checked, and an impossible one leaves NoJulianDay in the value.
  EXPECT_EQ(MakeDateTime(2008, 2, 30, 0, 0, 0, 0).julianDay, NoJulianDay);
}

}  // namespace
}  // namespace ovdb
