/*
 * Judges whether a value that reached the host is the one it should be, given a bare reading of
 * the same cell. Mismatch is the way in: it settles failed calls, NULLs and missing values, then
 * hands over to ValueMismatch, which chooses a check by the column's kind. Each check works out
 * the expected host value from the bare reading, compares type and content, and returns nothing on
 * agreement or a Finding that names the fault and shows both sides. No state is kept between
 * calls. The order of the tests matters, because later ones rely on what earlier ones have ruled
 * out.
 */
#include "tests/value_round_trip/host_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/utf.h"

namespace ovdb::round_trip {
namespace {

// 38 decimal digits need up to 127 bits, so the largest numeric column fits in either type, signed
// or not. __extension__ keeps pedantic builds from warning about a type outside the standard.
__extension__ typedef unsigned __int128 Magnitude;
__extension__ typedef __int128 Wide;

// 79228162514264337593543950335, a number of 29 digits: any 28-digit number fits, but not every
// 29-digit one.
const Magnitude kDecimalLimit = (Magnitude{1} << 96) - 1;

// An exact decimal: magnitude / 10^scale.
struct Exact {
  // Exact is also built from a braced list in this order, so moving a field would silently change
  // those values.
  bool negative = false;
  Magnitude magnitude = 0;
  int scale = 0;
  // Stays false until a digit has been read or a DECIMAL's signature has been recognized.
  bool valid = false;
};

std::string DigitsOf(Magnitude magnitude) {
  std::string digits;
  // The loop runs at least once so that zero comes out as "0" and not as an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return digits;
}

std::string Show(const Exact& value) {
  std::string digits = DigitsOf(value.magnitude);
  if (value.scale > 0) {
    // Pads with zeros so that a digit stands before the point: magnitude 5 with scale 2 becomes
    // 005 and then 0.05.
    if (digits.size() <= static_cast<std::size_t>(value.scale))
      digits.insert(0, static_cast<std::size_t>(value.scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(value.scale), ".");
  }
  return (value.negative ? "-" : "") + digits;
}

// The text a database writes for an exact number, a money amount among them ("-$1,234.56").
Exact ParseExact(const std::string& text) {
  Exact value;
  bool fraction = false;
  for (const char c : text) {
    if (c == '-') {
      value.negative = true;
    } else if (c == '.') {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      value.magnitude = value.magnitude * 10 + static_cast<unsigned>(c - '0');
      if (fraction) ++value.scale;
      value.valid = true;
    } else if (c != '$' && c != ',' && c != '+' && c != ' ') {
      return {};
    }
  }
  return value;
}

// Brings equal numbers to one form: 1.50 becomes 15 with scale 1, 0.00 becomes 0 with scale 0, and
// a zero loses its sign. SameValue can then compare field by field.
Exact Normalized(Exact value) {
  while (value.scale > 0 && value.magnitude % 10 == 0) {
    value.magnitude /= 10;
    --value.scale;
  }
  if (value.magnitude == 0) value.negative = false;
  return value;
}

bool SameValue(const Exact& a, const Exact& b) {
  const Exact x = Normalized(a);
  const Exact y = Normalized(b);
  return x.negative == y.negative && x.magnitude == y.magnitude && x.scale == y.scale;
}

// A DECIMAL holds 96 bits: fractional digits are dropped until the value fits, else it cannot be
// held at all.
std::optional<Exact> FittedToDecimal(Exact value) {
  // Digits are cut off and not rounded. Twenty-eight nines before the point and ten after lose all
  // ten: 29 nines are still above the limit, 28 are not. Thirty-eight nines with scale 0 have
  // nothing to drop and give no value.
  while (value.magnitude > kDecimalLimit && value.scale > 0) {
    value.magnitude /= 10;
    --value.scale;
  }
  if (value.magnitude > kDecimalLimit) return std::nullopt;
  return value;
}

// The double nearest to value * 10^power.
double Nearest(const Exact& value, int power) {
  // Going through text leaves a single rounding, in strtod, where scaling a double by a power of
  // ten could round again. 123.45 with power 2 is read as 12345e0. The text has no decimal point,
  // so the locale does not matter.
  const std::string text =
      (value.negative ? "-" : "") + DigitsOf(value.magnitude) + "e" + std::to_string(power - value.scale);
  return std::strtod(text.c_str(), nullptr);
}

template <typename T>
T As(const std::vector<std::byte>& bytes) {
  // Copies the bytes because the buffer need not be aligned for T. Too few bytes give a zero value
  // and not a read past the end, and surplus bytes are ignored.
  T value{};
  if (bytes.size() >= sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

bool IsText(uint32_t type) {
  return type == DbValueType_String || type == DbValueType_Memo;
}

std::u16string TextOf(const HostValue& value) {
  // An odd last byte is dropped, since it is no whole UTF-16 unit.
  std::u16string text(value.bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), value.bytes.data(), text.size() * 2);
  return text;
}

// A text for a message: printable ASCII as it is, anything else as its code point, cut short.
std::string Show(const std::u16string& text) {
  std::string shown = "\"";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++characters) {
    // A surrogate pair is joined into one code point and i moves past its second unit: D83D DE00
    // becomes 1F600. A surrogate without a partner keeps its own number, so broken text stays
    // visible in the message.
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (characters == 24) {
      shown += "...";
      break;
    }
    // The backslash is written as a code as well, so that it cannot be mistaken for the start of
    // one.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "\\u{%X}", static_cast<unsigned>(c));
      shown += code;
    }
  }
  // The count covers the whole text in UTF-16 units, even when the part shown was cut after 24
  // characters.
  return shown + "\" (" + std::to_string(text.size()) + " units)";
}

std::string ShowBytes(const std::string& bytes) {
  const std::string hex = HexOf(bytes.substr(0, 24));
  return hex + (bytes.size() > 24 ? "..." : "") + " (" + std::to_string(bytes.size()) + " bytes)";
}

std::string ShowDouble(double value) {
  char text[40];
  // Seventeen digits tell any two different doubles apart, so a mismatch in the last bit does not
  // print as two equal numbers.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Shows the raw fields without turning them into a calendar date, so a day of -1 can be seen as
// such.
std::string ShowDateTime(const DbDateTime& value) {
  return "{" + std::to_string(value.julianDay) + ", " + std::to_string(value.secondsOfDay) + ", " +
         std::to_string(value.nanoseconds) + "}";
}

bool IsIntegerType(uint32_t type) {
  // The first comparison takes every type number up to that of UInt32 for an integer, so it
  // depends on how the enumeration is numbered.
  return type <= DbValueType_UInt32 || type == DbValueType_Int64 || type == DbValueType_UInt64;
}

// The wide result holds both the lowest int64_t and the highest uint64_t, so signed and unsigned
// values compare without wrapping. Any type not listed is read as UInt64, which is why callers ask
// IsIntegerType first.
Wide IntegerOf(const HostValue& value) {
  switch (value.type) {
    case DbValueType_Int8:
      return As<int8_t>(value.bytes);
    case DbValueType_UInt8:
      return As<uint8_t>(value.bytes);
    case DbValueType_Int16:
      return As<int16_t>(value.bytes);
    case DbValueType_UInt16:
      return As<uint16_t>(value.bytes);
    case DbValueType_Int32:
      return As<int32_t>(value.bytes);
    case DbValueType_UInt32:
      return As<uint32_t>(value.bytes);
    case DbValueType_Int64:
      return As<int64_t>(value.bytes);
    default:
      return As<uint64_t>(value.bytes);
  }
}

Exact ExactOf(const DbDecimal& decimal) {
  Exact value;
  value.negative = decimal.sign == DbDecimal_Negative;
  // The high part goes above the 64 low bits, which makes one number of the two fields.
  value.magnitude = (Magnitude{decimal.high} << 64) | decimal.low;
  value.scale = decimal.scale;
  value.valid = decimal.signature == DbDecimal_Signature;
  return value;
}

// What arrived, in the terms of its own type.
std::string Describe(const HostValue& got) {
  std::string shown;
  // The null flag and the null pointer come before any look at the bytes, which say nothing about
  // the value in those cases.
  if (got.isNull == 1) {
    shown = "NULL";
  } else if (got.pointerNull) {
    shown = "no value";
  } else if (IsText(got.type)) {
    shown = Show(TextOf(got)) + (got.unterminated ? " without a terminator" : "");
  } else if (got.type == DbValueType_Blob) {
    shown = ShowBytes(std::string(reinterpret_cast<const char*>(got.bytes.data()), got.bytes.size()));
  } else if (IsIntegerType(got.type)) {
    const Wide value = IntegerOf(got);
    // Negation happens in the wide type, so even -9223372036854775808 has a positive counterpart
    // to print.
    shown = (value < 0 ? "-" : "") + DigitsOf(static_cast<Magnitude>(value < 0 ? -value : value));
  } else if (got.type == DbValueType_Double) {
    shown = ShowDouble(As<double>(got.bytes));
  } else if (got.type == DbValueType_Decimal) {
    shown = Show(ExactOf(As<DbDecimal>(got.bytes))) + " (DECIMAL)";
  } else if (got.type == DbValueType_Currency) {
    shown = Show(Exact{As<int64_t>(got.bytes) < 0, static_cast<Magnitude>(std::llabs(As<int64_t>(got.bytes))),
                       4, true}) +
            " (currency)";
  } else if (got.type == DbValueType_Date || got.type == DbValueType_Time ||
             got.type == DbValueType_DateTime) {
    shown = ShowDateTime(As<DbDateTime>(got.bytes));
  }
  // A buffer bound for conversion holds a double whatever type is reported.
  if (got.bound && got.requestType == DbValueType_Double && got.type != DbValueType_Double && got.isNull != 1)
    shown += " (as a double " + ShowDouble(As<double>(got.bytes)) + ")";
  shown += ", type " + std::to_string(got.type) + ", kind " + std::to_string(got.kind);
  if (got.hostSize) shown += ", host buffer " + std::to_string(got.hostSize);
  if (got.bound) shown += ", bound";
  return shown;
}

// Returns a Finding every time; the optional type is there so that a check can return the call's
// result directly.
std::optional<Finding> Expected(const std::string& fault, const std::string& expected, const HostValue& got) {
  return Finding{fault, "expected " + expected + "; got " + Describe(got)};
}

// Concerns the reference reading and not the host's value: without a readable reference there is
// nothing to compare with.
std::optional<Finding> Unreadable(const std::string& bare, const char* what) {
  return Finding{"the bare reading is no " + std::string(what), bare};
}

// The longest beginning of the text that has at most that many characters and fits that many
// UTF-16 units, never ending between the two units of a surrogate pair.
std::u16string Beginning(const std::u16string& text, std::size_t characters, std::size_t units) {
  std::size_t end = 0;
  for (std::size_t counted = 0; end < text.size() && counted < characters; ++counted) {
    const bool pair = text[end] >= 0xD800 && text[end] < 0xDC00 && end + 1 < text.size();
    // Stops before a pair that would not fit whole. With room for two units, a letter followed by
    // an emoji yields just the letter, because the emoji would need units two and three.
    if (end + (pair ? 2 : 1) > units) break;
    end += pair ? 2 : 1;
  }
  return text.substr(0, end);
}

std::size_t Characters(const std::u16string& text) {
  std::size_t count = 0;
  for (const char16_t unit : text)
    if (unit < 0xDC00 || unit >= 0xE000) ++count;
  return count;
}

// The room for units in the host's buffer, or no limit when the value came in the driver's memory.
std::size_t Room(const HostValue& got) {
  if (!got.inHostBuffer) return SIZE_MAX;
  // One unit is kept for the terminator: a buffer of 20 bytes has room for 9 units. A buffer below
  // two bytes has none, and testing for it keeps the subtraction from wrapping round.
  return got.hostSize >= 2 ? got.hostSize / 2 - 1 : 0;
}

// Any one of the candidates is accepted, and the list must not be empty. The last one serves as
// the full text when a fault is judged to be a cut.
std::optional<Finding> TextMismatch(const std::vector<std::u16string>& candidates, uint32_t type,
                                    const HostValue& got) {
  const std::u16string text = TextOf(got);
  if (got.type == type && !got.unterminated)
    for (const std::u16string& candidate : candidates)
      if (text == candidate) return std::nullopt;
  std::string expected = Show(candidates.front()) + " of type " + std::to_string(type);
  if (candidates.size() > 1) expected += " or " + Show(candidates.back());
  const std::u16string& whole = candidates.back();
  // The first fault that applies is named, from the broadest to the narrowest. A split pair comes
  // before a plain cut because such a text would often pass for cut short as well.
  const char* fault = got.type != type   ? "wrong type"
                      : got.unterminated ? "no terminator in the host's buffer"
                      : !text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00
                          ? "cut inside a surrogate pair"
                      : text.size() < whole.size() && whole.compare(0, text.size(), text) == 0 ? "cut short"
                                                                                               : "wrong text";
  return Expected(fault, expected, got);
}

// Doubles are compared exactly, with no tolerance. Several candidates are allowed because one
// decimal can lead to neighbouring doubles, depending on where the rounding happens.
std::optional<Finding> DoubleMismatch(const std::vector<double>& candidates, const std::string& what,
                                      const HostValue& got) {
  if (got.type == DbValueType_Double)
    for (const double candidate : candidates)
      if (As<double>(got.bytes) == candidate) return std::nullopt;
  // A buffer bound for conversion holds the double whatever type is reported.
  if (got.bound)
    for (const double candidate : candidates)
      if (As<double>(got.bytes) == candidate)
        return Expected("the double in the host's buffer reported as type " + std::to_string(got.type),
                        ShowDouble(candidate) + what, got);
  return Expected("wrong double", ShowDouble(candidates.front()) + what, got);
}

std::optional<Finding> DateTimeMismatch(const DbDateTime& expected, uint32_t type, const HostValue& got) {
  // Has to come before the fields are read, as a value flagged NULL would otherwise be judged by
  // whatever bytes it carries.
  if (got.isNull == 1) return Expected("the null flag on a value", ShowDateTime(expected), got);
  const auto value = As<DbDateTime>(got.bytes);
  if (got.type == type && value.julianDay == expected.julianDay &&
      value.secondsOfDay == expected.secondsOfDay && value.nanoseconds == expected.nanoseconds)
    return std::nullopt;
  // An expected day of -1 stands for a date that the calendar reform skipped, so any other day
  // there gets a fault of its own.
  const char* fault = got.type != type                                    ? "wrong type"
                      : expected.julianDay == -1 && value.julianDay != -1 ? "a skipped day read as a day"
                      : value.julianDay == expected.julianDay && value.secondsOfDay == expected.secondsOfDay
                          ? "fraction of the second lost"
                          : "wrong date or time";
  return Expected(fault, ShowDateTime(expected) + " of type " + std::to_string(type), got);
}

// A buffer bound for conversion receives a double, the value times 100.
bool ConvertedIntoHostBuffer(const HostValue& got) {
  return got.bound && got.requestType == DbValueType_Double;
}

// "[-]hhh:mm:ss[.fraction]": the seconds (negative before midnight) and nanoseconds.
bool ParseTime(const char* text, int64_t& seconds, uint32_t& nanoseconds) {
  // The sign is taken off first because "-00" reads as plain 0, and "-00:00:01" would lose it.
  // "-838:59:59" becomes -3020399 seconds.
  const bool negative = *text == '-';
  if (negative) ++text;
  int hours = 0;
  int minutes = 0;
  int secs = 0;
  int consumed = 0;
  // %n stores how many characters were read and is not part of the count returned, hence the 3. It
  // shows where a fraction may begin.
  if (std::sscanf(text, "%d:%d:%d%n", &hours, &minutes, &secs, &consumed) != 3) return false;
  nanoseconds = 0;
  text += consumed;
  if (*text == '.') {
    // Each digit is weighted by its place, so ".5" gives 500000000 nanoseconds. Digits after the
    // ninth are ignored, as the weight has fallen to zero.
    uint32_t scale = 100000000;
    for (++text; *text >= '0' && *text <= '9' && scale > 0; ++text, scale /= 10)
      nanoseconds += static_cast<uint32_t>(*text - '0') * scale;
  }
  seconds = int64_t{hours} * 3600 + int64_t{minutes} * 60 + secs;
  if (negative) seconds = -seconds;
  return true;
}

bool ParseDate(const char* text, int& year, int& month, int& day) {
  // Text after the day is ignored, so a full timestamp can be passed in as well.
  return std::sscanf(text, "%d-%d-%d", &year, &month, &day) == 3;
}

std::optional<Finding> IntegerMismatch(const Cell& bare, const HostValue& got) {
  const Exact exact = ParseExact(bare.bytes);
  if (!exact.valid || exact.scale != 0) return Unreadable(bare.bytes, "integer");
  // Held in 128 bits because the same check serves signed and unsigned columns, up to
  // 18446744073709551615.
  const Wide value =
      exact.negative ? -static_cast<Wide>(exact.magnitude) : static_cast<Wide>(exact.magnitude);
  if (ConvertedIntoHostBuffer(got))
    return DoubleMismatch({static_cast<double>(value) * 100.0}, " (times 100)", got);
  // The value counts and not the width of the integer type it came in. A double is accepted next
  // if it equals the integer after rounding: 9007199254740993 may arrive as 9007199254740992.
  if (IsIntegerType(got.type) && IntegerOf(got) == value) return std::nullopt;
  // A BIGINT read as a double where the query asked for it.
  if (got.type == DbValueType_Double && As<double>(got.bytes) == static_cast<double>(value))
    return std::nullopt;
  return Expected(IsIntegerType(got.type) ? "wrong integer" : "wrong type", bare.bytes, got);
}

std::optional<Finding> ExactMismatch(const Exact& exact, const HostValue& got) {
  // Both ways of multiplying by 100 are accepted: in decimal with one rounding, or on a double
  // already rounded. For 0.29 the first gives 29 and the second a double just below 29.
  if (ConvertedIntoHostBuffer(got))
    return DoubleMismatch({Nearest(exact, 2), Nearest(exact, 0) * 100.0}, " (times 100)", got);
  const std::optional<Exact> fitted = FittedToDecimal(exact);
  if (!fitted) {
    // Here NULL is the right answer, because the number has no DECIMAL form even without its
    // fraction.
    if (got.isNull == 1) return std::nullopt;
    return Expected("beyond 96 bits without the null flag", "NULL for " + Show(exact), got);
  }
  if (got.isNull == 1) return Expected("the null flag on a value", Show(*fitted), got);
  // Compares values and not layouts, so 1.5 and 1.50 agree.
  if (got.type == DbValueType_Decimal && SameValue(ExactOf(As<DbDecimal>(got.bytes)), *fitted))
    return std::nullopt;
  return Expected(got.type == DbValueType_Decimal ? "digits lost" : "wrong type",
                  Show(*fitted) + " (DECIMAL)", got);
}

std::optional<Finding> MoneyMismatch(const Exact& exact, const HostValue& got) {
  if (got.type == DbValueType_Currency) {
    Exact scaled = exact;
    // Widens the amount to currency's four decimals, so that 12.34 is shown as 12.3400. The
    // comparison does not depend on it, since SameValue drops trailing zeros.
    for (; scaled.scale < 4; ++scaled.scale) scaled.magnitude *= 10;
    // Currency is an integer count of ten-thousandths: 123400 stands for 12.34.
    const Exact arrived{As<int64_t>(got.bytes) < 0,
                        static_cast<Magnitude>(std::llabs(As<int64_t>(got.bytes))), 4, true};
    if (SameValue(arrived, scaled)) return std::nullopt;
    return Expected("wrong amount", Show(scaled) + " (currency)", got);
  }
  // Money may also come as a DECIMAL or as a converted double, which follow the rules of exact
  // numbers. Anything else has to be the nearest double.
  if (got.type == DbValueType_Decimal || ConvertedIntoHostBuffer(got)) return ExactMismatch(exact, got);
  return DoubleMismatch({Nearest(exact, 0)}, "", got);
}

// Expects Mismatch to have dealt with failed calls, NULL cells and null pointers. A null flag can
// still arrive for Time and Exact columns, whose checks judge it themselves.
std::optional<Finding> ValueMismatch(const ColumnKind& column, const Cell& bare, const HostValue& got) {
  switch (column.kind) {
    case Kind::Text: {
      const std::size_t room = Room(got);
      // Text longer than its declared width, which only SQLite keeps, may also be cut there.
      const std::size_t width = static_cast<std::size_t>(column.width);
      // The buffer's room limits what can be expected: a text that fills more than the buffer is
      // right when it is cut at the last whole character that fits.
      const std::u16string whole = Beginning(bare.text, SIZE_MAX, room);
      // For varchar(10) holding 12 characters, either the first 10 or all 12 are accepted, each as
      // far as the buffer allows.
      if (Characters(bare.text) > width)
        return TextMismatch({Beginning(bare.text, width, room), whole}, DbValueType_String, got);
      return TextMismatch({whole}, DbValueType_String, got);
    }
    case Kind::LongText:
      return TextMismatch({bare.text}, DbValueType_Memo, got);
    case Kind::Binary: {
      const std::string hex = HexOf(bare.bytes, true);
      // Binary values arrive as text with two hexadecimal digits a byte, so the room is counted in
      // digits. A buffer of 12 bytes takes 5 digits, which may be given as 5 or, ending on a whole
      // byte, as 4; clearing the lowest bit of room gives the second form.
      const std::size_t room = std::min(Room(got), hex.size());
      const std::u16string cut = platform::Utf8ToUtf16(hex.substr(0, room));
      std::optional<Finding> finding =
          TextMismatch({cut, cut.substr(0, room & ~std::size_t{1})}, DbValueType_String, got);
      const std::u16string text = TextOf(got);
      // Raw bytes may pass for a cut hexadecimal text when they are digits themselves.
      const bool hexadecimal =
          text.size() % 2 == 0 && text.find_first_not_of(u"0123456789ABCDEF") == std::u16string::npos;
      // Replaces the general fault when type and terminator are right but the text is not made of
      // whole upper-case pairs. A wrong type or a missing terminator keeps its own name.
      if (finding && got.type == DbValueType_String && !got.unterminated && !hexadecimal)
        finding->fault = "not upper-case hexadecimal";
      return finding;
    }
    case Kind::LongBinary:
      // Compares length and content, zero bytes included. An empty value does not get this far, as
      // Mismatch treats it like a NULL.
      if (got.type == DbValueType_Blob &&
          std::string(reinterpret_cast<const char*>(got.bytes.data()), got.bytes.size()) == bare.bytes)
        return std::nullopt;
      return Expected(got.type == DbValueType_Blob ? "wrong bytes" : "wrong type",
                      ShowBytes(bare.bytes) + " (blob)", got);
    case Kind::Signed:
    case Kind::Unsigned:
      return IntegerMismatch(bare, got);
    case Kind::Exact:
      // An exact column that the driver describes as a double is judged as a Float, against the
      // double of the bare reading and not its decimal text.
      if (!column.describedAsDouble) return ExactMismatch(ParseExact(bare.bytes), got);
      [[fallthrough]];
    case Kind::Float:
      if (ConvertedIntoHostBuffer(got)) return DoubleMismatch({bare.real * 100.0}, " (times 100)", got);
      return DoubleMismatch({bare.real}, "", got);
    case Kind::Date: {
      int year = 0;
      int month = 0;
      int day = 0;
      if (!ParseDate(bare.bytes.c_str(), year, month, day)) return Unreadable(bare.bytes, "date");
      // On a skipped day HostDay gives -1, which then becomes the expected day.
      return DateTimeMismatch({HostDay(year, month, day), 0, 0}, DbValueType_Date, got);
    }
    case Kind::Time: {
      int64_t seconds = 0;
      uint32_t nanoseconds = 0;
      if (!ParseTime(bare.bytes.c_str(), seconds, nanoseconds)) return Unreadable(bare.bytes, "time");
      // A time of day has no place for more than a day, nor for a time before midnight.
      if (seconds < 0 || seconds >= 86400) {
        if (got.isNull == 1) return std::nullopt;
        return Expected("beyond a day without the null flag", "NULL for " + bare.bytes, got);
      }
      return DateTimeMismatch({0, static_cast<int32_t>(seconds), nanoseconds}, DbValueType_Time, got);
    }
    case Kind::Timestamp: {
      int year = 0;
      int month = 0;
      int day = 0;
      int64_t seconds = 0;
      uint32_t nanoseconds = 0;
      const char* time = std::strchr(bare.bytes.c_str(), ' ');
      // The test for the space must precede ParseTime, which would otherwise start from a null
      // pointer plus one.
      if (!ParseDate(bare.bytes.c_str(), year, month, day) || !time ||
          !ParseTime(time + 1, seconds, nanoseconds))
        return Unreadable(bare.bytes, "timestamp");
      return DateTimeMismatch({HostDay(year, month, day), static_cast<int32_t>(seconds), nanoseconds},
                              DbValueType_DateTime, got);
    }
    case Kind::Money:
      return MoneyMismatch(ParseExact(bare.bytes), got);
  }
  return std::nullopt;
}

}  // namespace

int32_t HostDay(int year, int month, int day) {
  // Written as one number, yyyymmdd, dates compare in calendar order. From 15 October 1582 the
  // Gregorian rule applies and up to 4 October the Julian one; the ten dates between do not exist
  // and give -1.
  const bool gregorian = year * 10000 + month * 100 + day >= 15821015;
  if (!gregorian && year * 10000 + month * 100 + day > 15821004) return -1;
  // The chronological day number, counted from noon, less one: the host's days begin a day later.
  const int a = (14 - month) / 12;
  const int64_t y = int64_t{year} + 4800 - a;
  const int m = month + 12 * a - 3;
  const int64_t common = day + (153 * m + 2) / 5 + 365 * y + y / 4;
  // The Gregorian branch takes out century leap days and puts back every fourth. 1 January 2000
  // gives 2451544. The two constants make the calendars join: 4 October 1582 is 2299159 and 15
  // October is 2299160.
  return static_cast<int32_t>((gregorian ? common - y / 100 + y / 400 - 32045 : common - 32083) - 1);
}

// The order of the tests is part of the rule: a failed call says nothing about the value, and a
// NULL cell must be settled before anything compares content.
std::optional<Finding> Mismatch(const ColumnKind& column, const Cell& bare, const HostValue& got) {
  if (got.result != 0) return Finding{"answered " + std::to_string(got.result), got.errorText};
  // A NULL long value, and an empty long binary value, only leave the value pointer null.
  const bool longNull =
      IsLong(column.kind) && (bare.null || (column.kind == Kind::LongBinary && bare.bytes.empty()));
  if (longNull) {
    // The null flag is not consulted for long values; the pointer alone decides.
    if (got.pointerNull) return std::nullopt;
    return Expected("a value for a NULL", "no value", got);
  }
  if (bare.null) {
    if (got.isNull == 1) return std::nullopt;
    return Expected("a value for a NULL", "NULL", got);
  }
  // From here on the cell is known to hold a value, so a null pointer is a fault unless the null
  // flag comes with it.
  if (got.isNull != 1 && got.pointerNull) return Expected("no value", "a value", got);
  // A double buffer bound for conversion holds the value times 100, which no double holds for the
  // largest doubles: such a value cannot be represented there.
  const bool asDouble =
      column.kind == Kind::Float || (column.kind == Kind::Exact && column.describedAsDouble);
  // 1.5e308 is a valid double, but a hundred times that is infinite. In such a buffer NULL is the
  // expected answer.
  if (asDouble && ConvertedIntoHostBuffer(got) && std::isinf(bare.real * 100.0)) {
    if (got.isNull == 1) return std::nullopt;
    return Expected("a value beyond what the host's buffer holds", "NULL", got);
  }
  // Time and Exact pass through because NULL can be right for them, as with 24:00:00 or a 38-digit
  // integer. For the other kinds a null flag on a value ends here.
  if (got.isNull == 1 && column.kind != Kind::Time && column.kind != Kind::Exact)
    return Expected("the null flag on a value", "a value", got);
  return ValueMismatch(column, bare, got);
}

}  // namespace ovdb::round_trip
