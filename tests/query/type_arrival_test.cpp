// Each SQL type arrives exactly, and so does its NULL, on every database: read by DbReadFieldValue
// from the column's own buffer (bound or read at each record), and delivered into the host's buffers
// by DbReadRecordEx, written there by the driver or converted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

std::string HexLiteral(const std::string& hex) {
  return "X'" + hex + "'";
}
std::string ByteaLiteral(const std::string& hex) {
  return "decode('" + hex + "', 'hex')";
}

const DatabaseProfile kProfiles[] = {
    {"SQLite", "OVDB_TEST_SQLITE", false, "", HexLiteral, SqliteTextOfHex},
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", ByteaLiteral, PostgresTextOfHex},
    {"MariaDB", "OVDB_TEST_MARIADB", true, " CHARACTER SET utf8mb4", HexLiteral, MariadbTextOfHex},
};
enum Database { SQLite, PostgreSQL, MariaDB };

std::vector<std::byte> Int32(int32_t value) {
  return BytesOf(value);
}
std::vector<std::byte> UInt32(uint32_t value) {
  return BytesOf(value);
}
std::vector<std::byte> Int64(int64_t value) {
  return BytesOf(value);
}
std::vector<std::byte> UInt64(uint64_t value) {
  return BytesOf(value);
}
std::vector<std::byte> Double(double value) {
  return BytesOf(value);
}
std::vector<std::byte> Boolean(uint16_t value) {
  return BytesOf(value);
}
std::vector<std::byte> Stamp(int32_t day, int32_t seconds, uint32_t nanoseconds) {
  return BytesOf(DbDateTime{day, seconds, nanoseconds});
}
std::vector<std::byte> Decimal(uint64_t magnitude, uint8_t scale, bool negative = false) {
  return BytesOf(DbDecimal{DbDecimal_Signature, scale,
                           static_cast<uint8_t>(negative ? DbDecimal_Negative : 0), 0, magnitude});
}
// A DECIMAL whose magnitude needs more than 64 bits.
std::vector<std::byte> WideDecimal(uint32_t high, uint64_t low, uint8_t scale) {
  return BytesOf(DbDecimal{DbDecimal_Signature, scale, 0, high, low});
}

std::string HexOf(const std::vector<std::byte>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const std::byte b : bytes) {
    hex += digits[std::to_integer<unsigned>(b) >> 4];
    hex += digits[std::to_integer<unsigned>(b) & 15];
  }
  return hex;
}
// Binary values reach the host as hexadecimal text in capitals, whichever driver read them.
std::vector<std::byte> HexText(const std::vector<std::byte>& bytes) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (const std::byte b : bytes) {
    text += digits[std::to_integer<unsigned>(b) >> 4];
    text += digits[std::to_integer<unsigned>(b) & 15];
  }
  return TextBytes(text);
}
// The literal of a text case: the hexadecimal digits of its UTF-8 bytes.
std::string Utf8HexOf(const std::u16string& text) {
  const std::string utf8 = platform::Utf16ToUtf8(text);
  return HexOf(BytesOf(utf8.data(), utf8.size()));
}

// Two characters beyond the BMP and one within it that takes two bytes in UTF-8.
const std::u16string kBeyondBmp = u"a\U0001F600\u00E9z\U0001D11E";
// A long text of several megabytes with characters from beyond the BMP in it.
const std::u16string kLongText = [] {
  std::u16string text;
  for (int i = 0; i < 400000; ++i) text += u"long \U0001F600 \u00E9 ";
  return text;
}();
// Ten characters that each take two UTF-16 units, and one of one unit before nine of them: both fill
// a column of ten characters.
const std::u16string kTenBeyondBmp =
    u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606"
    u"\U0001F607\U0001D11E\U0002A6D6";
const std::u16string kOneAndNineBeyondBmp =
    u"a\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605"
    u"\U0001F606\U0001F607\U0001D11E";
// Longer than the 255 bytes that SQLite's driver declares for a BLOB column.
const std::vector<std::byte> kBlobBeyondDeclared = [] {
  std::vector<std::byte> bytes(2048);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>((i * 13) & 0xFF);
  return bytes;
}();
const std::vector<std::byte> kLongBlob = [] {
  std::vector<std::byte> bytes(3 * 1024 * 1024 + 7);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xFF);
  return bytes;
}();

// Where a record's value lands in a buffer the host bound: the buffer's type and size, and its bytes.
struct HostDelivery {
  uint32_t type = DbValueType_Unset;
  uint32_t size = 0;
  std::vector<std::byte> value;
  // The driver writes straight into the buffer (else the value is converted into it).
  bool direct = false;
};

// How a case's literal is written: as SQL, or as the hexadecimal digits of bytes or of a UTF-8 text.
enum class Literal { Sql, Bytes, Utf8 };

struct TypeCase {
  const char* name;
  // The declared type on SQLite, PostgreSQL and MariaDB; null where the database holds no such value.
  std::array<const char*, 3> types;
  // The SQL literal, or hexadecimal digits (see literalKind).
  std::string literal;
  uint32_t type;
  std::vector<std::byte> value;
  HostDelivery host{};
  Literal literalKind = Literal::Sql;
  // A long value: read in pieces, handed over in memory of its own.
  bool isLong = false;
};

const TypeCase kCases[] = {
    {"tinyint_min",
     {"tinyint", nullptr, "tinyint"},
     "-128",
     DbValueType_Int32,
     Int32(-128),
     {DbValueType_Int8, 1, BytesOf(int8_t{-128}), true}},
    {"tinyint_unsigned_max", {nullptr, nullptr, "tinyint unsigned"}, "255", DbValueType_UInt32, UInt32(255)},
    {"smallint_min",
     {"smallint", "smallint", "smallint"},
     "-32768",
     DbValueType_Int32,
     Int32(-32768),
     {DbValueType_Int16, 2, BytesOf(int16_t{-32768}), true}},
    {"smallint_unsigned_max",
     {nullptr, nullptr, "smallint unsigned"},
     "65535",
     DbValueType_UInt32,
     UInt32(65535)},
    {"integer_min",
     {"integer", "integer", "integer"},
     "-2147483648",
     DbValueType_Int32,
     Int32(INT32_MIN),
     {DbValueType_Int32, 4, Int32(INT32_MIN), true}},
    {"integer_max", {"integer", "integer", "integer"}, "2147483647", DbValueType_Int32, Int32(INT32_MAX)},
    {"integer_unsigned_max",
     {nullptr, nullptr, "integer unsigned"},
     "4294967295",
     DbValueType_UInt32,
     UInt32(UINT32_MAX),
     {DbValueType_UInt32, 4, UInt32(UINT32_MAX), true}},
    {"bigint_min",
     {"bigint", "bigint", "bigint"},
     "-9223372036854775808",
     DbValueType_Int64,
     Int64(INT64_MIN),
     {DbValueType_Double, 8, Double(static_cast<double>(INT64_MIN) * 100.0)}},
    {"bigint_max",
     {"bigint", "bigint", "bigint"},
     "9223372036854775807",
     DbValueType_Int64,
     Int64(INT64_MAX)},
    {"bigint_unsigned_max",
     {nullptr, nullptr, "bigint unsigned"},
     "18446744073709551615",
     DbValueType_UInt64,
     UInt64(UINT64_MAX)},
    // MariaDB's driver writes no length word for a bound BIT value.
    {"bit_true", {"bit", "boolean", "bit(1)"}, "TRUE", DbValueType_Boolean, Boolean(1)},
    {"bit_false", {"bit", "boolean", "bit(1)"}, "FALSE", DbValueType_Boolean, Boolean(0)},
    {"double",
     {"double", "double precision", "double"},
     "12.34",
     DbValueType_Double,
     Double(12.34),
     {DbValueType_Double, 8, Double(12.34 * 100.0)}},
    {"double_extreme",
     {"double", "double precision", "double"},
     "-1.5e308",
     DbValueType_Double,
     Double(-1.5e308)},
    // Exact numbers of more than 15 digits keep the column's scale.
    {"decimal",
     {nullptr, "numeric(38,10)", "decimal(38,10)"},
     "12.34",
     DbValueType_Decimal,
     Decimal(123400000000, 10),
     {DbValueType_Double, 8, Double(1234.0)}},
    // Beyond the 15 digits that a double holds exactly.
    {"decimal_20_digits",
     {nullptr, "numeric(20,0)", "decimal(20,0)"},
     "12345678901234567890",
     DbValueType_Decimal,
     Decimal(12345678901234567890u, 0),
     {DbValueType_Double, 8, Double(12345678901234567890.0 * 100.0)}},
    {"decimal_24_12",
     {nullptr, "numeric(24,12)", "decimal(24,12)"},
     "123456789012.123456789012",
     DbValueType_Decimal,
     WideDecimal(6692, 11177670859137374740u, 12)},
    // More digits than the DECIMAL holds: the last fractional ones go.
    {"decimal_unconstrained",
     {nullptr, "numeric", nullptr},
     "1234567890123456789012345678.123",
     DbValueType_Decimal,
     WideDecimal(669260594, 5097733592125636877u, 1)},
    {"decimal_negative",
     {nullptr, "numeric(38,10)", "decimal(38,10)"},
     "-123456789.25",
     DbValueType_Decimal,
     Decimal(1234567892500000000, 10, true)},
    // SQLite's driver describes numeric columns as doubles.
    {"numeric_as_double", {"numeric(10,2)", nullptr, nullptr}, "12.34", DbValueType_Double, Double(12.34)},
    {"date", {"date", "date", "date"}, "'2024-02-29'", DbValueType_Date, Stamp(2460369, 0, 0)},
    {"date_julian", {"date", "date", "date"}, "'1582-10-04'", DbValueType_Date, Stamp(2299159, 0, 0)},
    // The days that the calendar skipped in 1582 are no dates, though the databases store them; once
    // they arrived as the days ten later.
    {"date_skipped", {"date", "date", "date"}, "'1582-10-10'", DbValueType_Date, Stamp(-1, 0, 0)},
    {"date_skipped_first", {"date", "date", "date"}, "'1582-10-05'", DbValueType_Date, Stamp(-1, 0, 0)},
    {"date_skipped_last", {"date", "date", "date"}, "'1582-10-14'", DbValueType_Date, Stamp(-1, 0, 0)},
    {"date_gregorian", {"date", "date", "date"}, "'1582-10-20'", DbValueType_Date, Stamp(2299165, 0, 0)},
    {"time", {"time", "time", "time"}, "'13:45:30'", DbValueType_Time, Stamp(0, 49530, 0)},
    {"time_fraction",
     {nullptr, "time(3)", "time(3)"},
     "'23:59:59.5'",
     DbValueType_Time,
     Stamp(0, 86399, 500000000)},
    {"timestamp",
     {"timestamp", "timestamp(3)", "datetime(3)"},
     "'2024-02-29 13:45:30.123'",
     DbValueType_DateTime,
     Stamp(2460369, 49530, 123000000)},
    {"text",
     {"varchar(20)", "varchar(20)", "varchar(20)"},
     "'abc'",
     DbValueType_String,
     TextBytes(u"abc"),
     {DbValueType_String, 82, TextBytes(u"abc"), true}},
    {"text_empty", {"varchar(20)", "varchar(20)", "varchar(20)"}, "''", DbValueType_String, {}},
    {"text_beyond_bmp",
     {"varchar(20)", "varchar(20)", "varchar(20)"},
     Utf8HexOf(kBeyondBmp),
     DbValueType_String,
     TextBytes(kBeyondBmp),
     {DbValueType_String, 82, TextBytes(kBeyondBmp), true},
     Literal::Utf8},
    // A declared width counts characters, whatever number of UTF-16 units they take.
    {"text_width_beyond_bmp",
     {"varchar(10)", "varchar(10)", "varchar(10)"},
     Utf8HexOf(kTenBeyondBmp),
     DbValueType_String,
     TextBytes(kTenBeyondBmp),
     {DbValueType_String, 42, TextBytes(kTenBeyondBmp), true},
     Literal::Utf8},
    {"text_width_mixed",
     {"varchar(10)", "varchar(10)", "varchar(10)"},
     Utf8HexOf(kOneAndNineBeyondBmp),
     DbValueType_String,
     TextBytes(kOneAndNineBeyondBmp),
     {DbValueType_String, 42, TextBytes(kOneAndNineBeyondBmp), true},
     Literal::Utf8},
    // SQLite keeps text beyond its declared width; the host gets the declared width in characters.
    {"text_beyond_width",
     {"varchar(3)", nullptr, nullptr},
     Utf8HexOf(u"\U0001F600b\U0001F601d\U0001F602"),
     DbValueType_String,
     TextBytes(u"\U0001F600b\U0001F601"),
     {DbValueType_String, 14, TextBytes(u"\U0001F600b\U0001F601"), true},
     Literal::Utf8},
    {"binary_with_zero_bytes",
     {"blob", nullptr, "varbinary(10)"},
     "00ff",
     DbValueType_String,
     HexText({std::byte{0}, std::byte{0xFF}}),
     {},
     Literal::Bytes},
    {"binary_fixed_padded",
     {nullptr, nullptr, "binary(4)"},
     "6162",
     DbValueType_String,
     HexText({std::byte{0x61}, std::byte{0x62}, std::byte{0}, std::byte{0}}),
     {},
     Literal::Bytes},
    {"bit_field",
     {nullptr, nullptr, "bit(8)"},
     "b'10100101'",
     DbValueType_String,
     HexText({std::byte{0xA5}})},
    {"binary_beyond_declared",
     {"blob", nullptr, nullptr},
     HexOf(kBlobBeyondDeclared),
     DbValueType_String,
     HexText(kBlobBeyondDeclared),
     {},
     Literal::Bytes},
    {"long_text",
     {"text", "text", "longtext"},
     Utf8HexOf(kLongText),
     DbValueType_Memo,
     TextBytes(kLongText),
     {},
     Literal::Utf8,
     true},
    // The first piece read has room for one UTF-16 unit only.
    {"long_text_beyond_bmp_first",
     {"text", "text", "longtext"},
     Utf8HexOf(u"\U0001F600x"),
     DbValueType_Memo,
     TextBytes(u"\U0001F600x"),
     {},
     Literal::Utf8,
     true},
    {"long_text_short",
     {"text", "text", "longtext"},
     "'x'",
     DbValueType_Memo,
     TextBytes(u"x"),
     {},
     Literal::Sql,
     true},
    {"blob",
     {"longvarbinary", "bytea", "longblob"},
     "0a0b0c",
     DbValueType_Blob,
     {std::byte{10}, std::byte{11}, std::byte{12}},
     {},
     Literal::Bytes,
     true},
    {"long_blob",
     {"longvarbinary", "bytea", "longblob"},
     HexOf(kLongBlob),
     DbValueType_Blob,
     kLongBlob,
     {},
     Literal::Bytes,
     true},
};

struct Param {
  Database database;
  const TypeCase* typeCase;
};

std::string NameOf(const ::testing::TestParamInfo<Param>& info) {
  return std::string(kProfiles[info.param.database].name) + "_" + info.param.typeCase->name;
}

// Every case its database can hold; with hostBuffers only those a host buffer receives.
std::vector<Param> Params(bool hostBuffers) {
  std::vector<Param> params;
  for (const Database database : {SQLite, PostgreSQL, MariaDB})
    for (const TypeCase& typeCase : kCases)
      if (typeCase.types[database] && (!hostBuffers || typeCase.host.type != DbValueType_Unset))
        params.push_back({database, &typeCase});
  return params;
}

class TypeArrivalTest : public ::testing::TestWithParam<Param> {
 protected:
  TypeArrivalTest() : profile_(kProfiles[GetParam().database]), session_(profile_) {}

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    const TypeCase& c = *GetParam().typeCase;
    const std::string table = std::string("arrival_") + c.name;
    const std::string literal = c.literalKind == Literal::Bytes  ? profile_.binaryLiteral(c.literal)
                                : c.literalKind == Literal::Utf8 ? profile_.textLiteral(c.literal)
                                                                 : c.literal;
    const bool text = std::string(c.types[GetParam().database]).find("char") != std::string::npos ||
                      std::string(c.types[GetParam().database]).find("text") != std::string::npos;
    session_.Run(ToUtf16("DROP TABLE IF EXISTS " + table));
    session_.Run(ToUtf16("CREATE TABLE " + table + " (id integer, c " + c.types[GetParam().database] +
                         (text ? profile_.textCharset : "") + ")"));
    session_.Run(ToUtf16("INSERT INTO " + table + " VALUES (1, " + literal + "), (2, NULL)"));
    select_ = ToUtf16("SELECT c FROM " + table + " ORDER BY id");
  }
  void TearDown() override {
    if (!select_.empty())
      session_.Run(ToUtf16(std::string("DROP TABLE arrival_") + GetParam().typeCase->name));
  }

  // The value row, then the NULL row, read through the binding.
  void ExpectBothRows(DbRowsetHandle* rowset, const DbFieldBinding* binding, uint32_t hostSize) {
    const TypeCase& c = *GetParam().typeCase;
    ASSERT_EQ(Fetch(rowset), 0u);
    const ReadValue value = Read(rowset, binding, hostSize);
    ASSERT_EQ(value.result, 0u);
    EXPECT_EQ(value.isNull, c.isLong ? 7 : 0);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.bytes.size(), c.value.size());
    EXPECT_TRUE(value.bytes == c.value);
    ASSERT_EQ(Fetch(rowset), 0u);
    const ReadValue null = Read(rowset, binding, hostSize);
    ASSERT_EQ(null.result, 0u);
    // A long value's NULL shows only as a null pointer.
    EXPECT_EQ(null.isNull, c.isLong ? 7 : 1);
    EXPECT_TRUE(null.pointerNull);
    EXPECT_EQ(Fetch(rowset), static_cast<DbResult>(DbErr_EndOfData));
  }

  const DatabaseProfile& profile_;
  QuerySession session_;
  std::u16string select_;
};

TEST_P(TypeArrivalTest, ThroughTheColumnsOwnBuffer) {
  Rowset rowset = session_.Open(select_);
  ASSERT_TRUE(rowset);
  Binding binding = Bind(rowset.get(), 1);
  ASSERT_TRUE(binding);
  // Into a buffer of the host's that is large enough, and without one (the driver allocates).
  ExpectBothRows(rowset.get(), binding.get(), 64);
  Rowset again = session_.Open(select_);
  Binding again_binding = Bind(again.get(), 1);
  ExpectBothRows(again.get(), again_binding.get(), 0);
}

TEST_P(TypeArrivalTest, ReadAtEachRecord) {
  Rowset rowset = session_.Open(select_);
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  EXPECT_EQ(count, 1u);
  DbFreeFieldList(count, fields);
  // A binding made at no binding time: the value is read with each DbReadFieldValue.
  const DbFieldBinding unbound{0, 0};
  ExpectBothRows(rowset.get(), &unbound, 0);
}

using HostBufferArrivalTest = TypeArrivalTest;

TEST_P(HostBufferArrivalTest, IntoTheHostsBuffer) {
  const TypeCase& c = *GetParam().typeCase;
  Rowset rowset = session_.Open(select_);
  ASSERT_TRUE(rowset);
  std::vector<std::byte> buffer(c.host.size, std::byte{0x5A});
  const DbFieldBindingRequest request = ByNumber(1, buffer.data(), c.host.size, c.host.type);
  uint16_t bound = 7;
  DbFieldBinding* made = nullptr;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
  Binding binding(made);
  ASSERT_EQ(bound, 1);
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* bindings[] = {made};
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
  ASSERT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings, nullptr, nullptr,
                           1, &isNull, &type, &kind, nullptr),
            0u);
  EXPECT_EQ(isNull, 0);
  buffer.resize(c.host.value.size());
  EXPECT_TRUE(buffer == c.host.value);
  // Converted values say where they are; values the driver wrote leave the kind alone.
  EXPECT_EQ(kind, c.host.direct ? 777u : static_cast<uint32_t>(DbValueKind_HostBuffer));
  ASSERT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings, nullptr, nullptr,
                           1, &isNull, &type, &kind, nullptr),
            0u);
  EXPECT_EQ(isNull, 1);
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, TypeArrivalTest, ::testing::ValuesIn(Params(false)), NameOf);
INSTANTIATE_TEST_SUITE_P(AllDatabases, HostBufferArrivalTest, ::testing::ValuesIn(Params(true)), NameOf);

}  // namespace
}  // namespace ovdb::query_testing
