/*
 * Holds the fixed tables of ODBC escape functions and the target types of CONVERT, as constant
 * data without any driver calls. Each category ties a display name and an SQLGetInfo mask to its
 * rows, and each scalar row carries the bit that is tested against that mask.
 * BuildServerFunctionInfo picks the categories by position and filters the rows, then copies what
 * is left into host records, so the order of rows here is the order the host receives.
 */
#include "dbdll/odbc/catalog/server_function_table.h"

#include "ovdb/codes.h"

namespace ovdb {
namespace {

// The host's formula editor takes a currency value for any number.
constexpr uint32_t kNumber = DbValueType_Currency;
// Used for counts, character positions and date parts, and for whole-number arguments such as the
// digits of ROUND or the code given to CHAR.
constexpr uint32_t kCount = DbValueType_Int32;
// Used for arguments and not for results: lengths, start positions and similar numbers, such as
// the second argument of LEFT.
constexpr uint32_t kLength = DbValueType_UInt32;
constexpr uint32_t kSign = DbValueType_UInt8;
// The result type of SUM, AVG and COUNT, whatever the type of their argument.
constexpr uint32_t kSum = DbValueType_Double;
constexpr uint32_t kText = DbValueType_String;
constexpr uint32_t kDate = DbValueType_Date;
constexpr uint32_t kTime = DbValueType_Time;
constexpr uint32_t kStamp = DbValueType_DateTime;

// The name also acts as a key: MakeEntry compares it with "CONVERT" to attach the list of target
// types, so a renamed row would lose that list.
constexpr ServerFunctionRow kConversion[] = {
    {u"CONVERT", kAnyType, 2, {kAnyType, kAnyType}, SQL_FN_CVT_CONVERT},
};

// The argument count must agree with the types listed after it. MakeEntry reads that many places
// of the four-place array, and places without a type are zero: a count of 2 with one type listed
// would produce a second argument of type 0. PI has a count of 0 and yields no arguments.
constexpr ServerFunctionRow kNumeric[] = {
    {u"ABS", kNumber, 1, {kNumber}, SQL_FN_NUM_ABS},
    {u"ACOS", kNumber, 1, {kNumber}, SQL_FN_NUM_ACOS},
    {u"ASIN", kNumber, 1, {kNumber}, SQL_FN_NUM_ASIN},
    {u"ATAN", kNumber, 1, {kNumber}, SQL_FN_NUM_ATAN},
    {u"ATAN2", kNumber, 2, {kNumber, kNumber}, SQL_FN_NUM_ATAN2},
    {u"CEILING", kCount, 1, {kNumber}, SQL_FN_NUM_CEILING},
    {u"COS", kNumber, 1, {kNumber}, SQL_FN_NUM_COS},
    {u"COT", kNumber, 1, {kNumber}, SQL_FN_NUM_COT},
    {u"DEGREES", kNumber, 1, {kNumber}, SQL_FN_NUM_DEGREES},
    {u"EXP", kNumber, 1, {kNumber}, SQL_FN_NUM_EXP},
    {u"FLOOR", kCount, 1, {kNumber}, SQL_FN_NUM_FLOOR},
    {u"LOG", kNumber, 1, {kNumber}, SQL_FN_NUM_LOG},
    {u"LOG10", kNumber, 1, {kNumber}, SQL_FN_NUM_LOG10},
    {u"MOD", kCount, 2, {kCount, kCount}, SQL_FN_NUM_MOD},
    {u"PI", kNumber, 0, {}, SQL_FN_NUM_PI},
    {u"POWER", kNumber, 2, {kNumber, kCount}, SQL_FN_NUM_POWER},
    {u"RADIANS", kNumber, 1, {kNumber}, SQL_FN_NUM_RADIANS},
    {u"RAND", kNumber, 1, {kCount}, SQL_FN_NUM_RAND},
    {u"ROUND", kNumber, 2, {kNumber, kCount}, SQL_FN_NUM_ROUND},
    {u"SIGN", kSign, 1, {kNumber}, SQL_FN_NUM_SIGN},
    {u"SIN", kNumber, 1, {kNumber}, SQL_FN_NUM_SIN},
    {u"SQRT", kNumber, 1, {kNumber}, SQL_FN_NUM_SQRT},
    {u"TAN", kNumber, 1, {kNumber}, SQL_FN_NUM_TAN},
    {u"TRUNCATE", kNumber, 2, {kNumber, kLength}, SQL_FN_NUM_TRUNCATE},
};

// LOCATE has two rows because ODBC reports its forms with and without a start position by separate
// bits; a driver that sets both bits gets both entries. INSERT fills all four argument places, so
// a function with five would need a larger array in ServerFunctionRow.
constexpr ServerFunctionRow kString[] = {
    {u"ASCII", kCount, 1, {kText}, SQL_FN_STR_ASCII},
    {u"BIT_LENGTH", kCount, 1, {kText}, SQL_FN_STR_BIT_LENGTH},
    {u"CHAR", kText, 1, {kCount}, SQL_FN_STR_CHAR},
    {u"CHAR_LENGTH", kCount, 1, {kText}, SQL_FN_STR_CHAR_LENGTH},
    {u"CHARACTER_LENGTH", kCount, 1, {kText}, SQL_FN_STR_CHARACTER_LENGTH},
    {u"CONCAT", kText, 2, {kText, kText}, SQL_FN_STR_CONCAT},
    {u"DIFFERENCE", kCount, 2, {kText, kText}, SQL_FN_STR_DIFFERENCE},
    {u"INSERT", kText, 4, {kText, kLength, kLength, kText}, SQL_FN_STR_INSERT},
    {u"LCASE", kText, 1, {kText}, SQL_FN_STR_LCASE},
    {u"LEFT", kText, 2, {kText, kLength}, SQL_FN_STR_LEFT},
    {u"LENGTH", kCount, 1, {kText}, SQL_FN_STR_LENGTH},
    {u"LOCATE", kCount, 3, {kText, kText, kLength}, SQL_FN_STR_LOCATE},
    {u"LOCATE", kCount, 2, {kText, kText}, SQL_FN_STR_LOCATE_2},
    {u"LTRIM", kText, 1, {kText}, SQL_FN_STR_LTRIM},
    {u"OCTET_LENGTH", kCount, 1, {kText}, SQL_FN_STR_OCTET_LENGTH},
    {u"REPEAT", kText, 2, {kText, kLength}, SQL_FN_STR_REPEAT},
    {u"REPLACE", kText, 3, {kText, kText, kText}, SQL_FN_STR_REPLACE},
    {u"RIGHT", kText, 2, {kText, kLength}, SQL_FN_STR_RIGHT},
    {u"RTRIM", kText, 1, {kText}, SQL_FN_STR_RTRIM},
    {u"SOUNDEX", kText, 1, {kText}, SQL_FN_STR_SOUNDEX},
    {u"SPACE", kText, 1, {kLength}, SQL_FN_STR_SPACE},
    {u"SUBSTRING", kText, 3, {kText, kLength, kLength}, SQL_FN_STR_SUBSTRING},
    {u"UCASE", kText, 1, {kText}, SQL_FN_STR_UCASE},
};

// The names are those written in an escape call, which differ from the names of the bits: DATABASE
// is offered by SQL_FN_SYS_DBNAME and USER by SQL_FN_SYS_USERNAME.
constexpr ServerFunctionRow kSystem[] = {
    {u"DATABASE", kText, 0, {}, SQL_FN_SYS_DBNAME},
    {u"IFNULL", kArgumentType, 2, {kAnyType, kAnyType}, SQL_FN_SYS_IFNULL},
    {u"USER", kText, 0, {}, SQL_FN_SYS_USERNAME},
};

// CURRENT_TIME and CURRENT_TIMESTAMP take a precision, while CURTIME and NOW take nothing; each
// has its own bit. The first argument of TIMESTAMPADD and TIMESTAMPDIFF is an interval keyword
// such as SQL_TSI_DAY, which has no data type of its own, hence any type.
constexpr ServerFunctionRow kDateTime[] = {
    {u"CURRENT_DATE", kDate, 0, {}, SQL_FN_TD_CURRENT_DATE},
    {u"CURRENT_TIME", kTime, 1, {kCount}, SQL_FN_TD_CURRENT_TIME},
    {u"CURRENT_TIMESTAMP", kStamp, 1, {kCount}, SQL_FN_TD_CURRENT_TIMESTAMP},
    {u"CURDATE", kDate, 0, {}, SQL_FN_TD_CURDATE},
    {u"CURTIME", kTime, 0, {}, SQL_FN_TD_CURTIME},
    {u"DAYNAME", kText, 1, {kDate}, SQL_FN_TD_DAYNAME},
    {u"DAYOFMONTH", kCount, 1, {kDate}, SQL_FN_TD_DAYOFMONTH},
    {u"DAYOFWEEK", kCount, 1, {kDate}, SQL_FN_TD_DAYOFWEEK},
    {u"DAYOFYEAR", kCount, 1, {kDate}, SQL_FN_TD_DAYOFYEAR},
    {u"HOUR", kCount, 1, {kTime}, SQL_FN_TD_HOUR},
    {u"MINUTE", kCount, 1, {kTime}, SQL_FN_TD_MINUTE},
    {u"MONTH", kCount, 1, {kDate}, SQL_FN_TD_MONTH},
    {u"MONTHNAME", kText, 1, {kDate}, SQL_FN_TD_MONTHNAME},
    {u"NOW", kStamp, 0, {}, SQL_FN_TD_NOW},
    {u"QUARTER", kCount, 1, {kDate}, SQL_FN_TD_QUARTER},
    {u"SECOND", kCount, 1, {kTime}, SQL_FN_TD_SECOND},
    {u"TIMESTAMPADD", kStamp, 3, {kAnyType, kLength, kStamp}, SQL_FN_TD_TIMESTAMPADD},
    {u"TIMESTAMPDIFF", kCount, 3, {kAnyType, kStamp, kStamp}, SQL_FN_TD_TIMESTAMPDIFF},
    {u"WEEK", kCount, 1, {kDate}, SQL_FN_TD_WEEK},
    {u"YEAR", kCount, 1, {kDate}, SQL_FN_TD_YEAR},
};

// A bit of 0 would fail every mask test, so these rows depend on the aggregate flag of their
// category, which skips that test. Any nonzero mask therefore offers all of them.
constexpr ServerFunctionRow kAggregate[] = {
    {u"SUM", kSum, 1, {kAnyType}, 0},          {u"AVG", kSum, 1, {kAnyType}, 0},
    {u"MAX", kArgumentType, 1, {kAnyType}, 0}, {u"MIN", kArgumentType, 1, {kAnyType}, 0},
    {u"COUNT", kSum, 1, {kAnyType}, 0},
};

// Pairs each type keyword of CONVERT with the host type of its result. Several keywords may share
// one host type: SQL_DECIMAL, SQL_DOUBLE and SQL_REAL all give a currency value. The interval
// types are handed over as 32-bit integers.
constexpr ConvertTarget kConvertTargets[] = {
    {u"SQL_BIGINT", kNumber},
    {u"SQL_BINARY", kText},
    {u"SQL_BIT", DbValueType_UInt8},
    {u"SQL_CHAR", kText},
    {u"SQL_DECIMAL", kNumber},
    {u"SQL_DOUBLE", kNumber},
    {u"SQL_FLOAT", kNumber},
    {u"SQL_INTEGER", kCount},
    {u"SQL_INTERVAL_MONTH", kCount},
    {u"SQL_INTERVAL_YEAR", kCount},
    {u"SQL_INTERVAL_YEAR_TO_MONTH", kCount},
    {u"SQL_INTERVAL_DAY", kCount},
    {u"SQL_INTERVAL_HOUR", kCount},
    {u"SQL_INTERVAL_MINUTE", kCount},
    {u"SQL_INTERVAL_SECOND", kCount},
    {u"SQL_INTERVAL_DAY_TO_HOUR", kCount},
    {u"SQL_INTERVAL_DAY_TO_SECOND", kCount},
    {u"SQL_INTERVAL_HOUR_TO_MINUTE", kCount},
    {u"SQL_INTERVAL_HOUR_TO_SECOND", kCount},
    {u"SQL_INTERVAL_MINUTE_TO_SECOND", kCount},
    {u"SQL_LONGVARBINARY", DbValueType_Blob},
    {u"SQL_LONGVARCHAR", DbValueType_Memo},
    {u"SQL_NUMERIC", kNumber},
    {u"SQL_REAL", kNumber},
    {u"SQL_SMALLINT", DbValueType_Int16},
    {u"SQL_TYPE_DATE", kDate},
    {u"SQL_TYPE_TIME", kTime},
    {u"SQL_TYPE_TIMESTAMP", kStamp},
    {u"SQL_TINYINT", DbValueType_Int8},
    {u"SQL_VARBINARY", DbValueType_Memo},
    {u"SQL_VARCHAR", kText},
    {u"SQL_WCHAR", kText},
    {u"SQL_WLONGVARCHAR", DbValueType_Memo},
    {u"SQL_WVARCHAR", DbValueType_Memo},
};

}  // namespace

// The position of a category is its identity: the scalar categories fill places 0 to 4, and the
// aggregates must stay at kAggregateCategory, 5, where the modes split the array. The flags that
// BuildServerFunctionInfo returns use the same positions.
const std::array<ServerFunctionCategoryFacts, kFunctionCategoryCount>& ServerFunctionCategories() {
  // Static, because the caller gets a reference that must outlive the call; the spans inside point
  // at the constant tables above.
  static constexpr std::array<ServerFunctionCategoryFacts, kFunctionCategoryCount> categories{{
      {Text::FunctionCategoryConversion, SQL_CONVERT_FUNCTIONS, kConversion, false},
      {Text::FunctionCategoryNumeric, SQL_NUMERIC_FUNCTIONS, kNumeric, false},
      {Text::FunctionCategoryString, SQL_STRING_FUNCTIONS, kString, false},
      {Text::FunctionCategorySystem, SQL_SYSTEM_FUNCTIONS, kSystem, false},
      {Text::FunctionCategoryDateTime, SQL_TIMEDATE_FUNCTIONS, kDateTime, false},
      {Text::FunctionCategoryAggregate, SQL_AGGREGATE_FUNCTIONS, kAggregate, true},
  }};
  return categories;
}

// The whole list, regardless of which conversions the driver supports.
std::span<const ConvertTarget> ConvertTargets() {
  return kConvertTargets;
}

}  // namespace ovdb
