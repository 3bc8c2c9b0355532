/*
 * Gives every test the same data by two routes: a bare ODBC connection that makes, fills and reads
 * a table, and a host session whose rowsets are read through the exports. The constructor opens
 * both from the settings of the database that the test's parameter selects. The destructor closes
 * the session first and then drops the table over the bare connection, using the name that
 * MakeTable stored. The free functions read values into host memory, releasing whatever the driver
 * allocated, and bring decimals and dates into one form for comparison.
 */
#include "tests/reading_values/reading_fixture.h"

#include <cstring>
#include <random>

#include "platform/global_memory.h"

namespace ovdb::reading_values {
namespace {

std::string SqliteBinary(const std::string& hex) {
  return "X'" + hex + "'";
}
std::string PostgresBinary(const std::string& hex) {
  return "decode('" + hex + "', 'hex')";
}

}  // namespace

// A test's parameter is an index into this array. The initializers are positional, so a field
// added to TestDatabase must be added at the same place in all three entries. MariaDB takes the
// same X'...' binary literal as SQLite.
const TestDatabase kTestDatabases[3] = {
    {"SQLite", "OVDB_TEST_SQLITE", false, query_testing::SqliteTextOfHex, SqliteBinary, "varchar(10)", "blob",
     "text", "longvarbinary", "bigint", "double", "numeric(28,4)", "timestamp"},
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true, query_testing::PostgresTextOfHex, PostgresBinary,
     "varchar(10)", "bytea", "text", "bytea", "bigint", "double precision", "numeric(28,4)", "timestamp(6)"},
    {"MariaDB", "OVDB_TEST_MARIADB", true, query_testing::MariadbTextOfHex, SqliteBinary,
     "varchar(10) character set utf8mb4", "varbinary(8)", "longtext character set utf8mb4", "longblob",
     "bigint", "double", "decimal(28,4)", "datetime(6)"},
};

std::string ParamName(const ::testing::TestParamInfo<int>& info) {
  return kTestDatabases[info.param].name;
}

// Failures here are recorded with EXPECT, since ASSERT cannot return from a constructor; the test
// body still runs after one.
ReadingFixture::ReadingFixture() {
  const TestDatabase& database = Database();
  const query_testing::DatabaseProfile profile{database.name, database.prefix, database.needsCredentials, "",
                                               nullptr,       nullptr};
  session_.emplace(profile);
  const std::string prefix = database.prefix;
  const std::string user =
      database.needsCredentials ? testing::DatabaseSetting((prefix + "_USER").c_str()) : "";
  const std::string password =
      database.needsCredentials ? testing::DatabaseSetting((prefix + "_PASSWORD").c_str()) : "";
  const std::string dsn = testing::DatabaseSetting((prefix + "_DSN").c_str());
  // unixODBC reads past an empty wide user name, so a data source without credentials is opened by
  // its connection string.
  const SQLRETURN connected =
      database.needsCredentials ? bare_.Connect(dsn, user, password) : bare_.DriverConnect("DSN=" + dsn);
  EXPECT_TRUE(SQL_SUCCEEDED(connected)) << bare_.Why();
  EXPECT_TRUE(session_->LoggedOn()) << logon_testing::ToUtf8(session_->LogonErrors());
}

// The session goes first so that no statement of its own is still open on the table when it is
// dropped. bare_ is a member and outlives this body, so Bare still works here. An empty name means
// that no table was made.
ReadingFixture::~ReadingFixture() {
  session_.reset();
  if (!table_.empty()) Bare("drop table " + table_);
}

void ReadingFixture::InsertTexts(const std::string& table, const std::vector<std::u32string>& texts) {
  int id = 0;
  for (const std::u32string& text : texts) {
    std::string utf8;
    for (const char32_t c : text) AppendUtf8(utf8, c);
    // The text travels as the hexadecimal digits of its UTF-8 bytes, which keeps the statement in
    // ASCII as Utf16 needs: € goes in as the three bytes E2 82 AC.
    Bare("insert into " + table + " values (" + std::to_string(++id) + ", " +
         Database().textLiteral(HexOf(utf8)) + ")");
  }
}

void ReadingFixture::Bare(const std::string& sql) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  // A failed ASSERT returns from Bare only; the calling test goes on.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, bare_.Connection(), &statement)));
  std::u16string text = Utf16(sql);
  const SQLRETURN ran = SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
  // SQL_NO_DATA is what an update or delete that touches no row returns, so it counts as success.
  EXPECT_TRUE(SQL_SUCCEEDED(ran) || ran == SQL_NO_DATA) << sql.substr(0, 300);
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

const std::string& ReadingFixture::MakeTable(const std::string& columns) {
  std::random_device random;
  // The random suffix keeps runs that share a database apart. The destructor drops only the name
  // held last, so a test makes one table.
  table_ = "reading_" + std::to_string(random() % 100000000);
  Bare("create table " + table_ + " (" + columns + ")");
  return table_;
}

BareRows ReadingFixture::BareRead(const std::string& sql, const std::vector<SQLSMALLINT>& cTypes) {
  BareRows rows;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, bare_.Connection(), &statement)));
  std::u16string text = Utf16(sql);
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)))
      << sql;
  while (SQL_SUCCEEDED(SQLFetch(statement))) {
    std::vector<BareValue> row;
    // cTypes holds one C type per result column, in order. Columns are fetched from left to right
    // because many drivers allow SQLGetData only in that order.
    for (std::size_t column = 0; column < cTypes.size(); ++column) {
      const SQLSMALLINT cType = cTypes[column];
      const bool pieces = cType == SQL_C_WCHAR || cType == SQL_C_BINARY || cType == SQL_C_CHAR;
      // The driver ends every piece of text with a terminator inside the buffer. That leaves 4094
      // bytes of value for wide text, 4095 for narrow text and 4096 for binary.
      const std::size_t terminator = cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
      std::string value;
      bool null = false;
      char buffer[4096];
      for (;;) {
        SQLLEN length = 0;
        const SQLRETURN got = SQLGetData(statement, static_cast<SQLUSMALLINT>(column + 1), cType, buffer,
                                         sizeof buffer, &length);
        // Reached when an earlier call already delivered the last piece; what was gathered so far
        // is the whole value.
        if (got == SQL_NO_DATA) break;
        EXPECT_TRUE(SQL_SUCCEEDED(got)) << "bare SQLGetData of column " << column + 1;
        if (!SQL_SUCCEEDED(got)) break;
        if (length == SQL_NULL_DATA) {
          null = true;
          break;
        }
        if (!pieces) {
          // A fixed-size value comes in one call. A reported length from 1 to 63 is used as it is;
          // anything else falls back to the first 16 bytes of the buffer.
          value.assign(buffer, static_cast<std::size_t>(length > 0 && length < 64 ? length : 16));
          break;
        }
        const std::size_t room = sizeof buffer - terminator;
        // The reported length is what remained before this call, not what was written, so it is
        // capped at the room. Wide text of 10000 bytes reports 10000, 5906 and 1812, and is
        // appended as 4094, 4094 and 1812.
        const std::size_t piece = length == SQL_NO_TOTAL || static_cast<std::size_t>(length) > room
                                      ? room
                                      : static_cast<std::size_t>(length);
        value.append(buffer, piece);
        // SQL_SUCCESS means that nothing is left, while SQL_SUCCESS_WITH_INFO asks for another
        // round.
        if (got == SQL_SUCCESS) break;
      }
      row.push_back(null ? BareValue() : BareValue(value));
    }
    rows.push_back(std::move(row));
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return rows;
}

query_testing::Rowset ReadingFixture::Open(const std::string& sql) {
  return session_->Open(Utf16(sql));
}

std::u16string Utf16(const std::string& ascii) {
  // Widens each char to one UTF-16 unit, which is right for ASCII only.
  return std::u16string(ascii.begin(), ascii.end());
}

Delivered ReadInto(DbRowsetHandle* rowset, const DbFieldBinding* binding, uint32_t size) {
  // The filler is not zero, so a text delivered without its terminator is not ended by chance.
  std::vector<char> host(size, '\x5A');
  void* value = size ? host.data() : nullptr;
  Delivered read;
  DbErrorInfo* errors = nullptr;
  // value goes in as the host's buffer and may come back as another pointer. That decides below
  // how the bytes are read and who frees them.
  read.result =
      DbReadFieldValue(rowset, binding, 0, 0, &value, size, &read.isNull, &read.type, &read.kind, &errors);
  read.errors = logon_testing::ChainText(errors);
  DbFreeErrorInfo(errors);
  read.pointerNull = value == nullptr;
  if (read.result != 0 || !value || read.isNull == 1) return read;
  const bool text = read.type == DbValueType_String || read.type == DbValueType_Memo;
  if (value == host.data()) {
    if (text) {
      std::size_t units = 0;
      // Counts whole two-byte units and stops at the end of the buffer: 64 bytes give at most 32
      // units. Reaching that limit means no terminator was found.
      const std::size_t room = size / 2;
      while (units < room && (host[2 * units] || host[2 * units + 1])) ++units;
      read.unterminated = units == room;
      read.bytes.assign(host.data(), units * 2);
    } else {
      read.bytes.assign(host.data(), std::min<std::size_t>(size, query_testing::SizeOfType(read.type)));
    }
  } else if (read.type == DbValueType_Blob) {
    // A blob arrives as a global memory handle. Its length is known only from the block, it must
    // be locked to be read, and it is freed as global memory, not by DbFreeFieldValue.
    void* block = value;
    read.bytes.assign(static_cast<const char*>(platform::LockGlobalMemory(block)),
                      platform::GlobalMemorySize(block));
    platform::UnlockGlobalMemory(block);
    platform::FreeGlobalMemory(block);
  } else if (text) {
    const auto* units = static_cast<const char16_t*>(value);
    std::size_t length = 0;
    while (units[length]) ++length;
    read.bytes.assign(static_cast<const char*>(value), length * 2);
    DbFreeFieldValue(value);
  } else {
    read.bytes.assign(static_cast<const char*>(value), query_testing::SizeOfType(read.type));
    DbFreeFieldValue(value);
  }
  return read;
}

MadeBinding BindEx(DbRowsetHandle* rowset, uint32_t number, void* buffer, uint32_t size, uint32_t type) {
  const DbFieldBindingRequest request = query_testing::ByNumber(number, buffer, size, type);
  MadeBinding made;
  DbFieldBinding* binding = nullptr;
  made.result = DbBindToFieldEx(rowset, &request, &made.bound, &binding, nullptr);
  // The raw pointer passes to its owner at once, so the binding is released with the returned
  // struct.
  made.binding.reset(binding);
  return made;
}

DbResult ReadRecordEx(DbRowsetHandle* rowset, int32_t direction, std::vector<DbFieldBinding*>& bindings,
                      std::vector<uint16_t>& nulls, std::vector<uint32_t>& types,
                      std::vector<uint32_t>& kinds, std::string* errorText) {
  const DbReadOptions options{0, 1, 0};
  // The fillers 7 and 777 let a test tell an entry that the call left alone from one that it
  // wrote.
  nulls.assign(bindings.size(), 7);
  types.assign(bindings.size(), 777);
  kinds.assign(bindings.size(), 777);
  DbErrorInfo* errors = nullptr;
  const DbResult result = DbReadRecordEx(rowset, direction, nullptr, &options, bindings.data(), nullptr,
                                         nullptr, static_cast<uint32_t>(bindings.size()), nulls.data(),
                                         types.data(), kinds.data(), &errors);
  if (errorText) *errorText = logon_testing::ChainText(errors);
  DbFreeErrorInfo(errors);
  return result;
}

std::string DecimalText(const DbDecimal& value) {
  __extension__ typedef unsigned __int128 Wide;
  Wide magnitude = (static_cast<Wide>(value.high) << 64) | value.low;
  std::string digits;
  // Digits are taken from the lowest up. The loop runs at least once, so a magnitude of zero still
  // gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude);
  while (digits.size() <= value.scale) digits.insert(digits.begin(), '0');
  // The padding above leaves at least one digit before the point: magnitude 5 with scale 3 becomes
  // "0005" and then "0.005".
  if (value.scale) digits.insert(digits.end() - value.scale, '.');
  return NormalNumber((value.sign == DbDecimal_Negative ? "-" : "") + digits);
}

std::string NormalNumber(std::string text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) text.erase(0, 1);
  // Zeros at the end are cut only behind a point, so "100" keeps its own. "-012.300" loses its
  // sign, becomes "012.3", then "12.3", and gets the sign back.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.erase(0, 1);
  if (text.empty() || text[0] == '.') text.insert(text.begin(), '0');
  // Zero has no sign, so "-0.00" and "0" compare equal.
  if (text == "0") negative = false;
  return (negative ? "-" : "") + text;
}

int32_t DayNumber(int year, int month, int day) {
  const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  if (year == 1582 && month == 10 && day > 4 && day < 15) return -1;
  // January and February count as months 10 and 11 of the year before, which puts the leap day at
  // the end of a year that starts in March.
  const int a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  // For 1 January 2000, y is 6799 and m is 10: 1 + 306 + 2481635 + 1699 is 2483641. The Gregorian
  // terms take off 32096, and the final 1 leaves 2451544.
  long number = day + (153 * m + 2) / 5 + 365 * y + y / 4;
  number += gregorian ? -y / 100 + y / 400 - 32045 : -32083;
  return static_cast<int32_t>(number - 1);
}

}  // namespace ovdb::reading_values
