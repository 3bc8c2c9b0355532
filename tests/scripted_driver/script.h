// The scripted ODBC driver: a driver of our own, loaded by the real driver manager, that does on
// demand what real databases will not: fail a connect with the diagnostics a test chooses, fail a
// disconnect or a commit, answer SQLGetInfo with any driver name, and write down every call it
// received so that a test can see what was sent.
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
// SQLConnect is given nothing but a DSN, a user and a password, so its script comes from the DSN's
// attributes and, when they hold ScriptFolder=DIR, from the file DIR/USER.script for the user name
// given, when that file exists. A test picks a user name of its own and writes that file.
//
// In a connection string a value with ";" is written in braces: Fail.SQLConnect={28000:1:a;b}.
// Attributes set before the connect are kept by the driver manager and reach the driver during the
// connect, before the script is known, so they cannot be made to fail. The driver manager frees a
// connection's driver handle inside SQLDisconnect and ignores the answer, so a scripted failure of
// SQLFreeHandle shows only in the log.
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

}  // namespace ovdb::scripted
