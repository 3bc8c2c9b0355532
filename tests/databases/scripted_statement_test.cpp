// Statements on the scripted driver: scripted result sets arrive through plain ODBC calls with
// ODBC's conversions, and scripted polls, cancels and failures reach the caller as a real driver's
// would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "tests/databases/scripted_fixture.h"

namespace ovdb::testing {
namespace {

// ODBC hands an integer attribute over in its pointer argument.
SQLPOINTER IntegerArgument(SQLULEN value) {
  // The value is first made as wide as a pointer, so the cast keeps it whole. The result is a
  // number in disguise and must not be dereferenced.
  return reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value));  // NOLINT(performance-no-int-to-ptr)
}

// The length is in bytes and must not exceed the vector's size; an odd last byte is dropped, so 5
// bytes give 2 units. Copying avoids reading a char buffer through a char16_t pointer, which its
// alignment may not allow.
std::u16string FromBytes(const std::vector<char>& bytes, std::size_t length) {
  std::u16string text(length / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

// Owns one statement handle of a connected session. The session must outlive it, because the
// destructor still frees the handle through the driver.
class Statement {
 public:
  // A constructor cannot use ASSERT, so a failed allocation is recorded and leaves stmt_ null,
  // which the destructor then skips.
  explicit Statement(OdbcSession& session) {
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session.Connection(), &stmt_), SQL_SUCCESS) << session.Why();
  }
  ~Statement() {
    if (stmt_) {
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, stmt_), SQL_SUCCESS) << Why();
    }
  }
  // A copy would free the same handle a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT Handle() const { return stmt_; }

  // The wide call takes a pointer to non-const, hence the local copy. SQL_NTS makes ODBC find the
  // end by the terminating zero. Each repeat of an asynchronous call converts the text anew, so
  // the address may differ between polls while the text stays the same.
  SQLRETURN ExecDirect(const std::string& text) {
    auto wide = platform::Utf8ToUtf16(text);
    return SQLExecDirectW(stmt_, reinterpret_cast<SQLWCHAR*>(wide.data()), SQL_NTS);
  }
  SQLRETURN Prepare(const std::string& text) {
    auto wide = platform::Utf8ToUtf16(text);
    return SQLPrepareW(stmt_, reinterpret_cast<SQLWCHAR*>(wide.data()), SQL_NTS);
  }
  // SQL_IS_UINTEGER tells ODBC that the pointer argument is the value itself and not an address.
  SQLRETURN EnableAsync() {
    return SQLSetStmtAttrW(stmt_, SQL_ATTR_ASYNC_ENABLE, IntegerArgument(SQL_ASYNC_ENABLE_ON),
                           SQL_IS_UINTEGER);
  }

  // The SQLSTATE of the first diagnostic record, and its message.
  std::string State() const { return Record(1).first; }
  // Has the same form as OdbcSession::Why, for example "08S01: Link lost"; with no record it is
  // just ": ".
  std::string Why() const {
    const auto [state, message] = Record(1);
    return state + ": " + message;
  }
  // Records count from 1, and Record's empty state past the last one ends the loop. Reading a
  // record does not remove it, so it can be read twice here.
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (SQLSMALLINT n = 1; !Record(n).first.empty(); ++n) states.push_back(Record(n).first);
    return states;
  }

 private:
  // Gives a pair of empty strings when there is no such record, which State and States rely on.
  // The call leaves the statement's diagnostics as they are, so it can be repeated after a
  // failure.
  std::pair<std::string, std::string> Record(SQLSMALLINT number) const {
    // Five characters of SQLSTATE and the terminating zero.
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // SQLGetDiagRecW counts its buffer in characters, while SQLGetData and SQLColAttributeW below
    // count bytes.
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt_, number, state, &native, message,
                                      static_cast<SQLSMALLINT>(std::size(message)), &length)))
      return {};
    const auto text = [](const SQLWCHAR* wide, std::size_t size) {
      return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), size));
    };
    return {text(state, 5), text(message, static_cast<std::size_t>(length))};
  }

  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

class ScriptedStatement : public ScriptedDriver {
 protected:
  // Connects with the settings; each is NAME=VALUE, the value braced for the connection string.
  void Connect(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string text;
    // Bracing lets a value hold semicolons and braces, as the {call ...} text of a later test
    // does. The names go in as they are.
    for (const auto& [name, value] : settings) text += ";" + name + "=" + Braced(value);
    ASSERT_EQ(session_.DriverConnect(ConnectionString(text)), SQL_SUCCESS) << session_.Why();
  }

  // The log lines of one call, without the statement's number and with the fields given.
  std::vector<std::string> Calls(const std::string& function) const {
    std::vector<std::string> calls;
    for (const auto& line : Log()) {
      // The tab in the prefix keeps SQLExec from matching SQLExecDirect. The function's name and
      // that tab are cut off, so a result begins with "Statement=1" where the driver logs the
      // statement's number.
      if (line.rfind(function + "\t", 0) == 0) calls.push_back(line.substr(line.find('\t') + 1));
    }
    return calls;
  }

  // A fixture member, so it is destroyed after the Statement objects in the test's body, as their
  // handles need.
  OdbcSession session_;
};

// The script finds a result set by its statement's text, so the script and the calls share this
// constant.
constexpr const char* kSales = "SELECT id, name, price, sold, photo FROM sales";

// The name after Query ties a statement to its Columns and Row settings. A column reads
// name:type:size:digits:nullability:type name:UNSIGNED, and later fields can be left out. In a row
// | parts the values, \| is a plain |, NULL is a null, and nothing at all is an empty value: row 3
// ends in a photo of 0 bytes. The id of row 3 is the largest unsigned 32-bit number, which a
// signed one cannot hold.
std::vector<std::pair<std::string, std::string>> SalesScript() {
  return {{"Query.sales", kSales},
          {"Columns.sales",
           "id:SQL_INTEGER:10:0:NOT NULL:int unsigned:UNSIGNED|name:SQL_WVARCHAR:20|price:SQL_DECIMAL:10:2"
           "|sold:SQL_TYPE_TIMESTAMP:23:3|photo:SQL_VARBINARY:4"},
          {"Row.sales.1", "1|Zoë 😀|12.34|2024-02-29 13:45:06.125|0A0BFF"},
          {"Row.sales.2", "2|NULL|-0.5|2024-03-01 00:00:00|NULL"},
          {"Row.sales.3", "4294967295|a\\|b|99999999.99|1999-12-31 23:59:59|"}};
}

TEST_F(ScriptedStatement, ResultIsDescribedAsScripted) {
  Connect(SalesScript());
  Statement stmt(session_);
  ASSERT_EQ(stmt.ExecDirect(kSales), SQL_SUCCESS) << stmt.Why();
  SQLSMALLINT count = 0;
  ASSERT_EQ(SQLNumResultCols(stmt.Handle(), &count), SQL_SUCCESS);
  EXPECT_EQ(count, 5);
  // Room for two characters and the zero, while the column's name has four: the call warns with
  // 01004 and still reports the full length 4.
  SQLWCHAR name[3] = {};
  SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  EXPECT_EQ(SQLDescribeColW(stmt.Handle(), 2, name, 3, &nameLength, &type, &size, &digits, &nullable),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(stmt.State(), "01004");
  EXPECT_EQ(nameLength, 4);
  EXPECT_EQ(type, SQL_WVARCHAR);
  EXPECT_EQ(size, 20u);
  // The name column gives no nullability in the script, and that reads as nullable.
  EXPECT_EQ(nullable, SQL_NULLABLE);
  // Asking for no name at all is no truncation, so this is a plain success.
  ASSERT_EQ(SQLDescribeColW(stmt.Handle(), 3, nullptr, 0, nullptr, &type, &size, &digits, &nullable),
            SQL_SUCCESS);
  EXPECT_EQ(type, SQL_DECIMAL);
  EXPECT_EQ(digits, 2);
  SQLWCHAR typeName[32] = {};
  SQLSMALLINT typeNameLength = 0;
  // Lengths are bytes here, in and out: the 12 characters of "int unsigned" come back as 24, hence
  // the division by 2 below.
  ASSERT_EQ(SQLColAttributeW(stmt.Handle(), 1, SQL_DESC_TYPE_NAME, typeName, sizeof(typeName),
                             &typeNameLength, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(typeName),
                                                      static_cast<std::size_t>(typeNameLength) / 2)),
            "int unsigned");
  SQLLEN number = 0;
  ASSERT_EQ(SQLColAttributeW(stmt.Handle(), 1, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &number), SQL_SUCCESS);
  EXPECT_EQ(number, SQL_TRUE);
  ASSERT_EQ(SQLColAttributeW(stmt.Handle(), 3, SQL_DESC_PRECISION, nullptr, 0, nullptr, &number),
            SQL_SUCCESS);
  EXPECT_EQ(number, 10);
  // The result has 5 columns, so column 6 is an invalid descriptor index, 07009, for describing
  // and for binding alike.
  EXPECT_EQ(SQLDescribeColW(stmt.Handle(), 6, nullptr, 0, nullptr, &type, &size, &digits, &nullable),
            SQL_ERROR);
  EXPECT_EQ(stmt.State(), "07009");
  EXPECT_EQ(SQLBindCol(stmt.Handle(), 6, SQL_C_SLONG, &number, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "07009");
}

// One value of the scripted rows in a C type, and what SQLGetData answers.
struct Conversion {
  SQLUSMALLINT row;
  SQLUSMALLINT column;
  SQLSMALLINT cType;
  SQLRETURN result;
  std::string state;  // of the first record; empty for none
  // The value's length in bytes without its terminator, or SQL_NULL_DATA. It is compared after a
  // success only, so the 0 of the failing cases has no meaning.
  SQLLEN indicator;
  // Just as many bytes as are listed get compared; an empty list compares none.
  std::vector<unsigned char> bytes;  // the start of the buffer
};

// Lowest byte first, as a little-endian machine keeps it: Le(12, 4) is 0C 00 00 00. The size may
// be 8 at most, since a wider shift of a 64-bit value is undefined.
std::vector<unsigned char> Le(uint64_t value, std::size_t size) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  return bytes;
}

// Follows SQL_TIMESTAMP_STRUCT: six 16-bit fields and a 32-bit fraction in nanoseconds, 16 bytes
// without padding. The scripted .125 seconds are the fraction 125000000.
std::vector<unsigned char> Stamp(int16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                 uint16_t second, uint32_t fraction) {
  std::vector<unsigned char> bytes = Le(static_cast<uint16_t>(year), 2);
  for (const uint16_t part : {month, day, hour, minute, second}) {
    const auto le = Le(part, 2);
    bytes.insert(bytes.end(), le.begin(), le.end());
  }
  const auto le = Le(fraction, 4);
  bytes.insert(bytes.end(), le.begin(), le.end());
  return bytes;
}

TEST_F(ScriptedStatement, GetDataConvertsAsOdbcSays) {
  // 4294967295 fits SQL_C_ULONG but not SQL_C_SLONG, so that is 22003. Lost digits warn with
  // 01S07: 12.34 becomes 12, and -0.5 becomes 0 even in an unsigned type. A date cut from 13:45:06
  // warns too, one from midnight does not. Text that is no number gives 22018, a timestamp as an
  // integer 07006. "Zoë 😀" is 9 bytes in UTF-8 and 12 in UTF-16, where the emoji takes two units.
  // Le(0x001D000207E8, 6) is the date's three 16-bit fields: 0x07E8 is 2024, then month 2 and day
  // 29.
  const std::vector<Conversion> cases = {
      {1, 1, SQL_C_SLONG, SQL_SUCCESS, "", 4, Le(1, 4)},
      {3, 1, SQL_C_ULONG, SQL_SUCCESS, "", 4, Le(4294967295u, 4)},
      {3, 1, SQL_C_SLONG, SQL_ERROR, "22003", 0, {}},
      {3, 1, SQL_C_SBIGINT, SQL_SUCCESS, "", 8, Le(4294967295u, 8)},
      {1, 1, SQL_C_USHORT, SQL_SUCCESS, "", 2, Le(1, 2)},
      {1, 3, SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "01S07", 4, Le(12, 4)},
      {2, 3, SQL_C_STINYINT, SQL_SUCCESS_WITH_INFO, "01S07", 1, Le(0, 1)},
      {2, 3, SQL_C_UTINYINT, SQL_SUCCESS_WITH_INFO, "01S07", 1, Le(0, 1)},
      {1, 3, SQL_C_WCHAR, SQL_SUCCESS, "", 10, {'1', 0, '2', 0, '.', 0, '3', 0, '4', 0, 0, 0}},
      {1, 3, SQL_C_CHAR, SQL_SUCCESS, "", 5, {'1', '2', '.', '3', '4', 0}},
      {1, 2, SQL_C_CHAR, SQL_SUCCESS, "", 9, {'Z', 'o', 0xC3, 0xAB, ' ', 0xF0, 0x9F, 0x98, 0x80, 0}},
      {1,
       2,
       SQL_C_WCHAR,
       SQL_SUCCESS,
       "",
       12,
       {'Z', 0, 'o', 0, 0xEB, 0, ' ', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
      {3, 2, SQL_C_WCHAR, SQL_SUCCESS, "", 6, {'a', 0, '|', 0, 'b', 0, 0, 0}},
      {2, 2, SQL_C_WCHAR, SQL_SUCCESS, "", SQL_NULL_DATA, {}},
      {1, 2, SQL_C_SLONG, SQL_ERROR, "22018", 0, {}},
      {1, 4, SQL_C_TYPE_TIMESTAMP, SQL_SUCCESS, "", 16, Stamp(2024, 2, 29, 13, 45, 6, 125000000)},
      {1, 4, SQL_C_TYPE_DATE, SQL_SUCCESS_WITH_INFO, "01S07", 6, Le(0x001D000207E8, 6)},
      {2, 4, SQL_C_TYPE_DATE, SQL_SUCCESS, "", 6, Le(0x0001000307E8, 6)},
      {1, 4, SQL_C_SLONG, SQL_ERROR, "07006", 0, {}},
      {1, 5, SQL_C_BINARY, SQL_SUCCESS, "", 3, {0x0A, 0x0B, 0xFF}},
      {1, 5, SQL_C_WCHAR, SQL_SUCCESS, "", 12, {'0', 0, 'A', 0, '0', 0, 'B', 0, 'F', 0, 'F', 0, 0, 0}},
      {3, 5, SQL_C_BINARY, SQL_SUCCESS, "", 0, {}},
      {1, 3, SQL_C_DOUBLE, SQL_SUCCESS, "", 8, Le(0x4028AE147AE147AE, 8)},
      {1, 1, SQL_C_BIT, SQL_SUCCESS, "", 1, {1}},
      {1, 1, SQL_C_DEFAULT, SQL_SUCCESS, "", 4, Le(1, 4)},
  };
  Connect(SalesScript());
  Statement stmt(session_);
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column) + " C type " +
                 std::to_string(c.cType));
    // Each case executes anew, because the cursor moves forward only and a value that was read
    // whole cannot be read again.
    ASSERT_EQ(stmt.ExecDirect(kSales), SQL_SUCCESS) << stmt.Why();
    for (SQLUSMALLINT row = 1; row <= c.row; ++row) ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS);
    // The filler shows what the driver wrote: an expected zero byte cannot be one that was there
    // before.
    std::vector<unsigned char> buffer(64, 0xCC);
    SQLLEN indicator = 12345;
    EXPECT_EQ(SQLGetData(stmt.Handle(), c.column, c.cType, buffer.data(), 64, &indicator), c.result);
    EXPECT_EQ(stmt.State(), c.state);
    if (SQL_SUCCEEDED(c.result)) {
      EXPECT_EQ(indicator, c.indicator);
      EXPECT_EQ(std::vector<unsigned char>(buffer.begin(),
                                           buffer.begin() + static_cast<std::ptrdiff_t>(c.bytes.size())),
                c.bytes);
      // After a value is read whole, the next read of that column gives SQL_NO_DATA, for a null
      // and an empty value too. It comes after the check of State because it replaces the
      // diagnostics.
      EXPECT_EQ(SQLGetData(stmt.Handle(), c.column, c.cType, buffer.data(), 64, &indicator), SQL_NO_DATA);
    }
    // An open cursor would make the next case's execution fail.
    ASSERT_EQ(SQLCloseCursor(stmt.Handle()), SQL_SUCCESS);
  }
}

// An exact decimal goes through the application row descriptor with its precision and scale, bound
// or read with SQL_ARD_TYPE.
TEST_F(ScriptedStatement, NumericFollowsTheRowDescriptor) {
  Connect(SalesScript());
  Statement stmt(session_);
  ASSERT_EQ(stmt.ExecDirect(kSales), SQL_SUCCESS) << stmt.Why();
  SQLHDESC ard = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttrW(stmt.Handle(), SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr), SQL_SUCCESS);
  SQL_NUMERIC_STRUCT numeric{};
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(stmt.Handle(), 3, SQL_C_NUMERIC, &numeric, sizeof(numeric), &indicator), SQL_SUCCESS);
  // The type goes first because setting it puts precision and scale back to defaults.
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_TYPE, IntegerArgument(SQL_C_NUMERIC), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_PRECISION, IntegerArgument(10), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_SCALE, IntegerArgument(3), 0), SQL_SUCCESS);
  // In ODBC, setting a field such as the scale unbinds the column, so the data pointer has to be
  // set again after them.
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_DATA_PTR, &numeric, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_INDICATOR_PTR, &indicator, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS) << stmt.Why();
  // 19 is the size of SQL_NUMERIC_STRUCT: precision, scale and sign with one byte each, and 16
  // bytes of value.
  EXPECT_EQ(indicator, 19);
  EXPECT_EQ(numeric.precision, 10);
  EXPECT_EQ(numeric.scale, 3);
  EXPECT_EQ(numeric.sign, 1);
  // The value is an integer scaled by the descriptor: 12.34 at scale 3 is 12340, stored lowest
  // byte first as 34 30 in hex.
  EXPECT_EQ(numeric.val[0] | (numeric.val[1] << 8), 12340);
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS) << stmt.Why();
  // Sign 0 is negative and 1 is positive, so -0.5 is sign 0 with the value 500.
  EXPECT_EQ(numeric.sign, 0);
  EXPECT_EQ(numeric.val[0] | (numeric.val[1] << 8), 500);
  // 99999999.99 needs 11 digits at scale 3.
  EXPECT_EQ(SQLFetch(stmt.Handle()), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "22003");
  // The cursor still stands on row 3 after the failed conversion. At scale 1 the value is
  // 99999999.9, or 999999999: nine digits fit the precision of 10, and the lost last digit gives
  // the warning 01S07.
  ASSERT_EQ(SQLSetDescFieldW(ard, 3, SQL_DESC_SCALE, IntegerArgument(1), 0), SQL_SUCCESS);
  SQL_NUMERIC_STRUCT read{};
  // SQL_ARD_TYPE takes the type, precision and scale from the row descriptor; the call itself has
  // no argument for the last two.
  EXPECT_EQ(SQLGetData(stmt.Handle(), 3, SQL_ARD_TYPE, &read, sizeof(read), &indicator),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(stmt.State(), "01S07");
  EXPECT_EQ(read.scale, 1);
  EXPECT_EQ(read.val[0] | (read.val[1] << 8) | (read.val[2] << 16) | (read.val[3] << 24), 999999999);
}

TEST_F(ScriptedStatement, BoundColumnsAreFilledAtEachFetchAndCutToTheirBuffers) {
  Connect(SalesScript());
  Statement stmt(session_);
  ASSERT_EQ(stmt.ExecDirect(kSales), SQL_SUCCESS) << stmt.Why();
  SQLINTEGER id = 0;
  SQLLEN idIndicator = 0;
  // Holds three units and the zero, so the six units of "Zoë 😀" are cut to "Zoë" with 01004. The
  // indicator still gives the full 12 bytes.
  SQLWCHAR name[4] = {};
  SQLLEN nameIndicator = 0;
  ASSERT_EQ(SQLBindCol(stmt.Handle(), 1, SQL_C_SLONG, &id, 0, &idIndicator), SQL_SUCCESS);
  ASSERT_EQ(SQLBindCol(stmt.Handle(), 2, SQL_C_WCHAR, name, sizeof(name), &nameIndicator), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(stmt.State(), "01004");
  EXPECT_EQ(id, 1);
  EXPECT_EQ(nameIndicator, 12);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"Zoë");
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(nameIndicator, SQL_NULL_DATA);
  // Row 3's id does not fit SQL_C_SLONG. Its name "a|b" just fits, so 22003 is the single record.
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_ERROR);
  EXPECT_EQ(stmt.States(), std::vector<std::string>{"22003"});
  // The failed fetch did move the cursor to row 3, so the next one runs off the end. With no
  // current row, SQLGetData then fails with 24000.
  EXPECT_EQ(SQLFetch(stmt.Handle()), SQL_NO_DATA);
  EXPECT_EQ(SQLGetData(stmt.Handle(), 1, SQL_C_SLONG, &id, 0, &idIndicator), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "24000");
}

// Reads a long value in pieces of the buffer's size until SQL_NO_DATA, keeping each answer.
struct PieceReads {
  std::vector<SQLRETURN> results;
  std::vector<SQLLEN> indicators;
  std::vector<char> bytes;
};

PieceReads ReadPieces(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLLEN pieceSize) {
  PieceReads reads;
  std::vector<char> piece(static_cast<std::size_t>(pieceSize));
  // Each piece of wide text ends in a two-byte zero that is no part of the value; binary pieces
  // have none.
  const SQLLEN terminator = cType == SQL_C_WCHAR ? 2 : 0;
  // The limit keeps a driver that gives no SQL_NO_DATA from hanging the test.
  for (int i = 0; i < 1000; ++i) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(stmt, column, cType, piece.data(), pieceSize, &indicator);
    reads.results.push_back(result);
    // The answer that ends the loop is kept in results but has no indicator, so results is one
    // longer than indicators.
    if (!SQL_SUCCEEDED(result)) break;
    reads.indicators.push_back(indicator);
    // The indicator tells what was left before this call. If that is more than fits, or
    // SQL_NO_TOTAL, the piece is full; otherwise it holds just the rest. With 4096-byte pieces of
    // binary, 5904 left fills 4096 and 1808 left gives 1808.
    const SQLLEN filled =
        indicator == SQL_NO_TOTAL || indicator > pieceSize - terminator ? pieceSize - terminator : indicator;
    reads.bytes.insert(reads.bytes.end(), piece.begin(), piece.begin() + filled);
  }
  return reads;
}

struct LongCase {
  std::string name;
  std::string column;
  std::string value;
  std::vector<std::pair<std::string, std::string>> settings;
  SQLSMALLINT cType;
  std::vector<SQLRETURN> results;
  std::vector<SQLLEN> indicators;
};

TEST_F(ScriptedStatement, LongValuesComeInPieces) {
  const auto info = SQL_SUCCESS_WITH_INFO;
  // REPEAT gives the length and the pattern to fill it with. 10000 bytes in pieces of 4096 leave
  // 5904 and then 1808; NoTotal hides the first two figures, but the last piece still tells its
  // size. The 3000 characters of wide text are 1000 times a€😀 with 4 units each, so 8000 bytes; a
  // piece carries 4094 beside its zero, which leaves 3906. FailAt's leading 2 is the call that
  // fails.
  const std::vector<LongCase> cases = {
      {"known total",
       "SQL_LONGVARBINARY",
       "REPEAT(10000,00FF7F)",
       {},
       SQL_C_BINARY,
       {info, info, SQL_SUCCESS, SQL_NO_DATA},
       {10000, 5904, 1808}},
      {"unknown total",
       "SQL_LONGVARBINARY",
       "REPEAT(10000,00FF7F)",
       {{"NoTotal.SQLGetData.1", "yes"}},
       SQL_C_BINARY,
       {info, info, SQL_SUCCESS, SQL_NO_DATA},
       {SQL_NO_TOTAL, SQL_NO_TOTAL, 1808}},
      {"wide text",
       "SQL_WLONGVARCHAR",
       "REPEAT(3000,a€😀)",
       {},
       SQL_C_WCHAR,
       {info, SQL_SUCCESS, SQL_NO_DATA},
       {8000, 3906}},
      {"a later piece fails",
       "SQL_LONGVARBINARY",
       "REPEAT(10000,00)",
       {{"FailAt.SQLGetData.1", "2:08S01:0:Link lost"}},
       SQL_C_BINARY,
       {info, SQL_ERROR},
       {10000}},
      {"empty", "SQL_LONGVARBINARY", "", {}, SQL_C_BINARY, {SQL_SUCCESS, SQL_NO_DATA}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case has its own script, and that is given at the connect, so each needs a new
    // session.
    OdbcSession session;
    std::string text =
        ";Query.big=SELECT big FROM t;Columns.big=big:" + c.column + ";Row.big.1=" + Braced(c.value);
    for (const auto& [name, value] : c.settings) text += ";" + name + "=" + Braced(value);
    ASSERT_EQ(session.DriverConnect(ConnectionString(text)), SQL_SUCCESS) << session.Why();
    Statement stmt(session);
    ASSERT_EQ(stmt.ExecDirect("SELECT big FROM t"), SQL_SUCCESS) << stmt.Why();
    ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS);
    const auto reads = ReadPieces(stmt.Handle(), 1, c.cType, 4096);
    EXPECT_EQ(reads.results, c.results);
    EXPECT_EQ(reads.indicators, c.indicators);
    if (reads.results.back() == SQL_ERROR) {
      EXPECT_EQ(stmt.Why(), "08S01: Link lost");
    } else if (c.cType == SQL_C_WCHAR) {
      // The first wide piece has 2047 units, 511 patterns and 3 units more, so it ends between the
      // two halves of an emoji. That is why the bytes are joined before they are compared as text.
      std::u16string expected;
      for (int i = 0; i < 1000; ++i) expected += u"a€😀";
      EXPECT_EQ(FromBytes(reads.bytes, reads.bytes.size()), expected);
    } else {
      std::string expected;
      if (!c.value.empty()) {
        // Cycles through the three pattern bytes and stops at 10000, in the middle of a pattern:
        // the last byte is 00.
        for (std::size_t i = 0; expected.size() < 10000; ++i) expected.push_back("\x00\xFF\x7F"[i % 3]);
      }
      EXPECT_EQ(std::string(reads.bytes.begin(), reads.bytes.end()), expected);
    }
  }
}

// Each scripted call answers SQL_STILL_EXECUTING twice and then does its work, but only on a
// statement that asked for asynchronous execution.
TEST_F(ScriptedStatement, BusyCallsAreRepeatedUntilTheyFinish) {
  auto settings = SalesScript();
  // These names have no statement after the call, so they apply to any statement of the
  // connection.
  for (const auto* call : {"SQLExecDirect", "SQLFetch", "SQLGetData", "SQLCloseCursor"})
    settings.emplace_back(std::string("Busy.") + call, "2");
  // 2 is SQL_AM_STATEMENT: asynchronous execution is chosen for each statement, as EnableAsync
  // does.
  settings.emplace_back("GetInfo.SQL_ASYNC_MODE", "2");
  Connect(settings);
  {
    // Has not asked for asynchronous execution, so the same Busy setting leaves its first call to
    // finish at once.
    Statement synchronous(session_);
    EXPECT_EQ(synchronous.ExecDirect(kSales), SQL_SUCCESS);
  }
  Statement stmt(session_);
  ASSERT_EQ(stmt.EnableAsync(), SQL_SUCCESS) << stmt.Why();
  // ODBC polls by repeating the same call on the same handle, so the lambda is run three times,
  // with each answer kept.
  const auto twiceBusy = [](auto call) {
    std::vector<SQLRETURN> results;
    results.reserve(3);
    for (int i = 0; i < 3; ++i) results.push_back(call());
    return results;
  };
  const std::vector<SQLRETURN> expected = {SQL_STILL_EXECUTING, SQL_STILL_EXECUTING, SQL_SUCCESS};
  EXPECT_EQ(twiceBusy([&] { return stmt.ExecDirect(kSales); }), expected);
  SQLSMALLINT type = 0;
  // No Busy setting names this call, so it answers at once between the polled ones.
  EXPECT_EQ(SQLDescribeColW(stmt.Handle(), 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(type, SQL_INTEGER);
  EXPECT_EQ(twiceBusy([&] { return SQLFetch(stmt.Handle()); }), expected);
  SQLINTEGER id = 0;
  SQLLEN indicator = 0;
  EXPECT_EQ(twiceBusy([&] { return SQLGetData(stmt.Handle(), 1, SQL_C_SLONG, &id, 0, &indicator); }),
            expected);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(twiceBusy([&] { return SQLCloseCursor(stmt.Handle()); }), expected);
  // One call of the synchronous statement and three polls: each repeat is logged as a call.
  EXPECT_EQ(Calls("SQLExecDirect").size(), 4u);
}

TEST_F(ScriptedStatement, CancelEndsARunningStatement) {
  auto settings = SalesScript();
  // Far more busy answers than the test asks for, so an early end can come from the cancel alone.
  // The suffix limits the setting to the sales statement.
  settings.emplace_back("Busy.SQLExecDirect.sales", "1000");
  Connect(settings);
  Statement stmt(session_);
  ASSERT_EQ(stmt.EnableAsync(), SQL_SUCCESS) << stmt.Why();
  ASSERT_EQ(stmt.ExecDirect(kSales), SQL_STILL_EXECUTING);
  // While a call is still executing, closing the cursor is out of sequence, HY010.
  EXPECT_EQ(SQLCloseCursor(stmt.Handle()), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "HY010");
  // The cancel itself just succeeds; its effect shows when the running call is repeated and ends
  // with HY008.
  ASSERT_EQ(SQLCancel(stmt.Handle()), SQL_SUCCESS);
  EXPECT_EQ(stmt.ExecDirect(kSales), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "HY008");
  // ElementsAre demands exactly one logged cancel, so this check has to stand before the second
  // SQLCancel.
  EXPECT_THAT(Calls("SQLCancel"),
              ::testing::ElementsAre(::testing::EndsWith("Running=SQLExecDirect\tReturn=SQL_SUCCESS")));
  // With nothing running, a cancel changes nothing.
  ASSERT_EQ(SQLCancel(stmt.Handle()), SQL_SUCCESS);
}

TEST_F(ScriptedStatement, FetchFailsAtTheScriptedRow) {
  auto settings = SalesScript();
  // The leading 2 is the row at which the fetch fails; the rest is a record as in a Fail setting.
  settings.emplace_back("FailAt.SQLFetch.sales", "2:08S01:10054:Connection reset");
  Connect(settings);
  Statement stmt(session_);
  ASSERT_EQ(stmt.ExecDirect(kSales), SQL_SUCCESS) << stmt.Why();
  EXPECT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS);
  EXPECT_EQ(SQLFetch(stmt.Handle()), SQL_ERROR);
  EXPECT_EQ(stmt.Why(), "08S01: Connection reset");
}

TEST_F(ScriptedStatement, StatementsThatTheScriptDoesNotKnowFail) {
  Connect({{"Query.bad", "SELECT x FROM bad"},
           {"Columns.bad", "x:SQL_INTEGER"},
           {"Row.bad.1", "1|2"},
           {"Query.update", "UPDATE t SET x = 1"},
           {"RowCount.update", "3"},
           {"Fail.SQLExecDirect.denied", "42000:229:Permission denied"},
           {"Query.denied", "DELETE FROM t"}});
  Statement stmt(session_);
  // No Query setting has this text, and the driver answers that with 42000.
  EXPECT_EQ(stmt.ExecDirect("SELECT nothing"), SQL_ERROR);
  EXPECT_EQ(stmt.State(), "42000");
  // The row has a value too many, which is found at the execution and not at the fetch. The
  // message gives the script's name in capitals.
  EXPECT_EQ(stmt.ExecDirect("SELECT x FROM bad"), SQL_ERROR);
  EXPECT_THAT(stmt.Why(), ::testing::HasSubstr("the row 1 of BAD has 2 values for 1 columns"));
  EXPECT_EQ(stmt.ExecDirect("DELETE FROM t"), SQL_ERROR);
  EXPECT_EQ(stmt.Why(), "42000: Permission denied");
  // Blanks around the statement do not count when the script is searched for it.
  ASSERT_EQ(stmt.ExecDirect("  UPDATE t SET x = 1 "), SQL_SUCCESS) << stmt.Why();
  SQLLEN rows = 0;
  ASSERT_EQ(SQLRowCount(stmt.Handle(), &rows), SQL_SUCCESS);
  EXPECT_EQ(rows, 3);
  // Starts at -1, so the 0 must come from the driver: a statement without Columns has no result
  // set.
  SQLSMALLINT count = -1;
  ASSERT_EQ(SQLNumResultCols(stmt.Handle(), &count), SQL_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SQLMoreResults(stmt.Handle()), SQL_NO_DATA);
}

// The log shows what was bound and, at each execution, the values the buffers held.
TEST_F(ScriptedStatement, LogShowsParametersAndReadsAsSent) {
  Connect({{"Query.call", "{call sell(?, ?, ?, ?)}"}, {"Columns.call", "ok:SQL_BIT"}, {"Row.call.1", "1"}});
  Statement stmt(session_);
  ASSERT_EQ(stmt.Prepare("{call sell(?, ?, ?, ?)}"), SQL_SUCCESS) << stmt.Why();
  std::u16string name = u"Zoë";
  // Binding keeps addresses and not values, so the buffers and their indicators must live
  // unchanged until SQLExecute reads them.
  SQLLEN nts = SQL_NTS;
  SQL_NUMERIC_STRUCT price{};
  price.precision = 5;
  price.scale = 2;
  // 0 marks a negative number: 1234 at scale 2 is logged as -12.34.
  price.sign = 0;
  price.val[0] = 0xD2;  // 1234
  price.val[1] = 0x04;
  SQLLEN priceLength = sizeof(price);
  SQL_TIMESTAMP_STRUCT sold{2024, 2, 29, 13, 45, 6, 125000000};
  SQLLEN soldLength = sizeof(sold);
  SQLLEN null = SQL_NULL_DATA;
  SQLINTEGER nothing = 0;
  ASSERT_EQ(SQLBindParameter(stmt.Handle(), 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 3, 0, name.data(),
                             0, &nts),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(stmt.Handle(), 2, SQL_PARAM_INPUT, SQL_C_NUMERIC, SQL_DECIMAL, 5, 2, &price, 0,
                             &priceLength),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(stmt.Handle(), 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23,
                             3, &sold, 0, &soldLength),
            SQL_SUCCESS);
  ASSERT_EQ(
      SQLBindParameter(stmt.Handle(), 4, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &nothing, 0, &null),
      SQL_SUCCESS);
  ASSERT_EQ(SQLExecute(stmt.Handle()), SQL_SUCCESS) << stmt.Why();
  ASSERT_EQ(SQLFetch(stmt.Handle()), SQL_SUCCESS);
  SQLWCHAR text[8] = {};
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLGetData(stmt.Handle(), 1, SQL_C_WCHAR, text, sizeof(text), &indicator), SQL_SUCCESS);
  // BufferLength is what the caller passed, 0 here, and Indicator is what its variable held at the
  // binding: 19, the size of the numeric struct.
  EXPECT_THAT(
      Calls("SQLBindParameter"),
      ::testing::Contains("Statement=1\tParameter=2\tInputOutputType=SQL_PARAM_INPUT\tCType=SQL_C_NUMERIC"
                          "\tSqlType=SQL_DECIMAL\tColumnSize=5\tDecimalDigits=2\tBufferLength=0"
                          "\tIndicator=19\tReturn=SQL_SUCCESS"));
  EXPECT_THAT(Calls("SQLBindParameter"), ::testing::Contains(::testing::HasSubstr(
                                             "CType=SQL_C_WCHAR\tSqlType=SQL_WVARCHAR\tColumnSize="
                                             "3\tDecimalDigits=0\tBufferLength=0\tIndicator=SQL_NTS")));
  // The timestamp is logged with all nine digits of its fraction, although the binding gave 3
  // decimal digits.
  EXPECT_THAT(Calls("SQLExecute"),
              ::testing::ElementsAre("Statement=1\tParameter.1=Zoë\tParameter.2=-12.34"
                                     "\tParameter.3=2024-02-29 13:45:06.125000000\tParameter.4=NULL"
                                     "\tReturn=SQL_SUCCESS"));
  // The buffer's 8 units are 16 bytes, and the bit arrives as the one character "1", 2 bytes
  // without its zero.
  EXPECT_THAT(Calls("SQLGetData"),
              ::testing::ElementsAre("Statement=1\tColumn=1\tCType=SQL_C_WCHAR\tBufferLength=16\tIndicator=2"
                                     "\tReturn=SQL_SUCCESS"));
}

}  // namespace
}  // namespace ovdb::testing
