// Host values as display text: numbers in the neutral form, dates and times in the locale's short form.
#include <cmath>
#include <optional>

#include "dbdll/src/dates.h"
#include "dbdll/src/value_access.h"
#include "dbdll/src/value_types.h"
#include "platform/decimal.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The two overloads keep signed and unsigned values apart, so a uint64_t above the int64_t maximum
// is not shown as negative. Callers widen narrower integers with an explicit int64_t{...} or
// uint64_t{...}, which selects the overload.
std::u16string Number(int64_t value) {
  return TQLib201::SWCharStringConv::ToString(value);
}

std::u16string Number(uint64_t value) {
  return TQLib201::SWCharStringConv::ToString(value);
}

// Doubles of a magnitude beyond 1e75 or below 1e-75 (zero aside) have no text.
std::optional<std::u16string> DoubleText(double value) {
  constexpr double smallest = 1e-75;
  constexpr double largest = 1e75;
  // NaN has to be caught first: every ordered comparison with it is false, so the range test below
  // would let it through. Infinities need no test of their own, as their magnitude exceeds the
  // largest.
  if (std::isnan(value)) return std::nullopt;
  double magnitude = std::fabs(value);
  if (value != 0 && (magnitude < smallest || magnitude > largest)) return std::nullopt;
  return TQLib201::SWCharStringConv::ToString(value);
}

// The texts follow the product's default locale.
constexpr uint32_t TextLocale = TQLib201::SLocale::DefaultLcid;

// An absent part (day or seconds -1) has an empty text; a day that names no date has none.
std::optional<std::u16string> DateText(const DbDateTime& value) {
  // An empty string and nullopt differ for the caller: ValueToText succeeds with just a terminator
  // for the first and answers DbErr_ConversionFailed for the second.
  if (value.julianDay == NoJulianDay) return std::u16string();
  std::optional<CalendarDate> date = CalendarDateOf(value.julianDay);
  if (!date) return std::nullopt;
  return TQLib201::SLocale::FormatDate(TextLocale, date->year, date->month, date->day);
}

std::u16string TimeText(const DbDateTime& value) {
  if (value.secondsOfDay < 0) return {};
  TimeOfDay time = GetTimeParts(value);
  // Integer division drops the rest of a millisecond: 1999999 nanoseconds become 1.
  return TQLib201::SLocale::FormatTime(TextLocale, time.hour, time.minute, time.second,
                                       value.nanoseconds / 1000000);
}

std::optional<std::u16string> DateTimeText(const DbDateTime& value) {
  std::optional<std::u16string> date = DateText(value);
  // A day that names no date fails the whole value, even when its time part is good.
  if (!date) return std::nullopt;
  std::u16string time = TimeText(value);
  // With one part absent the sum is simply the other part, without a stray space; with both absent
  // it is empty.
  if (date->empty() || time.empty()) return *date + time;
  return *date + u' ' + time;
}

// A number's text is never empty: OLE gives none for a DECIMAL that it refuses.
std::optional<std::u16string> ExactText(std::u16string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Strings and blobs have no case here, so they end in the default and are refused like unknown
// codes.
std::optional<std::u16string> TextOf(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Int8:
      return Number(int64_t{ReadValue<int8_t>(source)});
    case DbValueType_UInt8:
      return Number(uint64_t{ReadValue<uint8_t>(source)});
    case DbValueType_Int16:
      return Number(int64_t{ReadValue<int16_t>(source)});
    case DbValueType_UInt16:
      return Number(uint64_t{ReadValue<uint16_t>(source)});
    case DbValueType_Int32:
      return Number(int64_t{ReadValue<int32_t>(source)});
    case DbValueType_UInt32:
      return Number(uint64_t{ReadValue<uint32_t>(source)});
    case DbValueType_Int64:
      return Number(ReadValue<int64_t>(source));
    case DbValueType_UInt64:
    case DbValueType_Opaque:
    case DbValueType_Interface:
      // Opaque and interface values appear as the unsigned decimal number of their 64 bits; the
      // object behind an interface is not touched.
      return Number(ReadValue<uint64_t>(source));
    case DbValueType_Boolean:
      return ReadValue<DbBool>(source) != 0 ? u"1" : u"0";
    case DbValueType_Double:
      return DoubleText(ReadValue<double>(source));
    case DbValueType_Currency:
      return ExactText(platform::CurrencyToText(ReadValue<DbCurrency>(source)));
    case DbValueType_Decimal:
      return ExactText(platform::DecimalToText(ReadValue<DbDecimal>(source)));
    case DbValueType_Date:
      return DateText(ReadValue<DbDateTime>(source));
    case DbValueType_Time:
      return TimeText(ReadValue<DbDateTime>(source));
    case DbValueType_DateTime:
      return DateTimeText(ReadValue<DbDateTime>(source));
    default:
      return std::nullopt;
  }
}

}  // namespace

DbResult ValueToText(const void* source, uint32_t type, char16_t* destination, std::size_t destinationBytes) {
  if (!source || !destination) return DbErr_InvalidArgument;
  // The buffer must hold at least the terminator. CopyValue would write nothing into a single
  // byte, yet the result would still report success.
  if (destinationBytes < sizeof(char16_t)) return DbErr_BufferTooSmall;
  std::optional<std::u16string> text = TextOf(source, type);
  if (!text) return DbErr_ConversionFailed;
  // Truncation is not reported: 10 bytes hold five units, so "123456" arrives as "1234" plus the
  // terminator with DbErr_NoError.
  CopyValue(text->c_str(), destination, destinationBytes, DbValueType_String);
  return DbErr_NoError;
}

}  // namespace ovdb
