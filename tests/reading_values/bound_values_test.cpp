// Numbers, dates and long values at their limits, read bound (directly and converted, into host
// buffers of the column's size and of others) and by value, each compared with the bare loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <random>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

using BoundValues = ReadingFixture;

// A heap block of exactly that size, so that the sanitizer sees a write beyond it.
struct HostBuffer {
  // The filler is not zero, so a buffer nobody wrote to cannot pass for a terminated text or for a
  // value of 0.
  explicit HostBuffer(std::size_t bytesWanted)
      : bytes(std::make_unique<char[]>(bytesWanted)), size(bytesWanted) {
    std::memset(bytes.get(), 0x5A, bytesWanted);
  }
  template <typename T>
  T As() const {
    // Copying avoids reading a T through a char pointer. T must be trivially copyable and no
    // larger than the block, as no size is checked.
    T value;
    std::memcpy(&value, bytes.get(), sizeof(T));
    return value;
  }
  // The owner can be moved but not copied, and a move leaves the block at its address, so a
  // pointer given to a binding stays valid when a vector of buffers grows.
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

// The value must not be NULL and must come from a column read as SQL_C_DOUBLE, since its first 8
// bytes are taken as they are.
double BareDouble(const BareValue& value) {
  double number = 0;
  std::memcpy(&number, value->data(), sizeof number);
  return number;
}
// The same holds here for a column read as SQL_C_SBIGINT.
int64_t BareInt64(const BareValue& value) {
  int64_t number = 0;
  std::memcpy(&number, value->data(), sizeof number);
  return number;
}

TEST_P(BoundValues, NumbersAtTheirLimitsBoundAndByValueMatchTheBareReading) {
  const TestDatabase& database = Database();
  const std::string& table = MakeTable(std::string("id int, i32 int, i64 ") + database.bigint + ", f64 " +
                                       database.dbl + ", num " + database.decimal);
  // SQLite keeps numeric as a double, so its decimals stay within a double's digits.
  const bool sqlite = GetParam() == 0;
  // Besides the ends of each range, the rows hold values that a wrong path would change:
  // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, and -0.0 loses its
  // sign if it passes through an integer.
  const std::vector<std::string> rows = {
      "-2147483648, -9223372036854775808, 4.9406564584124654e-324, " +
          std::string(sqlite ? "-99999999999.9999" : "-999999999999999999999999.9999"),
      "2147483647, 9223372036854775807, 1.7976931348623157e308, " +
          std::string(sqlite ? "99999999999.9999" : "999999999999999999999999.9999"),
      "0, 0, -0.0, 0.0001",
      "-1, -1, -2.2250738585072014e-308, -0.0001",
      "1, 9007199254740993, 0.1, 12.3",
      "123456789, 1234567890123456789, 123456.789e10, " +
          std::string(sqlite ? "1234567.89" : "12345678901234567890.1234"),
      "null, null, null, null",
  };
  int id = 0;
  // The ids count from 1 in the order of the list, so with "order by id" the index of a row read
  // is also its index in rows.
  for (const std::string& row : rows) {
    std::string insert = "insert into " + table + " values (" + std::to_string(++id) + ", ";
    insert += row;
    insert += ")";
    Bare(insert);
  }
  const std::string sql = "select i32, i64, f64, num from " + table + " order by id";
  // Two readings are needed: this one keeps each column exact, with num as text, and the next
  // gives the double that the driver itself makes of the same column.
  const BareRows bare = BareRead(sql, {SQL_C_SLONG, SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_CHAR});
  const BareRows bareAsDouble = BareRead(sql, {SQL_C_DOUBLE, SQL_C_DOUBLE, SQL_C_DOUBLE, SQL_C_DOUBLE});
  ASSERT_EQ(bare.size(), rows.size());

  // Each column twice: the first time bound to a double of 8 bytes (converted), the second to the
  // rowset's own type and size; then every column read by value too.
  query_testing::Rowset rowset =
      Open("select i32, i64, f64, num, i32, i64, f64, num from " + table + " order by id");
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 8u);
  std::vector<HostBuffer> buffers;
  for (uint32_t column = 0; column < 4; ++column) buffers.emplace_back(8);
  // The last four buffers take their size from the field records, so the list of fields must still
  // be alive here and in the loop that binds.
  for (uint32_t column = 4; column < 8; ++column) buffers.emplace_back(fields[column]->nBytesInField);
  std::vector<MadeBinding> made;
  std::vector<DbFieldBinding*> array;
  for (uint32_t column = 0; column < 8; ++column) {
    const uint32_t type = column < 4 ? static_cast<uint32_t>(DbValueType_Double) : fields[column]->type;
    // A decimal bound as itself has a test of its own; here it is read by value.
    const bool byValue = type == DbValueType_Decimal;
    // A null pointer, size 0 and the unset type leave a decimal without a host buffer, so its
    // buffer in the list stays unused.
    made.push_back(BindEx(rowset.get(), column + 1, byValue ? nullptr : buffers[column].bytes.get(),
                          byValue ? 0 : static_cast<uint32_t>(buffers[column].size),
                          byValue ? uint32_t{DbValueType_Unset} : type));
    ASSERT_EQ(made.back().result, 0u);
    // The array holds plain pointers to bindings that the entries of made own, so made must live
    // as long as the array is read with.
    array.push_back(made.back().binding.get());
  }
  std::vector<uint32_t> types(8);
  // The types are copied because the checks for each row need them after the field list is freed.
  for (uint32_t column = 0; column < 8; ++column) types[column] = fields[column]->type;
  DbFreeFieldList(count, fields);

  std::vector<uint16_t> nulls;
  std::vector<uint32_t> readTypes, kinds;
  for (std::size_t row = 0; row < bare.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1) + ": " + rows[row]);
    ASSERT_EQ(ReadRecordEx(rowset.get(), row ? DbReadDirection_Next : DbReadDirection_First, array, nulls,
                           readTypes, kinds),
              0u);
    for (uint32_t column = 0; column < 8; ++column) {
      // Columns 0 to 3 and 4 to 7 select the same four sources, so column 6, for example, is
      // compared with the bare reading of f64 at index 2.
      const std::size_t source = column % 4;
      const BareValue& expected = bare[row][source];
      // By value, whatever the binding delivered.
      const Delivered value = ReadInto(rowset.get(), array[column], 0);
      SCOPED_TRACE("column " + std::to_string(column + 1) + " of type " + std::to_string(types[column]) +
                   ", bound as " + std::to_string(column < 4 ? uint32_t{DbValueType_Double} : types[column]) +
                   " with *bound " + std::to_string(made[column].bound) + "; read as type " +
                   std::to_string(value.type) + ", kind " + std::to_string(value.kind) + ", record's type " +
                   std::to_string(readTypes[column]));
      ASSERT_EQ(value.result, 0u) << value.errors;
      // A double whose hundredfold no double holds arrives as NULL in a buffer that takes the
      // hundredfold.
      const bool hundredfold = made[column].bound == 1 && (column < 4 || types[column] == DbValueType_Double);
      // The row with 1.7976931348623157e308 takes this path: a hundred times that is infinite, so
      // NULL is expected both by value and in the record, although the database holds a number.
      if (expected && hundredfold && std::isinf(BareDouble(bareAsDouble[row][source]) * 100)) {
        double number = 0;
        std::memcpy(&number, buffers[column].bytes.get(), 8);
        EXPECT_EQ(value.isNull, 1u) << "the host's buffer holds " << number;
        EXPECT_EQ(nulls[column], 1u) << "the record's null flag";
        continue;
      }
      if (!expected) {
        EXPECT_EQ(value.isNull, 1u);
        // The record's null flag is checked only for a column bound to a buffer; for the others
        // the read by value is the one that must report NULL.
        if (made[column].bound == 1) {
          EXPECT_EQ(nulls[column], 1u);
        }
        continue;
      }
      EXPECT_EQ(value.isNull, 0u);
      if (made[column].bound == 1) {
        EXPECT_EQ(nulls[column], 0u);
      }
      // The value by value, in the type it says.
      if (!value.pointerNull || value.kind == DbValueKind_HostBuffer) {
        // ReadInto was given no buffer of its own (size 0), so a value reported in a host buffer
        // has to be looked for in the one bound to the column.
        const char* data =
            value.kind == DbValueKind_HostBuffer ? buffers[column].bytes.get() : value.bytes.data();
        // The copies below take a fixed number of bytes, so a result without bytes must not reach
        // them.
        if (value.kind != DbValueKind_HostBuffer && value.bytes.empty()) continue;
        switch (value.type) {
          case DbValueType_Int32: {
            int32_t number;
            std::memcpy(&number, data, 4);
            // Only the i32 column was read bare as a 4-byte integer; the bytes of the other
            // sources have another layout and cannot be compared this way.
            if (source == 0) {
              int32_t want;
              std::memcpy(&want, expected->data(), 4);
              EXPECT_EQ(number, want);
            }
            break;
          }
          case DbValueType_Int64: {
            int64_t number;
            std::memcpy(&number, data, 8);
            // Comparing as integers keeps every digit, so 9007199254740993 arriving as its
            // neighbour 9007199254740992 would fail.
            EXPECT_EQ(number, BareInt64(expected));
            break;
          }
          case DbValueType_Double: {
            double number;
            std::memcpy(&number, data, 8);
            // The bare bytes of i32, i64 and num are integers or text, so their expected double
            // comes from the second reading; f64 is a double in the first already.
            const double want = source == 2 ? BareDouble(expected) : BareDouble(bareAsDouble[row][source]);
            // The two flags separate where the scaled value can stand: in a buffer bound as double
            // over any source, or in the f64 column's buffer of its own type.
            const bool converted =
                made[column].bound == 1 && column < 4 && value.kind == DbValueKind_HostBuffer;
            const bool ownDouble =
                made[column].bound == 1 && column >= 4 && types[column] == DbValueType_Double;
            if (converted || ownDouble) {
              // The host's buffer holds the hundredfold of the value.
              if (std::isinf(want * 100)) break;
              // The product may be rounded, so a few units in the last place are allowed: 12.3 is
              // expected as about 1230. An unscaled value below must match exactly.
              EXPECT_DOUBLE_EQ(number, want * 100) << "bare " << want;
            } else {
              // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
              EXPECT_EQ(std::signbit(number), std::signbit(want));
              EXPECT_EQ(number, want);
            }
            break;
          }
          case DbValueType_Decimal: {
            DbDecimal decimal;
            std::memcpy(&decimal, data, 16);
            // Both sides are brought to one spelling first, as the bare text may carry the zeros
            // of the column's scale.
            EXPECT_EQ(DecimalText(decimal), NormalNumber(*expected));
            break;
          }
          case DbValueType_String: {
            // SQLite's numeric as text.
            break;
          }
          default:
            // A type without a case fails the test instead of passing unchecked.
            ADD_FAILURE() << "type " << value.type;
        }
      }
    }
  }
  // One more read after the last row must report the end, which shows that the rowset had no more
  // records than the bare loop.
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, readTypes, kinds),
            DbErr_EndOfData);
}

// A host buffer of another size than the value's: smaller than the type it names, or of a type
// that does not take the column's values. Nothing may be written beyond it, and what lands in it
// must be the value or nothing.
TEST_P(BoundValues, HostBuffersSmallerThanTheirTypeAreNeverOverrun) {
  const TestDatabase& database = Database();
  const std::string& table =
      MakeTable(std::string("id int, i32 int, i64 ") + database.bigint + ", f64 " + database.dbl + ", num " +
                database.decimal + ", v " + database.text10 + ", t " + database.timestamp);
  // The text fills its column: ten characters are 20 bytes in UTF-16 and 22 with the terminator,
  // so a buffer of 21 bytes is one short.
  Bare("insert into " + table +
       " values (1, 2147483647, 9223372036854775807, 1.5e300, 12.5, '0123456789', "
       "'2024-02-29 23:59:58')");
  const std::string sql = "select i32, i64, f64, num, v, t from " + table;
  struct Case {
    uint32_t column;
    uint32_t type;
    uint32_t size;
  };
  // Column numbers start at 1 and follow the select list, which leaves out id: 1 is i32, 5 is v
  // and 6 is t. Size 0 and odd sizes are there because a 2-byte character does not fit them
  // evenly.
  const Case cases[] = {
      {1, DbValueType_Int32, 1},   {1, DbValueType_Int32, 2},    {1, DbValueType_Int32, 3},
      {1, DbValueType_Double, 4},  {2, DbValueType_Double, 4},   {2, DbValueType_Double, 7},
      {2, DbValueType_Int64, 4},   {3, DbValueType_Double, 1},   {3, DbValueType_Double, 7},
      {4, DbValueType_Double, 4},  {4, DbValueType_Decimal, 8},  {5, DbValueType_String, 1},
      {5, DbValueType_String, 2},  {5, DbValueType_String, 3},   {5, DbValueType_String, 21},
      {5, DbValueType_String, 43}, {5, DbValueType_String, 83},  {5, DbValueType_Double, 8},
      {5, DbValueType_Int32, 4},   {6, DbValueType_DateTime, 8}, {6, DbValueType_String, 4},
      {1, DbValueType_String, 4},  {1, DbValueType_String, 1},   {1, DbValueType_Int32, 0},
      {3, DbValueType_Double, 0},  {5, DbValueType_String, 0},   {3, DbValueType_String, 6},
      {4, DbValueType_String, 4},  {2, DbValueType_Currency, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " bound as type " + std::to_string(c.type) + " of " +
                 std::to_string(c.size) + " bytes");
    // A rowset for each case lets the case read from the first record with no binding but its own.
    query_testing::Rowset rowset = Open(sql);
    ASSERT_NE(rowset, nullptr);
    // For size 0 the block still has one byte, so the pointer is to a real byte while the binding
    // is told that it may use none.
    HostBuffer buffer(c.size ? c.size : 1);
    MadeBinding made = BindEx(rowset.get(), c.column, buffer.bytes.get(), c.size, c.type);
    std::vector<DbFieldBinding*> array = {made.binding.get()};
    std::vector<uint16_t> nulls;
    std::vector<uint32_t> types, kinds;
    // Refusing such a binding is a permitted answer, and there is then nothing to read with.
    if (!made.binding) continue;
    const DbResult read = ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds);
    EXPECT_EQ(read, 0u);
    // The read by value names the same size as the binding, so the small size is tried on both
    // ways a value can be delivered.
    const Delivered value = ReadInto(rowset.get(), made.binding.get(), c.size);
    EXPECT_EQ(value.result, 0u) << value.errors;
    if (made.bound == 1 && c.type == DbValueType_String) {
      // Whatever stands in the host's buffer is terminated within it.
      bool terminated = false;
      // The scan looks at whole 2-byte units only and stops before a trailing odd byte: with 3
      // bytes it checks the unit at 0, with 21 the ten units at 0 to 18. With 1 byte it checks
      // none, which the condition below lets pass.
      for (std::size_t unit = 0; unit + 1 < c.size; unit += 2)
        terminated = terminated || (buffer.bytes[unit] == 0 && buffer.bytes[unit + 1] == 0);
      EXPECT_TRUE(terminated || c.size < 2) << "an unterminated text left in the host's buffer";
    }
  }
}

TEST_P(BoundValues, DatesAtTheirRangesArriveAsTheirDayNumbers) {
  const TestDatabase& database = Database();
  const std::string& table = MakeTable(std::string("id int, t ") + database.timestamp);
  // The stamps stand on both sides of the change to the Gregorian calendar in October 1582, before
  // and after 1970, on a leap day and past the range of 32-bit seconds, so an error in the day
  // count for one era shows up.
  const char* stamps[] = {"1000-01-01 00:00:00",        "1582-10-04 23:59:59", "1582-10-15 00:00:00",
                          "1899-12-30 12:00:00",        "1970-01-01 00:00:00", "2000-01-01 00:00:00",
                          "2000-02-29 13:14:15.123456", "2038-01-19 03:14:08", "9999-12-31 23:59:59.999999"};
  int id = 0;
  for (const char* stamp : stamps)
    Bare("insert into " + table + " values (" + std::to_string(++id) + ", '" + stamp + "')");
  const std::string sql = "select t from " + table + " order by id";
  const BareRows bare = BareRead(sql, {SQL_C_TYPE_TIMESTAMP});
  ASSERT_EQ(bare.size(), std::size(stamps));
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  // One binding serves all the rows; each fetch moves the rowset on and the reads below take the
  // current record.
  query_testing::Binding binding = query_testing::Bind(rowset.get(), 1);
  for (std::size_t row = 0; row < bare.size(); ++row) {
    SCOPED_TRACE(stamps[row]);
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    SQL_TIMESTAMP_STRUCT want;
    std::memcpy(&want, bare[row][0]->data(), sizeof want);
    // Whether the buffer is absent, exact or too large, the value must be the same 12 bytes; a
    // longer buffer must not lengthen it.
    for (uint32_t size : {0u, 12u, 16u, 24u}) {
      const Delivered value = ReadInto(rowset.get(), binding.get(), size);
      ASSERT_EQ(value.result, 0u) << value.errors;
      ASSERT_EQ(value.isNull, 0u);
      ASSERT_EQ(value.bytes.size(), 12u) << "size " << size;
      DbDateTime got;
      std::memcpy(&got, value.bytes.data(), 12);
      EXPECT_EQ(got.julianDay, DayNumber(want.year, want.month, want.day)) << "size " << size;
      // For 13:14:15 this is 46800 + 840 + 15 = 47655 seconds.
      EXPECT_EQ(got.secondsOfDay, want.hour * 3600 + want.minute * 60 + want.second);
      // ODBC counts the fraction in nanoseconds, so .123456 is 123456000 and needs no conversion.
      EXPECT_EQ(got.nanoseconds, want.fraction);
    }
  }
}

TEST_P(BoundValues, LongValuesBeyondSixtyFourKilobytesArriveWholeAtEachRead) {
  const TestDatabase& database = Database();
  const std::string& table =
      MakeTable(std::string("id int, lt ") + database.longText + ", lb " + database.longBinary);
  // The fixed seed produces the same values in each run, so a failure can be repeated.
  std::mt19937 random(99);
  // The characters take from one to four bytes in UTF-8, and those above U+FFFF take two units in
  // UTF-16, so a cut at a fixed length can fall inside a character.
  const char32_t planes[] = {U'x', 0xE9, 0x0301, 0x20AC, 0x1F600, 0x20000, 0x30000, 0xE0041, 0x10FFFD};
  std::string utf8;
  // 70000 characters are at least 140000 bytes in UTF-16, more than twice 64 kilobytes.
  for (int i = 0; i < 70000; ++i) AppendUtf8(utf8, planes[random() % std::size(planes)]);
  std::string bytes;
  // Each fifth byte is zero, so code that took the binary value for a terminated string would stop
  // at its first byte.
  for (int i = 0; i < 140000; ++i) bytes += static_cast<char>(i % 5 == 0 ? 0 : random() % 256);
  // SQLite's driver mangles characters beyond the BMP in long SQL text as in short: hexadecimal
  // literals carry them.
  Bare("insert into " + table + " values (1, " + database.textLiteral(HexOf(utf8)) + ", " +
       database.binaryLiteral(HexOf(bytes)) + ")");
  // A row of NULLs and a row of empty values follow the long ones, so what is left of a long value
  // would show in them.
  Bare("insert into " + table + " values (2, null, null)");
  Bare("insert into " + table + " values (3, " + database.textLiteral("") + ", " +
       database.binaryLiteral("") + ")");
  const std::string sql = "select id, lt, lb from " + table + " order by id";
  const BareRows bare = BareRead(sql, {SQL_C_SLONG, SQL_C_WCHAR, SQL_C_BINARY});
  ASSERT_EQ(bare.size(), 3u);
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  std::vector<query_testing::Binding> bindings;
  // Bindings are numbered from 1 but stored from 0, so bindings[1] is lt and bindings[2] is lb,
  // the same indexes as in the bare rows.
  for (uint32_t number = 1; number <= 3; ++number)
    bindings.push_back(query_testing::Bind(rowset.get(), number));
  for (std::size_t row = 0; row < bare.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    // The second round reads the same record without a fetch in between, so a value must not be
    // used up by its first read.
    for (std::size_t again = 0; again < 2; ++again) {
      for (uint32_t column = 1; column <= 2; ++column) {
        // Host buffers of no size, too small, and larger than the whole value.
        const uint32_t sizes[] = {0, 1, 8, 64, 600000};
        // The size changes from read to read: in the first row lt is read into 1 byte and then
        // into 8, lb into 8 and then into 64.
        const Delivered value =
            ReadInto(rowset.get(), bindings[column].get(), sizes[(row + again + column) % 5]);
        ASSERT_EQ(value.result, 0u) << value.errors;
        // An empty binary value is expected without a pointer, just as NULL is, while an empty
        // text goes on and must arrive with no bytes.
        if (!bare[row][column] || (column == 2 && bare[row][column]->empty())) {
          EXPECT_TRUE(value.pointerNull);
          continue;
        }
        EXPECT_EQ(value.bytes.size(), bare[row][column]->size()) << "column " << column + 1;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole of both values.
        EXPECT_TRUE(value.bytes == *bare[row][column]) << "column " << column + 1;
      }
    }
  }
}

// A host that binds a DECIMAL column with the type and size the rowset describes (DbDecimal, 16
// bytes) reads it by value (*bound 0) as the exact DbDecimal, whatever its precision. Never a double.
TEST_P(BoundValues, ADecimalBoundAsItselfArrivesAsTheExactDecimal) {
  if (GetParam() == 0) GTEST_SKIP() << "SQLite's driver describes DECIMAL columns as text or doubles";
  // A double surely keeps 15 decimal digits, so the list goes from below that limit, across it at
  // 15 and 16, and far beyond it.
  const int precisions[] = {10, 15, 16, 20, 28};
  std::string columns = "id int";
  std::string values = "1";
  for (int precision : precisions) {
    columns += ", n" + std::to_string(precision) + " decimal(" + std::to_string(precision) + ",2)";
    // The largest value of the column's digits, all of them different from a double's.
    std::string digits;
    // Two digits are left for the fraction, and the others run from 1 to 9 and start again:
    // precision 10 gives 12345678.47, and precision 20 gives 123456789123456789.47.
    for (int digit = 0; digit < precision - 2; ++digit) digits += static_cast<char>('1' + digit % 9);
    values += ", " + digits + ".47";
  }
  const std::string& table = MakeTable(columns);
  Bare("insert into " + table + " values (" + values + ")");
  std::string select = "select ";
  for (int precision : precisions)
    select += std::string(precision == precisions[0] ? "" : ", ") + "n" + std::to_string(precision);
  select += " from " + table;
  // Text is read for the comparison because it keeps all the digits, which a double would not.
  const BareRows bare = BareRead(select, std::vector<SQLSMALLINT>(std::size(precisions), SQL_C_CHAR));
  ASSERT_EQ(bare.size(), 1u);
  query_testing::Rowset rowset = Open(select);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  std::vector<HostBuffer> buffers;
  std::vector<MadeBinding> made;
  std::vector<DbFieldBinding*> array;
  for (uint32_t column = 0; column < count; ++column) {
    EXPECT_EQ(fields[column]->type, static_cast<uint32_t>(DbValueType_Decimal));
    // Each buffer has the size from the field record, and the binding below passes the same size
    // and type.
    buffers.emplace_back(fields[column]->nBytesInField);
  }
  for (uint32_t column = 0; column < count; ++column) {
    made.push_back(BindEx(rowset.get(), column + 1, buffers[column].bytes.get(),
                          fields[column]->nBytesInField, fields[column]->type));
    array.push_back(made.back().binding.get());
  }
  // The list may go only now, as both loops above take sizes and types from it.
  DbFreeFieldList(count, fields);
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  for (uint32_t column = 0; column < count; ++column) {
    SCOPED_TRACE("decimal(" + std::to_string(precisions[column]) + ",2) holding " + *bare[0][column] +
                 ", *bound " + std::to_string(made[column].bound));
    // The binding is accepted but not tied to the buffer, so reading the record does not deliver
    // the value and the read by value has to.
    EXPECT_EQ(made[column].bound, 0u);
    const Delivered value = ReadInto(rowset.get(), array[column], 16);
    ASSERT_EQ(value.result, 0u) << value.errors;
    // Only a result that says it is a decimal may be decoded as one; for another type the failure
    // shows what the host's buffer holds when taken as a double.
    if (value.type != DbValueType_Decimal ||
        (made[column].bound == 1 && types[column] != DbValueType_Decimal)) {
      ADD_FAILURE() << "read as type " << value.type << ", the record's type " << types[column]
                    << "; the host's DbDecimal buffer holds the double " << std::setprecision(21)
                    << buffers[column].As<double>();
      continue;
    }
    DbDecimal decimal;
    // A value of a column bound to the host's buffer stays there; any other came back in the read's.
    std::memcpy(&decimal, made[column].bound == 1 ? buffers[column].bytes.get() : value.bytes.data(), 16);
    EXPECT_EQ(DecimalText(decimal), NormalNumber(*bare[0][column]));
  }
}

// A decimal's scale is the value's, so the rowset's field record carries the column's digits.
TEST_P(BoundValues, ADecimalColumnOfTheRowsetCarriesItsPrecision) {
  if (GetParam() == 0) GTEST_SKIP() << "SQLite's driver describes DECIMAL columns as text or doubles";
  const std::string& table = MakeTable("id int, n decimal(10,2), m decimal(28,4)");
  query_testing::Rowset rowset = Open("select n, m from " + table);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 2u);
  // The precision is the first number of the declaration, the count of all digits: 10 for
  // decimal(10,2), of which 2 stand after the point.
  EXPECT_EQ(fields[0]->precision, 10u);
  EXPECT_EQ(fields[1]->precision, 28u);
  DbFreeFieldList(count, fields);
}

// Parameter 0 is SQLite, which the tests above check to skip a case or to choose smaller decimals.
INSTANTIATE_TEST_SUITE_P(AllDatabases, BoundValues, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
