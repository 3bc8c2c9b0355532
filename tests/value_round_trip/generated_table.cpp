/*
 * Builds the SQL that creates and fills one table of generated values for a database described by
 * a profile. TableStatements walks the profile's columns for each row and asks Literal for a
 * value; Literal picks a generator by the column's kind and wraps the result in the quoting or
 * hexadecimal form that the profile's database reads. A single random engine with a fixed seed is
 * handed by reference through all the generators, so each draw shifts the values that come after
 * it. Adding, removing or reordering a draw or a column therefore changes the rest of the table.
 */
#include "tests/value_round_trip/generated_table.h"

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>

namespace ovdb::round_trip {
namespace {

// SQLite's driver mangles characters beyond the BMP in the text of a statement, so every text goes
// in as the hexadecimal digits of its UTF-8 bytes.
std::string SqliteText(const std::string& utf8) {
  // Casting a blob to TEXT keeps its bytes and reads them in the database's own encoding, so this
  // relies on that encoding being UTF-8.
  return "CAST(X'" + HexOf(utf8) + "' AS TEXT)";
}
std::string PostgresText(const std::string& utf8) {
  // decode turns the digits into bytea and convert_from reads those bytes as UTF-8, so quotes and
  // backslashes in the text never meet the SQL parser.
  return "convert_from(decode('" + HexOf(utf8) + "', 'hex'), 'UTF8')";
}
std::string MariadbText(const std::string& utf8) {
  // The charset has to be utf8mb4, because MariaDB's three-byte utf8 has no room for characters
  // beyond the BMP.
  return "CONVERT(X'" + HexOf(utf8) + "' USING utf8mb4)";
}
std::string HexLiteral(const std::string& bytes) {
  // The bytes 00 FF become X'00FF', and no bytes at all become X'', an empty value and not a NULL.
  return "X'" + HexOf(bytes) + "'";
}
std::string ByteaLiteral(const std::string& bytes) {
  return "decode('" + HexOf(bytes) + "', 'hex')";
}

}  // namespace

// SQLite's driver describes BLOB as a binary of 255 bytes, whatever it holds, and numeric as a
// double; its values are generated up to 2,048 bytes and 15 digits.
const Profile kProfiles[3] = {
    {"SQLite",
     "OVDB_TEST_SQLITE",
     false,
     {{"v1", "varchar(1)", Kind::Text, 1},
      {"v10", "varchar(10)", Kind::Text, 10},
      {"v255", "varchar(255)", Kind::Text, 255},
      {"long_text", "text", Kind::LongText, 6000},
      {"blob", "blob", Kind::Binary, 2048},
      {"long_blob", "longvarbinary", Kind::LongBinary, 5000},
      {"i8", "tinyint", Kind::Signed, 8},
      {"i16", "smallint", Kind::Signed, 16},
      {"i32", "integer", Kind::Signed, 32},
      {"i64", "bigint", Kind::Signed, 64},
      {"n15_2", "numeric(15,2)", Kind::Exact, 15, 2, false, true},
      {"n10_4", "numeric(10,4)", Kind::Exact, 10, 4, false, true},
      {"f64", "double", Kind::Float, 64},
      {"f32", "real", Kind::Float, 32},
      {"day", "date", Kind::Date},
      {"clock", "time", Kind::Time},
      {"stamp", "timestamp", Kind::Timestamp}},
     SqliteText,
     HexLiteral,
     "",
     "",
     true,
     {}},
    {"PostgreSQL",
     "OVDB_TEST_POSTGRES",
     true,
     {{"v1", "varchar(1)", Kind::Text, 1},
      {"v10", "varchar(10)", Kind::Text, 10},
      {"v255", "varchar(255)", Kind::Text, 255},
      {"long_text", "text", Kind::LongText, 6000},
      {"bytes", "bytea", Kind::LongBinary, 600},
      {"i16", "smallint", Kind::Signed, 16},
      {"i32", "integer", Kind::Signed, 32},
      {"i64", "bigint", Kind::Signed, 64},
      {"n15_2", "numeric(15,2)", Kind::Exact, 15, 2},
      {"n20_0", "numeric(20,0)", Kind::Exact, 20, 0},
      {"n24_12", "numeric(24,12)", Kind::Exact, 24, 12},
      {"n38_10", "numeric(38,10)", Kind::Exact, 38, 10},
      {"n38_0", "numeric(38,0)", Kind::Exact, 38, 0},
      {"f64", "double precision", Kind::Float, 64},
      {"f32", "real", Kind::Float, 32},
      {"day", "date", Kind::Date},
      {"clock", "time(6)", Kind::Time},
      {"stamp", "timestamp(6)", Kind::Timestamp},
      {"cash", "money", Kind::Money}},
     PostgresText,
     ByteaLiteral,
     "",
     "",
     false,
     {"24:00:00"}},
    {"MariaDB",
     "OVDB_TEST_MARIADB",
     true,
     {{"v1", "varchar(1)", Kind::Text, 1},
      {"v10", "varchar(10)", Kind::Text, 10},
      {"v255", "varchar(255)", Kind::Text, 255},
      {"long_text", "longtext", Kind::LongText, 6000},
      {"bin4", "binary(4)", Kind::Binary, 4, 0, true},
      {"varbin16", "varbinary(16)", Kind::Binary, 16},
      {"varbin300", "varbinary(300)", Kind::Binary, 300},
      {"bit8", "bit(8)", Kind::Binary, 1, 0, true},
      {"long_blob", "longblob", Kind::LongBinary, 5000},
      {"i8", "tinyint", Kind::Signed, 8},
      {"u8", "tinyint unsigned", Kind::Unsigned, 8},
      {"i16", "smallint", Kind::Signed, 16},
      {"u16", "smallint unsigned", Kind::Unsigned, 16},
      {"i32", "int", Kind::Signed, 32},
      {"u32", "int unsigned", Kind::Unsigned, 32},
      {"i64", "bigint", Kind::Signed, 64},
      {"u64", "bigint unsigned", Kind::Unsigned, 64},
      {"n15_2", "decimal(15,2)", Kind::Exact, 15, 2},
      {"n20_0", "decimal(20,0)", Kind::Exact, 20, 0},
      {"n24_12", "decimal(24,12)", Kind::Exact, 24, 12},
      {"n38_10", "decimal(38,10)", Kind::Exact, 38, 10},
      {"n38_0", "decimal(38,0)", Kind::Exact, 38, 0},
      {"f64", "double", Kind::Float, 64},
      {"f32", "float", Kind::Float, 32},
      {"day", "date", Kind::Date},
      {"clock", "time(6)", Kind::Time},
      {"stamp", "datetime(6)", Kind::Timestamp}},
     MariadbText,
     HexLiteral,
     " CHARACTER SET utf8mb4",
     " DEFAULT CHARSET=utf8mb4",
     false,
     {"838:59:59", "-838:59:59", "-00:00:01", "24:00:00", "100:00:00.5"}},
};

std::string ColumnName(const ColumnKind& column) {
  // The prefix keeps a column apart from the key named id and from SQL words: day becomes c_day.
  return std::string("c_") + column.name;
}

// The host rules use this too: a NULL in these two kinds is told by a null value pointer and not
// by the null flag.
bool IsLong(Kind kind) {
  return kind == Kind::LongText || kind == Kind::LongBinary;
}

std::string TableName() {
  return "round_trip";
}

namespace {

using Random = std::mt19937_64;

// Both ends are included, so Between(random, 0, 9) == 0 holds about once in ten draws. low must
// not be greater than high.
int Between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// The length comes from the array's type, so a table can grow without a count to change beside it.
// The result refers into the array.
template <typename T, std::size_t N>
const T& Pick(Random& random, const T (&items)[N]) {
  return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

std::string Repeated(int count, char c) {
  // A negative count gives an empty string; without the clamp the cast would turn -1 into an
  // enormous length.
  return std::string(static_cast<std::size_t>(std::max(count, 0)), c);
}

// Characters from every plane that text columns hold, the awkward ones among them: quotes,
// backslash, control characters, combining marks, the byte-order mark and the last code point.
// NUL is left out: no host text can carry it.
char32_t Character(Random& random) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  // Each row is equally likely whatever its size, so the single byte-order mark comes up as often
  // as the whole CJK block, and ASCII, listed twice, twice as often as any other row. No row
  // touches the surrogates D800 to DFFF, which have no valid UTF-8 form; a new row must keep clear
  // of them too.
  static const Range kRanges[] = {
      {0x20, 0x7E},        // ASCII
      {0x20, 0x7E},        //
      {0x01, 0x1F},        // control characters
      {0xA0, 0x17F},       // Latin
      {0x391, 0x3C9},      // Greek
      {0x300, 0x36F},      // combining marks
      {0x4E00, 0x9FFF},    // CJK
      {0xFEFF, 0xFEFF},    // byte-order mark
      {0xFFFD, 0xFFFD},    // replacement character
      {0x1F600, 0x1F64F},  // emoji
      {0x20000, 0x2A6DF},  // CJK beyond the BMP
      {0xF0000, 0xFFFFD},  // private use, plane 15
      {0x10FFF0, 0x10FFFF},
  };
  static const char32_t kAwkward[] = {U'\'', U'"', U'\\', U'%', U'_', U'\x7F', U'\t', U'\n', U'\r'};
  // About one character in ten comes from the awkward list, which is also the one source of 0x7F,
  // since the ASCII rows end at 0x7E.
  if (Between(random, 0, 9) == 0) return Pick(random, kAwkward);
  const Range& range = Pick(random, kRanges);
  // The draw is made in uint32_t because the standard distribution is not defined for character
  // types.
  return static_cast<char32_t>(std::uniform_int_distribution<uint32_t>(range.first, range.last)(random));
}

// A length at, around and below the limit, or anywhere up to it.
int Length(Random& random, int limit, bool beyond) {
  // Five of the eight outcomes are boundary cases and the other three fall to the default.
  switch (Between(random, 0, 7)) {
    case 0:
      return 0;
    case 1:
      return limit;
    case 2:
      return limit > 0 ? limit - 1 : 0;
    case 3:
      // With a limit of 10 this gives 11 to 23 characters. Where the database does not keep longer
      // text the length stays at the limit, so the INSERT is not refused.
      return beyond ? limit + Between(random, 1, limit + 3) : limit;
    case 4:
      return std::min(limit, 1);
    default:
      return Between(random, 0, limit);
  }
}

// Counts code points, as a declared varchar width does, and not bytes: one emoji is one character
// here but four bytes in the result.
std::string Text(Random& random, int characters) {
  std::string utf8;
  for (int i = 0; i < characters; ++i) testing_support::AppendUtf8(utf8, Character(random));
  return utf8;
}

// Bytes with many zeros among them.
std::string Bytes(Random& random, int count) {
  // Starts from zeros and overwrites about two bytes in three, so zeros stand inside values and at
  // their ends, where a reader that stops at a zero byte would lose data.
  std::string bytes = Repeated(count, '\0');
  for (char& b : bytes)
    if (Between(random, 0, 2) != 0) b = static_cast<char>(Between(random, 0, 255));
  return bytes;
}

std::string BinaryValue(Random& random, const Profile& profile, const ColumnKind& column) {
  // A fixed-width column may get fewer bytes than its width; the database fills up the rest, so
  // the stored value can differ from the literal.
  if (column.fixedWidth) return profile.binaryLiteral(Bytes(random, Between(random, 0, column.width)));
  // The sizes around the 255 bytes that SQLite's driver declares for a BLOB, and beyond them.
  static const int kSizes[] = {0, 1, 254, 255, 256, 511, 512, 2048};
  // Picks 0 to 7 index kSizes, so the 8 below has to follow the length of that array; picks 8 and
  // 9 draw any size.
  const int pick = Between(random, 0, 9);
  int size = pick < 8 ? kSizes[pick] : Between(random, 0, column.width);
  // Clamping keeps the listed sizes usable for narrow columns: for a width of 16, every size from
  // 254 up becomes 16, a full column.
  size = std::min(size, column.width);
  return profile.binaryLiteral(Bytes(random, size));
}

std::string SignedValue(Random& random, int bits) {
  // 64 bits are handled apart because shifting a signed one by 63 and subtracting would overflow.
  // For 8 bits the limits come out as 127 and -128.
  const int64_t max = bits == 64 ? INT64_MAX : (int64_t{1} << (bits - 1)) - 1;
  const int64_t min = -max - 1;
  const int64_t edges[] = {min, min + 1, -1, 0, 1, max - 1, max};
  if (Between(random, 0, 2) == 0) return std::to_string(Pick(random, edges));
  // Magnitudes of every size, the 2^53 of a double's mantissa among them.
  const int magnitude = Between(random, 0, bits - 1);
  // Keeps the top bits of a 64-bit draw, as many as magnitude says. Zero needs its own branch,
  // since a shift by 64 is undefined. With at most bits - 1 bits the value stays in range under
  // either sign: for 8 bits it is at most 127.
  const auto value = static_cast<int64_t>(magnitude == 0 ? 0 : random() >> (64 - magnitude));
  return std::to_string(Between(random, 0, 1) ? -value : value);
}

std::string UnsignedValue(Random& random, int bits) {
  const uint64_t max = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
  // The middle pair lies on either side of the signed limit, 127 and 128 for 8 bits, where a
  // reading as signed would turn negative.
  const uint64_t edges[] = {0, 1, max - 1, max, max / 2, max / 2 + 1};
  if (Between(random, 0, 2) == 0) return std::to_string(Pick(random, edges));
  // The mask cuts the draw to the column's width and the shift then makes small numbers as common
  // as large ones. Shifting by at most bits - 1 leaves at least one bit.
  return std::to_string((random() & max) >> Between(random, 0, bits - 1));
}

std::string Digits(Random& random, int count) {
  std::string digits;
  // The first digit is never zero, so a whole part has exactly the digits asked for. A fraction
  // made here does not begin with zero either; fractions such as .01 come from the fixed cases of
  // ExactValue.
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Between(random, i == 0 ? 1 : 0, 9));
  return digits;
}

// Every digit of the precision in use, the last digit of the scale, and all in between.
std::string ExactValue(Random& random, int precision, int scale) {
  // For numeric(15,2) there are 13 integer digits: case 0 gives thirteen nines and .99, case 1
  // gives 1000000000000.01 and case 2 gives 0.01. The other draws take random lengths within both
  // limits.
  const int integerDigits = precision - scale;
  std::string whole;
  std::string fraction;
  switch (Between(random, 0, 5)) {
    case 0:
      whole = Repeated(integerDigits, '9');
      fraction = Repeated(scale, '9');
      break;
    case 1:
      whole = integerDigits > 0 ? "1" + Repeated(integerDigits - 1, '0') : "0";
      fraction = scale > 0 ? Repeated(scale - 1, '0') + "1" : "";
      break;
    case 2:
      whole = "0";
      fraction = scale > 0 ? Repeated(scale - 1, '0') + "1" : "";
      break;
    default:
      whole = integerDigits > 0 ? Digits(random, Between(random, 1, integerDigits)) : "0";
      fraction = Digits(random, Between(random, 0, scale));
      break;
  }
  const std::string sign = Between(random, 0, 2) == 0 ? "-" : "";
  // With no fraction digits the point is left out as well, so a scale of 0 gives a plain integer.
  return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

std::string FloatValue(Random& random, int bits) {
  char text[40];
  if (bits == 32) {
    // Just below the largest float: MariaDB refuses the decimal text of FLT_MAX itself as out of range.
    static const float kEdges[] = {0.0F, 1.0F, -1.0F, 3.4E38F, -3.4E38F, FLT_MIN, 0.1F, 16777217.0F};
    // The edge is drawn even when a random value then replaces it. The exponents used for that
    // stay within 100 for a float and 1000 for a double, well inside their ranges, so no infinity
    // gets into the SQL.
    float value = Pick(random, kEdges);
    if (Between(random, 0, 1) == 0)
      value = std::ldexp(std::uniform_real_distribution<float>(-1, 1)(random), Between(random, -100, 100));
    // Nine significant digits identify every float, as seventeen do every double further down;
    // with fewer, the stored number could be a neighbour of the one meant.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  } else {
    static const double kEdges[] = {0.0,     1.0, -1.0,    DBL_MAX, -DBL_MAX,
                                    DBL_MIN, 0.1, 1.5e308, -1e-300, 9007199254740993.0};
    double value = Pick(random, kEdges);
    if (Between(random, 0, 1) == 0)
      value = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), Between(random, -1000, 1000));
    std::snprintf(text, sizeof text, "%.17g", value);
  }
  return text;
}

const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A date of the proleptic Gregorian calendar that every database accepts; the calendar's edges and
// the ten days that the reform skipped among them.
std::string DateText(Random& random) {
  static const char* const kEdges[] = {"0001-01-01", "1582-10-04", "1582-10-05", "1582-10-10",
                                       "1582-10-14", "1582-10-15", "1600-02-29", "1899-12-31",
                                       "1970-01-01", "2000-02-29", "9999-12-31", "1000-01-01"};
  if (Between(random, 0, 3) == 0) return Pick(random, kEdges);
  // Three in four of these years lie between 1500 and 2100, around the calendar reform and the
  // present; the rest spread over all four-digit years.
  const int year = Between(random, 0, 3) == 0 ? Between(random, 1, 9999) : Between(random, 1500, 2100);
  const int month = Between(random, 1, 12);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The table gives February 28 days, and the leap day is added here: 2000 has a 29 February, 1900
  // does not.
  const int day = Between(random, 1, kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string TimeText(Random& random, const Profile& profile) {
  static const char* const kEdges[] = {"00:00:00", "23:59:59.999999", "12:00:00.5", "00:00:00.000001",
                                       "23:59:59"};
  const int pick = Between(random, 0, 5);
  if (pick == 0) return Pick(random, kEdges);
  // A profile with no such times falls through to an ordinary time of day.
  if (pick == 1 && !profile.timesBeyondADay.empty())
    return profile.timesBeyondADay[std::uniform_int_distribution<std::size_t>(
        0, profile.timesBeyondADay.size() - 1)(random)];
  char text[32];
  // Half of the times are whole seconds, though they are still written with .000000.
  const int micros = Between(random, 0, 1) == 0 ? 0 : Between(random, 0, 999999);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", Between(random, 0, 23), Between(random, 0, 59),
                Between(random, 0, 59), micros);
  return text;
}

std::string TimestampText(Random& random) {
  char text[40];
  // A quarter of the timestamps end in .999999, where rounding to a coarser fraction would carry
  // into the next second, and at 23:59:59 into the next day.
  std::snprintf(text, sizeof text, "%s %02d:%02d:%02d.%06d", DateText(random).c_str(), Between(random, 0, 23),
                Between(random, 0, 59), Between(random, 0, 59),
                Between(random, 0, 3) == 0 ? 999999 : Between(random, 0, 999999));
  return text;
}

// Amounts with two decimals up to the money type's limits.
std::string MoneyText(Random& random) {
  static const char* const kEdges[] = {
      "92233720368547758.07", "-92233720368547758.08", "0.01", "-0.01", "0.00", "0.05", "1234567.89"};
  if (Between(random, 0, 3) == 0) return Pick(random, kEdges);
  // At most 17 digits with two decimals, so amounts reach 999999999999999.99 and stay inside the
  // limits listed above.
  return ExactValue(random, Between(random, 3, 17), 2);
}

// Nothing is escaped, which holds because callers pass just dates, times and amounts. Character
// data goes through the profile's textLiteral instead.
std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string Literal(Random& random, const Profile& profile, const ColumnKind& column) {
  // There is no default label, so a compiler that checks switches over enums can point out a Kind
  // without a case; such a column would be filled with NULL.
  switch (column.kind) {
    case Kind::Text:
      return profile.textLiteral(Text(random, Length(random, column.width, profile.keepsLongerText)));
    case Kind::LongText:
      // One value in four may use the full width and the others stay within 40 characters, which
      // keeps the statements short while long values still occur.
      return profile.textLiteral(Text(
          random, Between(random, 0, 3) == 0 ? Between(random, 0, column.width) : Between(random, 0, 40)));
    case Kind::Binary:
      return BinaryValue(random, profile, column);
    case Kind::LongBinary:
      return profile.binaryLiteral(
          Bytes(random, Between(random, 0, 1) ? Between(random, 0, column.width) : Between(random, 0, 300)));
    case Kind::Signed:
      return SignedValue(random, column.width);
    case Kind::Unsigned:
      return UnsignedValue(random, column.width);
    case Kind::Exact:
      return ExactValue(random, column.width, column.scale);
    case Kind::Float:
      return FloatValue(random, column.width);
    case Kind::Date:
      return Quoted(DateText(random));
    case Kind::Time:
      return Quoted(TimeText(random, profile));
    case Kind::Timestamp:
      return Quoted(TimestampText(random));
    case Kind::Money:
      return Quoted(MoneyText(random));
  }
  return "NULL";
}

}  // namespace

// The statements have to run in the order returned: drop, create, then the inserts. 120 rows give
// five statements, with inserts of 50, 50 and 20 rows; zero rows give just the first two.
std::vector<std::string> TableStatements(const Profile& profile, int rows) {
  std::vector<std::string> statements{"DROP TABLE IF EXISTS " + TableName()};
  std::string create = "CREATE TABLE " + TableName() + " (id integer PRIMARY KEY";
  for (const ColumnKind& column : profile.columns) {
    create += ", " + ColumnName(column) + " " + column.sqlType;
    if (column.kind == Kind::Text || column.kind == Kind::LongText) create += profile.textCharset;
  }
  statements.push_back(create + ")" + profile.tableOptions);

  // The engine is made anew for each call, so the same profile and row count repeat the same
  // statements, and a larger count extends the same rows.
  Random random(0x5EED'0F'4A11'7E57ULL);
  const int rowsPerStatement = 50;
  std::string insert;
  for (int row = 0; row < rows; ++row) {
    insert += insert.empty() ? "INSERT INTO " + TableName() + " VALUES " : ", ";
    insert += "(" + std::to_string(row);
    // The INSERT names no columns, so values must follow the order of the CREATE, the id first.
    // Row 0 is NULL throughout without a draw; later values are NULL about once in twenty.
    for (const ColumnKind& column : profile.columns)
      insert += ", " + (row == 0 || Between(random, 0, 19) == 0 ? std::string("NULL")
                                                                : Literal(random, profile, column));
    insert += ")";
    // Ends a statement at every fiftieth row and at the last one. With 100 rows both conditions
    // meet at row 99 and still push once. Clearing the string is what makes the next row open a
    // new INSERT.
    if ((row + 1) % rowsPerStatement == 0 || row + 1 == rows) {
      statements.push_back(insert);
      insert.clear();
    }
  }
  return statements;
}

}  // namespace ovdb::round_trip
