// Raw ODBC for the database tests: one connection with its own environment, and the settings of
// the test databases.
//
// The settings come from the environment that DIR/env of servers.sh sets (the caller of ctest reads
// that file first). A missing setting fails the test: the databases are part of the suite, and a
// run without them must not pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "tests/support/braced.h"
#include "tests/support/test_databases.h"

namespace ovdb::testing {

struct DiagnosticRecord {
  std::string sqlState;
  int32_t nativeError = 0;
  std::string message;
};

class OdbcSession {
 public:
  OdbcSession();
  ~OdbcSession();
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  SQLRETURN DriverConnect(std::string_view connectionString, SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT);
  SQLRETURN Connect(std::string_view dsn, std::string_view user, std::string_view password);
  SQLRETURN Disconnect();

  SQLRETURN SetAttribute(SQLINTEGER attribute, SQLULEN value);
  SQLRETURN EndTransaction(SQLSMALLINT completionType);

  std::string InfoText(SQLUSMALLINT infoType);
  // A text's SQLGetInfo, for the result alone.
  SQLRETURN QueryInfo(SQLUSMALLINT infoType);
  SQLUINTEGER InfoNumber(SQLUSMALLINT infoType);
  std::string CurrentCatalog();

  // The diagnostics of the connection's last call, or of the environment's.
  std::vector<DiagnosticRecord> Diagnostics(SQLSMALLINT handleType = SQL_HANDLE_DBC) const;
  // The first diagnostic, for a failure message.
  std::string Why() const;

  const std::string& Completed() const { return completed_; }
  SQLHENV Environment() const { return env_; }
  SQLHDBC Connection() const { return dbc_; }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  std::string completed_;
};

// The data sources the driver manager lists, in its order.
std::vector<std::string> ListDataSources(SQLHENV env);

// A file's text, or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, std::string_view text);
void RemoveFile(const std::string& path);

}  // namespace ovdb::testing
