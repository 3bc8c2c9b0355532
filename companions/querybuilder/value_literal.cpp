/*
 * Writes one typed value as an SQL literal in the form the dialect asks for. ScalarLiteral chooses
 * by value type, copies the number or record out of the untyped data, and passes dates, bytes and
 * texts to their own writers. Values with no exact literal throw Unsupported. IsNullValue settles
 * first whether there is data to read at all.
 */
#include "companions/querybuilder/value_literal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "companions/querybuilder/sql_text.h"
#include "ovdb/codes.h"
#include "platform/decimal.h"
#include "platform/global_memory.h"
#include "tqlib/tqlib.h"

namespace ovdb::qb {
namespace {

using TQLib201::SWCharStringConv::ToString;

// Copies the bytes out, so the host's data need not be aligned for the type. The data must hold at
// least that many bytes.
template <typename Number>
Number Read(const void* data) {
  Number number;
  std::memcpy(&number, data, sizeof number);
  return number;
}

// Two digits, or four for a year.
std::u16string Digits(int64_t value, std::size_t width) {
  // Pads but never cuts: 7 in width 2 gives 07, and a longer number stays whole.
  auto text = ToString(value);
  if (text.size() < width) text.insert(0, width - text.size(), u'0');
  return text;
}

std::u16string DateText(int32_t julianDay) {
  // Day numbers count from 1 January 4713 BC less one; the Gregorian calendar starts on 15 October
  // 1582, the Julian one holds before it.
  if (julianDay < 0) throw Unsupported(u"The date has no day.");
  // Worked through for day 2451544: j is 2451545, the correction 13, f 2452959, e 9811839 and h
  // 1532, which gives day 1, month 1 and year 2000.
  const int64_t j = int64_t{julianDay} + 1;
  int64_t f = j + 1401;
  // Adds the days by which the calendars differ. On the first Gregorian day this is 64 * 3 / 4 -
  // 38 = 10, the ten dates skipped in 1582.
  if (j >= 2299161) f += (((4 * j + 274277) / 146097) * 3) / 4 - 38;
  const int64_t e = 4 * f + 3;
  // The year is counted from March here, which puts the leap day last. January and February
  // therefore get one year added back below.
  const int64_t h = 5 * ((e % 1461) / 4) + 2;
  const int64_t day = (h % 153) / 5 + 1;
  const int64_t month = (h / 153 + 2) % 12 + 1;
  const int64_t year = e / 1461 - 4716 + (14 - month) / 12;
  if (year < 1 || year > 9999) throw Unsupported(u"Only dates of the years 1 to 9999 can be written.");
  return Digits(year, 4) + u'-' + Digits(month, 2) + u'-' + Digits(day, 2);
}

std::u16string TimeText(int32_t secondsOfDay, uint32_t nanoseconds) {
  // The end of the day is excluded, so 86400 is refused and not written as 24:00:00.
  if (secondsOfDay < 0 || secondsOfDay >= 86400 || nanoseconds >= 1000000000U) {
    throw Unsupported(u"The time of day is out of range.");
  }
  auto text = Digits(secondsOfDay / 3600, 2) + u':' + Digits(secondsOfDay / 60 % 60, 2) + u':' +
              Digits(secondsOfDay % 60, 2);
  if (nanoseconds) {
    // Padding to nine digits comes before trimming zeros: 5000000 nanoseconds become 005000000 and
    // then .005.
    auto fraction = Digits(nanoseconds, 9);
    fraction.erase(fraction.find_last_not_of(u'0') + 1);
    text += u'.' + fraction;
  }
  return text;
}

// One date gives {d '2000-01-01'}, DATE '2000-01-01' or '2000-01-01'. The text is not escaped, so
// it must hold no quote; the callers pass only digits and separators.
std::u16string DateTimeLiteral(const Dialect& dialect, const char16_t* keyword, const char16_t* escape,
                               const std::u16string& text) {
  switch (dialect.dates) {
    case DateStyle::EscapeClause:
      return u"{" + std::u16string(escape) + u" '" + text + u"'}";
    case DateStyle::Keyword:
      return std::u16string(keyword) + u" '" + text + u"'";
    case DateStyle::PlainText:
      break;
  }
  return u"'" + text + u"'";
}

std::u16string BytesLiteral(const Dialect& dialect, const void* data) {
  if (dialect.binaries == BinaryStyle::None) throw Unsupported(u"This database has no literal for bytes.");
  // The data holds a handle to a memory block, not the bytes themselves. The block has to be
  // locked for reading and unlocked afterwards.
  auto* block = Read<platform::GlobalHandle>(data);
  const std::size_t size = platform::GlobalMemorySize(block);
  const auto* bytes = static_cast<const unsigned char*>(platform::LockGlobalMemory(block));
  // An empty block may yield no pointer and still gives a valid, empty literal.
  if (size && !bytes) throw Unsupported(u"The bytes of the value cannot be read.");
  std::u16string hex;
  hex.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  if (bytes) platform::UnlockGlobalMemory(block);
  if (dialect.binaries == BinaryStyle::DecodeHex) return u"decode('" + hex + u"', 'hex')";
  return u"X'" + hex + u"'";
}

std::u16string DoubleLiteral(double value) {
  if (!std::isfinite(value)) throw Unsupported(u"A number that is not finite has no literal.");
  return ToString(value);
}

std::u16string ExactLiteral(std::u16string text) {
  if (text.empty()) throw Unsupported(u"The decimal value is not valid.");
  return text;
}

}  // namespace

// Missing data means NULL only for a scalar. A range, list or field without data is not NULL and
// is left for its user to refuse.
bool IsNullValue(const TypedValue* value) {
  return !value || value->kind == TypedValueKind_None ||
         (value->kind == TypedValueKind_Scalar && !value->data);
}

std::u16string ScalarLiteral(const Dialect& dialect, const TypedValue& value) {
  // Must come first, since every read below assumes data that is not null.
  if (IsNullValue(&value)) return u"NULL";
  if (value.kind != TypedValueKind_Scalar) throw Unsupported(u"Only a single value has a literal.");
  const void* data = value.data;
  switch (value.valueType) {
    case DbValueType_Int8:
      // Widening to 64 bits makes a one-byte value print as a number, not as a character.
      return ToString(int64_t{Read<int8_t>(data)});
    case DbValueType_UInt8:
      return ToString(uint64_t{Read<uint8_t>(data)});
    case DbValueType_Int16:
      return ToString(int64_t{Read<int16_t>(data)});
    case DbValueType_UInt16:
      return ToString(uint64_t{Read<uint16_t>(data)});
    case DbValueType_Int32:
      return ToString(int64_t{Read<int32_t>(data)});
    case DbValueType_UInt32:
      return ToString(uint64_t{Read<uint32_t>(data)});
    case DbValueType_Int64:
      return ToString(Read<int64_t>(data));
    case DbValueType_UInt64:
      return ToString(Read<uint64_t>(data));
    case DbValueType_Double:
      return DoubleLiteral(Read<double>(data));
    case DbValueType_Currency:
      return ExactLiteral(platform::CurrencyToText(Read<DbCurrency>(data)));
    case DbValueType_Decimal:
      return ExactLiteral(platform::DecimalToText(Read<DbDecimal>(data)));
    case DbValueType_Boolean: {
      const bool truth = Read<DbBool>(data) != 0;
      if (dialect.booleanKeywords) return truth ? u"TRUE" : u"FALSE";
      return truth ? u"1" : u"0";
    }
    case DbValueType_Date:
      // Only the day is used; a time stored in the same record is ignored.
      return DateTimeLiteral(dialect, u"DATE", u"d", DateText(Read<DbDateTime>(data).julianDay));
    case DbValueType_Time: {
      const auto time = Read<DbDateTime>(data);
      return DateTimeLiteral(dialect, u"TIME", u"t", TimeText(time.secondsOfDay, time.nanoseconds));
    }
    case DbValueType_DateTime: {
      const auto moment = Read<DbDateTime>(data);
      // A date without its time part stands for its midnight.
      const auto time =
          moment.secondsOfDay < 0 ? TimeText(0, 0) : TimeText(moment.secondsOfDay, moment.nanoseconds);
      return DateTimeLiteral(dialect, u"TIMESTAMP", u"ts", DateText(moment.julianDay) + u' ' + time);
    }
    case DbValueType_String:
    case DbValueType_Memo:
      // The text is read up to its terminating NUL.
      return StringLiteral(dialect, static_cast<const char16_t*>(data));
    case DbValueType_Blob:
      return BytesLiteral(dialect, data);
    default:
      break;
  }
  throw Unsupported(u"A value of type " + ToString(uint64_t{value.valueType}) + u" has no literal.");
}

}  // namespace ovdb::qb
