/* Host values: dates, decimals and typed values. */
#ifndef OVDB_VALUES_H
#define OVDB_VALUES_H

#include "ovdb/base.h"

/* A date, a time or both. Days are Julian day numbers (the Julian calendar before 15 October 1582,
   the Gregorian from then on; 1 January 2000 is 2451544). The value's type says which parts count:
   a value read from a column holds 0 in the part its type leaves out, a value converted from another
   type holds -1 there. A date read that is no valid date has the day -1. */
typedef struct DbDateTime {
  int32_t julianDay;
  int32_t secondsOfDay; /* hour * 3600 + minute * 60 + second */
  uint32_t nanoseconds;
} DbDateTime;

/* An exact decimal in the OLE Automation form: value = (high * 2^64 + low) / 10^scale. */
typedef struct DbDecimal {
  uint16_t signature; /* 14 */
  uint8_t scale;
  uint8_t sign; /* 128 negative, 0 positive */
  uint32_t high;
  uint64_t low;
} DbDecimal;

#define DbDecimal_Signature 14
#define DbDecimal_Negative 128

/* Currency: the amount times 10000. */
typedef int64_t DbCurrency;

/* One host value with its type and shape (enum TypedValueKind). data is owned by the value. */
typedef struct TypedValue {
  uint32_t size; /* 24 */
  uint32_t kind;
  uint32_t valueType; /* enum DbValueType of the value, or of a range's or list's elements */
  void* data;
} TypedValue;

/* A range of two values; both bounds always exist, an absent one as an empty TypedValue. */
typedef struct ValueRange {
  uint32_t size; /* 40 */
  TypedValue* low;
  DbBool lowFlag;
  TypedValue* high;
  DbBool highFlag;
} ValueRange;

/* A counted list of values; the array and every item are owned. */
typedef struct ValueList {
  uint32_t size; /* 16 */
  uint32_t count;
  TypedValue** items;
} ValueList;

OVDB_CHECK_SIZE(DbDateTime, 12);
OVDB_CHECK_LAYOUT(DbDateTime, secondsOfDay, 4);
OVDB_CHECK_LAYOUT(DbDateTime, nanoseconds, 8);
OVDB_CHECK_SIZE(DbDecimal, 16);
OVDB_CHECK_LAYOUT(DbDecimal, scale, 2);
OVDB_CHECK_LAYOUT(DbDecimal, sign, 3);
OVDB_CHECK_LAYOUT(DbDecimal, high, 4);
OVDB_CHECK_LAYOUT(DbDecimal, low, 8);
OVDB_CHECK_SIZE(TypedValue, 24);
OVDB_CHECK_LAYOUT(TypedValue, kind, 4);
OVDB_CHECK_LAYOUT(TypedValue, valueType, 8);
OVDB_CHECK_LAYOUT(TypedValue, data, 16);
OVDB_CHECK_SIZE(ValueRange, 40);
OVDB_CHECK_LAYOUT(ValueRange, low, 8);
OVDB_CHECK_LAYOUT(ValueRange, lowFlag, 16);
OVDB_CHECK_LAYOUT(ValueRange, high, 24);
OVDB_CHECK_LAYOUT(ValueRange, highFlag, 32);
OVDB_CHECK_SIZE(ValueList, 16);
OVDB_CHECK_LAYOUT(ValueList, count, 4);
OVDB_CHECK_LAYOUT(ValueList, items, 8);

#endif
