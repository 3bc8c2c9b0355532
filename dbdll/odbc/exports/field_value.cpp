/*
 * Turns the raw bytes of one column value into the form the host expects and writes them to the
 * host's or the driver's buffer. ConvertFieldValue first reads the buffer into a Cell by the C
 * type, then picks a delivery by the SQL type, so a column read through a different C type still
 * converts where the two fit. The deliveries tell the outcome by a FieldConversion, and some also
 * change the value type. A caller tests IsNullValue before converting, as the conversion does not
 * look at the length indicator, and sizes the buffer with RequiredValueSize, as a target that is
 * too small cuts the value. FieldValueTraceLine describes the value after it was read.
 */
#include "dbdll/odbc/exports/field_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <variant>

#include "dbdll/odbc/api/numeric.h"
#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/src/dates.h"
#include "dbdll/src/value_types.h"
#include "platform/decimal.h"
#include "tqlib/tqlib.h"

namespace ovdb {

namespace {

// A text as the buffer holds it: UTF-16 code units, not yet copied.
struct TextBytes {
  // Points into the column's own buffer, so it holds good only while that buffer stays in place
  // and unchanged.
  const std::byte* bytes = nullptr;
  // Counts 16-bit units, not bytes, and leaves out the terminator.
  std::size_t units = 0;
};

// One value read out of a column's buffer, in the form its C type gave it.
using Cell = std::variant<std::monostate, int64_t, uint64_t, double, SQL_NUMERIC_STRUCT, SQL_DATE_STRUCT,
                          SQL_TIME_STRUCT, SQL_TIMESTAMP_STRUCT, TextBytes>;

// Copies the bytes instead of casting the pointer, since the buffer need not be aligned for T. A
// missing buffer or one shorter than T gives nothing, so no byte past the end is read.
template <typename T>
std::optional<T> Load(const CData& data) {
  if (!data.Buffer() || data.Size() < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, data.Buffer(), sizeof(T));
  return value;
}

// Keeps the value in its own type. A failed load becomes the empty cell, which the deliveries
// answer with Unsupported.
template <typename T>
Cell LoadCell(const CData& data) {
  const std::optional<T> value = Load<T>(data);
  if (!value) return std::monostate{};
  return *value;
}

// Widens within the same signedness, so the number stays the same: an int16_t of -1 becomes the
// int64_t -1, and a uint16_t of 65535 becomes the uint64_t 65535.
template <typename T, typename Wide>
Cell LoadWidened(const CData& data) {
  const std::optional<T> value = Load<T>(data);
  if (!value) return std::monostate{};
  return static_cast<Wide>(*value);
}

// The text up to its terminator, or the whole buffer when the driver left none.
TextBytes LoadText(const CData& data) {
  // Halving drops an odd last byte, so the loop below can read both bytes of each unit it tests.
  const std::size_t capacity = data.Buffer() ? data.Size() / 2 : 0;
  std::size_t units = 0;
  // A unit ends the text only when both of its bytes are zero: a Latin letter has one zero byte of
  // its own. The capacity is tested first, which keeps the scan inside the buffer when there is no
  // terminator.
  while (units < capacity &&
         (data.Buffer()[2 * units] != std::byte{0} || data.Buffer()[2 * units + 1] != std::byte{0}))
    ++units;
  return TextBytes{data.Buffer(), units};
}

// Narrows the many C types to the few forms of a Cell, so that the deliveries need not know the
// width the driver used. The C types without a stated sign are read as signed. A C type not listed
// gives the empty cell.
Cell ReadCell(const CColumn& column, const CData& data) {
  switch (column.cType) {
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return LoadWidened<int16_t, int64_t>(data);
    case SQL_C_USHORT:
      return LoadWidened<uint16_t, uint64_t>(data);
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return LoadWidened<int8_t, int64_t>(data);
    case SQL_C_UTINYINT:
    case SQL_C_BIT:
      return LoadWidened<uint8_t, uint64_t>(data);
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return LoadWidened<int32_t, int64_t>(data);
    case SQL_C_ULONG:
      return LoadWidened<uint32_t, uint64_t>(data);
    case SQL_C_SBIGINT:
      return LoadCell<int64_t>(data);
    case SQL_C_UBIGINT:
      return LoadCell<uint64_t>(data);
    case SQL_C_DOUBLE:
      return LoadCell<double>(data);
    case SQL_C_FLOAT:
      return LoadWidened<float, double>(data);
    case SQL_C_NUMERIC:
      return LoadCell<SQL_NUMERIC_STRUCT>(data);
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
      return LoadCell<SQL_DATE_STRUCT>(data);
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME:
      return LoadCell<SQL_TIME_STRUCT>(data);
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
      return LoadCell<SQL_TIMESTAMP_STRUCT>(data);
    case SQL_C_WCHAR:
      return LoadText(data);
    default:
      return std::monostate{};
  }
}

// Takes the three plain number forms; a SQL_NUMERIC_STRUCT, a date or a text gives nothing.
// Integers beyond 2^53 may lose their last digits here: 9007199254740993 becomes 9007199254740992.
std::optional<double> AsDouble(const Cell& cell) {
  if (const auto* value = std::get_if<double>(&cell)) return *value;
  if (const auto* value = std::get_if<int64_t>(&cell)) return static_cast<double>(*value);
  if (const auto* value = std::get_if<uint64_t>(&cell)) return static_cast<double>(*value);
  return std::nullopt;
}

bool IsInteger(const Cell& cell) {
  return std::holds_alternative<int64_t>(cell) || std::holds_alternative<uint64_t>(cell);
}

// The integer's bits in two's complement, whichever signedness the buffer had.
uint64_t IntegerBits(const Cell& cell) {
  // The conversion wraps modulo 2^64, so -1 becomes 64 one bits, and its low 32 bits still read as
  // -1 in an int32_t.
  if (const auto* value = std::get_if<int64_t>(&cell)) return static_cast<uint64_t>(*value);
  // Throws for a cell that holds no integer, so callers ask IsInteger first.
  return std::get<uint64_t>(cell);
}

// A double rounded to the nearest whole number, half away from zero; nothing outside 64 bits.
std::optional<int64_t> RoundToInt64(double value) {
  // Rounds before the range test, so that the test sees the very number that is converted: 2.5
  // gives 3 and -2.5 gives -3.
  const double rounded = std::round(value);
  // 2^63 is exact as a double; every double below it in magnitude converts.
  constexpr double limit = 9223372036854775808.0;
  // The lower limit is allowed and the upper is not, because -2^63 fits an int64_t and 2^63 does
  // not. Written as a negation, the test also turns away NaN, for which both comparisons are
  // false.
  if (!(rounded >= -limit && rounded < limit)) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

// Copies no more than the target holds. A shorter target receives the leading bytes of the value
// and the caller is not told.
template <typename T>
void Put(const FieldTarget& target, const T& value, std::size_t bytes = sizeof(T)) {
  std::memcpy(target.buffer, &value, std::min<std::size_t>({bytes, sizeof(T), target.size}));
}

// The host's convention for a buffer it bound for conversion: the number times 100, as a double.
FieldConversion PutHundredfold(const FieldTarget& target, double hundredfold) {
  // The caller has multiplied already: an amount of 12.5 arrives here as 1250.0.
  Put(target, hundredfold);
  return FieldConversion::Delivered;
}

FieldConversion DeliverSmallInteger(const CColumn& column, const Cell& cell, const FieldTarget& target,
                                    uint32_t& type) {
  if (!IsInteger(cell)) return FieldConversion::Unsupported;
  // The host reads every small integer as 32 bits; the value fits either signedness.
  Put(target, static_cast<uint32_t>(IntegerBits(cell)));
  // The 32 bits alone do not tell the sign, so the type must: 0xFFFFFFFF is -1 as Int32.
  type = column.isUnsigned ? DbValueType_UInt32 : DbValueType_Int32;
  return FieldConversion::Delivered;
}

FieldConversion DeliverInteger(const Cell& cell, const FieldTarget& target) {
  if (!IsInteger(cell)) return FieldConversion::Unsupported;
  Put(target, static_cast<uint32_t>(IntegerBits(cell)));
  return FieldConversion::Delivered;
}

FieldConversion DeliverBit(const Cell& cell, const FieldTarget& target) {
  if (!IsInteger(cell)) return FieldConversion::Unsupported;
  // A value read as SQL_C_BIT is one byte wide, so the mask takes nothing from it.
  Put(target, static_cast<DbBool>(IntegerBits(cell) & 0xFFu));
  return FieldConversion::Delivered;
}

// An exact number read as SQL_NUMERIC_STRUCT is not accepted here, since AsDouble has no value for
// it.
FieldConversion DeliverDouble(const Cell& cell, const FieldTarget& target) {
  const std::optional<double> value = AsDouble(cell);
  if (!value) return FieldConversion::Unsupported;
  if (target.boundToHost) return PutHundredfold(target, *value * 100.0);
  Put(target, *value);
  return FieldConversion::Delivered;
}

// The value may have been read as an integer or as a double, and leaves as one of three forms: the
// hundredfold double, the plain double or the 64-bit integer. The type is only read, to choose
// between the last two.
FieldConversion DeliverBigInt(const Cell& cell, const FieldTarget& target, uint32_t type) {
  const std::optional<double> value = AsDouble(cell);
  if (!value) return FieldConversion::Unsupported;
  if (target.boundToHost) {
    // Rounding removes the error of the product: 0.29 * 100.0 gives 28.999999999999996, which
    // becomes 29. An integer cell has no fraction to repair and goes without it.
    if (std::holds_alternative<double>(cell)) return PutHundredfold(target, std::round(*value * 100.0));
    return PutHundredfold(target, *value * 100.0);
  }
  // A query that keeps 64-bit integers as doubles is told so by the type, and gets the double.
  if (type == DbValueType_Double) {
    Put(target, *value);
    return FieldConversion::Delivered;
  }
  // Copies the integer's own bits and not the double made above, which would change large values
  // such as 9007199254740993.
  if (IsInteger(cell)) {
    Put(target, IntegerBits(cell));
    return FieldConversion::Delivered;
  }
  // Only a cell read as a double gets this far, so the fraction has to go: 2.5 is stored as 3.
  const std::optional<int64_t> whole = RoundToInt64(*value);
  if (!whole) return FieldConversion::NotRepresentable;
  Put(target, *whole);
  return FieldConversion::Delivered;
}

// The DECIMAL times 100 as a double, keeping the digits that the scale allows to keep exactly.
std::optional<double> DecimalHundredfold(DbDecimal value) {
  // Lowering the scale by two multiplies by 100 without touching the digits: 12.345 is 12345 with
  // scale 3, and with scale 1 it reads 1234.5.
  if (value.scale >= 2) {
    value.scale = static_cast<uint8_t>(value.scale - 2);
    return platform::DecimalToDouble(value);
  }
  // With fewer than two decimals the scale cannot drop by two, so the digits are read as a whole
  // number and multiplied by what remains: 12.5 is 125 with scale 1, times 10 gives 1250; 7 with
  // scale 0, times 100, gives 700.
  const double factor = value.scale == 1 ? 10.0 : 100.0;
  value.scale = 0;
  const std::optional<double> whole = platform::DecimalToDouble(value);
  if (!whole) return std::nullopt;
  return *whole * factor;
}

// Writes a DbDecimal into an unbound buffer and a hundredfold double into a bound one. The type
// changes to Double only together with such a double, so it stays as it was when the conversion
// fails.
FieldConversion DeliverDecimal(const Cell& cell, const FieldTarget& target, uint32_t& type) {
  std::optional<DbDecimal> decimal;
  if (const auto* numeric = std::get_if<SQL_NUMERIC_STRUCT>(&cell)) {
    decimal = NumericToDecimal(*numeric);
  } else if (const std::optional<double> value = AsDouble(cell)) {
    // A number that is already a plain one needs no detour through DbDecimal, and so cannot fail
    // on that type's range.
    if (target.boundToHost) {
      type = DbValueType_Double;
      return PutHundredfold(target, *value * 100.0);
    }
    decimal = platform::DecimalFromDouble(*value);
  } else {
    return FieldConversion::Unsupported;
  }
  if (!decimal) return FieldConversion::NotRepresentable;
  if (!target.boundToHost) {
    Put(target, *decimal);
    return FieldConversion::Delivered;
  }
  const std::optional<double> hundredfold = DecimalHundredfold(*decimal);
  if (!hundredfold) return FieldConversion::NotRepresentable;
  type = DbValueType_Double;
  return PutHundredfold(target, *hundredfold);
}

// The amount is a 64-bit count of ten-thousandths, so 12.34 is 123400. An amount that stays empty
// on either path is answered as NotRepresentable.
FieldConversion DeliverCurrency(const Cell& cell, const FieldTarget& target) {
  std::optional<DbCurrency> amount;
  if (const auto* numeric = std::get_if<SQL_NUMERIC_STRUCT>(&cell)) {
    if (const std::optional<DbDecimal> decimal = NumericToDecimal(*numeric))
      amount = platform::DecimalToCurrency(*decimal);
  } else if (const std::optional<double> value = AsDouble(cell)) {
    if (target.boundToHost) return PutHundredfold(target, *value * 100.0);
    // Ten-thousandths, the half rounded up.
    amount = RoundToInt64(std::floor(*value * 10000.0 + 0.5));
  } else {
    return FieldConversion::Unsupported;
  }
  if (!amount) return FieldConversion::NotRepresentable;
  // Ten-thousandths divided by 100 are hundredths, which is the hundredfold the host expects:
  // 123400 becomes 1234.0 for 12.34.
  if (target.boundToHost) return PutHundredfold(target, static_cast<double>(*amount) / 100.0);
  Put(target, *amount);
  return FieldConversion::Delivered;
}

// The parts of a date, a time or both, whichever structure the buffer held.
struct DateTimeParts {
  bool hasDate = false;
  bool hasTime = false;
  SQL_TIMESTAMP_STRUCT value{};
};

// Brings the three structures into one. Parts that the source lacks stay zero, and a cell of
// another form leaves both flags false, which DeliverDateTime answers with Unsupported.
DateTimeParts PartsOf(const Cell& cell) {
  DateTimeParts parts;
  if (const auto* date = std::get_if<SQL_DATE_STRUCT>(&cell)) {
    parts.hasDate = true;
    parts.value.year = date->year;
    parts.value.month = date->month;
    parts.value.day = date->day;
  } else if (const auto* time = std::get_if<SQL_TIME_STRUCT>(&cell)) {
    parts.hasTime = true;
    parts.value.hour = time->hour;
    parts.value.minute = time->minute;
    parts.value.second = time->second;
  } else if (const auto* stamp = std::get_if<SQL_TIMESTAMP_STRUCT>(&cell)) {
    parts.hasDate = parts.hasTime = true;
    parts.value = *stamp;
  }
  return parts;
}

// Drops the time of day, so a date column read through a timestamp arrives at midnight.
DbDateTime DateOf(const SQL_TIMESTAMP_STRUCT& v) {
  return MakeDateTime(v.year, v.month, v.day, 0, 0, 0, 0);
}

// A time of day carries no date: Julian day 0, whatever the structure it was read through held.
DbDateTime TimeOf(const SQL_TIMESTAMP_STRUCT& v) {
  // The date given here only lets MakeDateTime work out the time of day; the day itself is set
  // outright on the next line.
  DbDateTime value = MakeDateTime(-4713, 1, 1, v.hour, v.minute, v.second, v.fraction);
  value.julianDay = 0;
  return value;
}

// The column's SQL type decides which parts are wanted and the flags tell whether the buffer had
// them. A date column read as a time is therefore Unsupported.
FieldConversion DeliverDateTime(SQLSMALLINT sqlType, const Cell& cell, const FieldTarget& target) {
  const DateTimeParts parts = PartsOf(cell);
  const bool wantsDateOnly = sqlType == SQL_DATE || sqlType == SQL_TYPE_DATE;
  const bool wantsTimeOnly = sqlType == SQL_TIME || sqlType == SQL_TYPE_TIME;
  DbDateTime value{};
  if (wantsDateOnly) {
    if (!parts.hasDate) return FieldConversion::Unsupported;
    value = DateOf(parts.value);
  } else if (wantsTimeOnly || !parts.hasDate) {
    if (!parts.hasTime) return FieldConversion::Unsupported;
    value = TimeOf(parts.value);
  } else {
    // A buffer that held just a date gets here too, with its time fields zero, and so gives
    // midnight.
    const SQL_TIMESTAMP_STRUCT& v = parts.value;
    value = MakeDateTime(v.year, v.month, v.day, v.hour, v.minute, v.second, v.fraction);
  }
  Put(target, value);
  return FieldConversion::Delivered;
}

// As many characters as the buffer holds besides the terminator; a longer text is cut.
FieldConversion DeliverText(const Cell& cell, const FieldTarget& target) {
  const auto* text = std::get_if<TextBytes>(&cell);
  if (!text) return FieldConversion::Unsupported;
  // Without room for a terminator nothing is written. The test must come first, since the
  // subtraction below would wrap around for a size under 2.
  if (target.size < 2) return FieldConversion::Delivered;
  // A target of 10 bytes takes 4 characters and the terminator.
  const std::size_t units = std::min<std::size_t>(text->units, target.size / 2 - 1);
  // The target may overlap the column's buffer, which memmove allows. For the same reason the
  // terminator is written after the text has moved.
  if (units > 0) std::memmove(target.buffer, text->bytes, 2 * units);
  target.buffer[2 * units] = std::byte{0};
  target.buffer[2 * units + 1] = std::byte{0};
  return FieldConversion::Delivered;
}

// Tells the types for which a length of 0 means an empty text and not NULL.
bool IsCharacterType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return true;
    default:
      return false;
  }
}

// The types delivered as a DbDateTime, the dialects' small date-time among them.
bool IsDateOrTimeType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DATE:
    case SQL_TYPE_DATE:
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
    case SqlType_SmallDateTime:
      return true;
    default:
      return false;
  }
}

// What the conversion writes for a column whose value lands in memory of the driver's or in an
// unbound buffer of the host's.
uint32_t DeliveredSize(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_INTEGER:
      return sizeof(uint32_t);
    case SQL_BIT:
      return sizeof(DbBool);
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_BIGINT:
    case SqlType_Currency:
      return sizeof(uint64_t);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return sizeof(DbDecimal);
    default:
      // A text counts with just its terminator here; the room for its characters comes from the
      // bind size in RequiredValueSize.
      return IsDateOrTimeType(sqlType) ? sizeof(DbDateTime) : sizeof(DbChar);
  }
}

}  // namespace

bool IsNullValue(const CColumn& column, const CData& data) {
  if (data.lengthIndicator == SQL_NULL_DATA) return true;
  // A number or a date of no bytes has no value to convert, while a VARCHAR of length 0 is an
  // empty text.
  return data.lengthIndicator == 0 && !IsCharacterType(column.sqlType);
}

// Takes the larger size because the two can differ either way: a small integer grows when it is
// delivered, and a text needs more than its terminator.
uint32_t RequiredValueSize(const CColumn& column) {
  return std::max(column.bindSize, DeliveredSize(column.sqlType));
}

// Expects a value that is not NULL. The two choices are independent: a BIGINT read as SQL_C_DOUBLE
// becomes a double cell, and DeliverBigInt then rounds it to a 64-bit integer. The small integers
// and the exact numbers are the ones that may change the type.
FieldConversion ConvertFieldValue(const CColumn& column, const CData& data, const FieldTarget& target,
                                  uint32_t& type) {
  const Cell cell = ReadCell(column, data);
  switch (column.sqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
      return DeliverSmallInteger(column, cell, target, type);
    case SQL_INTEGER:
      return DeliverInteger(cell, target);
    case SQL_BIT:
      return DeliverBit(cell, target);
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return DeliverDouble(cell, target);
    case SQL_BIGINT:
      return DeliverBigInt(cell, target, type);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return DeliverDecimal(cell, target, type);
    case SqlType_Currency:
      return DeliverCurrency(cell, target);
    default:
      // Types not named above are delivered as text, which works when they were read as
      // SQL_C_WCHAR and is Unsupported otherwise.
      if (IsDateOrTimeType(column.sqlType)) return DeliverDateTime(column.sqlType, cell, target);
      return DeliverText(cell, target);
  }
}

std::optional<std::u16string> FieldValueTraceLine(const CColumn& column, const void* value, uint32_t type) {
  // Values are shown in a buffer of this many characters, cut where they are longer.
  constexpr std::size_t kShownChars = 256;
  std::u16string shown;
  // Texts are taken up to their terminator, without the limit of the display buffer; a null
  // pointer is shown as an empty text.
  if (type == DbValueType_String || type == DbValueType_Memo) {
    if (value) shown = static_cast<const char16_t*>(value);
  } else {
    char16_t text[kShownChars] = {};
    // The size is passed in bytes, 512 for the 256 characters.
    if (ValueToText(value, type, text, sizeof(text)) != DbErr_NoError) return std::nullopt;
    shown = text;
  }
  using TQLib201::SWCharStringConv::ToString;
  return u"At DbReadFieldValue. Data=" + shown + u",column=" + column.name + u",type=" +
         ToString(int64_t{column.sqlType}) + u",size=" + ToString(uint64_t{column.columnSize}) +
         u",bindType=" + ToString(int64_t{column.cType}) + u",bindSize=" +
         ToString(uint64_t{column.bindSize}) + u",usingClientBuffer=" +
         ToString(int64_t{column.boundToHost ? 1 : 0});
}

}  // namespace ovdb
