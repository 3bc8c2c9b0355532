/*
 * Runs SQL against real databases through ODBC, with connection details taken from settings named
 * after each profile. A Database connects in its constructor, and each later call opens its own
 * Statement on that session, which frees the handle on every way out. Execute and InsertText
 * report failures to the test, while Query returns its rows as text and puts a statement or fetch
 * error among them, so a comparison with expected rows shows the message.
 */
#include "tests/querybuilder/database.h"

#include <gtest/gtest.h>

#include "platform/utf.h"

namespace ovdb::testing {
namespace {

// ODBC takes non-const text, so callers holding a const string copy it first. The cast relies on
// SQLWCHAR being 16 bits wide, like char16_t.
SQLWCHAR* Wide(std::u16string& text) {
  return reinterpret_cast<SQLWCHAR*>(text.data());
}

// Settings "POSTGRES" with suffix "DSN" reads OVDB_TEST_POSTGRES_DSN.
std::string Setting(const DatabaseProfile& profile, const char* suffix) {
  return DatabaseSetting(("OVDB_TEST_" + std::string(profile.settings) + "_" + suffix).c_str());
}

std::string ConnectionString(const DatabaseProfile& profile) {
  auto text = "DSN=" + Setting(profile, "DSN");
  // SQLite connects by DSN alone, so no user or password setting is read for it. For the others
  // the password goes through Braced, since a bare semicolon would end the value in a connection
  // string.
  if (std::string(profile.settings) != "SQLITE") {
    text += ";UID=" + Setting(profile, "USER") + ";PWD=" + Braced(Setting(profile, "PASSWORD"));
  }
  return text;
}

// A statement handle that is freed with its owner.
class Statement {
 public:
  explicit Statement(SQLHDBC connection) {
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_)));
  }
  ~Statement() {
    if (handle_) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
  }
  // A copy would free the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT Get() const { return handle_; }

  // Reads the first diagnostic record only. Call it before any other ODBC call on this handle,
  // because the next one discards the diagnostics.
  std::string Why() const {
    // Five characters of SQLSTATE plus the terminator, which the later resize cuts off.
    std::u16string state(6, u'\0');
    std::u16string message(2048, u'\0');
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, handle_, 1, Wide(state), &native, Wide(message),
                                      static_cast<SQLSMALLINT>(message.size()), &length))) {
      return "no diagnostics";
    }
    message.resize(static_cast<std::size_t>(length));
    state.resize(5);
    return platform::Utf16ToUtf8(state + u" " + message);
  }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// A column's value as UTF-8, read in pieces while the driver reports more; false for NULL.
bool ReadColumn(SQLHSTMT statement, SQLUSMALLINT column, std::string& value) {
  std::u16string text;
  char16_t buffer[256];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    // Nothing is left after the previous piece; the text gathered so far is the whole value.
    if (result == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(result)) {
      ADD_FAILURE() << "SQLGetData of column " << column << " failed";
      return false;
    }
    if (indicator == SQL_NULL_DATA) return false;
    // When the value doesn't fit, the indicator gives the length still to come, not what was
    // stored, and the buffer holds 255 characters and a terminator. A text of 600 characters
    // arrives as 255, 255 and 90, with indicators of 1200, 690 and 180 bytes.
    const auto bytes = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
                           ? sizeof buffer - sizeof(char16_t)
                           : static_cast<std::size_t>(indicator);
    text.append(buffer, bytes / sizeof(char16_t));
    if (result == SQL_SUCCESS) break;
  }
  value = platform::Utf16ToUtf8(text);
  return true;
}

}  // namespace

const DatabaseProfile kDatabaseProfiles[3] = {
    {"SQLite", u"libsqlite3odbc.so", "SQLITE", true},
    {"PostgreSQL", u"psqlodbcw.so", "POSTGRES", true},
    {"MariaDB", u"libmaodbc.so", "MARIADB", false},
};

Database::Database(const DatabaseProfile& profile) : profile_(profile) {
  const auto result = session_.DriverConnect(ConnectionString(profile));
  // A failed connection fails the test without stopping it, so the outcome is kept in connected_
  // as well.
  connected_ = SQL_SUCCEEDED(result);
  EXPECT_TRUE(connected_) << profile.name << ": " << session_.Why();
}

QueryBuilderOptions Database::Options() {
  const auto quote = platform::Utf8ToUtf16(session_.InfoText(SQL_IDENTIFIER_QUOTE_CHAR));
  const auto separator = platform::Utf8ToUtf16(session_.InfoText(SQL_CATALOG_NAME_SEPARATOR));
  QueryBuilderOptions options{};
  options.size = sizeof options;
  // ODBC reports a blank when identifiers can't be quoted, and an empty answer is treated the same
  // way. Only the first character of each answer is used.
  options.openingQuote = quote.empty() ? u' ' : quote.front();
  options.closingQuote = options.openingQuote;
  options.catalogSeparator = separator.empty() ? u'.' : separator.front();
  options.ownerSeparator = u'.';
  options.catalogLocation = QueryBuilderCatalog_AtStart;
  return options;
}

void Database::Execute(const std::u16string& sql) {
  Statement statement(session_.Connection());
  auto text = sql;
  const auto result = SQLExecDirectW(statement.Get(), Wide(text), SQL_NTS);
  // SQL_NO_DATA is accepted because an update or delete that touches no rows returns it.
  EXPECT_TRUE(SQL_SUCCEEDED(result) || result == SQL_NO_DATA)
      << profile_.name << ": " << platform::Utf16ToUtf8(sql) << "\n"
      << statement.Why();
}

Rows Database::Query(const std::u16string& sql) {
  Statement statement(session_.Connection());
  auto text = sql;
  if (!SQL_SUCCEEDED(SQLExecDirectW(statement.Get(), Wide(text), SQL_NTS)))
    return {"error: " + statement.Why()};
  SQLSMALLINT columns = 0;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLNumResultCols(statement.Get(), &columns)));
  Rows rows;
  for (;;) {
    const SQLRETURN fetched = SQLFetch(statement.Get());
    if (fetched == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(fetched)) {
      rows.push_back("error: " + statement.Why());
      break;
    }
    std::string row;
    // ODBC columns count from 1. Values are joined by "|" with "-" for NULL, so 1, NULL and x
    // become "1|-|x".
    for (SQLSMALLINT column = 1; column <= columns; ++column) {
      std::string value;
      if (column > 1) row += '|';
      row += ReadColumn(statement.Get(), static_cast<SQLUSMALLINT>(column), value) ? value : "-";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void Database::InsertText(const std::u16string& insert, int32_t id, const std::u16string& text) {
  Statement statement(session_.Connection());
  auto value = text;
  // The length is in bytes, so three characters give 6. Passing it explicitly sends an empty text
  // as an empty string, not as NULL.
  SQLLEN valueLength = static_cast<SQLLEN>(value.size() * sizeof(char16_t));
  SQLINTEGER number = id;
  SQLLEN numberLength = sizeof number;
  // Binding stores addresses, and the values are read only at execution, so number, value and both
  // lengths must stay in place until then. The insert needs two markers, the id first and the text
  // second.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement.Get(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                             0, &number, 0, &numberLength)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement.Get(), 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                             100, 0, Wide(value), valueLength, &valueLength)));
  auto sql = insert;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(statement.Get(), Wide(sql), SQL_NTS)))
      << profile_.name << ": " << platform::Utf16ToUtf8(insert) << "\n"
      << statement.Why();
}

}  // namespace ovdb::testing
