// The conversion of a column's buffer into the host's value, one routine for each pairing of the
// column's SQL type (what the host receives) and its C type (what the buffer holds). The routine is
// chosen once per column, so reading a value is a load and a store.
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dbdll/odbc/api/numeric.h"
#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/src/dates.h"
#include "dbdll/src/value_types.h"
#include "platform/decimal.h"

namespace ovdb {
namespace {

// A text as the buffer holds it: UTF-16 code units, not yet copied.
struct TextBytes {
  const std::byte* bytes = nullptr;
  std::size_t units = 0;
  // The driver cut the value at the end of the buffer, perhaps inside a character.
  bool cutByDriver = false;
};

// A binary value as the buffer holds it.
struct RawBytes {
  const std::byte* bytes = nullptr;
  std::size_t count = 0;
};

// ---- What a buffer holds, by the C type it was read with ----

// A fixed-size form, widened to the type the deliveries take: integers to 64 bits of their own
// signedness, a float to a double.
template <typename Stored, typename Value = Stored>
struct Fixed {
  using Taken = Value;
  static bool Load(const CColumn&, const CData& data, Value& value) {
    if (!data.Buffer() || data.Size() < sizeof(Stored)) return false;
    Stored stored;
    std::memcpy(&stored, data.Buffer(), sizeof stored);
    value = Value{stored};
    return true;
  }
};

// The units before the first NUL unit among the capacity's, or all of them. Where the processor has
// 16-byte vectors, eight units are compared with zero at once, and the mask of the comparison has
// two bits for each unit that is zero. Four units are tested at once after them, or without them: a
// word has a zero unit exactly when subtracting one from each unit borrows into a top bit that the
// unit did not have.
std::size_t UnitsBeforeTerminator(const std::byte* bytes, std::size_t capacity) {
  constexpr uint64_t kOnes = 0x0001000100010001u;
  constexpr uint64_t kTopBits = 0x8000800080008000u;
  constexpr std::size_t kUnitsAWord = sizeof(uint64_t) / sizeof(char16_t);
  std::size_t length = 0;
#if defined(__SSE2__)
  constexpr std::size_t kUnitsAVector = sizeof(__m128i) / sizeof(char16_t);
  const __m128i zero = _mm_setzero_si128();
  for (; length + kUnitsAVector <= capacity; length += kUnitsAVector) {
    const __m128i units =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + length * sizeof(char16_t)));
    const auto zeroUnits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)));
    if (zeroUnits != 0) return length + static_cast<std::size_t>(__builtin_ctz(zeroUnits)) / sizeof(char16_t);
  }
#endif
  for (; length + kUnitsAWord <= capacity; length += kUnitsAWord) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + length * sizeof(char16_t), sizeof word);
    if (((word - kOnes) & ~word & kTopBits) != 0) break;
  }
  // The column's buffer is allocated for its values, and so aligned for code units.
  const auto* units = reinterpret_cast<const char16_t*>(bytes);
  while (length < capacity && units[length] != u'\0') ++length;
  return length;
}

// The text up to its terminator, or the whole buffer when the driver left none.
struct WideText {
  using Taken = TextBytes;
  static bool Load(const CColumn& column, const CData& data, TextBytes& text) {
    const std::byte* bytes = data.ValueBytes();
    const std::size_t capacity = bytes ? data.ValueCapacity() / 2 : 0;
    text = TextBytes{bytes, UnitsBeforeTerminator(bytes, capacity),
                     IsCutByDriver(data, column.reading.usableBytes)};
    return true;
  }
};

// As many bytes as the length word tells, within the buffer.
struct Binary {
  using Taken = RawBytes;
  static bool Load(const CColumn&, const CData& data, RawBytes& raw) {
    const uint64_t capacity = data.ValueBytes() ? data.ValueCapacity() : 0;
    uint64_t count = capacity;
    if (!data.HoldsWhole() && data.lengthIndicator >= 0)
      count = std::min(capacity, static_cast<uint64_t>(data.lengthIndicator));
    raw = RawBytes{data.ValueBytes(), static_cast<std::size_t>(count)};
    return true;
  }
};

template <typename V>
constexpr bool kWhole = std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>;
template <typename V>
constexpr bool kNumber = kWhole<V> || std::is_same_v<V, double>;
template <typename V>
constexpr bool kDateOrTime = std::is_same_v<V, SQL_DATE_STRUCT> || std::is_same_v<V, SQL_TIME_STRUCT> ||
                             std::is_same_v<V, SQL_TIMESTAMP_STRUCT>;

// ---- What the host receives, by the column's SQL type ----

// The value, or as much of it as the target holds; a whole value is copied at a size known here.
template <typename T>
void Put(const FieldTarget& target, const T& value) {
  if (target.size >= sizeof(T))
    std::memcpy(target.buffer, &value, sizeof(T));
  else
    std::memcpy(target.buffer, &value, target.size);
}

// The host's convention for a buffer it bound for conversion: the number times 100, as a double.
// One that no double holds is NULL, also where the driver handed over an infinity: SQLite's driver
// reads the largest doubles through a text of 15 digits, which overflows.
FieldConversion PutHundredfold(const FieldTarget& target, double hundredfold) {
  if (std::isinf(hundredfold)) return FieldConversion::NotRepresentable;
  Put(target, hundredfold);
  return FieldConversion::Delivered;
}

// A double rounded to the nearest whole number, half away from zero; nothing outside 64 bits.
std::optional<int64_t> RoundToInt64(double value) {
  const double rounded = std::round(value);
  // 2^63 is exact as a double; every double below it in magnitude converts.
  constexpr double limit = 9223372036854775808.0;
  if (!(rounded >= -limit && rounded < limit)) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

// The integer's bits in two's complement, whichever signedness the buffer had.
template <typename V>
uint64_t IntegerBits(V value) {
  return static_cast<uint64_t>(value);
}

template <typename V>
FieldConversion DeliverSmallInteger(const CColumn& column, const V& value, const FieldTarget& target,
                                    uint32_t& type) {
  if constexpr (kWhole<V>) {
    // The host reads every small integer as 32 bits; the value fits either signedness.
    Put(target, static_cast<uint32_t>(IntegerBits(value)));
    type = column.isUnsigned ? DbValueType_UInt32 : DbValueType_Int32;
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

template <typename V>
FieldConversion DeliverInteger(const V& value, const FieldTarget& target) {
  if constexpr (kWhole<V>) {
    Put(target, static_cast<uint32_t>(IntegerBits(value)));
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

template <typename V>
FieldConversion DeliverBit(const V& value, const FieldTarget& target) {
  if constexpr (kWhole<V>) {
    Put(target, static_cast<DbBool>(IntegerBits(value) & 0xFFu));
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

template <typename V>
FieldConversion DeliverDouble(const V& value, const FieldTarget& target) {
  if constexpr (kNumber<V>) {
    const auto number = static_cast<double>(value);
    if (target.boundToHost) {
      return PutHundredfold(target, number * 100.0);
    }
    Put(target, number);
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

template <typename V>
FieldConversion DeliverBigInt(const V& value, const FieldTarget& target, uint32_t& type) {
  if constexpr (kNumber<V>) {
    const auto number = static_cast<double>(value);
    constexpr bool fromDouble = std::is_same_v<V, double>;
    if (target.boundToHost) {
      type = DbValueType_Double;
      return PutHundredfold(target, fromDouble ? std::round(number * 100.0) : number * 100.0);
    }
    // A query that keeps 64-bit integers as doubles is told so by the type, and gets the double.
    if (type == DbValueType_Double) {
      Put(target, number);
    } else if constexpr (fromDouble) {
      const std::optional<int64_t> whole = RoundToInt64(number);
      if (!whole) return FieldConversion::NotRepresentable;
      Put(target, *whole);
    } else {
      Put(target, IntegerBits(value));
    }
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

// The DECIMAL times 100 as a double, keeping the digits that the scale allows to keep exactly.
std::optional<double> DecimalHundredfold(DbDecimal value) {
  if (value.scale >= 2) {
    value.scale = static_cast<uint8_t>(value.scale - 2);
    return platform::DecimalToDouble(value);
  }
  const double factor = value.scale == 1 ? 10.0 : 100.0;
  value.scale = 0;
  const std::optional<double> whole = platform::DecimalToDouble(value);
  if (!whole) return std::nullopt;
  return *whole * factor;
}

FieldConversion PutDecimal(const std::optional<DbDecimal>& decimal, const FieldTarget& target,
                           uint32_t& type) {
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

// A double read from an exact column is nearly always the double nearest to a whole number of the
// column's smallest units. With at most 15 digits that number is also the value that the general
// conversion finds, which keeps 15 significant digits; it is taken at once. Any other double takes
// the general way.
std::optional<DbDecimal> DecimalFromColumnDouble(double number, SQLSMALLINT scale) {
  constexpr std::array<double, 16> kPowersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr double kFifteenDigits = 1e15;
  if (number != 0 && scale >= 0 && static_cast<std::size_t>(scale) < kPowersOfTen.size()) {
    const double unit = kPowersOfTen[static_cast<std::size_t>(scale)];
    const double units = std::round(number * unit);
    if (std::fabs(units) < kFifteenDigits && units / unit == number) {
      auto magnitude = static_cast<uint64_t>(std::fabs(units));
      auto places = static_cast<uint8_t>(scale);
      while (places > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --places;
      }
      return DbDecimal{DbDecimal_Signature, places, static_cast<uint8_t>(number < 0 ? DbDecimal_Negative : 0),
                       0, magnitude};
    }
  }
  return platform::DecimalFromDouble(number);
}

template <typename V>
FieldConversion DeliverDecimal(const CColumn& column, const V& value, const FieldTarget& target,
                               uint32_t& type) {
  if constexpr (std::is_same_v<V, SQL_NUMERIC_STRUCT>) {
    return PutDecimal(NumericToDecimal(value), target, type);
  } else if constexpr (std::is_same_v<V, TextBytes>) {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(value.bytes), value.units);
    if (target.boundToHost) {
      // The double nearest to the number times 100, from its every digit: a DECIMAL would have
      // dropped digits beyond its 29, and a double of the number would round twice.
      const std::optional<double> hundredfold = HundredfoldFromNumberText(text);
      if (!hundredfold) return FieldConversion::NotRepresentable;
      type = DbValueType_Double;
      return PutHundredfold(target, *hundredfold);
    }
    return PutDecimal(DecimalFromNumberText(text), target, type);
  } else if constexpr (kNumber<V>) {
    const auto number = static_cast<double>(value);
    if (target.boundToHost) {
      type = DbValueType_Double;
      return PutHundredfold(target, number * 100.0);
    }
    if constexpr (std::is_same_v<V, double>)
      return PutDecimal(DecimalFromColumnDouble(number, column.decimalDigits), target, type);
    return PutDecimal(platform::DecimalFromDouble(number), target, type);
  } else {
    return FieldConversion::Unsupported;
  }
}

FieldConversion PutCurrency(const std::optional<DbCurrency>& amount, const FieldTarget& target,
                            uint32_t& type) {
  if (!amount) return FieldConversion::NotRepresentable;
  if (target.boundToHost) {
    type = DbValueType_Double;
    return PutHundredfold(target, static_cast<double>(*amount) / 100.0);
  }
  Put(target, *amount);
  return FieldConversion::Delivered;
}

template <typename V>
FieldConversion DeliverCurrency(const V& value, const FieldTarget& target, uint32_t& type) {
  if constexpr (std::is_same_v<V, SQL_NUMERIC_STRUCT>) {
    const std::optional<DbDecimal> decimal = NumericToDecimal(value);
    return PutCurrency(decimal ? platform::DecimalToCurrency(*decimal) : std::nullopt, target, type);
  } else if constexpr (kNumber<V>) {
    const auto number = static_cast<double>(value);
    if (target.boundToHost) {
      type = DbValueType_Double;
      return PutHundredfold(target, number * 100.0);
    }
    return PutCurrency(CurrencyFromDouble(number), target, type);
  } else {
    return FieldConversion::Unsupported;
  }
}

// The parts of a date, a time or both, whichever structure the buffer held.
struct DateTimeParts {
  bool hasDate = false;
  bool hasTime = false;
  SQL_TIMESTAMP_STRUCT value{};
};

DateTimeParts PartsOf(const SQL_DATE_STRUCT& date) {
  DateTimeParts parts;
  parts.hasDate = true;
  parts.value.year = date.year;
  parts.value.month = date.month;
  parts.value.day = date.day;
  return parts;
}

DateTimeParts PartsOf(const SQL_TIME_STRUCT& time) {
  DateTimeParts parts;
  parts.hasTime = true;
  parts.value.hour = time.hour;
  parts.value.minute = time.minute;
  parts.value.second = time.second;
  return parts;
}

DateTimeParts PartsOf(const SQL_TIMESTAMP_STRUCT& stamp) {
  return DateTimeParts{true, true, stamp};
}

// A time of day carries no date: Julian day 0, whatever the structure it was read through held.
DbDateTime TimeOf(const SQL_TIMESTAMP_STRUCT& v) {
  DbDateTime value = MakeDateTime(-4713, 1, 1, v.hour, v.minute, v.second, v.fraction);
  value.julianDay = 0;
  return value;
}

// A time as a driver writes it: an optional sign, hours, minutes, seconds and a fraction.
struct TimeText {
  bool negative = false;
  uint32_t hours = 0;
  uint32_t minutes = 0;
  uint32_t seconds = 0;
  SQLUINTEGER nanoseconds = 0;
};

std::optional<TimeText> ParseTimeText(std::u16string_view text) {
  TimeText time;
  std::size_t at = 0;
  const auto digit = [&] { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
  const auto number = [&](std::size_t most) -> std::optional<uint32_t> {
    uint32_t value = 0;
    std::size_t count = 0;
    for (; digit() && count < most; ++at, ++count)
      value = value * 10 + static_cast<uint32_t>(text[at] - u'0');
    if (count == 0) return std::nullopt;
    return value;
  };
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) time.negative = text[at++] == u'-';
  const std::optional<uint32_t> hours = number(4);
  if (!hours || at >= text.size() || text[at++] != u':') return std::nullopt;
  const std::optional<uint32_t> minutes = number(2);
  if (!minutes || at >= text.size() || text[at++] != u':') return std::nullopt;
  const std::optional<uint32_t> seconds = number(2);
  if (!seconds || *minutes > 59 || *seconds > 59) return std::nullopt;
  time.hours = *hours;
  time.minutes = *minutes;
  time.seconds = *seconds;
  if (at < text.size() && text[at] == u'.') {
    ++at;
    // The first fractional digit counts tenths of a second, in nanoseconds.
    constexpr SQLUINTEGER kTenthOfASecond = 100000000;
    SQLUINTEGER scale = kTenthOfASecond;
    for (; digit(); ++at, scale /= 10) time.nanoseconds += static_cast<SQLUINTEGER>(text[at] - u'0') * scale;
  }
  if (at != text.size()) return std::nullopt;
  // "-00:00:00" is midnight.
  if (time.hours == 0 && time.minutes == 0 && time.seconds == 0 && time.nanoseconds == 0)
    time.negative = false;
  return time;
}

// A host time lies within one day. MariaDB's TIME reaches 838 hours, which a driver delivers as it is.
bool IsTimeOfDay(const SQL_TIMESTAMP_STRUCT& v) {
  constexpr SQLUINTEGER kNanosecondsPerSecond = 1000000000;
  return v.hour < 24 && v.minute < 60 && v.second < 60 && v.fraction < kNanosecondsPerSecond;
}

FieldConversion PutDateTime(SQLSMALLINT sqlType, const DateTimeParts& parts, const FieldTarget& target) {
  const bool wantsDateOnly = sqlType == SQL_DATE || sqlType == SQL_TYPE_DATE;
  const bool wantsTimeOnly = sqlType == SQL_TIME || sqlType == SQL_TYPE_TIME;
  const SQL_TIMESTAMP_STRUCT& v = parts.value;
  if (parts.hasTime && !wantsDateOnly && !IsTimeOfDay(v)) return FieldConversion::NotRepresentable;
  DbDateTime value{};
  if (wantsDateOnly) {
    if (!parts.hasDate) return FieldConversion::Unsupported;
    value = MakeDateTime(v.year, v.month, v.day, 0, 0, 0, 0);
  } else if (wantsTimeOnly || !parts.hasDate) {
    if (!parts.hasTime) return FieldConversion::Unsupported;
    value = TimeOf(v);
  } else {
    value = MakeDateTime(v.year, v.month, v.day, v.hour, v.minute, v.second, v.fraction);
  }
  Put(target, value);
  return FieldConversion::Delivered;
}

template <typename V>
FieldConversion DeliverDateTime(const CColumn& column, const V& value, const FieldTarget& target) {
  if constexpr (kDateOrTime<V>) {
    return PutDateTime(column.sqlType, PartsOf(value), target);
  } else if constexpr (std::is_same_v<V, TextBytes>) {
    // A time's text; a negative one, or one beyond a day, is no time of day.
    if (column.sqlType != SQL_TIME && column.sqlType != SQL_TYPE_TIME) return FieldConversion::Unsupported;
    const std::optional<TimeText> time =
        ParseTimeText(std::u16string_view(reinterpret_cast<const char16_t*>(value.bytes), value.units));
    if (!time) return FieldConversion::Unsupported;
    if (time->negative || time->hours >= 24) return FieldConversion::NotRepresentable;
    DateTimeParts parts;
    parts.hasTime = true;
    parts.value.hour = static_cast<SQLUSMALLINT>(time->hours);
    parts.value.minute = static_cast<SQLUSMALLINT>(time->minutes);
    parts.value.second = static_cast<SQLUSMALLINT>(time->seconds);
    parts.value.fraction = time->nanoseconds;
    return PutDateTime(column.sqlType, parts, target);
  } else {
    return FieldConversion::Unsupported;
  }
}

// The text, cut where the column's declared width or the target demands it, before a whole
// character; a pair that the driver split at the end of its buffer loses its first half too.
template <typename V>
FieldConversion DeliverText(const CColumn& column, const V& value, const FieldTarget& target) {
  if constexpr (std::is_same_v<V, TextBytes>) {
    if (target.size < sizeof(DbChar)) return FieldConversion::Delivered;
    const std::u16string_view text(reinterpret_cast<const char16_t*>(value.bytes), value.units);
    const uint32_t width = column.reading.widthInCharacters;
    const std::size_t room = target.size / 2 - 1;
    // A whole text within its width and the target's room, the usual value, arrives as it is.
    const bool asItIs = !value.cutByDriver && (width == 0 || text.size() <= width) && text.size() <= room;
    const std::size_t units = asItIs ? text.size() : DeliveredTextUnits(text, width, room, value.cutByDriver);
    if (units > 0 && value.bytes) std::memmove(target.buffer, value.bytes, 2 * units);
    target.buffer[2 * units] = std::byte{0};
    target.buffer[2 * units + 1] = std::byte{0};
    return FieldConversion::Delivered;
  } else if constexpr (std::is_same_v<V, RawBytes>) {
    // Two capitals a byte, as many whole bytes as the target holds.
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    if (target.size < sizeof(DbChar)) return FieldConversion::Delivered;
    const std::size_t count = std::min<std::size_t>(value.count, (target.size / 2 - 1) / 2);
    std::byte* out = target.buffer;
    for (std::size_t i = 0; i < count; ++i, out += 2 * sizeof(char16_t)) {
      const auto byte = std::to_integer<unsigned>(value.bytes[i]);
      const char16_t pair[2] = {kDigits[byte >> 4], kDigits[byte & 15u]};
      std::memcpy(out, pair, sizeof pair);
    }
    out[0] = std::byte{0};
    out[1] = std::byte{0};
    return FieldConversion::Delivered;
  } else {
    return FieldConversion::Unsupported;
  }
}

// ---- The routines ----

enum class Delivery { SmallInteger, Integer, Bit, Double, BigInt, Decimal, Currency, DateTime, Text };

template <Delivery kind, typename V>
FieldConversion Deliver(const CColumn& column, const V& value, const FieldTarget& target, uint32_t& type) {
  if constexpr (kind == Delivery::SmallInteger) return DeliverSmallInteger(column, value, target, type);
  if constexpr (kind == Delivery::Integer) return DeliverInteger(value, target);
  if constexpr (kind == Delivery::Bit) return DeliverBit(value, target);
  if constexpr (kind == Delivery::Double) return DeliverDouble(value, target);
  if constexpr (kind == Delivery::BigInt) return DeliverBigInt(value, target, type);
  if constexpr (kind == Delivery::Decimal) return DeliverDecimal(column, value, target, type);
  if constexpr (kind == Delivery::Currency) return DeliverCurrency(value, target, type);
  if constexpr (kind == Delivery::DateTime) return DeliverDateTime(column, value, target);
  if constexpr (kind == Delivery::Text) return DeliverText(column, value, target);
}

template <typename Form, Delivery kind>
FieldConversion Convert(const CColumn& column, const CData& data, const FieldTarget& target, uint32_t& type) {
  typename Form::Taken value{};
  if (!Form::Load(column, data, value)) return FieldConversion::Unsupported;
  return Deliver<kind>(column, value, target, type);
}

// A timestamp of a date or a date-time column, the dates that reports read most, delivered as
// PutDateTime delivers it, with the column's type settled when the routine was chosen.
template <bool kDateOnly>
FieldConversion ConvertTimestamp(const CColumn&, const CData& data, const FieldTarget& target, uint32_t&) {
  if (!data.Buffer() || data.Size() < sizeof(SQL_TIMESTAMP_STRUCT)) return FieldConversion::Unsupported;
  SQL_TIMESTAMP_STRUCT v;
  std::memcpy(&v, data.Buffer(), sizeof v);
  if constexpr (kDateOnly) {
    Put(target, MakeDateTime(v.year, v.month, v.day, 0, 0, 0, 0));
  } else {
    if (!IsTimeOfDay(v)) return FieldConversion::NotRepresentable;
    Put(target, MakeDateTime(v.year, v.month, v.day, v.hour, v.minute, v.second, v.fraction));
  }
  return FieldConversion::Delivered;
}

// The routine for a timestamp buffer of a column of that SQL type, a date or time type.
FieldConverter TimestampConverterFor(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DATE:
    case SQL_TYPE_DATE:
      return &ConvertTimestamp<true>;
    case SQL_TIME:
    case SQL_TYPE_TIME:
      return &Convert<Fixed<SQL_TIMESTAMP_STRUCT>, Delivery::DateTime>;
    default:
      return &ConvertTimestamp<false>;
  }
}

FieldConversion Unconvertible(const CColumn&, const CData&, const FieldTarget&, uint32_t&) {
  return FieldConversion::Unsupported;
}

template <Delivery kind>
FieldConverter ConverterFor(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return &Convert<Fixed<int16_t, int64_t>, kind>;
    case SQL_C_USHORT:
      return &Convert<Fixed<uint16_t, uint64_t>, kind>;
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return &Convert<Fixed<int8_t, int64_t>, kind>;
    case SQL_C_UTINYINT:
    case SQL_C_BIT:
      return &Convert<Fixed<uint8_t, uint64_t>, kind>;
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return &Convert<Fixed<int32_t, int64_t>, kind>;
    case SQL_C_ULONG:
      return &Convert<Fixed<uint32_t, uint64_t>, kind>;
    case SQL_C_SBIGINT:
      return &Convert<Fixed<int64_t>, kind>;
    case SQL_C_UBIGINT:
      return &Convert<Fixed<uint64_t>, kind>;
    case SQL_C_DOUBLE:
      return &Convert<Fixed<double>, kind>;
    case SQL_C_FLOAT:
      return &Convert<Fixed<float, double>, kind>;
    case SQL_C_NUMERIC:
      return &Convert<Fixed<SQL_NUMERIC_STRUCT>, kind>;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
      return &Convert<Fixed<SQL_DATE_STRUCT>, kind>;
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME:
      return &Convert<Fixed<SQL_TIME_STRUCT>, kind>;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
      return &Convert<Fixed<SQL_TIMESTAMP_STRUCT>, kind>;
    case SQL_C_WCHAR:
      return &Convert<WideText, kind>;
    case SQL_C_BINARY:
      return &Convert<Binary, kind>;
    default:
      return &Unconvertible;
  }
}

Delivery DeliveryOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
      return Delivery::SmallInteger;
    case SQL_INTEGER:
      return Delivery::Integer;
    case SQL_BIT:
      return Delivery::Bit;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return Delivery::Double;
    case SQL_BIGINT:
      return Delivery::BigInt;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return Delivery::Decimal;
    case SqlType_Currency:
      return Delivery::Currency;
    default:
      return IsDateOrTimeType(sqlType) ? Delivery::DateTime : Delivery::Text;
  }
}

}  // namespace

bool ConvertsWithoutAllocating(SQLSMALLINT sqlType, SQLSMALLINT cType) {
  const Delivery delivery = DeliveryOf(sqlType);
  const bool exact = delivery == Delivery::Decimal || delivery == Delivery::Currency;
  return !exact || cType == SQL_C_DOUBLE || cType == SQL_C_FLOAT;
}

FieldConverter ChooseFieldConverter(SQLSMALLINT sqlType, SQLSMALLINT cType) {
  switch (DeliveryOf(sqlType)) {
    case Delivery::SmallInteger:
      return ConverterFor<Delivery::SmallInteger>(cType);
    case Delivery::Integer:
      return ConverterFor<Delivery::Integer>(cType);
    case Delivery::Bit:
      return ConverterFor<Delivery::Bit>(cType);
    case Delivery::Double:
      return ConverterFor<Delivery::Double>(cType);
    case Delivery::BigInt:
      return ConverterFor<Delivery::BigInt>(cType);
    case Delivery::Decimal:
      return ConverterFor<Delivery::Decimal>(cType);
    case Delivery::Currency:
      return ConverterFor<Delivery::Currency>(cType);
    case Delivery::DateTime:
      if (cType == SQL_C_TIMESTAMP || cType == SQL_C_TYPE_TIMESTAMP) return TimestampConverterFor(sqlType);
      return ConverterFor<Delivery::DateTime>(cType);
    case Delivery::Text:
      return ConverterFor<Delivery::Text>(cType);
  }
  return &Unconvertible;
}

}  // namespace ovdb
