/*
 * Turns the text of a scripted cell into the C value an application asked for, and reports the
 * outcome as a Delivery holding a return code, an SQLSTATE, a message and a length. Character and
 * binary targets go through PiecewiseBytes, which builds the complete byte string, and then
 * WritePiece, which hands it out over one or more calls by moving an offset that the caller keeps.
 * Other targets go through WriteFixed, which parses the text and writes the value in one step.
 * Nothing is kept between calls, and no diagnostics are recorded here.
 */
#include "tests/scripted_driver/conversion.h"

#include <array>
#include <charconv>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/utf.h"

namespace ovdb::scripted {
namespace {

Delivery Refused(std::string sqlState, std::string message) {
  return Delivery{SQL_ERROR, std::move(sqlState), std::move(message), 0};
}

Delivery Delivered(SQLLEN length) {
  return Delivery{SQL_SUCCESS, {}, {}, length};
}

// The value has been written and is usable, so this is a warning with the normal length, unlike
// the refusals, which carry a length of 0.
Delivery FractionCut(SQLLEN length) {
  return Delivery{SQL_SUCCESS_WITH_INFO, "01S07", "Fractional truncation", length};
}

Delivery OutOfRange() {
  return Refused("22003", "Numeric value out of range");
}

Delivery NotACast() {
  return Refused("22018", "The text does not read as a value of the type asked for");
}

Delivery Restricted() {
  return Refused("07006", "Restricted data type attribute violation");
}

bool IsNumberType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
      return true;
    default:
      return false;
  }
}

// The ODBC 2 and ODBC 3 codes for the same types differ, so both sets are listed.
bool IsDateTimeType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      return true;
    default:
      return false;
  }
}

// An exact decimal: digits times ten to the power of minus scale.
struct Decimal {
  // "-12.50" is held as negative, digits "1250" and scale 2. Leading zeros are kept, and the scale
  // can be larger than the number of digits: "1e-2" is digits "1" with scale 2. ParseDecimal does
  // not return a negative scale.
  bool negative = false;
  std::string digits;
  int scale = 0;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
  text = Trim(text);
  Decimal value;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    value.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool point = false;
  std::size_t i = 0;
  // Stops at the first character that is neither a digit nor the first point, and only an exponent
  // may follow. ".5" and "5." are accepted, because one digit on either side is enough.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      value.digits.push_back(c);
      if (point) ++value.scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (value.digits.empty()) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    int exponent = 0;
    auto rest = text.substr(i + 1);
    // std::from_chars does not take a leading plus sign, so it is removed first.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
    // The exponent must use up the rest of the text. The limit of 400 also bounds how many zeros
    // can be appended below.
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || exponent > 400 ||
        exponent < -400)
      return std::nullopt;
    // For "1.5e3" the digits are "15" and the scale goes from 1 to -2. Two zeros are then
    // appended, giving "1500" with scale 0, so later code can rely on a scale of at least 0.
    value.scale -= exponent;
    if (value.scale < 0) {
      value.digits.append(static_cast<std::size_t>(-value.scale), '0');
      value.scale = 0;
    }
  }
  return value;
}

// A magnitude of up to 128 bits, as four 32-bit words from the lowest.
using Magnitude = std::array<uint32_t, 4>;

// Multiplies the whole number by ten and adds the next digit, carrying between words. With
// 429496729 in the lowest word, the digit 6 makes 4294967296, which leaves 0 there and carries 1
// into the next word. A carry out of the fourth word means that the number needs more than 128
// bits. No digits at all count as 0, and the input must hold nothing but digits.
bool AccumulateDigits(std::string_view digits, Magnitude& magnitude) {
  magnitude = {};
  for (const char c : digits) {
    uint64_t carry = static_cast<uint64_t>(c - '0');
    for (auto& word : magnitude) {
      const uint64_t next = uint64_t{word} * 10 + carry;
      word = static_cast<uint32_t>(next);
      carry = next >> 32;
    }
    if (carry != 0) return false;
  }
  return true;
}

// An empty string counts as zero, so a value without a fraction is not reported as cut.
bool AllZero(std::string_view digits) {
  return digits.find_first_not_of('0') == std::string_view::npos;
}

// Cuts towards zero and warns if a nonzero fraction was lost: "12.50" splits into "12" and "50",
// writes 12 and returns 01S07. The range is checked before the copy, so a refused value leaves the
// buffer as it was.
template <typename T>
Delivery WriteInteger(const Decimal& value, SQLPOINTER buffer) {
  // When the scale is at least the number of digits there is no whole part: "0.01" keeps its
  // leading zeros and gives "0", while "1e-2" gives an empty string, which also reads as 0.
  const auto whole = value.digits.substr(0, value.digits.size() > static_cast<std::size_t>(value.scale)
                                                ? value.digits.size() - static_cast<std::size_t>(value.scale)
                                                : 0);
  const auto fraction = std::string_view(value.digits).substr(whole.size());
  Magnitude magnitude;
  // The widest target has 64 bits, so anything in the upper two words is out of range for every T.
  if (!AccumulateDigits(whole, magnitude) || magnitude[2] != 0 || magnitude[3] != 0) return OutOfRange();
  const uint64_t size = (uint64_t{magnitude[1]} << 32) | magnitude[0];
  T result = 0;
  // A negative value whose whole part is zero, such as "-0.4", takes the other branch, so an
  // unsigned target accepts it as 0 with a truncation warning.
  if (value.negative && size != 0) {
    if constexpr (std::numeric_limits<T>::is_signed) {
      // The lowest signed value lies one further from zero than the highest: for int8_t the limit
      // is 128.
      const auto limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
      if (size > limit) return OutOfRange();
      // Negating the magnitude directly would overflow for the lowest 64-bit value. Taking one off
      // first avoids that: a size of 128 becomes -127 - 1 = -128.
      result = static_cast<T>(-static_cast<int64_t>(size - 1) - 1);
    } else {
      return OutOfRange();
    }
  } else {
    if (size > static_cast<uint64_t>(std::numeric_limits<T>::max())) return OutOfRange();
    result = static_cast<T>(size);
  }
  // Copied byte by byte, so the application's buffer need not be aligned for T.
  std::memcpy(buffer, &result, sizeof(T));
  if (!AllZero(fraction)) return FractionCut(sizeof(T));
  return Delivered(sizeof(T));
}

// Converts into a local byte first, so that a value such as 2 is refused before it reaches the
// application. "1.5" writes 1 with a truncation warning, and "-1" is already refused by the
// unsigned conversion.
Delivery WriteBit(const Decimal& value, SQLPOINTER buffer) {
  unsigned char bit = 0;
  Delivery delivery = WriteInteger<unsigned char>(value, &bit);
  if (delivery.result == SQL_ERROR) return delivery;
  if (bit > 1) return OutOfRange();
  std::memcpy(buffer, &bit, 1);
  return delivery;
}

Delivery WriteNumeric(Decimal value, const CTarget& target) {
  // Must hold before the scale is used below. The values SQLBindCol starts with, 38 and 0, pass.
  if (target.precision < 1 || target.precision > 38 || target.scale < 0 || target.scale > target.precision)
    return Refused("HY104", "Invalid precision or scale value");
  bool cut = false;
  const auto scale = static_cast<int>(target.scale);
  if (value.scale > scale) {
    const auto dropped = static_cast<std::size_t>(value.scale - scale);
    cut = !AllZero(std::string_view(value.digits).substr(value.digits.size() - dropped));
    value.digits.resize(value.digits.size() - dropped);
  } else {
    // Zeros bring the digits to the target's scale without changing the value: "12.5" for scale 2
    // goes from "125" to "1250".
    value.digits.append(static_cast<std::size_t>(scale - value.scale), '0');
  }
  // Leading zeros do not count against the precision, so "0012.50" fits a precision of 4. A value
  // of zero has no significant digits.
  const auto first = value.digits.find_first_not_of('0');
  const auto significant = first == std::string::npos ? 0 : value.digits.size() - first;
  Magnitude magnitude;
  // The precision test comes first. At most 38 significant digits stay below 2 to the power of
  // 128, so a number that passes it also fits the four words.
  if (significant > static_cast<std::size_t>(target.precision) || !AccumulateDigits(value.digits, magnitude))
    return OutOfRange();
  SQL_NUMERIC_STRUCT numeric{};
  numeric.precision = static_cast<SQLCHAR>(target.precision);
  numeric.scale = static_cast<SQLSCHAR>(target.scale);
  // In SQL_NUMERIC_STRUCT 1 means positive and 0 negative. Zero is written as positive even when
  // the text had a minus sign.
  numeric.sign = value.negative && significant > 0 ? 0 : 1;
  for (std::size_t i = 0; i < SQL_MAX_NUMERIC_LEN; ++i) {
    // The magnitude is stored from the lowest byte up, whatever the byte order of the machine:
    // 1234 is 0x04D2, so val[0] is 0xD2 and val[1] is 0x04. The 16 bytes are the four words of
    // four bytes.
    numeric.val[i] = static_cast<SQLCHAR>(magnitude[i / 4] >> (8 * (i % 4)));
  }
  std::memcpy(target.buffer, &numeric, sizeof(numeric));
  return cut ? FractionCut(sizeof(numeric)) : Delivered(sizeof(numeric));
}

Delivery WriteFloating(std::string_view text, const CTarget& target) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // This test comes before the one for range because std::from_chars moves its end past a number
  // it can read but not represent. "1e999" therefore passes here and is out of range below, while
  // "abc" is not a number at all.
  if (text.empty() || end != text.data() + text.size()) return NotACast();
  if (error != std::errc()) return OutOfRange();
  if (target.cType == SQL_C_FLOAT) {
    // Converting a double beyond the range of float is undefined, so this has to come before the
    // cast. Mere rounding to the nearest float is not reported.
    if (value > std::numeric_limits<float>::max() || value < -std::numeric_limits<float>::max())
      return OutOfRange();
    const auto single = static_cast<float>(value);
    std::memcpy(target.buffer, &single, sizeof(single));
    return Delivered(sizeof(single));
  }
  std::memcpy(target.buffer, &value, sizeof(value));
  return Delivered(sizeof(value));
}

// The two flags tell a part that was missing from one that was given as zeros, which the numbers
// alone cannot show.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t fraction = 0;  // nanoseconds
  bool hasDate = false;
  bool hasTime = false;
};

// Takes a field of fixed width from the front and shortens the text only on success: four
// characters of "2024-05-01" give 2024 and leave "-05-01".
bool ReadNumber(std::string_view& text, std::size_t digits, int& value) {
  if (text.size() < digits) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
  if (error != std::errc() || end != text.data() + digits) return false;
  text.remove_prefix(digits);
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// "YYYY-MM-DD", "hh:mm:ss[.fffffffff]" or both, separated by a space or "T".
std::optional<DateTime> ParseDateTime(std::string_view text) {
  text = Trim(text);
  DateTime value;
  // A dash in the fifth place marks a date; anything else is read as a time. The size test must
  // come first, as it makes text[4] valid.
  if (text.size() >= 10 && text[4] == '-') {
    if (!ReadNumber(text, 4, value.year) || !Expect(text, '-') || !ReadNumber(text, 2, value.month) ||
        !Expect(text, '-') || !ReadNumber(text, 2, value.day))
      return std::nullopt;
    value.hasDate = true;
    // A date alone is complete, with the time left at zero and hasTime false.
    if (text.empty()) return value;
    if (text.front() != ' ' && text.front() != 'T') return std::nullopt;
    text.remove_prefix(1);
  }
  if (!ReadNumber(text, 2, value.hour) || !Expect(text, ':') || !ReadNumber(text, 2, value.minute) ||
      !Expect(text, ':') || !ReadNumber(text, 2, value.second))
    return std::nullopt;
  value.hasTime = true;
  if (Expect(text, '.')) {
    // One to nine digits are accepted. A point with nothing after it is refused, and so are more
    // than nine digits, rather than being cut.
    std::string digits(text.substr(0, 9));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
      return std::nullopt;
    // Padding on the right turns the digits into nanoseconds: "5" becomes "500000000", half a
    // second. Nine digits always fit in 32 bits.
    digits.resize(9, '0');
    value.fraction = static_cast<uint32_t>(std::stoul(digits));
    text = {};
  }
  if (!text.empty()) return std::nullopt;
  return value;
}

// ODBC gives a time read as a timestamp the current date.
void SetToday(DateTime& value) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0.
  value.year = local.tm_year + 1900;
  value.month = local.tm_mon + 1;
  value.day = local.tm_mday;
}

Delivery WriteDateTime(const Cell& cell, const ColumnScript& column, const CTarget& target) {
  if (!IsDateTimeType(column.sqlType) && !IsTextType(column.sqlType)) return Restricted();
  auto value = ParseDateTime(cell.data);
  if (!value) return NotACast();
  const bool timeSet = value->hour != 0 || value->minute != 0 || value->second != 0 || value->fraction != 0;
  switch (target.cType) {
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
      // This has to happen before the structure is filled. The opposite case, a date without a
      // time, needs nothing, since its zeros already mean midnight.
      if (!value->hasDate) SetToday(*value);
      const SQL_TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>(value->year),
                                       static_cast<SQLUSMALLINT>(value->month),
                                       static_cast<SQLUSMALLINT>(value->day),
                                       static_cast<SQLUSMALLINT>(value->hour),
                                       static_cast<SQLUSMALLINT>(value->minute),
                                       static_cast<SQLUSMALLINT>(value->second),
                                       value->fraction};
      std::memcpy(target.buffer, &stamp, sizeof(stamp));
      return Delivered(sizeof(stamp));
    }
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
      // A time holds no date to deliver, so this is a type violation and not a failed cast.
      if (!value->hasDate) return Restricted();
      const SQL_DATE_STRUCT date{static_cast<SQLSMALLINT>(value->year),
                                 static_cast<SQLUSMALLINT>(value->month),
                                 static_cast<SQLUSMALLINT>(value->day)};
      std::memcpy(target.buffer, &date, sizeof(date));
      // "2024-05-01 10:00:00" read as a date delivers the date with 01S07, while the same date at
      // midnight loses nothing and gives plain success.
      return timeSet ? FractionCut(sizeof(date)) : Delivered(sizeof(date));
    }
    // Only the time types arrive here, because WriteFixed passes on nothing but date, time and
    // timestamp targets. Dropping the date is not reported; losing a fraction of a second is.
    default: {
      if (!value->hasTime) return Restricted();
      const SQL_TIME_STRUCT time{static_cast<SQLUSMALLINT>(value->hour),
                                 static_cast<SQLUSMALLINT>(value->minute),
                                 static_cast<SQLUSMALLINT>(value->second)};
      std::memcpy(target.buffer, &time, sizeof(time));
      return value->fraction != 0 ? FractionCut(sizeof(time)) : Delivered(sizeof(time));
    }
  }
}

std::string Hexadecimal(std::string_view bytes) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xAF would be negative and give a wrong index.
    // Converted first, it gives "AF".
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

// Produces UTF-16 in the machine's own byte order and without a terminator, which WritePiece adds
// for each piece.
std::string WideBytes(std::string_view text) {
  const auto wide = platform::Utf8ToUtf16(text);
  std::string bytes(wide.size() * sizeof(SQLWCHAR), '\0');
  std::memcpy(bytes.data(), wide.data(), bytes.size());
  return bytes;
}

}  // namespace

// The type used when the application leaves the choice to the driver. Exact decimals are not
// listed and so fall to SQL_C_CHAR with narrow text, which keeps their digits exact.
SQLSMALLINT DefaultCType(const ColumnScript& column) {
  switch (column.sqlType) {
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      return SQL_C_WCHAR;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return SQL_C_BINARY;
    case SQL_SMALLINT:
      return column.isUnsigned ? SQL_C_USHORT : SQL_C_SSHORT;
    case SQL_INTEGER:
      return column.isUnsigned ? SQL_C_ULONG : SQL_C_SLONG;
    case SQL_TINYINT:
      return column.isUnsigned ? SQL_C_UTINYINT : SQL_C_STINYINT;
    case SQL_BIGINT:
      return column.isUnsigned ? SQL_C_UBIGINT : SQL_C_SBIGINT;
    case SQL_BIT:
      return SQL_C_BIT;
    case SQL_REAL:
      return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return SQL_C_DOUBLE;
    case SQL_DATE:
    case SQL_TYPE_DATE:
      return SQL_C_TYPE_DATE;
    case SQL_TIME:
    case SQL_TYPE_TIME:
      return SQL_C_TYPE_TIME;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
      return SQL_C_TYPE_TIMESTAMP;
    default:
      return SQL_C_CHAR;
  }
}

// Separates the targets for PiecewiseBytes and WritePiece from the fixed-size ones that WriteFixed
// handles.
bool IsPiecewiseCType(SQLSMALLINT cType) {
  return cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY;
}

// Returns the complete value, from which WritePiece then takes parts. Binary data read as text
// becomes two hexadecimal characters per byte. Text read as binary keeps its stored bytes if the
// column is narrow and becomes UTF-16 if it is wide. Nothing comes back for conversions that are
// not possible, such as a number read as binary.
std::optional<std::string> PiecewiseBytes(const Cell& cell, const ColumnScript& column, SQLSMALLINT cType) {
  const bool binary = IsBinaryType(column.sqlType);
  switch (cType) {
    case SQL_C_CHAR:
      return binary ? Hexadecimal(cell.data) : cell.data;
    case SQL_C_WCHAR:
      return WideBytes(binary ? Hexadecimal(cell.data) : cell.data);
    case SQL_C_BINARY:
      if (binary || (IsTextType(column.sqlType) && !IsWideTextType(column.sqlType))) return cell.data;
      if (IsWideTextType(column.sqlType)) return WideBytes(cell.data);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The offset must not lie beyond the end of the bytes, and it has to be kept between calls. Ten
// bytes read as SQL_C_CHAR with a capacity of 5 leave room for 4: the calls copy 4, 4 and 2 bytes
// and, with NoTotal::Never, report 10, 6 and 2. The first two are truncation warnings.
Delivery WritePiece(std::string_view bytes, std::size_t& offset, const CTarget& target, NoTotal noTotal) {
  const SQLLEN terminator = target.cType == SQL_C_WCHAR ? 2 : target.cType == SQL_C_CHAR ? 1 : 0;
  const std::size_t remaining = bytes.size() - offset;
  std::size_t room = 0;
  // With no buffer, or room for a terminator at most, nothing is copied and the offset stays. An
  // application can use such a call to learn the length.
  if (target.buffer && target.capacity > terminator)
    room = static_cast<std::size_t>(target.capacity - terminator);
  // Keeps a two-byte unit from being split between pieces: a capacity of 7 leaves 5 bytes after
  // the terminator, of which 4 are used.
  if (target.cType == SQL_C_WCHAR) room -= room % sizeof(SQLWCHAR);
  const std::size_t copied = std::min(room, remaining);
  auto* buffer = static_cast<char*>(target.buffer);
  if (copied > 0) std::memcpy(buffer, bytes.data() + offset, copied);
  // Each piece is terminated on its own. A capacity of exactly the terminator's size still yields
  // an empty string.
  if (buffer && terminator > 0 && target.capacity >= terminator)
    std::memset(buffer + copied, 0, static_cast<std::size_t>(terminator));
  offset += copied;
  // The rest has been delivered, which includes an empty value with a length of 0. With
  // NoTotal::EveryPiece even this last piece hides its length.
  if (copied == remaining)
    return Delivered(noTotal == NoTotal::EveryPiece ? SQL_NO_TOTAL : static_cast<SQLLEN>(remaining));
  // The remaining length was taken before the copy, so it includes the bytes of this piece.
  const SQLLEN length = noTotal == NoTotal::Never ? static_cast<SQLLEN>(remaining) : SQL_NO_TOTAL;
  return Delivery{SQL_SUCCESS_WITH_INFO, "01004", "String data, right truncated", length};
}

// The buffer must be large enough for the target type, because the capacity is not looked at here.
// The source type is checked before the text is parsed, so an unsuitable column gives 07006
// whatever its text says.
Delivery WriteFixed(const Cell& cell, const ColumnScript& column, const CTarget& target) {
  switch (target.cType) {
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME:
      return WriteDateTime(cell, column, target);
    default:
      break;
  }
  if (!IsNumberType(column.sqlType) && !IsTextType(column.sqlType)) return Restricted();
  // Floating targets are read straight from the text, so the exponent limit in ParseDecimal does
  // not apply to them.
  if (target.cType == SQL_C_DOUBLE || target.cType == SQL_C_FLOAT) return WriteFloating(cell.data, target);
  const auto value = ParseDecimal(cell.data);
  if (!value) return NotACast();
  switch (target.cType) {
    case SQL_C_NUMERIC:
      return WriteNumeric(*value, target);
    case SQL_C_BIT:
      return WriteBit(*value, target.buffer);
    // The plain names from ODBC 2, here and for short and long, are treated as signed.
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
      return WriteInteger<int8_t>(*value, target.buffer);
    case SQL_C_UTINYINT:
      return WriteInteger<uint8_t>(*value, target.buffer);
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
      return WriteInteger<int16_t>(*value, target.buffer);
    case SQL_C_USHORT:
      return WriteInteger<uint16_t>(*value, target.buffer);
    case SQL_C_LONG:
    case SQL_C_SLONG:
      return WriteInteger<int32_t>(*value, target.buffer);
    case SQL_C_ULONG:
      return WriteInteger<uint32_t>(*value, target.buffer);
    case SQL_C_SBIGINT:
      return WriteInteger<int64_t>(*value, target.buffer);
    case SQL_C_UBIGINT:
      return WriteInteger<uint64_t>(*value, target.buffer);
    default:
      // Reached after the text has been parsed, so text that is not a number is reported as 22018
      // before an unknown target type is.
      return Refused("HY003", "Invalid application buffer type");
  }
}

}  // namespace ovdb::scripted
