// The scripted ODBC driver: a driver of our own, loaded by the real driver manager, that does on
// demand what real databases will not: fail a connect with the diagnostics a test chooses, fail a
// disconnect or a commit, answer SQLGetInfo with any driver name, answer statements with scripted
// result sets, keep a call executing, lose a value's total length or fail at the Nth fetch, and
// write down every call it received so that a test can see what was sent.
//
// A script is a set of settings NAME=VALUE. Names ignore case; a later setting replaces an earlier
// one. They come, in this order, from the DSN's attributes in odbc.ini (when a DSN is named), then
// from the pairs of the connection string given to SQLDriverConnect. Calls on a connection are
// logged from its allocation on; environment calls are not. A setting Script=FILE reads
// more settings from a text file, one NAME=VALUE a line, blank lines and lines starting with "#"
// left out; they are applied where the Script setting stands.
//
//   Log=FILE                    append a line for each call to FILE (see call_log.h). Calls that come
//                               before the connect tells the file are written once it is known.
//   GetInfo.NAME=VALUE          SQLGetInfo's answer for NAME, e.g. GetInfo.SQL_DRIVER_NAME=sqlsrv32.dll.
//                               NAME is an information type's name or number; numbers are decimal
//                               or 0x hexadecimal. An empty VALUE is an empty text.
//   Attr.NAME=VALUE             the value SQLGetConnectAttr answers until the attribute is set,
//                               e.g. Attr.SQL_ATTR_CURRENT_CATALOG=sales.
//   Completed=TEXT              the connection string SQLDriverConnect hands back; without it, the
//                               string it was given.
//   Fail.CALL=RECORDS           CALL answers SQL_ERROR with these diagnostic records, every time.
//   FailOnce.CALL=RECORDS       the same, for the first such call on the driver's connection handle
//                               only; the driver manager makes a new one for each connect.
//   Info.CALL=RECORDS           CALL succeeds with SQL_SUCCESS_WITH_INFO and these records.
//
// CALL is a function name without its "W" (SQLConnect, SQLDriverConnect, SQLDisconnect, SQLEndTran,
// SQLFreeHandle, SQLGetInfo, SQLGetConnectAttr, SQLSetConnectAttr), optionally followed by "." and
// the call's argument, by name or number: SQLSetConnectAttr.SQL_ATTR_AUTOCOMMIT,
// SQLGetInfo.SQL_DBMS_NAME, SQLDriverConnect.SQL_DRIVER_COMPLETE_REQUIRED, SQLEndTran.SQL_COMMIT,
// SQLFreeHandle.SQL_HANDLE_DBC. A setting for the argument wins over one for the whole call.
// RECORDS are SQLSTATE:NATIVE:MESSAGE records separated by "|"; the message may hold ":". The value
// NO_DATA makes the call answer SQL_NO_DATA without a record, as a driver does when the user
// cancels its prompt.
//
// Statements. A statement text gets a result set through a LABEL of the test's choosing:
//   Query.LABEL=TEXT            the statement text, compared whole after trimming blanks at both ends.
//                               SQLPrepare and SQLExecDirect of a text that no Query names fail with
//                               42000; a script that cannot be read fails them with HY000.
//   Columns.LABEL=COLUMN|...    the result's columns, each NAME:TYPE[:SIZE[:DIGITS[:NULLABLE[:TYPE_NAME
//                               [:UNSIGNED]]]]]: TYPE an SQL type by name (SQL_WVARCHAR or WVARCHAR) or
//                               number; NULLABLE NULL, NOT NULL or a number (NULL by default); TYPE_NAME
//                               what SQL_DESC_TYPE_NAME answers (the type's name without "SQL_" by
//                               default); UNSIGNED makes SQL_DESC_UNSIGNED answer SQL_TRUE. A statement
//                               without columns has no result set.
//   Row.LABEL.N=VALUE|...       the row N, rows in the order of N. NULL is a null value; "\|" and "\\"
//                               stand for "|" and "\". Texts are UTF-8; binary columns are written in
//                               hexadecimal; numbers, dates ("2024-02-29"), times ("13:45:06.5") and
//                               timestamps ("2024-02-29 13:45:06.125") as SQL writes them.
//                               REPEAT(SIZE,PATTERN) is SIZE characters (bytes for a binary column, with
//                               the pattern in hexadecimal) of the pattern over and over.
//   RowCount.LABEL=N            SQLRowCount's answer: -1 for a result set, else 0 by default.
//
// Catalog functions. SQLTables, SQLColumns, SQLProcedures, SQLProcedureColumns, SQLStatistics and
// SQLForeignKeys answer the result of a label too:
//   Catalog.CALL=LABEL          the result of CALL, with the Columns and Row settings of LABEL; without
//                               Columns.LABEL it has the columns that ODBC gives CALL's result. Without
//                               a Catalog setting CALL answers those columns and no rows, labelled CALL.
// The names and options each call was given are logged; a name left out shows as NULL.
//
// Values reach SQLGetData and SQLBindCol in SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY, the integer types,
// SQL_C_BIT, SQL_C_FLOAT, SQL_C_DOUBLE, the date, time and timestamp types and SQL_C_NUMERIC (with the
// application row descriptor's precision and scale through SQL_ARD_TYPE, else 38 and 0), as ODBC
// converts them: 01004 for a cut text or binary value, 01S07 for a cut fraction, 22003 out of range,
// 22018 for text that is no number or date, 07006 where ODBC has no conversion. A time read as a
// timestamp gets today's date, as ODBC says. SQLGetData hands text and binary values out in pieces
// and answers SQL_NO_DATA after the last piece.
//
// Statement calls take the settings above (Fail., FailOnce., Info.) and these, with CALL one of
// SQLPrepare, SQLExecute, SQLExecDirect, SQLNumResultCols, SQLDescribeCol, SQLColAttribute, SQLBindCol,
// SQLBindParameter, SQLFetch, SQLGetData, SQLCloseCursor, SQLFreeStmt, SQLMoreResults, SQLRowCount,
// SQLSetStmtAttr, SQLGetStmtAttr, SQLSetDescField, SQLCancel and the catalog functions:
//   FailAt.CALL=N:RECORDS       the Nth call of CALL on a statement fails with the records; polls of a
//                               busy call do not count.
//   Busy.CALL=N                 each call answers SQL_STILL_EXECUTING N times and does its work when it
//                               is called the next time, on a statement whose SQL_ATTR_ASYNC_ENABLE is
//                               on. SQLCancel in between makes the next call fail with HY008; any other
//                               call in between fails with HY010. A scripted failure comes at the end.
//   NoTotal.SQLGetData=yes      a piece that is cut reports SQL_NO_TOTAL instead of the length left;
//                               with "always" the last piece does so too, in place of its length.
//   Restart.SQLGetData=yes      every read starts the value afresh, as some drivers do.
// The argument after CALL is the label of the statement's text (or of a catalog function's result)
// for the calls that execute, fetch or close (Fail.SQLExecDirect.sales, Busy.SQLFetch.sales,
// FailAt.SQLFetch.tables), the column's number for SQLDescribeCol,
// SQLColAttribute, SQLBindCol and SQLGetData (FailAt.SQLGetData.2, NoTotal.SQLGetData.3), the
// parameter's number for SQLBindParameter, the attribute's or field's name for SQLSetStmtAttr,
// SQLGetStmtAttr and SQLSetDescField, and the option's for SQLFreeStmt. unixODBC 2.3.11 stays in its
// executing state after a busy SQLNumResultCols or SQLDescribeCol has finished and answers HY010 to the
// statement's later calls, so Busy is of use there only in a test that ends with the describing.
// The log has a line for every statement call, its first field Statement=N, the statement's number
// on its connection; parameters show with their C and SQL types, sizes and indicators, and their
// values are logged at each execution as Parameter.N=VALUE.
//
// SQLConnect is given nothing but a DSN, a user and a password, so its script comes from the DSN's
// attributes and, when they hold ScriptFolder=DIR, from the file DIR/USER.script for the user name
// given, when that file exists. A test picks a user name of its own and writes that file.
//
// In a connection string a value with ";" is written in braces: Fail.SQLConnect={28000:1:a;b}.
// Attributes set before the connect are kept by the driver manager and reach the driver during the
// connect, before the script is known, so they cannot be made to fail. The driver manager frees a
// connection's driver handle inside SQLDisconnect and ignores the answer, so a scripted failure of
// SQLFreeHandle.SQL_HANDLE_DBC shows only in the log. A statement whose SQLFreeHandle fails stays
// allocated, in the driver manager too, until its connection goes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/scripted_driver/driver_headers.h"

namespace ovdb::scripted {

struct DiagnosticRecord {
  std::string sqlState;
  int32_t nativeError = 0;
  std::string message;
};

// What a scripted call answers instead of SQL_SUCCESS.
struct ScriptedOutcome {
  SQLRETURN result = SQL_SUCCESS;
  std::vector<DiagnosticRecord> records;
};

// A call's argument, as a script may name it.
struct CallArgument {
  std::string_view name;
  int64_t number = 0;
};

class Script {
 public:
  // Forgets the settings before a new connect on the same handle; FailOnce settings stay used up.
  void ClearSettings();
  void Set(std::string_view name, std::string_view value);
  // Adds the settings of a connection string's pairs, the DSN's attributes first.
  void AddConnectionString(std::string_view connectionString);
  void AddDsnAttributes(const std::string& dsn);
  // SQLConnect's script: the file USER.script in the folder of the ScriptFolder setting, if any.
  void AddUserScript(const std::string& user);
  // Reads a script file; a file that cannot be read is reported as a diagnostic of the connect.
  void AddFile(const std::string& path);

  std::optional<std::string> Value(std::string_view name) const;
  // The settings whose upper-cased names start with the prefix, with the rest of the name.
  std::vector<std::pair<std::string, std::string>> WithPrefix(std::string_view prefix) const;
  // The failure or warning scripted for the call, if any. A FailOnce setting is used up.
  std::optional<ScriptedOutcome> OutcomeFor(std::string_view call, std::optional<CallArgument> argument);
  // Problems met while reading the script, such as a file that does not exist.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  const std::string* Find(const std::string& name) const;

  std::map<std::string, std::string> settings_;  // names upper-cased
  std::set<std::string> usedOnce_;
  std::vector<std::string> problems_;
};

// The pairs of a connection string as a driver reads them: ";" separates pairs, a value in braces
// runs to the first "}" that is not doubled, and "}}" in it stands for "}".
std::vector<std::pair<std::string, std::string>> SplitConnectionString(std::string_view text);

// A number written in decimal or with 0x in hexadecimal; nothing when the text is not one.
std::optional<int64_t> ParseNumber(std::string_view text);

std::string UpperCase(std::string_view text);
std::string_view Trim(std::string_view text);

// RECORDS as a script gives them: the outcome answers `failure` with those records, or SQL_NO_DATA
// for the value NO_DATA.
ScriptedOutcome ParseOutcome(std::string_view value, SQLRETURN failure);

}  // namespace ovdb::scripted
