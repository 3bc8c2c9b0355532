// Plain ODBC, as a host without our driver would call it: one connection with its own environment,
// and statements that free themselves. Every failure throws an OdbcFailure with the diagnostics.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"

namespace ovdb::bench {

class OdbcFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws unless the result passes, with what the handle's diagnostics say.
void Check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, std::string_view what);

class OdbcStatement {
 public:
  explicit OdbcStatement(SQLHDBC connection);
  ~OdbcStatement();
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  void ExecDirect(std::u16string_view text);
  SQLHSTMT get() const { return statement_; }
  void Check(SQLRETURN result, std::string_view what) const;

 private:
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
};

class OdbcConnection {
 public:
  explicit OdbcConnection(const std::string& connectionString);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Runs a statement whose result, if any, is not read.
  void Execute(std::u16string_view text);
  SQLHDBC get() const { return connection_; }

 private:
  SQLHENV environment_ = SQL_NULL_HENV;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

}  // namespace ovdb::bench
