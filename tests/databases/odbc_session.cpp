#include "tests/databases/odbc_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/utf.h"

namespace ovdb::testing {
namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");

SQLWCHAR* Wide(std::u16string& text) {
  return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string Narrow(const SQLWCHAR* text, std::size_t length) {
  return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// ODBC hands an integer attribute over in its pointer argument.
SQLPOINTER IntegerArgument(SQLULEN value) {
  return reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value));  // NOLINT(performance-no-int-to-ptr)
}

SQLSMALLINT Length(const std::u16string& text) {
  return static_cast<SQLSMALLINT>(text.size());
}

}  // namespace

OdbcSession::OdbcSession() {
  EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)));
  EXPECT_TRUE(SQL_SUCCEEDED(
      SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, IntegerArgument(SQL_OV_ODBC3), SQL_IS_INTEGER)));
  EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)));
}

OdbcSession::~OdbcSession() {
  if (connected_) SQLDisconnect(dbc_);
  if (dbc_) {
    EXPECT_TRUE(SQL_SUCCEEDED(SQLFreeHandle(SQL_HANDLE_DBC, dbc_))) << Why();
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

SQLRETURN OdbcSession::DriverConnect(std::string_view connectionString, SQLUSMALLINT completion) {
  auto in = platform::Utf8ToUtf16(connectionString);
  std::u16string out(4096, u'\0');
  SQLSMALLINT outLength = 0;
  const SQLRETURN result =
      SQLDriverConnectW(dbc_, nullptr, Wide(in), Length(in), Wide(out), Length(out), &outLength, completion);
  if (SQL_SUCCEEDED(result)) {
    connected_ = true;
    completed_ = Narrow(Wide(out), static_cast<std::size_t>(outLength));
  }
  return result;
}

SQLRETURN OdbcSession::Connect(std::string_view dsn, std::string_view user, std::string_view password) {
  auto wideDsn = platform::Utf8ToUtf16(dsn);
  auto wideUser = platform::Utf8ToUtf16(user);
  auto widePassword = platform::Utf8ToUtf16(password);
  const SQLRETURN result =
      SQLConnectW(dbc_, Wide(wideDsn), SQL_NTS, Wide(wideUser), SQL_NTS, Wide(widePassword), SQL_NTS);
  if (SQL_SUCCEEDED(result)) connected_ = true;
  return result;
}

SQLRETURN OdbcSession::Disconnect() {
  const SQLRETURN result = SQLDisconnect(dbc_);
  if (SQL_SUCCEEDED(result)) connected_ = false;
  return result;
}

SQLRETURN OdbcSession::SetAttribute(SQLINTEGER attribute, SQLULEN value) {
  return SQLSetConnectAttrW(dbc_, attribute, IntegerArgument(value), SQL_IS_UINTEGER);
}

SQLRETURN OdbcSession::EndTransaction(SQLSMALLINT completionType) {
  return SQLEndTran(SQL_HANDLE_DBC, dbc_, completionType);
}

std::string OdbcSession::InfoText(SQLUSMALLINT infoType) {
  SQLWCHAR buffer[512] = {};
  SQLSMALLINT length = 0;
  const SQLRETURN result = SQLGetInfoW(dbc_, infoType, buffer, sizeof(buffer), &length);
  EXPECT_TRUE(SQL_SUCCEEDED(result)) << "SQLGetInfo " << infoType << ": " << Why();
  if (!SQL_SUCCEEDED(result)) return {};
  return Narrow(buffer, static_cast<std::size_t>(length) / sizeof(SQLWCHAR));
}

SQLRETURN OdbcSession::QueryInfo(SQLUSMALLINT infoType) {
  SQLWCHAR buffer[512] = {};
  SQLSMALLINT length = 0;
  return SQLGetInfoW(dbc_, infoType, buffer, sizeof(buffer), &length);
}

SQLUINTEGER OdbcSession::InfoNumber(SQLUSMALLINT infoType) {
  SQLUINTEGER value = 0;
  const SQLRETURN result = SQLGetInfoW(dbc_, infoType, &value, sizeof(value), nullptr);
  EXPECT_TRUE(SQL_SUCCEEDED(result)) << "SQLGetInfo " << infoType << ": " << Why();
  return value;
}

std::string OdbcSession::CurrentCatalog() {
  SQLWCHAR buffer[256] = {};
  SQLINTEGER length = 0;
  const SQLRETURN result =
      SQLGetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof(buffer), &length);
  EXPECT_TRUE(SQL_SUCCEEDED(result)) << Why();
  if (!SQL_SUCCEEDED(result)) return {};
  return Narrow(buffer, static_cast<std::size_t>(length) / sizeof(SQLWCHAR));
}

std::vector<DiagnosticRecord> OdbcSession::Diagnostics(SQLSMALLINT handleType) const {
  std::vector<DiagnosticRecord> records;
  const SQLHANDLE handle = handleType == SQL_HANDLE_ENV ? env_ : dbc_;
  for (SQLSMALLINT number = 1;; ++number) {
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN result = SQLGetDiagRecW(handleType, handle, number, state, &native, message,
                                            static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!SQL_SUCCEEDED(result)) break;
    records.push_back({Narrow(state, 5), native, Narrow(message, static_cast<std::size_t>(length))});
  }
  return records;
}

std::string OdbcSession::Why() const {
  const auto records = Diagnostics();
  if (records.empty()) return "no diagnostic";
  return records.front().sqlState + ": " + records.front().message;
}

std::vector<std::string> ListDataSources(SQLHENV env) {
  std::vector<std::string> names;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[256] = {};
    SQLWCHAR description[256] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN result =
        SQLDataSourcesW(env, direction, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                        description, static_cast<SQLSMALLINT>(std::size(description)), &descriptionLength);
    if (!SQL_SUCCEEDED(result)) break;
    names.push_back(Narrow(name, static_cast<std::size_t>(nameLength)));
    direction = SQL_FETCH_NEXT;
  }
  return names;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteTextFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
}

}  // namespace ovdb::testing
