// What the call-layer tests share: a private ODBC configuration for the whole program, and a
// connection to a fresh SQLite database through the real driver manager.
//
// The configuration is one folder with an odbc.ini of three data sources and an odbcinst.ini of one
// driver and the folder of file DSNs, named by ODBCINI and ODBCSYSINI before the first ODBC call, so that the
// machine's own data sources never show. The Windows programs run under Wine, whose odbc32 hands every call
// to the Linux driver manager: there the folder lies on drive Z:, Wine's view of the Linux root,
// and the driver manager and the SQLite driver are given the Linux form of each path.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"

namespace odbc_api_test {

struct ConfiguredSource {
  std::u16string name;
  std::u16string description;
};

// The data sources of the program's odbc.ini, in the order written.
const std::vector<ConfiguredSource>& ConfiguredSources();

// The program's folder, as this program opens it.
const std::filesystem::path& ConfigurationFolder();

// The folder of file DSNs that unixODBC is configured with.
std::filesystem::path FileDsnFolder();

// The path as the Linux driver manager and drivers open it.
std::u16string DriverSidePath(const std::filesystem::path& path);

// A connection string for a new SQLite database in the configuration folder.
std::u16string SqliteConnectionString(const std::u16string& databaseName);

// An environment, a connection to a new SQLite database and a statement on it, freed at the end.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::u16string& databaseName);
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  // Runs the statements on the statement handle, closing each cursor; false at the first failure.
  bool Run(const std::vector<std::u16string>& statements);
  // The column's text in each row of the statement's open result, which is then closed.
  std::vector<std::u16string> FetchColumnTexts(SQLUSMALLINT column);

  ovdb::COdbcapi api;
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
  SQLRETURN connectResult = SQL_ERROR;
};

}  // namespace odbc_api_test
