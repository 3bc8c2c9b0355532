// Conversion of a host value into another host value type. Each target reads the source in its own
// way (an integer target takes a date's day number, a time target its seconds). A value outside the
// target's range, NaN among them, is refused with DbErr_ConversionFailed, never stored wrapped.
#include <cmath>
#include <cstring>
#include <limits>

#include "dbdll/src/dates.h"
#include "dbdll/src/value_access.h"
#include "dbdll/src/value_types.h"
#include "platform/decimal.h"
#include "platform/decimal_form.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

std::u16string_view TextOf(const void* source) {
  return TQLib201::View(static_cast<const DbChar*>(source));
}

// Opaque values and interface pointers convert to numbers through their first 32 bits.
uint32_t FirstWord(const void* source) {
  return ReadValue<uint32_t>(source);
}
int32_t FirstWordSigned(const void* source) {
  return ReadValue<int32_t>(source);
}

// An integer of any width, signed or not.
struct WholeNumber {
  bool negative = false;
  uint64_t magnitude = 0;

  static WholeNumber Of(int64_t value) {
    if (value < 0) return {true, 0 - static_cast<uint64_t>(value)};
    return {false, static_cast<uint64_t>(value)};
  }
  static WholeNumber Of(uint64_t value) { return {false, value}; }
  // The two's complement bits; the caller has checked the range.
  uint64_t Bits() const { return negative ? 0 - magnitude : magnitude; }
  double AsDouble() const {
    double value = static_cast<double>(magnitude);
    return negative ? -value : value;
  }
};

std::optional<WholeNumber> ReadInteger(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Int8:
      return WholeNumber::Of(int64_t{ReadValue<int8_t>(source)});
    case DbValueType_UInt8:
      return WholeNumber::Of(uint64_t{ReadValue<uint8_t>(source)});
    case DbValueType_Int16:
      return WholeNumber::Of(int64_t{ReadValue<int16_t>(source)});
    case DbValueType_UInt16:
      return WholeNumber::Of(uint64_t{ReadValue<uint16_t>(source)});
    case DbValueType_Int32:
      return WholeNumber::Of(int64_t{ReadValue<int32_t>(source)});
    case DbValueType_UInt32:
      return WholeNumber::Of(uint64_t{ReadValue<uint32_t>(source)});
    case DbValueType_Int64:
      return WholeNumber::Of(ReadValue<int64_t>(source));
    case DbValueType_UInt64:
      return WholeNumber::Of(ReadValue<uint64_t>(source));
    default:
      return std::nullopt;
  }
}

// Truncated toward zero; NaN, infinities and magnitudes of 2^64 and more have no integer.
std::optional<WholeNumber> TruncatedDouble(double value) {
  constexpr double twoTo64 = 18446744073709551616.0;
  if (!std::isfinite(value)) return std::nullopt;
  double whole = std::trunc(value);
  if (std::fabs(whole) >= twoTo64) return std::nullopt;
  return WholeNumber{whole < 0, static_cast<uint64_t>(std::fabs(whole))};
}

// A text holding an integer; one above the signed range is still an unsigned 64-bit integer.
std::optional<WholeNumber> ParsedInteger(std::u16string_view text) {
  if (auto value = TQLib201::NeutralString::ToInt64(text)) return WholeNumber::Of(*value);
  if (auto value = TQLib201::NeutralString::ToUInt64(text)) return WholeNumber::Of(*value);
  return std::nullopt;
}

// What a double, currency or decimal target takes from an integer, a boolean (its 16 bits) or a
// calendar value (a date's day number, a time's seconds).
std::optional<WholeNumber> PlainNumber(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Boolean:
      return WholeNumber::Of(uint64_t{ReadValue<DbBool>(source)});
    case DbValueType_Date:
    case DbValueType_DateTime:
      return WholeNumber::Of(int64_t{ReadValue<DbDateTime>(source).julianDay});
    case DbValueType_Time:
      return WholeNumber::Of(int64_t{ReadValue<DbDateTime>(source).secondsOfDay});
    default:
      return ReadInteger(source, type);
  }
}

std::optional<WholeNumber> ToWholeNumber(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Double:
      return TruncatedDouble(ReadValue<double>(source));
    case DbValueType_Currency:
      return WholeNumber::Of(ReadValue<DbCurrency>(source) / 10000);
    case DbValueType_Boolean:
      return WholeNumber::Of(uint64_t{ReadValue<DbBool>(source) != 0});
    case DbValueType_String:
      return ParsedInteger(TextOf(source));
    case DbValueType_Decimal:
      if (auto value = platform::DecimalFloorToInt64(ReadValue<DbDecimal>(source)))
        return WholeNumber::Of(*value);
      return std::nullopt;
    case DbValueType_Opaque:
    case DbValueType_Interface:
      return WholeNumber::Of(uint64_t{FirstWord(source)});
    default:
      return PlainNumber(source, type);
  }
}

struct IntegerTarget {
  uint32_t type;
  int64_t minimum;
  uint64_t maximum;
};

constexpr IntegerTarget integerTargets[] = {
    {DbValueType_Int8, -128, 127},
    {DbValueType_UInt8, 0, 255},
    {DbValueType_Int16, -32768, 32767},
    {DbValueType_UInt16, 0, 65535},
    {DbValueType_Int32, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {DbValueType_UInt32, 0, std::numeric_limits<uint32_t>::max()},
    {DbValueType_Int64, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
    {DbValueType_UInt64, 0, std::numeric_limits<uint64_t>::max()},
};

bool Fits(const WholeNumber& number, const IntegerTarget& target) {
  if (number.negative)
    return target.minimum < 0 && number.magnitude <= 0 - static_cast<uint64_t>(target.minimum);
  return number.magnitude <= target.maximum;
}

DbResult StoreInteger(const WholeNumber& number, void* destination, uint32_t type) {
  for (const IntegerTarget& target : integerTargets) {
    if (target.type != type) continue;
    if (!Fits(number, target)) return DbErr_ConversionFailed;
    // The value fits, so its low bytes are the value in the target's width.
    uint64_t bits = number.Bits();
    std::memcpy(destination, &bits, GetValueTypeSize(type));
    return DbErr_NoError;
  }
  return DbErr_ConversionFailed;
}

// A boolean takes any number, however large: whether its whole part, as an integer target reads
// it, is other than zero.
std::optional<bool> ToBoolean(const void* source, uint32_t type) {
  if (type == DbValueType_Double) {
    const double value = ReadValue<double>(source);
    if (std::isnan(value)) return std::nullopt;
    return std::trunc(value) != 0;
  }
  if (type == DbValueType_Decimal) {
    const auto value = ReadValue<DbDecimal>(source);
    if (!platform::IsWellFormedDecimal(value)) return std::nullopt;
    // Only a whole part beyond 64 bits has no integer, and it is not zero.
    if (auto whole = platform::DecimalFloorToInt64(value)) return *whole != 0;
    return true;
  }
  if (std::optional<WholeNumber> number = ToWholeNumber(source, type)) return number->magnitude != 0;
  return std::nullopt;
}

std::optional<double> ToDouble(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Currency:
      return static_cast<double>(ReadValue<DbCurrency>(source)) / 10000.0;
    case DbValueType_String:
      return TQLib201::NeutralString::ToDouble(TextOf(source));
    case DbValueType_Decimal:
      return platform::DecimalToDouble(ReadValue<DbDecimal>(source));
    case DbValueType_Opaque:
    case DbValueType_Interface:
      return static_cast<double>(FirstWordSigned(source));
    default:
      if (auto number = PlainNumber(source, type)) return number->AsDouble();
      return std::nullopt;
  }
}

// Amounts of 922337203685477 and less times 10000 fit the signed 64 bits of a currency.
std::optional<DbCurrency> ScaledCurrency(const WholeNumber& number) {
  constexpr uint64_t largestAmount = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 10000;
  if (number.magnitude > largestAmount) return std::nullopt;
  auto scaled = static_cast<int64_t>(number.magnitude) * 10000;
  return number.negative ? -scaled : scaled;
}

std::optional<DbCurrency> ToCurrency(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Double:
      return CurrencyFromDouble(ReadValue<double>(source));
    case DbValueType_String:
      return platform::CurrencyFromText(TextOf(source));
    case DbValueType_Decimal:
      return platform::DecimalToCurrency(ReadValue<DbDecimal>(source));
    case DbValueType_Opaque:
    case DbValueType_Interface:
      return ScaledCurrency(WholeNumber::Of(int64_t{FirstWordSigned(source)}));
    default:
      if (auto number = PlainNumber(source, type)) return ScaledCurrency(*number);
      return std::nullopt;
  }
}

DbDecimal DecimalFromWholeNumber(const WholeNumber& number) {
  DbDecimal decimal = ZeroDecimal();
  decimal.low = number.magnitude;
  if (number.negative) decimal.sign = DbDecimal_Negative;
  return decimal;
}

std::optional<DbDecimal> ToDecimal(const void* source, uint32_t type) {
  switch (type) {
    case DbValueType_Double:
      return platform::DecimalFromDouble(ReadValue<double>(source));
    case DbValueType_Currency: {
      DbDecimal decimal = DecimalFromInt64(ReadValue<DbCurrency>(source));
      decimal.scale = 4;
      return decimal;
    }
    case DbValueType_String:
      return platform::DecimalFromString(TextOf(source));
    case DbValueType_Opaque:
    case DbValueType_Interface:
      return DecimalFromInt64(FirstWordSigned(source));
    default:
      if (auto number = PlainNumber(source, type)) return DecimalFromWholeNumber(*number);
      return std::nullopt;
  }
}

// The low 32 bits of an integer, as a day number or seconds of the day.
int32_t LowWord(const WholeNumber& number) {
  return static_cast<int32_t>(static_cast<uint32_t>(number.Bits()));
}

// The day number or seconds that a number stands for; a double beyond 32 bits has none.
std::optional<int32_t> CalendarNumber(const void* source, uint32_t type) {
  if (type == DbValueType_Double) {
    double value = ReadValue<double>(source);
    if (!std::isfinite(value) || std::trunc(value) < std::numeric_limits<int32_t>::min() ||
        std::trunc(value) > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  }
  if (type == DbValueType_Currency || type == DbValueType_Decimal || ReadInteger(source, type)) {
    if (auto number = ToWholeNumber(source, type)) return LowWord(*number);
  }
  return std::nullopt;
}

constexpr DbDateTime NoDateTime{NoJulianDay, NoSecondsOfDay, 0};

bool IsCalendarType(uint32_t type) {
  return type == DbValueType_Date || type == DbValueType_Time || type == DbValueType_DateTime;
}

std::optional<DbDateTime> ToDateTime(const void* source, uint32_t type) {
  if (IsCalendarType(type)) return ReadValue<DbDateTime>(source);
  std::optional<int32_t> day = CalendarNumber(source, type);
  if (!day) return std::nullopt;
  DbDateTime value = NoDateTime;
  value.julianDay = *day;
  return value;
}

std::optional<DbDateTime> ToTime(const void* source, uint32_t type) {
  DbDateTime value = NoDateTime;
  if (type == DbValueType_Date) {
    value.secondsOfDay = 0;
    return value;
  }
  if (IsCalendarType(type)) {
    value = ReadValue<DbDateTime>(source);
    value.julianDay = NoJulianDay;
    return value;
  }
  std::optional<int32_t> seconds = CalendarNumber(source, type);
  if (!seconds) return std::nullopt;
  value.secondsOfDay = *seconds;
  return value;
}

template <typename Value>
DbResult Store(const std::optional<Value>& value, void* destination) {
  if (!value) return DbErr_ConversionFailed;
  WriteValue(destination, *value);
  return DbErr_NoError;
}

DbResult ConvertByTarget(const void* source, uint32_t sourceType, void* destination, uint32_t destinationType,
                         std::size_t destinationBytes) {
  switch (destinationType) {
    case DbValueType_Double:
      return Store(ToDouble(source, sourceType), destination);
    case DbValueType_Currency:
      return Store(ToCurrency(source, sourceType), destination);
    case DbValueType_Decimal:
      return Store(ToDecimal(source, sourceType), destination);
    case DbValueType_DateTime:
      return Store(ToDateTime(source, sourceType), destination);
    case DbValueType_Date: {
      std::optional<DbDateTime> value = ToDateTime(source, sourceType);
      if (value) *value = DbDateTime{value->julianDay, NoSecondsOfDay, 0};
      return Store(value, destination);
    }
    case DbValueType_Time:
      return Store(ToTime(source, sourceType), destination);
    case DbValueType_Boolean: {
      const std::optional<bool> truth = ToBoolean(source, sourceType);
      if (!truth) return DbErr_ConversionFailed;
      return Store(std::optional<DbBool>(*truth ? DbBool{1} : DbBool{0}), destination);
    }
    case DbValueType_String:
      return ValueToText(source, sourceType, static_cast<DbChar*>(destination), destinationBytes);
    default:
      break;
  }
  if (std::optional<WholeNumber> number = ToWholeNumber(source, sourceType)) {
    return StoreInteger(*number, destination, destinationType);
  }
  return DbErr_ConversionFailed;
}

}  // namespace

// In integers: the product and the sum in doubles would each round on the way, and
// 562950033540230.5 would become 5629500335402304512 ten-thousandths.
std::optional<DbCurrency> CurrencyFromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // |value| = mantissa * 2^exponent, the mantissa a whole number of at most 53 bits; times 10000 it
  // is (mantissa * 625) * 2^(exponent + 4), and mantissa * 625 fits 63 bits.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const uint64_t scaled = static_cast<uint64_t>(std::ldexp(fraction, 53)) * 625;
  const int shift = 53 - 4 - exponent;
  const bool negative = std::signbit(value);
  constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  const uint64_t limit = negative ? largest + 1 : largest;
  uint64_t units = 0;
  if (shift <= 0) {
    // A whole number already; only a few small ones are no larger than the limit.
    if (shift < -4 || scaled > limit >> -shift) return std::nullopt;
    units = scaled << -shift;
  } else if (shift < 64) {
    units = scaled >> shift;
    const uint64_t rest = scaled - (units << shift);
    const uint64_t half = uint64_t{1} << (shift - 1);
    // A half goes up, toward positive infinity: away from zero above it, toward zero below it.
    if (negative ? rest > half : rest >= half) ++units;
    if (units > limit) return std::nullopt;
  }
  // Beyond 63 places the scaled value is less than half a unit and rounds to zero either way.
  return static_cast<DbCurrency>(negative ? 0 - units : units);
}

DbResult ConvertValue(const void* source, uint32_t sourceType, void* destination, uint32_t destinationType,
                      std::size_t destinationBytes) {
  if (!source || !destination || destinationType == DbValueType_Blob ||
      destinationType == DbValueType_Unset) {
    return DbErr_InvalidArgument;
  }
  if (sourceType == DbValueType_Memo) sourceType = DbValueType_String;
  if (destinationType == DbValueType_Memo) destinationType = DbValueType_String;
  if (IsFixedSizeType(destinationType) && destinationBytes < GetValueTypeSize(destinationType)) {
    return DbErr_BufferTooSmall;
  }
  // Nothing converts into or out of a type without a size: 12, 255 and codes we do not know.
  if (GetValueTypeSize(destinationType) == 0 && destinationType != DbValueType_String) {
    return DbErr_ConversionFailed;
  }
  if (GetValueTypeSize(sourceType) == 0 && sourceType != DbValueType_String) return DbErr_ConversionFailed;
  if (sourceType == destinationType) {
    if (sourceType == DbValueType_String && destinationBytes < sizeof(DbChar)) return DbErr_BufferTooSmall;
    CopyValue(source, destination, destinationBytes, sourceType);
    return DbErr_NoError;
  }
  if (destinationType == DbValueType_Opaque || destinationType == DbValueType_Interface) {
    return DbErr_ConversionFailed;
  }
  return ConvertByTarget(source, sourceType, destination, destinationType, destinationBytes);
}

std::optional<uint64_t> GetConvertedSize(const void* source, uint32_t sourceType, uint32_t destinationType) {
  if (!source || destinationType == DbValueType_Blob || destinationType == DbValueType_Unset)
    return std::nullopt;
  if (IsFixedSizeType(destinationType)) return GetValueTypeSize(destinationType);
  if (IsTextType(sourceType)) return (TextOf(source).size() + 1) * sizeof(DbChar);
  // Every other value's text has fewer than 64 characters.
  return 128;
}

ConvertedValue ConvertValueAlloc(const void* source, uint32_t sourceType, uint32_t destinationType) {
  if (source && IsTextType(sourceType) && IsTextType(destinationType)) {
    return {DbErr_NoError, DuplicateString(static_cast<const DbChar*>(source))};
  }
  std::optional<uint64_t> size = GetConvertedSize(source, sourceType, destinationType);
  if (!size) return {DbErr_InvalidArgument, nullptr};
  void* value = AllocateZeroedHostArray(static_cast<std::size_t>(*size));
  DbResult result = ConvertValue(source, sourceType, value, destinationType, static_cast<std::size_t>(*size));
  if (result != DbErr_NoError) {
    FreeHostArray(value);
    return {result, nullptr};
  }
  return {DbErr_NoError, value};
}

}  // namespace ovdb
